// The crop-and-resize mode driven by real drags on the view.
#include <QTest>

#include "app/engine/tests/EngineFixture.h"
#include "testsupport/ImageMakers.h"

namespace {

// Builds the expected error number: app(34, 15) is 0x80040000 + 3415. Details have to stay below
// 100 to remain distinct from the next context.
qint32 app(qint32 context, qint32 detail) { return qint32(0x80040000u + quint32(context * 100 + detail)); }

// Plays a left-button drag through the given points, in the widget's own coordinates. With release
// set to false the button stays down, and the caller has to release it later.
void leftDrag(QWidget *w, QPoint from, std::initializer_list<QPoint> steps, bool release = true)
{
    // The pointer is brought to the start before the press, so the view has seen it there when the
    // button goes down.
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QPoint last = from;
    for (QPoint p : steps) {
        QTest::mouseMove(w, p);
        last = p;
    }
    if (release)
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, last);
}

// Every test starts with an exposed window and an image that has been processed once. The signals
// are connected after that first build, so ended and sizeErrors hold only what the test itself
// causes.
class CropMode : public ::testing::Test, public EngineFixture
{
protected:
    std::vector<bool> ended;
    std::vector<qint32> sizeErrors;
    QString errorSource;
    void SetUp() override
    {
        window.show();
        // Mouse positions depend on the view's real size, which is settled only once the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        img.input = writeJpeg("in.jpg", TestImages::corners(320, 240));
        ASSERT_EQ(engine.EditAll(img, true), 0);
        img.first = false;
        QObject::connect(&engine, &clsImageEditor::EndCroppingAndResizingComplete, [this](bool ok) { ended.push_back(ok); });
        QObject::connect(&engine, &clsImageEditor::ErrInManualSizeChange, [this](qint32 n, const QString &src, const QString &) {
            sizeErrors.push_back(n);
            errorSource = src;
        });
    }
    // Enters the mode and drops the events of entering. The setting changes are cleared before the
    // start and not after it, so one raised by merely entering the mode would show up in the test.
    void enter(qint16 cropType)
    {
        s().setCropType(cropType);
        completed.clear();
        settingChanges.clear();
        engine.StartCropAndResizeMode();
        ASSERT_TRUE(engine.GetInCropMode());
        completed.clear();
    }
    // Four pixels inside the border, taken from the view's present size.
    QPoint rightEdge() const { return QPoint(view->width() - 4, view->height() / 2); }
    QPoint corner() const { return QPoint(view->width() - 4, view->height() - 4); }
};

// One drag and what it should lead to: the sizing handles offered for the crop type, and whether
// the crop and resize settings end up switched on.
struct Drag
{
    const char *label;
    qint16 cropType;
    bool fromCorner;
    qint32 handles;
    bool cropped, resized;
};

class CropDrags : public CropMode, public ::testing::WithParamInterface<Drag>
{
};

TEST_P(CropDrags, EndAsManualSizeAndMargins)
{
    const Drag c = GetParam();
    enter(c.cropType);
    EXPECT_FALSE(host.peekEnabled);
    EXPECT_EQ(view->SizingHandleOpt(), c.handles);
    const QPoint from = c.fromCorner ? corner() : rightEdge();
    // The drag is made in two moves and ends 40 pixels to the left, and 30 up as well when it
    // starts at the corner.
    leftDrag(view, from, {from - QPoint(10, c.fromCorner ? 10 : 0), from - QPoint(40, c.fromCorner ? 30 : 0)});
    EXPECT_EQ(s().Crop(), c.cropped);
    if (c.cropped) {
        // The 40 pixels of the drag become the right margin; the other three margins stay at zero.
        EXPECT_EQ(s().CropR(), 40.f);
        EXPECT_EQ(s().CropL() + s().CropT() + s().CropB(), 0.f);
    }
    EXPECT_EQ(s().Resize(), c.resized);
    if (c.resized) {
        EXPECT_EQ(s().ResizeSelSize(), 3);
        // The manual size must come out as whole pixels, and it has to equal the size recorded in
        // the image.
        EXPECT_EQ(s().ResizeWidthManual(), std::round(s().ResizeWidthManual()));
        EXPECT_EQ(QSize(img.iw, img.ih), QSize(int(s().ResizeWidthManual()), int(s().ResizeHeightManual())));
        EXPECT_LT(img.iw, 320);
        // A drag that changes the size reports the resize setting once, and nothing for the crop.
        EXPECT_EQ(settingChanges, std::vector<qint32>{3});
    } else {
        EXPECT_TRUE(settingChanges.empty());
    }
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed.back(), (Completed{&img, engine.GetBitmapDirty(), false, false, true}));
    EXPECT_EQ(img.error, 0);
    EXPECT_TRUE(engine.GetInCropMode());
    // Leaving shows the redone display picture.
    EXPECT_TRUE(engine.EndCropAndResizeMode());
    EXPECT_FALSE(engine.GetInCropMode());
    EXPECT_TRUE(host.peekEnabled);
    EXPECT_EQ(ended, std::vector<bool>{true});
    // Inside the mode the view frames the picture before crop and resize; after leaving, it has
    // the size recorded in the image.
    EXPECT_EQ(shown().size(), QSize(img.iw, img.ih));
}

// In automatic crop only the corner can be dragged, so the last case pulls at an edge without a
// handle and must change nothing.
INSTANTIATE_TEST_SUITE_P(Cases, CropDrags,
                         ::testing::Values(Drag{"manual_edge_crops", 1, false, CropAndScaleSizingHandles_ops, true, true},
                                           Drag{"manual_corner_scales", 1, true, CropAndScaleSizingHandles_ops, false, true},
                                           Drag{"auto_corner_scales", 0, true, NoCropSizingHandles_ops, false, true},
                                           Drag{"auto_edge_has_no_handle", 0, false, NoCropSizingHandles_ops, false, false}),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(CropMode, AnEndDuringADragIsRefused)
{
    enter(1);
    // The button is kept down, so the selection is still busy when the mode is asked to end.
    leftDrag(view, rightEdge(), {rightEdge() - QPoint(20, 0)}, false);
    ASSERT_TRUE(view->SelectionCtlBusy());
    EXPECT_FALSE(engine.EndCropAndResizeMode());
    EXPECT_TRUE(engine.GetInCropMode());
    EXPECT_FALSE(host.peekEnabled);
    // Released where the drag stopped; the mode can end now, and the margin of 20 checked below
    // shows the refused end didn't lose the drag.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, rightEdge() - QPoint(20, 0));
    EXPECT_TRUE(engine.EndCropAndResizeMode());
    // Both attempts raise the signal, the refused one with false.
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));
    EXPECT_EQ(s().CropR(), 20.f);
}

TEST_F(CropMode, DoubleClicksEnterOnceAndEndingOutsideTheModeStillReports)
{
    // Called before the mode was ever entered: it still succeeds and raises its signal.
    EXPECT_TRUE(engine.EndCropAndResizeMode());
    EXPECT_EQ(ended, std::vector<bool>{true});
    EXPECT_TRUE(host.peekEnabled);
    completed.clear();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->width() / 2, view->height() / 2));
    EXPECT_TRUE(engine.GetInCropMode());
    // Entering raises one event. The count is kept so that the second double-click can be judged
    // by the events after it.
    const size_t afterFirst = completed.size();
    EXPECT_EQ(afterFirst, 1u);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->width() / 2, view->height() / 2));
    // Ignored in the mode (a click inside without change still ends as a drag without change).
    for (size_t i = afterFirst; i < completed.size(); ++i)
        EXPECT_EQ(completed[i], (Completed{&img, engine.GetBitmapDirty(), false, false, true}));
    EXPECT_TRUE(settingChanges.empty());
}

TEST_F(CropMode, EnteringBySettingsRedoesTheDisplayAndMarksDirty)
{
    s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(160), s().setResizeHeightManual(120);
    // Cleared first, so that the flag found set below comes from this call.
    engine.SetBitmapDirty(false);
    ASSERT_EQ(engine.EditCropResizeManual(img, false), 0);
    EXPECT_TRUE(engine.GetInCropMode());
    EXPECT_EQ(QSize(img.iw, img.ih), QSize(160, 120));
    // The display control holds the resized result while the view keeps the larger picture, so the
    // two differ as long as the mode is on.
    EXPECT_EQ(display.Picture().size(), QSize(160, 120));
    EXPECT_TRUE(engine.GetBitmapDirty());
    // The view frames the full-size picture before crop and resize.
    EXPECT_EQ(shown().size(), QSize(320, 240));
}

TEST_F(CropMode, ADragWithoutChangeClearsTheErrorOnly)
{
    enter(1);
    img.error = app(44, 12);
    // The signal is raised directly, with equal sizes and zero margins, which stands for a drag
    // that ended where it began.
    Q_EMIT view->ManualSizeChange(320, 240, 320, 240, 0, 0, 0, 0, false, false);
    EXPECT_EQ(img.error, 0);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_TRUE(settingChanges.empty());
    EXPECT_FALSE(s().Resize());
}

TEST_F(CropMode, ADoubleClickWhileAStageIsBuiltIsIgnored)
{
    // SetUp has already cleared this flag; setting it again makes the build run as a first visit,
    // during which the handler tries to enter the mode.
    img.first = true;
    QObject::connect(&engine, &clsImageEditor::ImageIntialized, [&] { engine.StartCropAndResizeMode(); });
    ASSERT_EQ(engine.EditAll(img, true), 0);
    EXPECT_FALSE(engine.GetInCropMode());
    EXPECT_TRUE(host.peekEnabled);
}

TEST_F(CropMode, AFailingUpdateReportsTheError)
{
    enter(1);
    // A left margin of 400 on a picture 320 wide makes the crop fail within the update that
    // follows a drag.
    Q_EMIT view->ManualSizeChange(320, 240, 100, 100, 400, 0, 0, 0, true, false);
    ASSERT_EQ(sizeErrors.size(), 1u);
    EXPECT_EQ(sizeErrors[0], app(34, 15));
    EXPECT_TRUE(errorSource.contains(QStringLiteral("msctSelectionCtl_ManualSizeChange")));
    EXPECT_EQ(img.error, app(34, 15));
    ASSERT_EQ(completed.size(), 1u);
    // The failed update still raises its one event and leaves the picture marked dirty.
    EXPECT_TRUE(engine.GetBitmapDirty());
}

TEST_F(CropMode, AFailingDoubleClickReportsTheError)
{
    // The file, the memo and the built stages are all removed, so entering the mode has nothing
    // left to take the picture from.
    ASSERT_TRUE(QFile::remove(img.input));
    engine.memo().clear();
    engine.ClearCacheStages();
    s().setCropType(1);
    engine.StartCropAndResizeMode();
    ASSERT_EQ(sizeErrors.size(), 1u);
    EXPECT_EQ(sizeErrors[0], app(30, 8));
    EXPECT_TRUE(errorSource.contains(QStringLiteral("msctSelectionCtl_DblClick")));
    // The failure comes before the mode is set, so the engine stays outside it.
    EXPECT_FALSE(engine.GetInCropMode());
}

} // namespace
