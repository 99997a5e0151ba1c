#pragma once
#include <QDialog>
#include <QImage>
#include <array>
#include <memory>

#include "app/dialogs/DialogSupport.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class ImagingCtl;
class ToggleButton;
class abiImageSettings;
class clsImxPanImage;

// "Color, Contrast, and Brightness": five sliders over the picture before and after, side by side.
// Every preview starts from the unadjusted picture and composes the levels as the engine does
// (PixelOps::adjust), so what the user sees is what the engine writes.
class frmColorForm : public QDialog
{
    Q_OBJECT
public:
    enum SliderIndex { Brightness_ = 0, Contrast_ = 1, Red_ = 2, Green_ = 3, Blue_ = 4 };

    explicit frmColorForm(QWidget *parent = nullptr);
    ~frmColorForm() override;

    qint32 HelpContextID() const { return m_HelpContextID; }
    // -100..100: handed in before ShowForm; after OK the slider values.
    qint32 BrightnessLevel() const { return m_Levels[Brightness_]; }
    void setBrightnessLevel(qint32 v) { m_Levels[Brightness_] = v; }
    qint32 ContrastLevel() const { return m_Levels[Contrast_]; }
    void setContrastLevel(qint32 v) { m_Levels[Contrast_] = v; }
    qint32 RedLevel() const { return m_Levels[Red_]; }
    void setRedLevel(qint32 v) { m_Levels[Red_] = v; }
    qint32 GreenLevel() const { return m_Levels[Green_]; }
    void setGreenLevel(qint32 v) { m_Levels[Green_] = v; }
    qint32 BlueLevel() const { return m_Levels[Blue_]; }
    void setBlueLevel(qint32 v) { m_Levels[Blue_] = v; }
    // True (the default): a slider recomputes after it is released; false: while it moves.
    bool ScrollActionOnRelease() const { return m_ScrollActionOnRelease; }
    void setScrollActionOnRelease(bool v);
    // Text colour (an OLE colour) of the slider captions and values; black until set.
    quint32 UIColor() const { return m_UIColor; }
    void setUIColor(quint32 v) { m_UIColor = v; }

    // Shows the dialog modally on the picture (shared, never written); true after OK. Any other
    // close (Cancel, Esc, the close box) is a Cancel.
    bool ShowForm(const QImage &hDib);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildViews(int top);
    void buildSliderRows(int top);
    void buildButtons(int top);
    void fitToControls(int top);
    void connectButtons();
    void Form_Load(const QImage &picture);
    void InitSliders();
    void InitInstructions();
    void UpdateSliderLabels();
    void UpdateScrollActionMenu();
    void ApplyColorAdjustments();
    void ShowApplyError(qint32 ErrorNo);
    void Slider1_Scroll(int index);
    void Slider1_Change(int index);
    void stepSlider(int index, int by);
    void resetSliders(std::initializer_list<int> indexes);
    void chkZoomToFit_Click();
    void popUpOptions(const QPoint &globalPos);
    void showHelp(qint32 id);
    int sliderLevel(int index) const;

    QMenuBar *menuBar = nullptr;
    QMenu *mnuAdjBCCScrollAction = nullptr;
    std::array<QAction *, 2> mnuAdjBCCScrollActionOpt{};
    QAction *sepOptions = nullptr;
    QAction *mnuOptionsResetAll = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *lblMouseInstructions = nullptr;
    ImagingCtl *imxBefore = nullptr;
    ImagingCtl *imxAfter = nullptr;
    std::array<QSlider *, 5> Slider1{};
    std::array<QLabel *, 5> lblSliderCaption{};
    std::array<QLabel *, 5> lblSliderValue{};
    std::array<QPushButton *, 5> cmdDecrement{};
    std::array<QPushButton *, 5> cmdIncrement{};
    std::array<QPushButton *, 5> cmdReset{};
    ToggleButton *tglPeekWithOutColorAdj = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdResetAll = nullptr;
    QPushButton *cmdHelp = nullptr;
    QCheckBox *chkZoomToFit = nullptr;

    std::unique_ptr<clsImxPanImage> m_Pan;
    std::array<qint32, 5> m_Levels{};
    std::array<qint32, 5> m_LastApplied{};
    bool m_ScrollActionOnRelease = true;
    quint32 m_UIColor = 0;
    qint32 m_HelpContextID = 1500;
    bool m_Cancel = true;
    bool m_Busy = false;
    DialogSupport::PreviewErrors m_previewErrors;
    bool m_MouseDown = false;
};

// The wrapper the engine's launcher calls: hands the switched-on levels of the settings to the
// dialog, and after OK writes the five levels and the three switches back. The scroll-action choice
// is stored in the preferences after OK and after Cancel. The application object must exist.
class clsColorForm
{
public:
    bool ShowForm(const QImage &hDib, abiImageSettings &ImageSettings, QWidget *parent = nullptr);
};
