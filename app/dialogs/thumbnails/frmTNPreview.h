#pragma once
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class abiImage;
class abiImageSettings;
class abiImageSettingValues;
class abiPreferences;
class abiThumbnailEngine;
class clsBatch;
class clsCompFactors;
class FocusValidator;
class ImagingCtl;
class MsgLabelEx;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTabBar;
class SmallCombo;
class ToggleButton;
namespace ThumbTabControls { struct Set; }

// The thumbnail preview of the current image. It works on the live image: every change on the
// "Current Image" tab is written into the image's own settings and the engine remakes that image's
// thumbnail into the preview control; any close but Ok puts back the copy of the image taken when the
// window opened. The "Defaults" tab edits the stored default thumbnail settings and the three size
// presets (in the user's unit); what it applies stays stored whatever the window's close.
//
// The window fits itself around the thumbnail, or around the error notice that replaces it when the
// thumbnail cannot be made. Lengths of the layout are twips. The engine, the broadcaster (any object
// with the signal ThumbNailInfo(abiImage &), as the engine's clsPictureInfo), the batch and the image
// belong to the caller and must outlive the window; the caller makes one window for each showing.
class frmTNPreview : public QDialog
{
    Q_OBJECT
public:
    explicit frmTNPreview(QWidget *parent = nullptr);
    ~frmTNPreview() override;

    // Shows the window modally; true after Ok. Raises what the window's set-up raises.
    bool ShowForm(abiThumbnailEngine *ImageEditor, QObject *PictureInfo, clsBatch *Batch, abiImage *CurrImage);
    // An Apply of this showing stored changed size presets.
    bool DefSettingValuesChanged() const { return m_DefSettingValuesChanged; }

    // The layout around ctl (the preview or the error notice), in twips.
    void FitFormToControl(QWidget *ctl);

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private Q_SLOTS:
    void mclsPictureInfo_ThumbNailInfo(abiImage &CurrImage);

private:
    // frmTNPreview.cpp: the window, the Current Image tab, Ok and Cancel.
    void buildWindow();
    QFrame *buildCurrentTab();
    QFrame *buildDefaultsTab();
    void buildMenus();
    void connectControls();
    void Form_Load();
    void Form_Activate();
    void SetHelpIds();
    void LoadThumbnail(bool bReload);
    void RemakeThumbnail();
    void RecompressThumbnail();
    void SettingsToCurrTab(abiImageSettings &settings);
    void CurrTabToSettings();
    ThumbTabControls::Set currentControls() const;
    void ShowCompIdxText();
    void SetCompressSliderRange();
    void SetUIColorCodes();
    void InitTabs();
    void TabStrip1_Click();
    void SetScrollMenuMode(bool bSliderMenu);
    void mnuJpgCompScrollActionOpt_Click(int Index);
    void RestoreImage();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void optThumbNailSelSize_Click(int Index);
    void sldThumbNailCompIdx_Change();
    void tglPeekWithoutCompression_MouseDown();
    void tglPeekWithoutCompression_MouseUp();
    bool sliderEvent(QEvent *e);

    // frmTNPreview_Defaults.cpp: the Defaults tab.
    void ReloadDefSettings(abiImageSettings &settings);
    void DefSettingsToDefTab(abiImageSettings &settings);
    void DefTabToDefSettings();
    ThumbTabControls::Set defaultControls() const;
    void ReloadDefSettingValues(abiImageSettingValues &values, bool bSetSizeLabels);
    void DefSettingValuesToDefTab(abiImageSettingValues &values, bool bSetSizeLabels);
    void DefTabToDefSettingValues();
    QString FormatWidthText(float pixels, qint32 uom) const;
    QString FormatHeightText(float pixels, qint32 uom) const;
    QString SizeLabelText(float width, float height, qint32 uom) const;
    bool ValidateSizeEntry(const QString &sText);
    bool txtSize_Validate(bool bWidth, int Index);
    void txtSize_GotFocus(int Index);
    void txtSize_Change(bool bWidth, int Index);
    void ShowDefCompIdxText();
    void EnableApplyAndCancelDef(bool bEnabled);
    void cmdDefApply_Click();
    void cmdDefCancel_Click();
    void cmdDefResetOrig_Click();

    // frmTNPreview_Layout.cpp: the layout, the error notice, saving and the clipboard.
    void imxTNPreview_PictureChanged();
    void ShowThumbnailError(qint32 errNo);
    void ShowErrorLabel(qint32 helpId, const QString &sText);
    void ShowControlHelp();
    void mlbErrorLabel_MouseDown(qint16 Button);
    bool SaveThumbnailAs();
    bool ShowSaveThumbnailDialog(QString &sFileName, QString &sFolder, const QString &sCaption);
    void ReportSaveError(qint32 errNo);
    void mnuOptionsCopyToClipboard_Click();
    void placeTwips(QWidget *w, double left, double top, double width, double height);
    QRectF twipsOf(const QWidget *w) const;
    QRectF tabClientTwips() const;
    // Places w right after its caption (and up to right, in pixels, when given).
    static void followCaption(QWidget *caption, QWidget *w, int right = 0);

    // Objects kept from ShowForm; the caller's.
    abiThumbnailEngine *ImageEditor = nullptr;
    QPointer<QObject> mclsPictureInfo;
    clsBatch *Batch = nullptr;
    abiImage *CurrImage = nullptr;
    abiImageSettings *ImageSettings = nullptr;
    abiImageSettings *UserDefSettings = nullptr;
    abiImageSettingValues *UserDefSettingValues = nullptr;
    std::unique_ptr<abiImageSettingValues> WorkSettingValues;
    std::unique_ptr<abiImage> BackupImage;
    std::shared_ptr<abiPreferences> Preferences;
    clsCompFactors *CompFactors = nullptr;

    QString m_captionBase;
    bool Cancelled = true;
    int CurrentTab = 0;
    bool FitPending = false;
    bool Loading = false;
    bool MouseScrolling = false;
    bool SuppressEvents = false;
    bool CompressAfterScroll = false;
    qint32 SourceError = 0;
    bool SizesDirty = false;
    bool m_DefSettingValuesChanged = false;
    bool ErrorShown = false;
    bool m_activated = false;
    bool m_leftForOwnWindow = false;
    qint32 m_sliderValueAtPress = -1;
    qint32 m_defSliderValueAtPress = -1;
    // A size box whose text the user changed since it was last converted (width 0-2, height 3-5).
    std::array<bool, 6> m_sizeEdited{};

    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr; // the window's inner area below the menu bar
    FocusValidator *m_validator = nullptr;

    ImagingCtl *imxTNPreview = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSaveThumbnailAs = nullptr;
    QPushButton *cmdHelp = nullptr;
    QTabBar *TabStrip1 = nullptr;
    QFrame *m_tabPanel = nullptr;
    std::array<QFrame *, 2> fraTabs{};
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 4> m_panels{}; // "Space", "NewFileSize", "Savings", "DownLoadTime"
    MsgLabelEx *mlbErrorLabel = nullptr;

    // Current Image tab.
    QCheckBox *chkThumbNail = nullptr;
    std::array<QRadioButton *, 3> optThumbNailSelSize{};
    std::array<QLabel *, 3> lblThumbNailSize{};
    QLabel *lblCompressionIndex = nullptr;
    QLabel *lblTNCompressIdx = nullptr;
    QLabel *lblTNCompressLevel = nullptr;
    QSlider *sldThumbNailCompIdx = nullptr;
    QLabel *lblSubSampleCaption = nullptr;
    SmallCombo *scbThumbNailSubSample = nullptr;
    QCheckBox *chkThumbNailProgressive = nullptr;
    ToggleButton *tglPeekWithoutCompression = nullptr;
    QPushButton *cmdResetCurToDef = nullptr;

    // Defaults tab.
    QPushButton *cmdDefApply = nullptr;
    QPushButton *cmdDefCancel = nullptr;
    QPushButton *cmdDefResetOrig = nullptr;
    QCheckBox *chkThumbNailDef = nullptr;
    std::array<QRadioButton *, 3> optThumbNailSelSizeDef{};
    std::array<QLineEdit *, 3> txtThumbNailWidthDef{};
    std::array<QLabel *, 3> lblThumbNailWidthCaptionDef{};
    std::array<QLineEdit *, 3> txtThumbNailHeightDef{};
    std::array<QLabel *, 3> lblThumbNail{};
    QLabel *lblCompressionIndexDef = nullptr;
    QLabel *lblTNCompressIdxDef = nullptr;
    QLabel *lblTNCompressLevelDef = nullptr;
    QSlider *sldThumbNailCompIdxDef = nullptr;
    QLabel *lblSubSampleCaptionDef = nullptr;
    SmallCombo *scbThumbNailSubSampleDef = nullptr;
    QCheckBox *chkTumbNailProgressiveDef = nullptr;

    // Menus.
    QMenu *mnuFile = nullptr;
    QAction *mnuFileSaveThumbNailAs = nullptr;
    QMenu *mnuJpgCompScrollAction = nullptr;
    QAction *mnuOptionsCopyToClipboard = nullptr;
    QAction *sepOptions0 = nullptr;
    std::array<QAction *, 2> mnuJpgCompScrollActionOpt{};
    QAction *sepOptions1 = nullptr;
    QAction *mnuOptionsReload = nullptr;
    QMenu *mnuError = nullptr;
    QAction *mnuErrorHelp = nullptr;
    QAction *mnuErrorReload = nullptr;
};
