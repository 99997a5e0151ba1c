// The direction cursors, the shared enumerations and the band overlay.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PicHost.h"
#include "picctls/RubberBandOverlay.h"
#include "picctls/modSubMain.h"

namespace {

TEST(DirectionCursors, AllFourteenLoadWithTheirHotSpots)
{
    // Fills the shared cursor table that the checks below read.
    ZxPicCtlsV3::modSubMain::Main();
    const auto &cursors = ZxPicCtlsV3::modSubMain::DirectionCursors();
    for (int i = 0; i < ZxPicCtlsV3::modSubMain::DirectionCursorCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ZxPicCtlsV3::modSubMain::isDirectionCursorLoaded(i));
        EXPECT_EQ(cursors[i].pixmap().size(), QSize(32, 32));
        // The move and lock cursors point with their top left corner, the others with a pixel near
        // the middle of the 32 by 32 image.
        const QPoint hot = (i == MOVE_ops || i == LOCK_ops) ? QPoint(0, 0) : QPoint(15, 15);
        EXPECT_EQ(cursors[i].hotSpot(), hot);
    }
    EXPECT_EQ(ZxPicCtlsV3::modSubMain::cursorResourceName(SOUTHWESTNORTHEAST_ops), QStringLiteral("SOUTHWESTNORTHEAST"));
}

TEST(DirectionCursors, MissingResourceLeavesOnlyItsEntryEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only these two resources are copied out, so a load from this folder finds no file for
    // MOVE_ops.
    for (const char *name : {"NORTH", "LOCK"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/ZxPicCtlsV3/") + QLatin1String(name), dir.filePath(QLatin1String(name))));
    // The folder is put directly before the resource name, hence the closing slash. The load
    // replaces entries of the table the whole process shares, and the test does not put them back.
    ZxPicCtlsV3::modSubMain::loadDirectionCursors(dir.path() + QLatin1Char('/'));
    EXPECT_TRUE(ZxPicCtlsV3::modSubMain::isDirectionCursorLoaded(NORTH_ops));
    EXPECT_TRUE(ZxPicCtlsV3::modSubMain::isDirectionCursorLoaded(LOCK_ops));
    EXPECT_FALSE(ZxPicCtlsV3::modSubMain::isDirectionCursorLoaded(MOVE_ops));
    EXPECT_EQ(ZxPicCtlsV3::modSubMain::DirectionCursors()[MOVE_ops].shape(), Qt::BlankCursor);
    // Showing an empty entry is harmless.
    QWidget w;
    // Even with an empty entry the direction counts as shown, so pointer() gives 99 until NONE_ops
    // takes it back to 0.
    ShownPointer p;
    p.showDirection(&w, MOVE_ops);
    EXPECT_EQ(p.pointer(), 99);
    p.showDirection(&w, NONE_ops);
    EXPECT_EQ(p.pointer(), 0);
}

TEST(PicCtlEnums, BitValuesCombineAsDocumented)
{
    EXPECT_EQ(GroupOrGroupSelected, Group_ops | GroupSelected_ops);
    // The two predicates must exclude each other, so that a zone is handled as a corner or as an
    // edge but not as both.
    for (qint32 corner : {ocNorthWest, ocSouthWest, ocNorthEast, ocSouthEast})
        EXPECT_TRUE(isCorner(corner) && !isEdge(corner));
    for (qint32 edge : {ocNorth, ocSouth, ocEast, ocWest})
        EXPECT_TRUE(isEdge(edge) && !isCorner(edge));
    for (qint32 other : {ocMove, ocNone})
        EXPECT_FALSE(isEdge(other) || isCorner(other));
}

TEST(RubberBandOverlay, PaintsTheBandAboveTheControlsUntilItEnds)
{
    PicHost host;
    auto *cover = new QWidget(&host.container);
    // Covers the area where the band is drawn, so a band painted on the container itself, below
    // its children, would not show in the picture.
    cover->setGeometry(0, 0, 400, 400);
    cover->setAutoFillBackground(true);
    cover->setPalette(QPalette(Qt::gray));
    cover->show();
    // Declared after host and so destroyed before it; the container would otherwise delete a child
    // that lives on the stack.
    RubberBandOverlay overlay(&host.container);
    auto *later = new QWidget(&host.container); // added after the overlay, still below it
    later->show();
    overlay.show();
    // Dragged to the left, so the width is negative. The overlay keeps the band sorted: left is
    // 1500 - 750 = 750, with width 750.
    PicRect prev, curr{1500, 1500, -750, 1500};
    ESElRectDrawMode_qyr mode = StartDraw_qyr;
    overlay.Draw(prev, curr, mode);
    EXPECT_TRUE(overlay.bandShown());
    EXPECT_EQ(overlay.band(), (PicRect{750, 1500, 750, 1500}));
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage shot = host.container.grab().toImage();
    // At 15 twips a pixel the band spans x 50 to 100 and y 100 to 200, so (50, 150) is on its left
    // side and (75, 150) in its middle.
    const QRgb onBand = shot.pixel(50, 150), inside = shot.pixel(75, 150);
    EXPECT_NE(onBand, inside);
    EXPECT_EQ(inside, QColor(Qt::gray).rgb());
    mode = EndDraw_qyr;
    overlay.Draw(curr, curr, mode);
    EXPECT_FALSE(overlay.bandShown());
    // The pixel that carried the band shows the cover's grey again, so nothing of the band is left
    // behind.
    EXPECT_EQ(host.container.grab().toImage().pixel(50, 150), QColor(Qt::gray).rgb());
}

} // namespace
