#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class abiImage;
class abiPreferences;

// "Image Information": the input, output and thumbnail files of an image with their names, sizes,
// savings, load times and pixel sizes in the user's unit. Read-only and modal; everything is read once,
// when ShowForm is called. The window widens itself so that long file names are never cut.
class frmImageInformation : public QDialog
{
    Q_OBJECT
public:
    explicit frmImageInformation(QWidget *parent = nullptr);

    qint32 HelpContextID() const { return m_HelpContextID; }
    // Keeps both (not owned; they must outlive the call), fills the labels and shows the window modally.
    void ShowForm(abiImage *CurrImage, abiPreferences *Prefs);
    // Fills the labels and widens the window without showing it (ShowForm's first half; for tests).
    void Load(abiImage *CurrImage, abiPreferences *Prefs);

    static constexpr quint32 HighlightColor = 0x00C00000;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillInput();
    void FillOutput();
    void FillThumbnail();
    void FitWidth();
    // A hidden window gets its resize event only when shown; the placing must not wait for it.
    void Form_Resize();
    QString sizeText(qint32 bytes) const;
    QString loadTimeText(qint32 bytes) const;
    QString dimensionText(qint32 width, qint32 height) const;

    QLabel *lblInFName, *lblInFileSize, *lblInFileLoadTime, *lblInImageSize;
    QLabel *lblOutFName, *lblOutFileSize, *lblOutFileSavings, *lblOutFileLoadTime, *lblOutImageSize;
    QLabel *lblTNFName, *lblTNFileSize, *lblTNFileSavings, *lblTNFileLoadTime, *lblTNImageSize;
    QPushButton *cmdOk;
    QLabel *imgLeftCornerGrip, *imgRightCornerGrip;

    abiImage *CurrImage = nullptr;
    abiPreferences *Prefs = nullptr;
    qint32 m_HelpContextID = 1800;
    qint32 m_UOM = 3;
    qint32 m_ModemSpeed = 0;
};
