// A window with the three picture controls over a photograph-like JPEG, wired as the main window
// wires them, for looking at them in a real X server. Keys: C crop and resize (the default),
// S selection tool, R switches the rubber band of the handles.
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>

#include "picctls/DynaPic.h"
#include "picctls/PicCtlSupport.h"
#include "picctls/RubberBandOverlay.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/Twips.h"
#include "testsupport/ImageMakers.h"

using namespace Qt::StringLiterals;

namespace {

// Two tools share one picture: the frame that crops and resizes it, and the selection rectangle.
// cropMode() and selectionMode() each switch the other tool off before starting their own.
class Viewer : public QWidget
{
public:
    Viewer()
    {
        setWindowTitle(u"Picture controls"_s);
        resize(1000, 720);
        picDocument = new QWidget(this);
        picDocument->setObjectName(u"picDocument"_s);
        picDocument->setGeometry(0, 0, 1000, 720);
        picDocument->setAutoFillBackground(true);
        picDocument->setPalette(QPalette(QColor(0x60, 0x60, 0x60)));
        // Lets eventFilter() see presses on the bare document, so a selection can also start
        // outside the picture.
        picDocument->installEventFilter(this);

        // Qt stacks later siblings above earlier ones, so this order puts the frame over the
        // picture and the selection rectangle over both.
        DynaPic1 = new DynaPic(picDocument);
        SelectionCtl1 = new SelectionCtl(picDocument);
        SelectionRect1 = new SelectionRect(picDocument);
        band = new RubberBandOverlay(picDocument);
        SelectionCtl1->setMoveEnabled(false);
        SelectionCtl1->setChildControl(DynaPic1);
        SelectionCtl1->setUseRubberBand(true);
        SelectionRect1->setTarget(DynaPic1);
        // One overlay receives the bands of both tools.
        connect(SelectionCtl1, &SelectionCtl::Draw, band, &RubberBandOverlay::Draw);
        connect(SelectionRect1, &SelectionRect::Draw, band, &RubberBandOverlay::Draw);
        connect(DynaPic1, &DynaPic::ImgSize, this, [this](float &w, float &h) {
            // The size arrives in twips; at 15 to a pixel, 9000 is shown as 600.
            setWindowTitle(u"Picture controls     Size: %1 x %2 pixels"_s.arg(qRound(w / 15)).arg(qRound(h / 15)));
        });
        connect(SelectionRect1, &SelectionRect::SelectedArea, this, [this](PicRect &a, bool &) {
            setWindowTitle(u"Picture controls     Selection: %1 x %2 pixels"_s.arg(qRound(a.Width / 15.0))
                               .arg(qRound(a.Height / 15.0)));
        });
        // While the frame is unselected its mouse draws selections, offset by its place.
        const auto forward = [this](auto member) {
            // Builds one slot for each of the three Draw_Mouse members. The left button is tested
            // by its bit, so a state with a second button held still passes: 3 & 1 is 1.
            return [this, member](qint16 &b, qint16 &s, float &x, float &y, qint32 &state) {
                if ((state & UnSelected_ops) && (b & 1))
                    (SelectionRect1->*member)(b, s, x, y, SelectionCtl1->CtlLeft(), SelectionCtl1->CtlTop());
            };
        };
        connect(SelectionCtl1, &SelectionCtl::MouseDown, this, forward(&SelectionRect::Draw_MouseDown));
        connect(SelectionCtl1, &SelectionCtl::MouseMove, this, forward(&SelectionRect::Draw_MouseMove));
        connect(SelectionCtl1, &SelectionCtl::MouseUp, this, forward(&SelectionRect::Draw_MouseUp));

        // A real JPEG, decoded as the program would.
        QByteArray jpeg;
        // QBuffer writes straight into jpeg, so the bytes are complete after save() and jpeg has
        // to outlive the buffer.
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        TestImages::photoLike(1200, 800).save(&buf, "JPG", 85);
        picture = QImage::fromData(jpeg, "JPG");
        SelectionCtl1->setCtlVisible(true);
        // At zoom 0.6 the 1200 by 800 picture takes 720 by 480 pixels, which fits the document at
        // an offset of 900 twips, 60 pixels.
        SelectionCtl1->setPicture(picture, 0.6f);
        SelectionCtl1->Reposition(900, 900);
        // Comes last because it reads the size and crops of the picture set above.
        cropMode();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_C)
            cropMode();
        else if (e->key() == Qt::Key_S)
            selectionMode();
        else if (e->key() == Qt::Key_R)
            SelectionCtl1->setUseRubberBand(!SelectionCtl1->UseRubberBand());
    }

    // Returns false on every path, so the document still handles each event itself.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != picDocument)
            return false;
        // Null for paints, resizes and other events that are not mouse events.
        const auto *m = dynamic_cast<QMouseEvent *>(e);
        if (!m)
            return false;
        auto a = PicCtlSupport::mouseArgs(m, e->type() == QEvent::MouseMove);
        // A press or release must be exactly the left button, while a move needs only its bit: a
        // drag with button value 3 still draws.
        if (e->type() == QEvent::MouseButtonPress && a.button == 1)
            SelectionRect1->Draw_MouseDown(a.button, a.shift, a.X, a.Y);
        else if (e->type() == QEvent::MouseMove && (a.button & 1))
            SelectionRect1->Draw_MouseMove(a.button, a.shift, a.X, a.Y);
        else if (e->type() == QEvent::MouseButtonRelease && a.button == 1)
            SelectionRect1->Draw_MouseUp(a.button, a.shift, a.X, a.Y);
        return false;
    }

private:
    // Reads the picture's present size and crops and starts the frame with them, so crops made
    // earlier carry over.
    void cropMode()
    {
        SelectionRect1->setActive(false);
        SelectionCtl1->setMousePointer(0);
        picDocument->unsetCursor();
        float w = 0, h = 0, l = 0, t = 0, r = 0, b = 0, iw = 0, ih = 0;
        DynaPic1->GetCropAndSize(iw, ih, w, h, l, t, r, b);
        // The values read are twips and the frame is given pixels: at 15 twips a pixel, a crop of
        // 300 becomes 20.
        const float px = float(Twips::perPixelX());
        SelectionCtl1->StartCropAndResize(DynaPic1->Picture(), w / px, h / px, l / px, t / px, r / px, b / px);
    }
    // The cross hair is set on the frame and on the document, since a selection can start on
    // either.
    void selectionMode()
    {
        SelectionCtl1->EndCropAndResize();
        SelectionCtl1->setMousePointer(2);
        picDocument->setCursor(Qt::CrossCursor);
        SelectionRect1->setActive(true);
    }

    // Qt's parent and child tree deletes the widgets; these pointers own nothing.
    QWidget *picDocument;
    DynaPic *DynaPic1;
    SelectionCtl *SelectionCtl1;
    SelectionRect *SelectionRect1;
    RubberBandOverlay *band;
    QImage picture;
};

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the first widget, and as the first local it is also destroyed last.
    QApplication app(argc, argv);
    Viewer v;
    v.show();
    return app.exec();
}
