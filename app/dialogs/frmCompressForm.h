#pragma once
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "app/dialogs/DialogSupport.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class ImagingCtl;
class ToggleButton;
class abiImage;
class abiImageSettingValues;
class clsCompFactors;
class clsImage;
class clsImxPanImage;

// What the compression dialog uses of the image engine, handed in by the engine's launcher.
struct CompressServices
{
    // Encodes the view's picture with the image's compression settings, shows the result, stores
    // the sizes in the image and raises PictureInfo for it; 0 or the program's error number.
    std::function<qint32(ImagingCtl &, abiImage &)> CompressInto;
    // Raises PictureInfo for the image without processing.
    std::function<qint32(abiImage &)> BroadcastPictureInfo;
};

// "JPEG Compression - Side by Side": the picture before and after compression with a level, a
// manual quality index and the sub-sampling. The dialog works on a working copy of the image; only
// OK copies the four compression settings back (clsCompressForm). Its texts follow the shared
// broadcaster's PictureInfo (a QObject with the signal PictureInfo(abiImage &)).
class frmCompressForm : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompressForm(QWidget *parent = nullptr);
    ~frmCompressForm() override;

    qint32 HelpContextID() const { return m_HelpContextID; }
    // True after anything but OK.
    bool Cancel() const { return m_Cancel; }
    abiImage &CurrImage() const;
    void setCompFactors(const clsCompFactors *v) { m_CompFactors = v; }
    void setUserDefSettingValues(const abiImageSettingValues *v) { m_UserDefSettingValues = v; }
    void setImageEditor(CompressServices v) { m_Engine = std::move(v); }
    // The broadcaster (not owned; may be null).
    void setPictureInfo(QObject *v);
    bool ScrollActionOnRelease() const { return m_ScrollActionOnRelease; }
    void setScrollActionOnRelease(bool v);

    void Form_Load();
    void setPictures(const QImage &hDib);
    void InitCurrImage(abiImage &NewImage);

public Q_SLOTS:
    void mclsPictureInfo_PictureInfo(abiImage &CurrImage);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildViews(const QFont &small);
    void buildCompressionFrame(const QFont &small);
    void buildButtons();
    void buildStatusBar(const QFont &small);
    void buildShortcuts();
    void connectControls();
    void Form_Resize();
    void UpdateScrollActionMenu();
    void ApplyCompression();
    void ShowApplyError(qint32 ErrorNo);
    void applyGuarded();
    void selectManual();
    void stepSlider(int by);
    void sld_Scroll();
    void sld_Change();
    void mnuOptionsReset_Click();
    void chkZoomToFit_Click();
    void popUpOptions(const QPoint &globalPos);
    void showHelp(qint32 id);
    QString loadText(qint32 bytes) const;
    // The keys and texts of the panels that show sizes, for the old size o and the new size n.
    std::array<std::pair<const char *, QString>, 4> statusTexts(qint32 o, qint32 n) const;
    // Raises the window's minimum width to hold the texts it shows now.
    void keepRoomForTexts();
    void setPanel(const char *key, const QString &text);

    QMenuBar *menuBar = nullptr;
    QMenu *mnuJpgCompScrollAction = nullptr;
    std::array<QAction *, 2> mnuJpgCompScrollActionOpt{};
    QAction *sepOptions = nullptr;
    QAction *mnuOptionsReset = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblAfterLabel = nullptr;
    QLabel *lblOldFileSize2 = nullptr;
    QLabel *lblNewStats = nullptr;
    ImagingCtl *imxBefore = nullptr;
    ImagingCtl *imxAfter = nullptr;
    QFrame *fraCompCtls = nullptr;
    std::array<QRadioButton *, 4> optCompressLevel{};
    std::array<QLabel *, 4> lblCompressLevel{};
    QLabel *lblSliderValueCaption = nullptr;
    QLabel *lblSliderValue = nullptr;
    QPushButton *cmdDecrement = nullptr;
    QPushButton *cmdIncrement = nullptr;
    QSlider *sldCompressQIdxManual = nullptr;
    QLabel *lblSubSampleCaption = nullptr;
    QComboBox *cmbCompressSubSample = nullptr;
    ToggleButton *tglPeekWithoutCompression = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QCheckBox *chkZoomToFit = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    std::unique_ptr<clsImage> m_CurrImage;
    std::unique_ptr<clsImxPanImage> m_Pan;
    const clsCompFactors *m_CompFactors = nullptr;
    const abiImageSettingValues *m_UserDefSettingValues = nullptr;
    CompressServices m_Engine;
    QObject *m_PictureInfo = nullptr;
    // Coalesces the slider's moves while it is dragged: one recompute per turn of the event loop.
    QTimer m_RecomputeTimer;
    bool m_ScrollActionOnRelease = true;
    qint32 m_HelpContextID = 1600;
    bool m_Cancel = true;
    bool m_Busy = false;
    bool m_Ready = false;
    DialogSupport::PreviewErrors m_previewErrors;
    bool m_MouseDown = false;
    qint32 m_LastApplied = -1;
    int m_menuHeight = 0;
};

// The wrapper the engine's launcher calls. The application object must exist.
class clsCompressForm
{
public:
    clsCompressForm();
    ~clsCompressForm();
    // Null picture: false at once, no window. OK: true, and the image's Compress, CompressQIdxManual,
    // CompressSelLevel and CompressSubSample take the dialog's choice; nothing else is copied. After
    // a Cancel the broadcaster is told about the real image again, so its listeners stop showing the
    // working copy. The scroll-action choice is stored after OK and after Cancel.
    bool ShowForm(const QImage &hDib, abiImage &CurrImage, QObject *PictureInfo, CompressServices Engine,
                  QWidget *parent = nullptr);
    bool Cancel() const { return m_Cancel; }

private:
    std::unique_ptr<frmCompressForm> m_Form;
    bool m_Cancel = true;
};
