// A small window with each control of the library, for looking at them in a real X server.
#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "miscctls/MsgLabelEx.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;

static QPixmap arrowIcon(const QColor &c)
{
    // A new pixmap has undefined contents, so the transparent fill must come before the triangle
    // is drawn.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setBrush(c);
    g.setPen(Qt::NoPen);
    g.drawPolygon(QPolygon({QPoint(4, 5), QPoint(12, 5), QPoint(8, 11)}));
    return p;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(u"Small controls"_s);
    w.resize(360, 200);

    // The label sizes itself to its caption, so it is only moved. The two CR LF pairs in a row
    // give three lines, the middle one empty.
    auto *label = new MsgLabelEx(&w);
    label->setObjectName(u"mlbPrompt"_s);
    label->InitProperties();
    label->setCaption(u"The file 'photo.jpg' could not be read.\r\n\r\nDo you want to skip it?"_s);
    label->move(10, 10);

    auto *combo = new SmallCombo(&w);
    combo->setObjectName(u"scbSubSampling"_s);
    combo->InitProperties();
    for (const QString &e : {u"4:4:4"_s, u"4:2:2"_s, u"4:2:0"_s})
        combo->AddItem(e);
    // Tests in this program count 15 twips to the pixel; at that scale 1575 by 255 twips is 105 by
    // 17 pixels, the closed size.
    combo->setGeometry(10, Twips::toPixelsY(1500), Twips::toPixelsX(1575), Twips::toPixelsY(255));
    // Indexes count from 0 in the order added, so this shows 4:2:2. The entries must exist first,
    // because an index past the end raises an error.
    combo->setListIndex(1);

    auto *peek = new ToggleButton(&w);
    peek->InitProperties();
    peek->setButtonStyle(ZxMiscCtlsV3::ClickOnAndOff_tgl);
    peek->setGeometry(130, 100, 15, 15);

    auto *zoom = new ToggleButton(&w);
    zoom->InitProperties();
    zoom->setGeometry(160, 100, Twips::toPixelsX(825), Twips::toPixelsY(330));
    zoom->setCaption(u"100%"_s);
    zoom->setAlignment(2);
    zoom->setButtonStyle2(ZxMiscCtlsV3::TextLeftOFIcon_tgl);
    zoom->setIconUp(arrowIcon(Qt::black));
    zoom->setIconDn(arrowIcon(Qt::darkBlue));
    zoom->setIconDisabled(arrowIcon(Qt::gray));

    auto *down = new ToggleButton(&w);
    down->InitProperties();
    down->setGeometry(230, 100, Twips::toPixelsX(825), Twips::toPixelsY(330));
    down->setCaption(u"Down"_s);
    down->setIconDn(arrowIcon(Qt::darkBlue));
    // Value is exclusive among toggle buttons with the same parent, so this would release peek or
    // zoom if either were on.
    down->setValue(true);
    auto *off = new ToggleButton(&w);
    off->InitProperties();
    off->setGeometry(230, 130, Twips::toPixelsX(825), Twips::toPixelsY(330));
    off->setCaption(u"Off"_s);
    off->setIconDisabled(arrowIcon(Qt::gray));
    off->setEnabled(false);

    w.show();
    // Focus makes the label draw its thicker border, so that state can be seen at once.
    label->setFocus();
    return app.exec();
}
