#pragma once
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QTransform>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class ImagingCtl;
class MsgLabelEx;
class ToggleButton2;
class abiPreferences;

// "Free Rotate": the picture is turned by dragging about its centre, with a fill colour for the
// corners a rotation uncovers. The dialog works on a fitted copy of the engine's cache picture and
// never changes the cache; dragging moves an outline and the fitted copy is rotated on release.
// OK writes no picture: it tests the temporary folder and hands back the name the engine writes to.
class frmRotateForm : public QDialog
{
    Q_OBJECT
public:
    explicit frmRotateForm(QWidget *parent = nullptr);
    ~frmRotateForm() override;

    qint32 HelpContextID() const { return m_HelpContextID; }
    // Degrees of the committed rotation, -360 to 360.
    float RotateAngle() const;
    // True unless OK completed.
    bool Cancel() const { return m_Cancel; }
    quint32 BGColor() const { return m_BGColor; }
    // The last imaging step failed: the notice stands in the view and OK is disabled.
    bool ImageErrored() const { return m_ImageErrored; }
    void setTitle(const QString &v) { m_Title = v; }
    QString TempFileName() const { return m_TempFileName; }
    void setTempFileName(const QString &v, bool bCreateNewFile = false);
    void setTempFileRequired(bool v) { m_TempFileRequired = v; }
    void setPrefs(abiPreferences *v) { m_Prefs = v; }
    // The cache control (not owned, read only); loads its picture into the view.
    void setImageCache(ImagingCtl *v);

    // Tests: the colour chooser in place of QColorDialog (an invalid colour is a cancel).
    using ColorChooser = std::function<QColor(const QColor &initial, QWidget *parent)>;
    static void setColorChooserForTests(ColorChooser chooser);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class RotateOverlay;
    void Form_Load();
    void LoadFromCache();
    void fitToViewport(double &w, double &h);
    void imx_PictureChanged();
    void captureCorners();
    void imx_MouseDown(int Button, float X, float Y);
    void imx_MouseMove(int Button, float X, float Y);
    void imx_MouseUp(int Button, float X, float Y);
    void RenderRotatedImage();
    double committedDegrees() const;
    void ShowAngle(double angle, bool bRadians);
    void ShowErrorState(qint32 ErrorNo);
    void SetEyedropperMode(bool on);
    QPoint picturePixel(float X, float Y) const;
    void setColorSample(quint32 ole);
    void cmdSelectColor_Click();
    void cmdRestore_Click();
    void cmdOk_Click();
    QPointF ToCentredPoint(float X, float Y) const;
    void paintOutline(class QPainter &p) const;

    QMenuBar *menuBar = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsReload = nullptr;
    QWidget *picViewPort = nullptr;
    QWidget *m_overlay = nullptr;
    ImagingCtl *imxImageEditor = nullptr;
    MsgLabelEx *mlbErrorLabel = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdRestore = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdSelectColor = nullptr;
    QLabel *lblColorSample = nullptr;
    ToggleButton2 *tglCopyColor = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    ImagingCtl *m_ImageCache = nullptr;
    abiPreferences *m_Prefs = nullptr;
    QString m_Title;
    bool m_TempFileRequired = false;
    QString m_TempFileName;
    bool m_CreateNewFile = false;
    bool m_Cancel = true;
    quint32 m_BGColor = 0xFFFFFF;
    quint32 m_InitialBGColor = 0xFFFFFF;
    qint32 m_HelpContextID = 3300;
    QImage m_Fitted;                  // the fitted, unrotated copy every render starts from
    double m_FittedW = 0, m_FittedH = 0;
    double m_Zoom = 1;
    double m_CommittedAngle = 0;
    double m_StartAngle = 0;
    double m_DragDelta = 0;
    bool m_Dragging = false;
    bool m_Eyedropper = false;
    bool m_Capture = true;
    bool m_ErrorShown = false;
    bool m_ImageErrored = false;
    // Centred, y-up twips of the viewport to its pixels.
    QTransform m_ToViewport;
    std::array<QPointF, 4> m_Unrotated{}, m_Committed{}, m_Drawn{};
};

// The wrapper the engine's launcher calls.
class clsRotateForm
{
public:
    // Opens the dialog on the cache picture. An empty sCaption becomes "Free Rotate" (also in the
    // caller's variable). Cancelled, closed or failed: Cancel() true and RotateAngle 0, TempFileName
    // unchanged. OK: the angle in degrees and, with bTempFileRequired, the name the engine writes to: a
    // new one from GetNewTmpDataFName when bCreateNewFile, else the name given (the image's existing
    // temporary input; the engine never passes an original input with bCreateNewFile false).
    void Rotate(ImagingCtl *ImageCache, float &RotateAngle, abiPreferences *Prefs, bool bTempFileRequired,
                QString &TempFileName, bool bCreateNewFile, QString &sCaption, QWidget *parent = nullptr);
    bool Cancel() const { return m_Cancel; }
    quint32 BGColor() const { return m_BGColor; }

private:
    bool m_Cancel = true;
    quint32 m_BGColor = 0xFFFFFF;
};
