/*
 * Drives the Batch List window with real picture files and simulated mouse and keyboard input.
 * Each test opens the window through shown() on a batch of three, then checks the list, the
 * preview pane and the status bar together, since selecting an item updates them all. Some preview
 * work waits on a timer, so tests call settle() before looking at its result. The decode counter
 * and the source of decoded input are static and outlive a window, so tests compare counter
 * differences and clear the source after use. Placement is kept in the settings store under
 * BatchList and is picked up by the next window.
 */
#include <algorithm>

#include <QBuffer>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeView>

#include "app/batch/frmBatchFileList.h"
#include "app/batch/tests/BatchWindowsFixture.h"
#include "platform/SettingsStore.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/Eventually.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray jpegOf(const QImage &img)
{
    return TestImages::encoded(img, "jpeg", {.quality = 90});
}

// A JPEG padded after its end to the given size: the decoder stops at the end marker.
QByteArray jpegOfSize(int w, int h, qint64 bytes)
{
    // The file size decides how far a preview is reduced. Padding lets a test choose it
    // independently of the pixel size; a picture already larger than asked for stays as it is.
    QByteArray j = jpegOf(TestImages::gradient(w, h));
    if (j.size() < bytes)
        j.append(QByteArray(bytes - j.size(), '\0'));
    return j;
}

// Owns the window under test and the batch it lists. Batch items count from 1 while list rows
// count from 0, so item 2 is b.jpg in row 1.
class BatchList : public BatchWindowsFixture
{
protected:
    // A batch of three pictures (the second saved, the third errored) and its shown Batch List.
    void SetUp() override
    {
        BatchWindowsFixture::SetUp();
        write(inFolder + u"a.jpg"_s, jpegOf(TestImages::gradient(40, 30)));
        write(inFolder + u"b.jpg"_s, jpegOf(TestImages::gradient(1600, 1200)));
        write(inFolder + u"c.jpg"_s, "not a picture");
        clsBatch &b = openBatch({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
        b.Images().Item(2)->setImageState(Saved_reg);
        b.Images().Item(3)->setImageState(Errored_reg);
    }
    void TearDown() override
    {
        // The window was built on MainWindow(), so it has to go before the base fixture takes its
        // own objects down.
        frm.reset();
        BatchWindowsFixture::TearDown();
    }
    // Replaces the current window, so a reference from an earlier call dangles after this one. The
    // item to open on must be set before show(), because the first display uses it. The exposure
    // check is an EXPECT, since ASSERT can't be used in a function that returns a value.
    frmBatchFileList &shown(qint16 atLoad = 1)
    {
        frm.reset();
        frm = std::make_unique<frmBatchFileList>(MainWindow());
        frm->setImageNumAtLoad(atLoad);
        frm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
        return *frm;
    }
    QStringList lines() const
    {
        QStringList l;
        auto *m = frm->ListView1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, 0).data().toString();
        return l;
    }
    int selectedRow() const
    {
        const auto sel = frm->ListView1->selectionModel()->selectedRows();
        // Gives -1 when no row is selected, which can't be mistaken for the first row.
        return sel.isEmpty() ? -1 : sel.first().row();
    }
    QPoint rowCentre(int row) const
    {
        // The point is in viewport coordinates, so clicks must be sent to the list's viewport and
        // not to the list itself.
        return frm->ListView1->visualRect(frm->ListView1->model()->index(row, 0)).center();
    }
    // Lets the debounced placing of the preview run: the window's own timer has fired.
    void settle() const
    {
        // Only the window's direct children are searched, because timers inside its child widgets
        // have nothing to do with the preview. With no timer running this returns at once.
        const auto timers = frm->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
        EXPECT_EVENTUALLY(std::none_of(timers.begin(), timers.end(), [](QTimer *t) { return t->isActive(); }));
    }

    std::unique_ptr<frmBatchFileList> frm;
};

TEST_F(BatchList, ListsMarksAndNamesUnderItsHeading)
{
    frmBatchFileList &w = shown();
    EXPECT_EQ(w.windowTitle(), u"Batch List"_s);
    EXPECT_EQ(w.HelpContextID(), 1200);
    EXPECT_EQ(w.ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"*-Unsaved : x-Errored"_s);
    // Each text is a mark, a blank and the file name. The saved item has a blank as its mark, so
    // its name still lines up with the others.
    EXPECT_EQ(lines(), (QStringList{u"* a.jpg"_s, u"  b.jpg"_s, u"x c.jpg"_s}));
    w.ClearBatchList();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 0 of 0"_s);
    EXPECT_FALSE(w.imxPreview->isVisible());
}

TEST_F(BatchList, SetItemMarkChangesOnlyTheMarkOfAnItemInRange)
{
    frmBatchFileList &w = shown();
    w.SetItemMark(3, Saved_reg);
    w.SetItemMark(1, Errored_reg);
    // Item 2 is already saved, and the unknown state 7 leaves its mark blank. The next two calls
    // use the numbers just outside 1 to 3.
    w.SetItemMark(2, 7);
    w.SetItemMark(0, Errored_reg);
    w.SetItemMark(4, Errored_reg);
    EXPECT_EQ(lines(), (QStringList{u"x a.jpg"_s, u"  b.jpg"_s, u"  c.jpg"_s}));
}

TEST_F(BatchList, ImageNumAtLoadOutsideTheItemsSelectsTheFirst)
{
    // With three items the valid numbers are 1 to 3. Each of these falls back to 1, and
    // ImageNumAtLoad then reports the corrected number, not the one that was set.
    for (qint16 atLoad : {qint16(0), qint16(-4), qint16(4)}) {
        frmBatchFileList &w = shown(atLoad);
        EXPECT_EQ(selectedRow(), 0) << atLoad;
        EXPECT_EQ(w.ImageNumAtLoad(), 1);
        w.close();
    }
    shown(3);
    EXPECT_EQ(selectedRow(), 2);
}

TEST_F(BatchList, SelectBatchItemOutsideTheItemsChangesNothing)
{
    frmBatchFileList &w = shown(2);
    w.SelectBatchItem(0);
    w.SelectBatchItem(4);
    // The window opened on item 2, which is row 1, and neither call moved the selection to the
    // nearest end.
    EXPECT_EQ(selectedRow(), 1);
    w.SelectBatchItem(1);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 1 of 3"_s);
}

TEST_F(BatchList, EnterDoubleClickAndEditRaiseItemSelected)
{
    frmBatchFileList &w = shown(2);
    QSignalSpy spy(&w, &frmBatchFileList::ItemSelected);
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    // A double click: the first click selects, the second comes as a double click.
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseDClick(w.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(2));
    // The right click has to select row 0 before the menu opens, since Edit acts on the selected
    // item. The call returns with the menu still showing, so the menu must not run an event loop
    // of its own.
    QTest::mouseClick(w.ListView1->viewport(), Qt::RightButton, {}, rowCentre(0));
    ASSERT_TRUE(w.mnuImage->isVisible());
    w.mnuImageEdit->trigger();
    w.mnuImage->hide();
    ASSERT_EQ(spy.count(), 3);
    // The signal carries item numbers: 2 from Return on the opening item, 3 from the double click
    // in row 2, and 1 from Edit in row 0.
    EXPECT_EQ(spy.at(0).at(0).value<qint16>(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<qint16>(), 3);
    EXPECT_EQ(spy.at(2).at(0).value<qint16>(), 1);
    w.ClearBatchList();
    // With the list emptied there is no item to report, so the count stays at 3.
    QTest::keyClick(w.ListView1, Qt::Key_Enter);
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(BatchList, PreviewShowsSmallPicturesCentredAndLargeOnesFitted)
{
    frmBatchFileList &w = shown(1);
    w.SelectBatchItem(1);
    ASSERT_TRUE(w.imxPreview->isVisible());
    EXPECT_EQ(w.imxPreview->DisplayMode(), int(ImagingCtl::ActualSize));
    EXPECT_EQ(w.imxPreview->size(), QSize(40, 30));
    const QRect inner = w.picImageView->contentsRect();
    // The tolerance of 2 pixels absorbs the rounding when an odd remainder is halved.
    EXPECT_NEAR(w.imxPreview->geometry().center().x(), inner.center().x(), 2);
    EXPECT_NEAR(w.imxPreview->geometry().center().y(), inner.center().y(), 2);

    w.SelectBatchItem(2);
    ASSERT_TRUE(w.imxPreview->isVisible());
    EXPECT_EQ(w.imxPreview->DisplayMode(), int(ImagingCtl::FitToControl));
    // A fitted picture fills the pane except for 3 pixels on each side.
    EXPECT_EQ(w.imxPreview->geometry(), inner.adjusted(3, 3, -3, -3));
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 2 of 3"_s);
}

TEST_F(BatchList, DamagedOrVanishedPicturesHideThePreviewAndKeepTheList)
{
    frmBatchFileList &w = shown(1);
    w.SelectBatchItem(1);
    ASSERT_TRUE(w.imxPreview->isVisible());
    w.SelectBatchItem(3);
    EXPECT_FALSE(w.imxPreview->isVisible());
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 3 of 3"_s);
    // This picture was previewed a moment ago, so a decode kept in memory must not be shown once
    // its file is gone.
    ASSERT_TRUE(QFile::remove(inFolder + u"a.jpg"_s));
    w.SelectBatchItem(1);
    EXPECT_FALSE(w.imxPreview->isVisible());
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 1 of 3"_s);
    EXPECT_EQ(lines().size(), 3);
}

TEST_F(BatchList, FirstDisplayShowsTheImageItOpensOnWithItsPreviewAndPosition)
{
    frmBatchFileList &w = shown(2);
    EXPECT_EQ(selectedRow(), 1);
    // The first display previews right away, so no settle() is needed here.
    EXPECT_TRUE(w.imxPreview->isVisible()) << "no click needed";
    EXPECT_EQ(w.imxPreview->DisplayMode(), int(ImagingCtl::FitToControl));
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 2 of 3"_s);
}

TEST_F(BatchList, RefillingTheShownListNamesAndPreviewsTheItemItSelects)
{
    frmBatchFileList &w = shown(1);
    // FillBatchList selects the item named by ImageNumAtLoad again, so setting it first moves the
    // selection to item 2.
    w.setImageNumAtLoad(2);
    w.FillBatchList();
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 2 of 3"_s);
    // A caller that selects another item at once is not slowed by a preview of this one.
    w.SelectBatchItem(1);
    settle();
    // ActualSize belongs to the 40 by 30 picture. FitToControl here would mean that the pending
    // preview of item 2 had still run and replaced it.
    EXPECT_EQ(w.imxPreview->DisplayMode(), int(ImagingCtl::ActualSize));
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 1 of 3"_s);

    w.FillBatchList();
    // Refilling selects item 2 again and hides the old preview until the timer fires, so item 1's
    // picture never stands beside item 2's name.
    EXPECT_FALSE(w.imxPreview->isVisible());
    settle();
    EXPECT_TRUE(w.imxPreview->isVisible());
    EXPECT_EQ(w.imxPreview->DisplayMode(), int(ImagingCtl::FitToControl));
}

TEST_F(BatchList, FirstOpeningSitsInsideTheMainWindowsPictureArea)
{
    const auto forgetPlacement = [] {
        SettingsStore::deleteSetting(SettingsStore::programTitle(), u"BatchList"_s, QString());
    };
    // A stored placement would win over the position chosen for a first opening.
    forgetPlacement();
    frmBatchStudio &main = *MainWindow();
    main.setGeometry(200, 150, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QWidget *area = main.findChild<QWidget *>(u"picViewPort"_s);
    ASSERT_TRUE(area);
    // The area is converted to global coordinates because frameGeometry() of a window is global
    // too.
    const QRect inside(area->mapToGlobal(QPoint(0, 0)), area->size());
    frmBatchFileList &w = shown(1);
    EXPECT_TRUE(inside.contains(w.frameGeometry()));
    EXPECT_EQ(w.frameGeometry().topLeft(), inside.topLeft() + QPoint(8, 8));
    // Sizes are given in twips and converted for the screen; at 15 twips to the pixel, 2670 is 178
    // pixels.
    EXPECT_EQ(w.width(), Twips::toPixelsX(2670));

    // A main window too low for the list's height gets a shorter list.
    w.close();
    // Closing the window has just stored its placement, so it is removed again to get another
    // first opening.
    forgetPlacement();
    main.resize(800, 400);
    QApplication::processEvents();
    const QRect lower(area->mapToGlobal(QPoint(0, 0)), area->size());
    frmBatchFileList &shorter = shown(1);
    EXPECT_TRUE(lower.contains(shorter.frameGeometry()));
    // At 15 twips to the pixel, 7185 is 479 pixels, more than the 400 of the whole main window.
    EXPECT_LT(shorter.height(), Twips::toPixelsY(7185));
    shorter.close();
    forgetPlacement();
    main.hide();
}

struct ReductionCase
{
    const char *label;
    qint64 bytes;
    int reduction;
};
// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// row.
void PrintTo(const ReductionCase &c, std::ostream *os)
{
    *os << c.label;
}
class LoadReduction : public ::testing::TestWithParam<ReductionCase>
{};

TEST_P(LoadReduction, FollowsTheFileSizeInKilobytes)
{
    EXPECT_EQ(frmBatchFileList::LoadReductionFor(GetParam().bytes), GetParam().reduction);
}

// The limits of 50, 400 and 800 KB still belong to the lower step. Sizes are rounded to whole
// kilobytes before comparing: 50 * 1024 + 512 bytes is 50.5 KB, counts as 51 and gives 1, where
// cutting off the fraction would give 0.
INSTANTIATE_TEST_SUITE_P(Thresholds, LoadReduction,
                         ::testing::Values(ReductionCase{"Small", 1000, 0}, ReductionCase{"Exactly50K", 50 * 1024, 0},
                                           ReductionCase{"HalfAbove50KRoundsUp", 50 * 1024 + 512, 1},
                                           ReductionCase{"Exactly400K", 400 * 1024, 1},
                                           ReductionCase{"Above400K", 401 * 1024, 2},
                                           ReductionCase{"Exactly800K", 800 * 1024, 2},
                                           ReductionCase{"Above800K", 801 * 1024, 3}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(BatchList, PreviewDecodesAtTheReductionOnceAndReplacesOnResize)
{
    // Each reduction step halves the picture. 60 KB gives step 1, so 400 becomes 200 wide; 500 KB
    // gives step 2, so 800 becomes 200 as well.
    write(inFolder + u"a.jpg"_s, jpegOfSize(400, 320, 60 * 1024));
    write(inFolder + u"b.jpg"_s, jpegOfSize(800, 640, 500 * 1024));
    const qint64 before = frmBatchFileList::previewDecodes();
    frmBatchFileList &w = shown(1);
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before + 1) << "the first display previews the first item";
    w.SelectBatchItem(1);
    EXPECT_EQ(w.imxPreview->IWidth(), 200);
    w.SelectBatchItem(2);
    EXPECT_EQ(w.imxPreview->IWidth(), 200);
    // The control's own reduction stays at 0 although the picture is a quarter of the file's size;
    // a second reduction would shrink it further.
    EXPECT_EQ(w.imxPreview->LoadReduction(), 0);
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before + 2);
    w.resize(w.width() + 40, w.height() + 60);
    settle();
    w.SelectBatchItem(1);
    // One decode per file so far: neither the resize nor going back to item 1 added another.
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before + 2);
    EXPECT_TRUE(w.imxPreview->isVisible());
    // A changed file is decoded again.
    write(inFolder + u"a.jpg"_s, jpegOfSize(300, 200, 30 * 1024));
    w.SelectBatchItem(1);
    // The new file has 30 KB, below the first limit, so it is shown at its full width of 300. Item
    // 1 was already selected, so selecting it again still has to notice the change.
    EXPECT_EQ(w.imxPreview->IWidth(), 300);
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before + 3);
}

TEST_F(BatchList, PreviewTakesTheDecodedInputItIsOffered)
{
    const QString b = inFolder + u"b.jpg"_s;
    write(b, jpegOfSize(800, 640, 500 * 1024));
    frmBatchFileList::setDecodedInputSource([&](const QString &path) -> std::optional<QImage> {
        if (path == b)
            return TestImages::flat(800, 640, Qt::red);
        // No value means that nothing is on offer, and the window decodes the file itself.
        return std::nullopt;
    });
    frmBatchFileList &w = shown(1);
    // Taken after the window is shown, so the decode of item 1 at opening is not counted.
    const qint64 before = frmBatchFileList::previewDecodes();
    w.SelectBatchItem(2);
    // The source is static and its lambda refers to locals of this test, so it must be cleared
    // before they go out of scope.
    frmBatchFileList::setDecodedInputSource({});
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before);
    EXPECT_EQ(w.imxPreview->IWidth(), 200);
    // The file holds a gradient, so plain red proves that the offered picture was used.
    EXPECT_EQ(w.imxPreview->Picture().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(BatchList, PreviewTakesAReducedDecodeOnlyWhenItIsLargeEnough)
{
    const QString b = inFolder + u"b.jpg"_s;
    write(b, jpegOfSize(800, 640, 500 * 1024));   // previewed at a quarter, 200 x 160
    // Captured by reference, so each later assignment changes what the source offers. It has no
    // valid size yet, which does no harm because the window opens on item 1 and the source answers
    // for b.jpg alone.
    QSize offered;
    frmBatchFileList::setDecodedInputSource([&](const QString &path) -> std::optional<QImage> {
        if (path == b)
            return TestImages::flat(offered.width(), offered.height(), Qt::red);
        return std::nullopt;
    });
    frmBatchFileList &w = shown(1);
    const qint64 before = frmBatchFileList::previewDecodes();
    offered = QSize(400, 320);
    w.SelectBatchItem(2);
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before);
    // The offered 400 by 320 is scaled down to the 200 by 160 that the file itself would have
    // given.
    EXPECT_EQ(w.imxPreview->IWidth(), 200);
    EXPECT_EQ(w.imxPreview->IHeight(), 160);
    EXPECT_EQ(w.imxPreview->Picture().pixelColor(5, 5), QColor(Qt::red));

    write(b, jpegOfSize(800, 640, 500 * 1024 + 1)); // another file: the preview's own memory can't answer
    offered = QSize(100, 80);                      // smaller than the preview: the file is decoded
    w.SelectBatchItem(2);
    frmBatchFileList::setDecodedInputSource({});
    EXPECT_EQ(frmBatchFileList::previewDecodes(), before + 1);
    EXPECT_EQ(w.imxPreview->IWidth(), 200);
    EXPECT_NE(w.imxPreview->Picture().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(BatchList, ClickingTheSameTextAgainDoesNotReloadThePreview)
{
    frmBatchFileList &w = shown(1);
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_TRUE(w.imxPreview->isVisible());
    // Hidden by hand as a probe: a reload would show the preview again, so it stays hidden only if
    // the second click loads nothing.
    w.imxPreview->hide();
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_FALSE(w.imxPreview->isVisible());
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(0));
    EXPECT_TRUE(w.imxPreview->isVisible());
    EXPECT_EQ(w.StatusBar1->currentMessage(), u" Image 1 of 3"_s);
}

TEST_F(BatchList, PlacementAndPreviewHeightComeBackAfterClosing)
{
    frmBatchFileList &w = shown(1);
    const int previewHt = w.picImageView->height();
    // At 15 twips to the pixel, 900 is 60 pixels.
    EXPECT_EQ(previewHt, Twips::toPixelsY(900));
    w.move(120, 90);
    w.resize(260, 520);
    QApplication::processEvents();
    EXPECT_EQ(w.picImageView->height(), previewHt) << "the list takes up the change";
    // Drag the bar between the panes 60 pixels up.
    const int barY = w.picImageView->y() - 2;
    const QPoint from(w.width() / 2, barY);
    QTest::mousePress(&w, Qt::LeftButton, {}, from);
    QTest::mouseMove(&w, from - QPoint(0, 60));
    // This event states that the left button is held during the move, which tells a drag from
    // plain hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(0, 60)), w.mapToGlobal(QPointF(from - QPoint(0, 60))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, from - QPoint(0, 60));
    const int dragged = w.picImageView->height();
    // Dragging the bar up makes the preview taller by the same 60 pixels, give or take rounding.
    EXPECT_NEAR(dragged, previewHt + 60, 2);
    w.close();

    frmBatchFileList &again = shown(1);
    EXPECT_EQ(again.pos(), QPoint(120, 90));
    EXPECT_EQ(again.size(), QSize(260, 520));
    EXPECT_EQ(again.picImageView->height(), dragged);
    again.close();
    frmBatchFileList &third = shown(1);
    EXPECT_EQ(third.picImageView->height(), dragged) << "closing without a drag keeps the height read";
}

TEST_F(BatchList, PlacementOffEveryScreenComesBackOnScreen)
{
    // One value lies far outside any screen and the other is no number, so both unusable kinds are
    // met in a single opening.
    for (auto [key, value] : {std::pair{u"Left"_s, u"-300000"_s}, std::pair{u"Top"_s, u"abc"_s}})
        StoredSettings::write(u"BatchList"_s, key, value);
    frmBatchFileList &w = shown(1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Overlapping the screen is enough; the window need not lie wholly inside it.
    EXPECT_TRUE(screen.intersects(QRect(w.pos(), w.size())));
    EXPECT_EQ(w.InitThumbViewHt(), 900);
    StoredSettings::write(u"BatchList"_s, u"InitThumbViewHt"_s, u"x"_s);
    EXPECT_EQ(w.InitThumbViewHt(), 900) << "a stored text that is no number keeps the member";
}

TEST_F(BatchList, UnloadingIsRaisedWhenTheWindowCloses)
{
    frmBatchFileList &w = shown(1);
    QSignalSpy spy(&w, &frmBatchFileList::Unloading);
    w.close();
    // frm still owns the window after close(), so the spy can be read, and the signal must have
    // come exactly once.
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
