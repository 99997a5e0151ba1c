#pragma once
#include "imaging_export.h"

#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

#include "platform/imaging/ImxErrors.h"

class QPainter;
namespace PixelOps { struct Levels; }

// The imaging control: holds one picture, loads, edits, saves, shows and prints it. Hidden
// instances are the working controls of the image engine; visible ones are views.
//
// Picture: an implicitly shared QImage (Format_RGB32). Picture(), BitmapCopy() and setPicture()
// share pixels, so copying a picture between controls costs nothing until one side changes it;
// the receiver of a copy owns it. A null QImage means "no picture".
//
// Errors: every operation sets LastError() (0 success, a negative ImxError code) and returns
// true on success; nothing throws. A failed operation leaves the picture as it was.
//
// The control lives on the user-interface thread. The member numbers by which callers know the
// members are noted as [n].
class IMAGING_EXPORT ImagingCtl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int IWidth READ IWidth)
    Q_PROPERTY(int IHeight READ IHeight)
    Q_PROPERTY(int CropX READ CropX WRITE setCropX)
    Q_PROPERTY(int CropY READ CropY WRITE setCropY)
    Q_PROPERTY(int LastError READ LastError)
    Q_PROPERTY(float ZoomFactor READ ZoomFactor)
    Q_PROPERTY(int DisplayMode READ DisplayMode WRITE setDisplayMode)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)

public:
    enum DisplayModes {
        ActualSize = 1,        // at the zoom factor, from the pan offsets CropX/CropY
        FitToControl = 4,      // whole picture fitted into the control, centred, aspect kept
        ActualSizePanned = 5,  // as ActualSize; the program sets the offsets
    };
    enum SaveTypes { SaveLossless = 5, SaveJpeg = 8 };
    // Mouse-pointer numbers [-521].
    enum MousePointers { PointerDefault = 0, PointerHourglass = 11, PointerHand = 20,
                         PointerCross = 30, PointerMove = 43, PointerCustom = 99 };

    explicit ImagingCtl(QWidget *parent = nullptr);
    ~ImagingCtl() override;

    // ---- picture ----
    int IWidth() const;                          // [15] pixels, 0 without picture
    int IHeight() const;                         // [16]
    bool HasPicture() const;                     // [35] handle is not 0
    QImage Picture() const;                      // shared copy (null without picture)
    QImage BitmapCopy() const { return Picture(); }   // [213] a copy owned by the caller
    // [35]/[-523] The control holds this picture (converted to RGB32 once); a null image releases.
    void setPicture(const QImage &picture);
    void ReleasePicture();                       // [35] := 0
    qint16 LastError() const;                    // [277]

    // ---- loading ----
    // [21] Loads a file: JPEG through libjpeg, BMP, PNG, GIF, TIFF, TGA, PPM/PGM/PBM, WebP, ICO,
    // told apart by their content. The picture comes upright and in sRGB (PictureCodec.h).
    // Errors: BadFileName, CantOpen, Unsupported, ReadError (damaged or truncated), TooLarge (a
    // stored side over 32767, or more memory than DecodeBudget).
    bool LoadFile(const QString &path);
    QString FileName() const;                    // the file last loaded; "" after other pictures
    void setFileName(const QString &path) { LoadFile(path); }
    // Picture from a memory block (an encoded file). FileSize becomes the block's size.
    bool LoadFromMemory(const QByteArray &block);
    // Load reduction 0-3: the next load decodes at 1/2^n; reset to 0 after every load.
    int LoadReduction() const;
    void setLoadReduction(int reduction);
    // The bytes a load may hold for its picture at the peak, judged before anything is allocated
    // (PictureCodec::loadFile): ImxError::DefaultBudget (1 GiB) unless set; values below 1 are
    // ignored. Previews set less, so that browsing never costs more.
    qint64 DecodeBudget() const;
    void setDecodeBudget(qint64 bytes);
    // Facts about the last loaded file, for previews.
    int ColorDepth() const;                      // [17] bits per pixel of the stored picture
    int PictureFormat() const;                   // [18] picture-format number (PictureCodec::FormatNumber)
    qint64 FileSize() const;                     // [19] bytes
    // The full size of the stored picture as it stands upright, also after a reduced load (the
    // picture's own size is IWidth x IHeight); the picture's size after other pictures came.
    int StoredWidth() const;
    int StoredHeight() const;

    // ---- saving ----
    // The settings used by the next Save().
    void setSaveFileName(const QString &path);
    int SaveFileType() const;                    // SaveJpeg (default) or SaveLossless
    void setSaveFileType(int type);
    bool SaveToMemory() const;
    void setSaveToMemory(bool v);
    // 0-255; values outside are clamped, and the reference form writes the used value back.
    int LumFactor() const;
    void setLumFactor(int factor);
    void setLumFactor(qint16 &factor);
    int ChromFactor() const;
    void setChromFactor(int factor);
    void setChromFactor(qint16 &factor);
    int SubSampling() const;                     // 0 4:4:4, 1 4:2:2, 2 4:2:0 (default)
    void setSubSampling(int v);
    bool Progressive() const;
    void setProgressive(bool v);
    // Writes SaveFileName (replacing it only when complete), or with SaveToMemory the memory
    // block. Errors: NoPicture, BadFileName, Unsupported (type), CantCreate, WriteError.
    bool Save();
    // The errno of the file call that failed the last Save (ENOSPC, ENAMETOOLONG ...); 0 when it
    // succeeded or failed otherwise.
    int SaveSystemError() const;
    // Save() followed by LoadFromMemory(MemoryHandle()), with the same results and state; to
    // memory as JPEG the picture is decoded while it is being encoded.
    bool SaveAndReload();
    // The memory block of the last save to memory: empty when none. Its size is the encoded size.
    QByteArray MemoryHandle() const;
    qint64 MemorySize() const;
    void FreeMemory();

    // ---- edits (in place; PictureChanged follows each success) ----
    // Crop to the rectangle, which must lie inside the picture with both sides at least 1: CantCrop.
    bool Crop(int left, int top, int width, int height);
    // The edits taking made, which the same PixelOps function made from this very picture with these
    // arguments (elsewhere, ahead); a made picture of the wrong size is not taken.
    bool Crop(int left, int top, int width, int height, const QImage &made);
    // [234] Errors: InvalidArgument for a side below 1 or above 32767.
    bool Resample(int width, int height);
    // As Resample, taking made, which PixelOps::resample made from this very picture at that size.
    bool Resample(int width, int height, const QImage &made);
    // [197] Positive degrees turn counter-clockwise; quarter turns are exact, other angles grow
    // the picture to the rotated bounding box and fill the corners with BackColor.
    bool Rotate(double degrees);
    bool Rotate(double degrees, const QImage &made);
    double RotationAngle() const;                // [77] sum of the turns since the picture came, 0-360
    bool Mirror();                               // [187] left and right swapped
    bool Flip();                                 // [186] top and bottom swapped
    bool Mirror(const QImage &made);
    bool Flip(const QImage &made);
    // Trims the uniform border whose colour is the pixel at the seed point; tolerance is a
    // fraction of full scale (0.01 = 1 %). A seed outside the picture: InvalidArgument.
    bool AutoCrop(float tolerance, int seedX, int seedY);
    // [212] first argument is ignored (0); levels -100..100, 0 changes nothing.
    bool ColorBalance(int unused, int red, int green, int blue);
    bool Contrast(int level);                    // [185]
    bool Brightness(int level);                  // [184]
    // [238] Colour of a pixel; an invalid QColor and InvalidArgument outside the picture.
    QColor PixelColor(int x, int y);
    bool CopyToClipboard();                      // [206]

    // ---- display ----
    int DisplayMode() const;                     // [4]
    void setDisplayMode(int mode);
    int CropX() const;                           // pan offset: picture pixel at the top-left
    void setCropX(int x);                        // corner; [89] is the same offset
    int CropY() const;
    void setCropY(int y);                        // [90]
    float ZoomFactor() const;                    // [76] the factor the view uses (fitted or set)
    void Zoom(float factor);                     // [196] sets the factor for the actual-size modes
    QColor BackColor() const;                    // [-501] view background and rotation fill
    void setBackColor(const QColor &c);
    int MousePointer() const;                    // [-521]
    void setMousePointer(int pointer);
    QCursor MouseIcon() const;                   // [-522] shown for PointerCustom
    void setMouseIcon(const QCursor &cursor);
    // [105] 0-10: below 5 the view draws zoomed pictures without smoothing (faster).
    void setDisplayQuality(int quality);
    // [107] When false the control does not repaint on picture changes (working controls).
    bool AutoRepaint() const;
    void setAutoRepaint(bool v);

    // ---- printing ----
    // Print rectangle in twips from the printable area's top-left corner, read back as
    // assigned: left [13], top [11], width [12], height [14].
    int PrintLeft() const;
    void setPrintLeft(int twips);
    int PrintTop() const;
    void setPrintTop(int twips);
    int PrintWidth() const;
    void setPrintWidth(int twips);
    int PrintHeight() const;
    void setPrintHeight(int twips);
    bool PrinterBanding() const;                 // [31] draw in horizontal bands
    void setPrinterBanding(bool v);
    // [10] Draws the picture into the print rectangle on the painter's device (a QPrinter page
    // the caller began; the painter stays the caller's). Errors: NoPicture, InvalidArgument (no
    // active painter), PrintOutside (empty rectangle or beyond the device). PrintCantShrink is
    // never reported: a painter scales any picture.
    bool PrintPicture(QPainter *painter);

Q_SIGNALS:
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y in twips from the
    // control's top-left corner.
    void MouseDown(int Button, int Shift, float X, float Y);   // [3]
    void MouseMove(int Button, int Shift, float X, float Y);   // [4]
    void MouseUp(int Button, int Shift, float X, float Y);     // [5]
    void DblClick();
    void PictureChanged();                                     // [9]

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    bool fail(qint16 code);
    bool succeed();
    void replacePicture(const QImage &picture);
    void pictureEdited(const QImage &picture);
    bool applyLevels(const PixelOps::Levels &levels);
    void emitMouse(int which, QMouseEvent *event);
    void applyCursor();
};
