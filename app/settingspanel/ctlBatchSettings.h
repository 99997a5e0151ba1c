#pragma once
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/model/abiImageSettings.h"

class FocusValidator;
class PanelCheckBox;
class PanelOption;
class PanelSlider;
class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabBar;
class SmallCombo;
class ToggleButton;
class abiImageSettingValues;
class abiPreferences;
class clsCompFactors;
class clsImageSettingValues;
class clsOptions;
class clsTitleBar;

// The image settings panel docked on the main window. Its "Current Image" tab shows the settings of
// the image in the view and is itself the image settings object of that image (CurrentSettings is
// the panel); its "Defaults" tab edits the stored default settings and presets of the options
// container. Every user action is reported by a signal (direct connections only: handlers may call back
// into the panel and change by-reference arguments); settings loaded by program raise nothing.
//
// The panel shares the options container's objects and never frees them; the container must outlive
// the panel. Lengths are kept in pixels and shown in the preferences' unit (3 pixels, 5 inches,
// 7 centimetres); geometry is given in twips. Controls carry their given names as object names; the
// elements of an option group are "name_Index" with the property "Index".
class ctlBatchSettings : public QWidget, public abiImageSettings
{
    Q_OBJECT
public:
    // Twips: the width at which the pages show whole beside the scroll bar.
    static constexpr double DesignWidth = 4020;
    static constexpr double DesignHeight = 9735;

    explicit ctlBatchSettings(QWidget *parent = nullptr);
    ~ctlBatchSettings() override;

    bool SettingsEnabled() const { return m_SettingsEnabled; }
    void setSettingsEnabled(bool v);
    void setDefTabCtlsEnabled(bool v);
    // Virtual, as are the calls the window makes when preferences, defaults or the compression table
    // change: the window's tests record what the window asks of its panel.
    virtual abiImageSettings *CurrentSettings() { return m_CurrentSettings; }
    bool DefaultsAreDirty() const { return m_DefaultsAreDirty; }
    void setEnableApplyAndCancelDef(bool v);
    void setEnableTNPreview(bool v);
    bool EnableApplyAndCancel() const;
    void setEnableApplyAndCancel(bool v);
    // Only while SettingsEnabled, unless bOverRide.
    void setPeekEnabled(bool vNewValue, bool bOverRide = false);
    // Once, while the main window loads; the container must outlive the panel.
    void setclsOptions(clsOptions &options);
    bool Hide() const { return m_Hidden; }
    void setHide(bool v);
    virtual void SettingsForNewImage(abiImageSettings &ImageSettings);
    virtual void SetScrollAction();
    virtual void SetUIColorCodes();
    virtual void UpdateCompFactorsInUI();
    virtual void ReloadDefSettingsAndSettingValues();
    QString ConvertUomX(float Value, qint32 UOM) const;
    QString ConvertUomY(float Value, qint32 UOM) const;
    virtual void UomChange();
    // The panel's surface in twips; the origin can be moved, the size follows the widget.
    float ScaleHeight() const;
    void setScaleHeight(float v);
    float ScaleWidth() const;
    void setScaleWidth(float v);
    float ScaleTop() const { return m_ScaleTop; }
    void setScaleTop(float v) { m_ScaleTop = v; }
    float ScaleLeft() const { return m_ScaleLeft; }
    void setScaleLeft(float v) { m_ScaleLeft = v; }
    // 1 Current Image, 2 Defaults; another number is ignored.
    void setSelectedTab(qint16 v);
    // Length conversion between the units of measure (1 twips, 3 pixels, 5 inches, 7 centimetres).
    Q_INVOKABLE double ScaleX(double value, qint16 fromScale, qint16 toScale) const;
    Q_INVOKABLE double ScaleY(double value, qint16 fromScale, qint16 toScale) const;

    // The pixel size of the picture the main window displays (0 by 0 when none), for the manual size's
    // aspect ratio. Without a source the panel sees no picture.
    void setPictureSizeSource(std::function<QSize()> source) { m_pictureSize = std::move(source); }

    // abiImageSettings over the Current Image tab.
    void TypicalSettings() override {}
    void SaveSettings() override {}
    void GetSettings() override {}
    void Equals(abiImageSettings &ImageSettings) override;
    bool Crop() const override;
    void setCrop(bool v) override;
    qint16 CropType() const override;
    void setCropType(qint16 v) override;
    float CropL() const override { return m_CropL; }
    void setCropL(float v) override { m_CropL = v; }
    float CropT() const override { return m_CropT; }
    void setCropT(float v) override { m_CropT = v; }
    float CropR() const override { return m_CropR; }
    void setCropR(float v) override { m_CropR = v; }
    float CropB() const override { return m_CropB; }
    void setCropB(float v) override { m_CropB = v; }
    float AutoCropL() const override { return m_AutoCropL; }
    void setAutoCropL(float v) override { m_AutoCropL = v; }
    float AutoCropT() const override { return m_AutoCropT; }
    void setAutoCropT(float v) override { m_AutoCropT = v; }
    float AutoCropR() const override { return m_AutoCropR; }
    void setAutoCropR(float v) override { m_AutoCropR = v; }
    float AutoCropB() const override { return m_AutoCropB; }
    void setAutoCropB(float v) override { m_AutoCropB = v; }
    bool Resize() const override;
    void setResize(bool v) override;
    qint16 ResizeSelSize() const override;
    void setResizeSelSize(qint16 v) override;
    float ResizeWidthManual() const override { return m_ResizeWidthManual; }
    void setResizeWidthManual(float v) override;
    float ResizeHeightManual() const override { return m_ResizeHeightManual; }
    void setResizeHeightManual(float v) override;
    bool ThumbNail() const override;
    void setThumbNail(bool v) override;
    qint16 ThumbNailSelSize() const override;
    void setThumbNailSelSize(qint16 v) override;
    qint16 ThumbNailCompIdx() const override { return m_ThumbNailCompIdx; }
    void setThumbNailCompIdx(qint16 v) override { m_ThumbNailCompIdx = v; }
    qint16 ThumbNailSubSample() const override { return m_ThumbNailSubSample; }
    void setThumbNailSubSample(qint16 v) override { m_ThumbNailSubSample = v; }
    bool ThumbNailProgressive() const override { return m_ThumbNailProgressive; }
    void setThumbNailProgressive(bool v) override { m_ThumbNailProgressive = v; }
    bool Compress() const override;
    void setCompress(bool v) override;
    qint16 CompressSelLevel() const override;
    void setCompressSelLevel(qint16 v) override;
    qint16 CompressQIdxManual() const override;
    void setCompressQIdxManual(qint16 v) override;
    qint16 CompressSubSample() const override;
    void setCompressSubSample(qint16 v) override;
    bool Mirror() const override;
    void setMirror(bool v) override;
    bool Rotate() const override;
    void setRotate(bool v) override;
    qint16 RotateSelAngle() const override;
    void setRotateSelAngle(qint16 v) override;
    bool Progressive() const override;
    void setProgressive(bool v) override;
    bool Brightness() const override;
    void setBrightness(bool v) override;
    qint16 BrightnessLevel() const override;
    void setBrightnessLevel(qint16 v) override;
    bool Contrast() const override;
    void setContrast(bool v) override;
    qint16 ContrastLevel() const override;
    void setContrastLevel(qint16 v) override;
    bool Color() const override;
    void setColor(bool v) override;
    qint16 ColorRedLevel() const override;
    void setColorRedLevel(qint16 v) override;
    qint16 ColorGreenLevel() const override;
    void setColorGreenLevel(qint16 v) override;
    qint16 ColorBlueLevel() const override;
    void setColorBlueLevel(qint16 v) override;
    bool IsDefault() const override { return false; }
    void setIsDefault(bool) override {}

Q_SIGNALS:
    void Peek(qint32 PeekID, bool bPeeking);
    void ThumbNailPreview();
    void ThumbNailDefaults();
    void SettingChange(abiImageSettings &Settings, qint32 &SettingID);
    void HideChanged(bool bHidden);
    // After every re-layout (shares its name with the Resize setting; take it with qNonConstOverload).
    void Resize();
    void SettingValuesChangedMsg(const QString &sCaption, bool &bExecuteChanges);
    void ResetDefaults(qint32 &SettingsType);
    void EditCompFactors();
    void WhatsThisMode();
    void UndoUnsavedChanges();
    void UndoEnabled(bool &bEnabled);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LevelRow
    {
        PanelCheckBox *check = nullptr;  // null for the colour rows
        QLabel *caption = nullptr;       // the colour rows' "Red", "Green", "Blue"
        PanelSlider *slider = nullptr;
        QLabel *level = nullptr;
        QPushButton *reset = nullptr;
    };
    struct SizeBoxes
    {
        QVector<QLineEdit *> width, height;
        QVector<QLabel *> wLabel, hLabel;
    };

    // Construction (ctlBatchSettings.cpp).
    void buildFrame();
    void buildCurrentPage();
    void buildDefaultsPage();
    void buildMenus();
    QVector<PanelOption *> optionGroup(QWidget *page, const char *name, const QStringList &captions, double left,
                                       const QVector<double> &tops, double width, bool vertical = true);
    LevelRow levelRow(QWidget *page, const QString &prefix, const QString &caption, double top, int index,
                      bool colour);
    void InitTitleBar();
    void LoadOptions();
    void FillDefCompressCombos();
    void SetCombosWhatsThis(bool v);
    QWidget *page(int i) const { return m_pages.value(i); }

    // Layout, colours and help (ctlBatchSettings_Layout.cpp).
    void layoutPanel();
    void layoutView();
    void layoutTabs();
    void connectValidation();
    void SetHelpIds();
    void setHelp(QObject *control, qint32 context, qint32 whatsThis = -1);
    void showF1Help();
    bool showWhatsThis(QWidget *w);
    void applyForeColor(QWidget *w, quint32 ole);

    // Defaults tab (ctlBatchSettings_Defaults.cpp).
    void DefSettingsToDefTab(abiImageSettings &settings);
    void DefTabToDefSettings();
    void ReloadDefSettings(abiImageSettings &settings);
    void DefSettingValuesToDefTab(abiImageSettingValues &values);
    void DefTabToDefSettingValues();
    void ReloadDefSettingValues(abiImageSettingValues &values);
    void UpdatePresetLabels(abiImageSettingValues &values, clsCompFactors &compFactors);
    void SetCompressSliderRange(clsCompFactors &compFactors);
    void SetDefaultsDirty(bool b);
    void SetSettingValuesChanged(bool b);
    void ApplyDefaultsToCurrent();
    qint32 ShowLevel(QLabel *label, qint32 level);
    void cmdDefApply_Click();
    void cmdDefCancel_Click();
    void cmdDefReset_Click();
    void cmdCancel_Click();
    void cmdReload_Click();
    void cmdReset_Click();
    void mnuResetCurrentsOpt_Click(int index);
    void connectDefaultsTab();
    bool validateDefBox(QLineEdit *box);
    bool ValidateCropOffset(const QString &text, bool horizontal);
    QString autoCropPctText(float pct) const;
    qint32 uom() const;

    // Current Image editors (ctlBatchSettings_Editors.cpp).
    void connectEditors();
    void RaiseSettingChange(qint32 id);
    void BrightnessChanged(int value);
    void ContrastChanged(int value);
    void ColorChanged(int index);
    void CompressSliderChanged();
    void CompressOptionChanged();
    void SelectManualResize();
    void ManualResizeEdited();
    bool ValidateDimension(const QString &text, bool bThumbNail);
    bool validateManual(bool width);
    void cmdResizeDo_Click();
    void levelSliderEvents(int row);
    void compressSliderEvents();
    void chooseScrollAction(QMenu *menu, int index, bool colour);
    QString compressLevelText(qint32 q) const;
    void peekPressed(qint32 id, qint16 button);
    void peekReleased(qint32 id, qint16 button);

    // Quiet setters (ctlBatchSettings_Settings.cpp).
    void SetCheckQuiet(QAbstractButton *box, int value);
    void SetSliderQuiet(PanelSlider *slider, qint32 value);
    void SetOptionQuiet(const QVector<PanelOption *> &group, qint16 index);
    void SetComboQuiet(SmallCombo *combo, qint32 index);
    void SetTextQuiet(QLineEdit *box, const QString &text);
    qint16 selectedOption(const char *name) const;
    QString StoreManualWidth(float v);
    QString StoreManualHeight(float v);

    // Fields.
    abiImageSettings *m_CurrentSettings = nullptr;
    abiImageSettings *m_defSettings = nullptr;
    abiImageSettingValues *m_defValues = nullptr;
    clsCompFactors *m_compFactors = nullptr;
    std::unique_ptr<clsImageSettingValues> WorkSettingValues;
    clsOptions *m_options = nullptr;
    std::shared_ptr<abiPreferences> m_prefs;
    std::unique_ptr<clsTitleBar> mclsTitleBar;
    bool m_SettingsEnabled = false;
    bool m_suppress = false;
    bool m_defLoading = false;
    bool m_adjustAfterScrolling = false;
    bool m_compressAfterScrolling = false;
    bool m_Hidden = false;
    double m_keptWidth = DesignWidth;
    qint16 m_SelectedTab = 0;
    bool m_DefaultsAreDirty = false;
    bool m_SettingValuesChanged = false;
    qint16 DefCompressQIdxManual = 3;
    float m_CropL = 0, m_CropT = 0, m_CropR = 0, m_CropB = 0;
    float m_AutoCropL = 0, m_AutoCropT = 0, m_AutoCropR = 0, m_AutoCropB = 0;
    qint16 m_ThumbNailCompIdx = 0;
    qint16 m_ThumbNailSubSample = 0;
    bool m_ThumbNailProgressive = false;
    float m_ResizeWidthManual = 0;
    float m_ResizeHeightManual = 0;
    bool m_sliderDrag = false;
    qint32 m_appliedCompressIdx = 0;
    bool m_compressKey = false;
    float m_ScaleTop = 0;
    float m_ScaleLeft = 0;
    std::function<QSize()> m_pictureSize;
    QPointer<FocusValidator> m_validator;
    QRectF m_tabStrip;

    // Frame.
    QWidget *picTBar = nullptr;
    QTabBar *tbsBatchSettings = nullptr;
    QVector<QFrame *> fraBatchSettings;
    QWidget *picBatchSettingsView = nullptr;
    QVector<QWidget *> m_pages;
    QScrollBar *vsbBatchSettings = nullptr;
    QPushButton *cmdCancel = nullptr, *cmdReload = nullptr, *cmdReset = nullptr;
    QPushButton *cmdDefApply = nullptr, *cmdDefCancel = nullptr, *cmdDefReset = nullptr;
    QMenu *mnuResetCurrents = nullptr, *mnuJpgCompScrollAction = nullptr, *mnuAdjBCCScrollAction = nullptr;

    // Current Image page.
    PanelCheckBox *chkCrop = nullptr, *chkResize = nullptr, *chkCompress = nullptr, *chkProgressive = nullptr,
                  *chkThumbNail = nullptr, *chkRotate = nullptr, *chkMirror = nullptr;
    QVector<PanelOption *> optCropType, optResizeSize, optCompressLevel, optThumbNailSize, optRotateSelAngle;
    QLabel *lblAutoCrop = nullptr;
    QVector<QLabel *> lblResizeSize, lblCompressLevel, lblThumbNailSize;
    QLineEdit *txtResizeWidthManual = nullptr, *txtResizeHeightManual = nullptr;
    QLabel *lblResizeW = nullptr, *lblResizeH = nullptr;
    QPushButton *cmdResizeDo = nullptr, *cmdTNPreview = nullptr;
    PanelSlider *sldCompressQIdxManual = nullptr;
    SmallCombo *scbCompressSubSample = nullptr;
    QLabel *lblSubSampling = nullptr;
    ToggleButton *tglPeekWithoutCompression = nullptr, *tglPeekWithOutColorAdj = nullptr;
    QVector<LevelRow> m_levels; // brightness, contrast, red, green, blue
    PanelCheckBox *chkBrightness = nullptr, *chkContrast = nullptr, *chkColor = nullptr;

    // Defaults page.
    PanelCheckBox *chkDefCrop = nullptr, *chkDefResize = nullptr, *chkDefCompress = nullptr,
                  *chkDefProgressive = nullptr, *chkDefThumbNail = nullptr, *chkDefRotate = nullptr,
                  *chkDefMirror = nullptr, *chkDefBrightness = nullptr, *chkDefContrast = nullptr,
                  *chkDefColor = nullptr;
    QVector<PanelOption *> optDefCropType, optDefResizeSize, optDefCompressLevel, optDefThumbNailSize,
        optDefRotateSelAngle;
    QLineEdit *txtDefAutoCropPct = nullptr, *txtDefAutoCropX = nullptr, *txtDefAutoCropY = nullptr;
    QLabel *lblDefPct = nullptr;
    QVector<QLabel *> m_hiddenSeedLabels;
    SizeBoxes m_defResize, m_defThumb;
    QVector<SmallCombo *> scbDefCompressLevel;
    SmallCombo *scbDefCompressSubSample = nullptr;
    QLabel *lblDefSubSampling = nullptr;
    QPushButton *cmdEditCompFactors = nullptr, *cmdDefThumbNailOpts = nullptr;
    QVector<LevelRow> m_defLevels;
};
