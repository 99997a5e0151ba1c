#pragma once
#include "zxfiledialogsv3_export.h"

#include <QRect>
#include <QStringList>

#include "filedialogs/FileDialogWindow.h"

class QAction;
class QGroupBox;
class QMenu;
class PreviewViewer;

// The open dialog: the user chooses one picture by name, or several by selecting or ticking them in
// the list, while the preview shows the picture under the cursor with its properties.
class ZXFILEDIALOGSV3_EXPORT frmOpenDialog : public FileDialogWindow
{
    Q_OBJECT
public:
    explicit frmOpenDialog(QWidget *parent = nullptr);
    ~frmOpenDialog() override;

    void setInitialOpenFileName(const QString &v) { m_InitialOpenFileName = v; }
    // After a choice of several files: the names in list order (ReturnFileName holds them as "|a|b").
    QStringList ReturnFileNames() const { return m_ReturnFileNames; }
    void ResetImageOrientation();
    bool Mirror() const;
    qint16 RotationAngle() const { return qint16(m_RotationCount * 90); }
    qint32 MaxMultiSelect() const { return m_MaxMultiSelect; }
    void setMaxMultiSelect(qint32 v) { m_MaxMultiSelect = v; }

    // Shows the window modally, loading it first unless it stayed loaded.
    void showModal();
    bool isLoaded() const { return m_loaded; }
    // The file the preview last dealt with ("" when none).
    QString PreviewFile() const { return m_PreviewFile; }

protected:
    void okAction() override;
    void itemSelected(const QString &sFolder, const QString &sFile, bool bSelectionChanged, bool bDirError) override;
    bool f1OnRelease() const override { return false; }
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void restoreDesignState();
    void finish(bool cancelled);
    void SelectionCount(qint16 iCount, qint32 SelFileSizeInK, qint32 SelStyle);
    void tglCheckBoxes_Click();
    void ReleasePreviewPicture();
    void HidePreview();
    void ClearPreview();
    void ShowPreviewWarning(int msgNo, int frame);
    void ClearImageProperties();
    void ShowPropertyLabels(bool bVisible);
    void ShowImageProperties(qint32 width, qint32 height, qint64 size, qint32 colors, qint16 format);
    QString FormatName(qint16 format) const;
    static bool IsGifExt(const QString &ext);
    void showFullSize();
    void mnuOrientation_Click(QAction *entry);
    void createControls();
    void createPropertyFrames();
    void setUpControls();
    void placeControls();
    void buildOrientationMenu();
    void connectControls();
    void layoutPropertyValues();
    void showNamesLeftOut(int count);

    QLabel *lblLookIn = nullptr;
    QWidget *fraCheckBoxes = nullptr;
    ToggleButton2 *tglCheckBoxes = nullptr;
    QToolButton *cmdOrientation = nullptr;
    QPushButton *cmdOpen = nullptr;
    QLabel *lblFileOfType = nullptr;
    QGroupBox *Frames_0 = nullptr;
    QGroupBox *Frames_1 = nullptr;
    QLabel *lblSelectionCnt = nullptr;
    QLabel *lblNamesLeftOut = nullptr;   // how many names of the folder the list can't show
    QLabel *lblImageFormatCaption = nullptr;
    QLabel *lblImageFormat = nullptr;
    QLabel *lblFileSizeCaption = nullptr;
    QLabel *lblFileSize = nullptr;
    QLabel *lblImageSizeCaption = nullptr;
    QLabel *lblImageSize = nullptr;
    QLabel *lblColorDepthCaption = nullptr;
    QLabel *lblColorDepth = nullptr;
    QLabel *lblIResXCaption = nullptr;
    QLabel *lblResX = nullptr;
    QLabel *lblWarningMsg_0 = nullptr;
    QLabel *lblWarningMsg_1 = nullptr;
    PreviewViewer *ImagingCtl1 = nullptr;
    QMenu *mnuPopup = nullptr;
    QAction *mnuOrientation_0 = nullptr;
    QAction *mnuOrientation_2 = nullptr;

    QString m_InitialOpenFileName;
    QStringList m_ReturnFileNames;
    QStringList m_FormatNames;
    qint16 m_RotationCount = 0;
    QRect m_PreviewArea;
    QString m_PreviewFile;
    qint32 m_MaxMultiSelect = 0;
    bool m_loaded = false;
    bool m_loadedBefore = false;
};
