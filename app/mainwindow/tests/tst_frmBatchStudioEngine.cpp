// The window over the real engine and the real settings panel, on small generated pictures.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QDateTime>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/frmProgress.h"
#include "app/core/modSubMain.h"
#include "app/engine/clsImageEditor.h"
#include "app/model/abiImageSettingValues.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImageSettings.h"
#include "app/core/clsOptions.h"
#include "app/model/clsImages.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/ImxErrors.h"
#include "testsupport/OddInputs.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/SmallVolume.h"
#include "testsupport/WholeJpeg.h"

using namespace Qt::StringLiterals;

namespace {

// The two folders hold the same count of files, of the same names and bytes.
void expectTheSameFiles(const QString &with, const QString &without, qsizetype count)
{
    const QStringList written = QDir(without).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), count);
    EXPECT_EQ(QDir(with).entryList(QDir::Files, QDir::Name), written);
    for (const QString &name : written) {
        QFile a(with + name), b(without + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << qPrintable(name);
    }
}

TEST_F(RealEngineWindow, TheEngineWorksOnTheWindowsHiddenControlsAndTheRealPanelIsDocked)
{
    ASSERT_NE(engine(), nullptr);
    clsImageEditor &editor = *engine();
    EXPECT_EQ(editor.mimxCtl1, form->imxPrimaryImage());
    EXPECT_EQ(editor.mimxTNEditor, form->imxThumbNail());
    EXPECT_EQ(editor.mimxImageCache, form->imxImageCache());
    EXPECT_EQ(editor.msctSelectionCtl, form->SelectionCtl1());
    EXPECT_NE(qobject_cast<ctlBatchSettings *>(form->ctlBatchSettings()), nullptr);
    EXPECT_EQ(form->ctlBatchSettings()->window(), form);
}

TEST_F(RealEngineWindow, NavigatingShowsEachPictureAndFillsThePanels)
{
    form->NavigateTo(0, 0);
    ASSERT_NE(form->CurrImage(), nullptr);
    EXPECT_EQ(form->CurrImage()->ImageError(), 0);
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 320);
    EXPECT_EQ(form->imxPrimaryImage()->IHeight(), 240);
    EXPECT_FALSE(form->ErrorNoticeShown());
    form->NavigateTo(2, 0);
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 360);
    EXPECT_GT(form->CurrImage()->NewFileSize(), 0);
}

TEST_F(RealEngineWindow, ARunDecodingAheadWritesEveryOutputOfItsOwnPicture)
{
    const QString out = folder + u"out/"_s;
    QDir().mkpath(out);
    form->clsBatch()->setOutPutFolder(out);
    form->clsBatch()->setTNOutPutFolder(out);
    form->NavigateTo(0, 0);
    ASSERT_TRUE(form->ExecuteBatch(3));
    for (int i = 1; i <= 3; ++i) {
        const abiImage *img = form->clsBatch()->Images().Item(qint16(i));
        EXPECT_EQ(img->ImageError(), 0) << i;
        const QImage written(img->OutputFName());
        EXPECT_EQ(written.size(), QSize(280 + 40 * i, 240)) << qPrintable(img->OutputFName());
    }
}

class RealEngineRun : public RealEngineBase
{
protected:
    static constexpr int kPictures = 9;
    void SetUp() override
    {
        RealEngineBase::SetUp();
        QStringList names;
        for (int i = 0; i < kPictures; ++i) {
            names << QStringLiteral("run%1.jpg").arg(i + 1);
            ASSERT_TRUE(gradientPicture(200 + 8 * i, 150, 25 * i).save(folder + names.last(), "JPEG", 90));
        }
        openPictures(names);
        const QString out = folder + u"out/"_s;
        QDir().mkpath(out);
        form->clsBatch()->setOutPutFolder(out);
        form->clsBatch()->setTNOutPutFolder(out);
    }
};

TEST_F(RealEngineRun, ARunDecodesEachInputOnceWithMoreAheadThanTheWorkersHold)
{
    clsImageEditor &editor = *engine();
    const int before = editor.inputDecodes();
    ASSERT_TRUE(form->ExecuteBatch(3));
    // The decodes ahead of the picture being saved are kept until it is saved; the one more file
    // is the last picture's output, which the window shows after the run.
    EXPECT_EQ(editor.inputDecodes() - before, kPictures + 1);
    for (int i = 1; i <= kPictures; ++i) {
        const abiImage *img = form->clsBatch()->Images().Item(qint16(i));
        EXPECT_EQ(img->ImageError(), 0) << i;
        EXPECT_EQ(QImage(img->OutputFName()).size(), QSize(192 + 8 * i, 150)) << i;
    }
}

TEST_F(RealEngineRun, ARunFittingThePicturesReadsEachInputsHeaderOnce)
{
    abiImageSettings &defaults = gApp->clsOptions().UserDefSettings();
    defaults.setResize(true);
    defaults.setResizeSelSize(0);
    defaults.setThumbNail(true);
    clsImageEditor &editor = *engine();
    const int before = editor.headerReads();
    ASSERT_TRUE(form->ExecuteBatch(3));
    // Planned for the decode ahead, its memory, the output's build and the thumbnail's.
    EXPECT_EQ(editor.headerReads() - before, kPictures);
    for (int i = 1; i <= kPictures; ++i) {
        const abiImage *img = form->clsBatch()->Images().Item(qint16(i));
        EXPECT_EQ(img->ImageError(), 0) << i;
        EXPECT_EQ(img->ThumbNailError(), 0) << i;
    }
}

TEST_F(RealEngineBase, ARunWithResamplesMadeAheadWritesTheFilesAndRaisesTheEventsOfOneWithout)
{
    QStringList names;
    for (int i = 0; i < 7; ++i) {
        names << QStringLiteral("big%1.jpg").arg(i + 1);
        ASSERT_TRUE(gradientPicture(1200 + 16 * i, 900, 30 * i).save(folder + names.last(), "JPEG", 90));
    }
    clsOptions &options = gApp->clsOptions();
    options.UserDefSettingValues().setResizeWidth(2, 200);
    options.UserDefSettingValues().setResizeHeight(2, 150);
    options.UserDefSettings().setResize(true);
    options.UserDefSettings().setResizeSelSize(2);
    options.UserDefSettings().setThumbNail(true);
    clsImageEditor &editor = *engine();
    QStringList events;
    QObject::connect(&editor, &clsImageEditor::EditComplete, [&](abiImage &i, bool d, bool s, bool t, bool r) {
        events << QStringLiteral("EditComplete %1 %2%3%4%5").arg(i.ImageNo()).arg(d).arg(s).arg(t).arg(r);
    });
    QObject::connect(&editor, &clsImageEditor::SettingChange, [&](abiImageSettings &, qint32 id) {
        events << QStringLiteral("SettingChange %1").arg(id);
    });
    QObject::connect(&editor, &clsImageEditor::ImageIntialized, [&] { events << u"ImageIntialized"_s; });
    // Each way on a new batch of the same pictures, with outputs of its own.
    const auto run = [&](bool ahead, const QString &out) {
        clsImageEditor::setResampleAhead(ahead);
        openPictures(names);
        QDir().mkpath(out);
        form->clsBatch()->setOutPutFolder(out);
        form->clsBatch()->setTNOutPutFolder(out);
        editor.memo().clear();
        events.clear();
        const int used = editor.resamplesMadeAhead();
        EXPECT_TRUE(form->ExecuteBatch(3));
        clsImageEditor::setResampleAhead(true);
        return std::pair{events, editor.resamplesMadeAhead() - used};
    };
    const auto [with, used] = run(true, folder + u"with/"_s);
    const auto [without, unused] = run(false, folder + u"without/"_s);
    EXPECT_GE(used, 5);   // all but the first picture, shown before its decode ahead could be taken
    EXPECT_EQ(unused, 0);
    EXPECT_EQ(with, without);
    expectTheSameFiles(folder + u"with/"_s, folder + u"without/"_s, 2 * names.size());
}

TEST_F(RealEngineWindow, APictureWhoseFileWentShowsTheNoticeInItsPlace)
{
    form->NavigateTo(0, 0);
    ASSERT_TRUE(QFile::remove(folder + u"pic2.jpg"_s));
    form->NavigateTo(2, 0);
    ASSERT_EQ(form->CurrImage(), form->clsBatch()->Images().Item(2));
    EXPECT_NE(form->CurrImage()->ImageError(), 0);
    EXPECT_TRUE(form->ErrorNoticeShown());
    // The status bar tells of this image, not of the one shown before.
    EXPECT_EQ(form->Panel(u"InFName"_s)->Text(), u"I  pic2.jpg "_s);
    EXPECT_EQ(form->Panel(u"ImageSize"_s)->Text(), u"Size N/A w x N/A h "_s);
    form->NavigateTo(2, 0); // the next picture takes the notice's place
    EXPECT_FALSE(form->ErrorNoticeShown());
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 400);
}

TEST_F(RealEngineWindow, TheBatchListTakesTheEnginesDecodeOfThatVeryFileOnly)
{
    form->NavigateTo(0, 0);
    const QString path = folder + u"pic1.jpg"_s;
    const std::optional<QImage> held = engineDecodedInput(path);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->size(), QSize(320, 240));
    EXPECT_FALSE(engineDecodedInput(folder + u"pic3.jpg"_s).has_value()); // not decoded yet

    // The same name with other contents is another file.
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(path, "JPEG"));
    EXPECT_FALSE(engineDecodedInput(path).has_value());

    gApp->setMainFormForTests(nullptr); // no engine, nothing to take
    EXPECT_FALSE(engineDecodedInput(folder + u"pic2.jpg"_s).has_value());
}

TEST_F(RealEngineWindow, TheBatchListFollowsTheWindowAndMovesIt)
{
    QAction *menu = form->Item(u"mnuViewBatchFileList"_s);
    form->show();
    form->NavigateTo(0, 0);
    menu->trigger(); // checks it and opens the list
    ASSERT_TRUE(menu->isChecked());
    frmBatchFileList *list = form->BatchFileList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QAbstractItemModel *rows = list->ListView1->model();
    ASSERT_EQ(rows->rowCount(), 3);
    const auto selected = [&] {
        const auto sel = list->ListView1->selectionModel()->selectedRows();
        return sel.isEmpty() ? -1 : sel.first().row();
    };
    EXPECT_EQ(selected(), 0);

    form->NavigateTo(2, 0);
    EXPECT_EQ(selected(), 1);
    form->UpdateSaveStatus(*form->CurrImage(), true, true);
    EXPECT_TRUE(rows->index(1, 0).data().toString().startsWith(u"* "_s));
    form->UpdateSaveStatus(*form->CurrImage(), false, true);
    EXPECT_TRUE(rows->index(1, 0).data().toString().startsWith(u"  "_s));

    Q_EMIT list->ItemSelected(3);
    EXPECT_EQ(form->CurrImage(), form->clsBatch()->Images().Item(3));
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 400);

    list->close(); // closing by the user clears the check and the reference
    EXPECT_FALSE(menu->isChecked());
    EXPECT_EQ(form->BatchFileList(), nullptr);
    menu->trigger(); // a new one
    ASSERT_NE(form->BatchFileList(), nullptr);
    menu->trigger();
    EXPECT_EQ(form->BatchFileList(), nullptr);
}

class OddInputRun : public RealEngineBase, public ::testing::WithParamInterface<OddInputs::Case>
{
};

// An input that is no picture file (a FIFO would block the run for good, /dev/zero would be read
// until memory ran out) is an errored image with its message in the log, and the run goes on.
TEST_P(OddInputRun, IsAnErroredImageAndTheRunGoesOn)
{
    const OddInputs::Case &c = GetParam();
    const QString odd = QString::fromLatin1(c.label) + u".jpg"_s;
    ASSERT_TRUE(gradientPicture(320, 240, 0).save(folder + u"pic1.jpg"_s, "JPEG", 90));
    ASSERT_TRUE(gradientPicture(400, 240, 60).save(folder + u"pic3.jpg"_s, "JPEG", 90));
    QByteArray picture;
    {
        QFile good(folder + u"pic1.jpg"_s);
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        picture = good.readAll();
    }
    ASSERT_TRUE(OddInputs::make(c.kind, folder + odd, picture));
    OddInputs::GrowWhileRead grow(folder + odd);
    const auto prefs = gApp->clsOptions().Preferences();
    prefs->setEnableBatchLogging(true);
    prefs->setLogContentOpt(0);
    openPictures({u"pic1.jpg"_s, odd, u"pic3.jpg"_s});
    const QString out = folder + u"out/"_s;
    QDir().mkpath(out);
    form->clsBatch()->setOutPutFolder(out);
    form->clsBatch()->setTNOutPutFolder(out);
    OddInputs::AddressSpaceCap cap(ImxError::DefaultBudget + (qint64(2) << 30));
    ASSERT_TRUE(form->ExecuteBatch(3));

    const qint32 detail = c.kind == OddInputs::Kind::Growing ? 2 : c.kind == OddInputs::Kind::Folder ? 8 : 4;
    EXPECT_EQ(form->clsBatch()->Images().Item(2)->ImageError(), modSubMain::MakeAppErrNo(30, detail));
    for (qint16 i : {1, 3}) {
        const abiImage *img = form->clsBatch()->Images().Item(i);
        EXPECT_EQ(img->ImageError(), 0) << i;
        EXPECT_FALSE(QImage(img->OutputFName()).isNull()) << i;
    }
    QFile logFile(prefs->LogFName());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QStringList log = QString::fromUtf8(logFile.readAll()).split(u"\r\n"_s);
    const QStringList errors = log.filter(QStringLiteral("> ErrorNo: 30%1 : ").arg(detail, 2, 10, QChar(u'0')));
    ASSERT_EQ(errors.size(), 1) << qPrintable(log.join(u'\n'));
    EXPECT_GT(errors.first().size(), QStringLiteral("> ErrorNo: 3004 : ").size()) << "the message follows the number";
    EXPECT_TRUE(log.contains(u"*** Batch Completed: Processed 2 of 3 Images (1 Image Error - 0 Thumbnail Errors)"_s))
        << qPrintable(log.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Cases, OddInputRun, ::testing::ValuesIn(OddInputs::kCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace

namespace {

// The window at its start size over a landscape and a portrait photo larger than the view.
class LargePictureWindow : public RealEngineBase
{
protected:
    void SetUp() override
    {
        RealEngineBase::SetUp();
        ASSERT_TRUE(gradientPicture(1200, 900, 40).save(folder + u"landscape.jpg"_s, "JPEG", 90));
        ASSERT_TRUE(gradientPicture(700, 1000, 200).save(folder + u"portrait.jpg"_s, "JPEG", 90));
        openPictures({u"landscape.jpg"_s, u"portrait.jpg"_s});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The start size: 800 pixels with the frame.
        ASSERT_LE(form->frameGeometry().width(), 800);
        ASSERT_GE(form->width(), 790);
        form->SelectionCtl1()->setCtlVisible(true);
    }
    QWidget *viewport() const { return form->findChild<QWidget *>(u"picViewPort"_s); }
    // The viewport's pixels right of the vertical bar and under the horizontal one that are not its
    // own background.
    int paintedBesideTheBars() const
    {
        QWidget *view = viewport();
        const QImage shot = view->grab().toImage();
        const QRgb background = view->palette().color(QPalette::Window).rgb();
        const auto *vbar = form->findChild<QWidget *>(u"VScroll1"_s);
        const auto *hbar = form->findChild<QWidget *>(u"HScroll1"_s);
        int painted = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const bool beside = x > vbar->geometry().right() || y > hbar->geometry().bottom();
                if (beside && shot.pixel(x, y) != background)
                    ++painted;
            }
        return painted;
    }
};

TEST_F(LargePictureWindow, APictureLargerThanTheViewStaysInsideTheBars)
{
    form->NavigateTo(0, 0);
    ASSERT_EQ(form->imxPrimaryImage()->IWidth(), 1200);
    ASSERT_GT(form->SelectionCtl1()->width(), viewport()->width()) << "shown at 100 %";
    EXPECT_EQ(paintedBesideTheBars(), 0);

    // Scrolled to the far corner, and a portrait turned on its side at the zoom kept.
    QTest::keyClick(viewport(), Qt::Key_End);
    EXPECT_EQ(paintedBesideTheBars(), 0);
    form->NavigateTo(2, 0); // the next picture
    form->Item(u"mnuImageRotateOpt_0"_s)->trigger();
    ASSERT_EQ(form->imxPrimaryImage()->IWidth(), 1000);
    EXPECT_EQ(paintedBesideTheBars(), 0);
}

} // namespace
namespace {

// The texts of a 24 MP photo with a long name, as PictureInfo writes them: every panel but the file
// name shows whole at the start width; the name gives way (shortened, down to nothing) and keeps its text.
TEST_F(LargePictureWindow, TheStatusBarShowsEveryPanelWholeAtTheStartWidth)
{
    form->NavigateTo(0, 0);
    const std::pair<const char *, const char *> texts[] = {
        {"SaveMode", "Auto "}, {"SaveStatus", "Unsaved  "}, {"InFName", "I  IMG_20240612_183015_holiday_beach.jpg "},
        {"OldFileSize", "Old 7,825k "}, {"NewFileSize", "New 9,487k "}, {"Savings", "Savings -1,662k (-21%) "},
        {"LoadTime", "Loads in 2,699 secs @ 28.8 Kb "}, {"ImageSize", "Size 6000w x 4000h "}, {"UOM", "Pixels "}};
    for (const auto &[key, text] : texts)
        form->Panel(QString::fromLatin1(key))->setText(QString::fromLatin1(text));
    auto *bar = form->findChild<QStatusBar *>(u"StatusBar1"_s);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(); // the bar lays its panels out on a posted request
    for (const auto &[key, text] : texts) {
        StatusPanel *p = form->Panel(QString::fromLatin1(key));
        EXPECT_EQ(p->Text(), QString::fromLatin1(text));
        // Inside the window (a bar wider than its window is cut by it) and inside the bar.
        EXPECT_LE(p->mapTo(form, QPoint(p->width(), 0)).x(), form->width()) << key;
        EXPECT_LE(p->geometry().right(), bar->contentsRect().right()) << key;
        if (p->Key() != u"InFName"_s) {
            EXPECT_GE(p->width(), p->sizeHint().width()) << key << " is cut";
        }
    }
}

} // namespace

namespace {

// The manual size typed into the real panel of the window, over a wide and a tall picture whose
// heights (2200 and 3000) are above the largest size the panel takes (2133 pixels).
class ManualSizeWindow : public RealEngineBase
{
protected:
    void SetUp() override
    {
        RealEngineBase::SetUp();
        for (const auto &[name, size] : {std::pair{u"wide.jpg"_s, QSize(3200, 2200)}, {u"tall.jpg"_s, QSize(1000, 3000)}}) {
            QImage pic(size, QImage::Format_RGB32);
            pic.fill(qRgb(90, 120, 150));
            ASSERT_TRUE(pic.save(folder + name, "JPEG", 90));
        }
        openPictures({u"wide.jpg"_s, u"tall.jpg"_s});
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->SelectionCtl1()->setCtlVisible(true);
        form->NavigateTo(0, 0);
    }
    QLineEdit *box(const char *name) const { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // Types the width as a user does and presses Do.
    void typeWidthAndDo(const QString &width)
    {
        QLineEdit *w = box("txtResizeWidthManual");
        w->setFocus();
        w->selectAll();
        QTest::keyClicks(w, width);
        auto *doIt = form->findChild<QPushButton *>(u"cmdResizeDo"_s);
        ASSERT_TRUE(doIt->isEnabled());
        QTest::mouseClick(doIt, Qt::LeftButton);
    }
};

TEST_F(ManualSizeWindow, DoTakesTheHeightTheWidthGivesWithTheShownPicturesAspect)
{
    ASSERT_EQ(box("txtResizeHeightManual")->text(), u"2200"_s) << "the picture's own height";
    MessageBoxAnswers none;
    typeWidthAndDo(u"800"_s);
    EXPECT_EQ(none.count(), 0) << qPrintable(none.prompts().join(u"; "_s));
    EXPECT_EQ(box("txtResizeHeightManual")->text(), u"550"_s);
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 800);
    EXPECT_EQ(form->imxPrimaryImage()->IHeight(), 550);
}

TEST_F(ManualSizeWindow, TheBoxDoRefusesTakesTheFocusWithItsTextSelected)
{
    form->NavigateTo(2, 0); // the tall picture: 800 wide is 2400 high
    MessageBoxAnswers boxes({MsgBox::vbOK});
    typeWidthAndDo(u"800"_s);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"Please enter a number between 24 and 2133 pixels."_s);
    QLineEdit *h = box("txtResizeHeightManual");
    EXPECT_TRUE(h->hasFocus());
    EXPECT_EQ(h->selectedText(), u"2400"_s);
    EXPECT_EQ(form->imxPrimaryImage()->IHeight(), 3000) << "nothing applied";
}

// ---- a full disk and names the folder cannot hold ----

class LoggedRun : public RealEngineBase
{
protected:
    void SetUp() override
    {
        RealEngineBase::SetUp();
        prefs = gApp->clsOptions().Preferences();
        prefs->setEnableBatchLogging(true);
        prefs->setLogContentOpt(2);
        form->setBatchLogClockForTests([] { return QDateTime(QDate(2026, 12, 26), QTime(9, 0, 0)); });
        gApp->clsOptions().UserDefSettings().setThumbNail(true); // images never opened take the defaults
    }
    // A batch of the pictures, saving into out.
    void run(const QStringList &names, const QString &out)
    {
        openPictures(names);
        form->clsBatch()->setOutPutFolder(out);
        form->clsBatch()->setTNOutPutFolder(out);
        form->NavigateTo(0, 0);
        MessageBoxAnswers none; // a run asks nothing
        ASSERT_TRUE(form->ExecuteBatch(3));
    }
    QString log() const
    {
        QFile f(prefs->LogFName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    const abiImage &image(int n) const { return *form->clsBatch()->Images().Item(qint16(n)); }
    std::shared_ptr<abiPreferences> prefs;
};

// A run onto a disk that fills on the way: what it saved is whole, what did not fit is a disk-full
// error in the log, and nothing cut or temporary is left.
TEST_F(LoggedRun, ARunOntoANearlyFullDiskLeavesOnlyWholeJpegsAndLogsTheFullDisk)
{
    SmallVolume volume(1024 * 1024);
    if (!volume.ok())
        GTEST_SKIP() << qPrintable(volume.why());
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        names << QStringLiteral("photo_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(TestImages::photoLike(300 + 8 * i, 225).save(folder + names.last(), "JPEG", 95));
    }
    // Room for about three of the six outputs (14 KB) and their thumbnails (11 KB), and a part of one more.
    volume.fill(108 * 1024);
    run(names, volume.path());

    QStringList files = QDir(volume.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    files.removeAll(u"filler"_s);
    for (const QString &name : files) {
        QString why;
        EXPECT_TRUE(WholeJpeg::decodesCleanly(volume.path() + name, &why)) << qPrintable(name + u": "_s + why);
    }
    const qsizetype outputs = files.filter(QRegularExpression(u"^photo_0[1-6]\\.jpg$"_s)).size();
    const qsizetype thumbnails = files.filter(QRegularExpression(u"^photo_0[1-6]\\(TN\\)\\.jpg$"_s)).size();
    EXPECT_EQ(outputs + thumbnails, files.size()) << qPrintable(files.join(u' '));
    EXPECT_GT(outputs, 0);
    EXPECT_LT(thumbnails, names.size());

    const QString text = log();
    const qsizetype errors = text.count(u"> ErrorNo: "_s);
    EXPECT_EQ(text.count(u"- Output: "_s), outputs) << qPrintable(text);
    EXPECT_EQ(text.count(u"> Image Not Saved"_s), names.size() - outputs) << qPrintable(text);
    EXPECT_EQ(errors, names.size() - thumbnails) << qPrintable(text); // a failed output has no thumbnail
    EXPECT_EQ(text.count(u"> ErrorNo: 4412 : Can't save output image.\r\n> "_s + volume.path().chopped(1)
                         + u": Disk Full."_s),
              errors)
        << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Processed %1 of 6 Images"_s.arg(outputs))) << qPrintable(text);
}

// The output of an input whose name takes all a folder allows is saved; the thumbnail's name, longer
// by its "(TN)", is an error that names the cause.
TEST_F(LoggedRun, AThumbnailNameTooLongForItsFolderIsLoggedAsSuch)
{
    const QString name = QString(251, u'n') + u".jpg"_s;
    ASSERT_TRUE(gradientPicture(320, 240, 0).save(folder + name, "JPEG", 90));
    ASSERT_TRUE(gradientPicture(360, 240, 60).save(folder + u"short.jpg"_s, "JPEG", 90));
    const QString out = folder + u"out/"_s;
    QDir().mkpath(out);
    run({u"short.jpg"_s, name}, out);

    EXPECT_TRUE(WholeJpeg::decodesCleanly(out + name));
    const QString text = log();
    const QString tn = out + QString(251, u'n') + u"(TN).jpg"_s;
    EXPECT_TRUE(text.contains(u"- Output: "_s + out + name)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"> ErrorNo: 4422 : Can't save output image.\r\n> "_s + tn
                              + u"\r\n> The filename or extension is too long.\r\n> Thumb Not Saved."_s))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(u"Error Writing file."_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Processed 2 of 2 Images (0 Image Errors - 1 Thumbnail Error)"_s)) << qPrintable(text);
    EXPECT_EQ(QFileInfo(out + name).size(), image(2).NewFileSize());
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{name, u"short(TN).jpg"_s, u"short.jpg"_s}));
}

// Runs of pictures fitted into 200 x 150 with their thumbnails, each made ahead on the workers.
class PreparedRun : public LoggedRun
{
protected:
    void SetUp() override
    {
        LoggedRun::SetUp();
        for (int i = 0; i < 8; ++i) {
            names << QStringLiteral("w%1.jpg").arg(i + 1);
            ASSERT_TRUE(TestImages::photoLike(1200 + 16 * i, 900).save(folder + names.last(), "JPEG", 90));
        }
        clsOptions &options = gApp->clsOptions();
        options.UserDefSettingValues().setResizeWidth(2, 200);
        options.UserDefSettingValues().setResizeHeight(2, 150);
        options.UserDefSettings().setResize(true);
        options.UserDefSettings().setResizeSelSize(2);
        clsImageEditor &editor = *engine();
        QObject::connect(&editor, &clsImageEditor::EditComplete, [this](abiImage &i, bool d, bool s, bool t, bool r) {
            events << QStringLiteral("EditComplete %1 %2%3%4%5").arg(i.ImageNo()).arg(d).arg(s).arg(t).arg(r);
        });
        QObject::connect(&editor, &clsImageEditor::SettingChange, [this](abiImageSettings &, qint32 id) {
            events << QStringLiteral("SettingChange %1").arg(id);
        });
    }
    void TearDown() override
    {
        clsImageEditor::setWorkersAhead(true);
        LoggedRun::TearDown();
    }
    QStringList names, events;
};

// With the workers and without them: the same files byte for byte, the same log and the same events in
// the same order.
TEST_F(PreparedRun, WritesTheFilesTheLogAndTheEventsOfARunWithoutWorkers)
{
    clsImageEditor &editor = *engine();
    const auto runWay = [&](bool workers, const QString &out) {
        clsImageEditor::setWorkersAhead(workers);
        QDir().mkpath(out);
        events.clear();
        const int thumbnails = editor.thumbnailsMadeAhead();
        run(names, out);
        QString text = log();
        text.replace(out, u"OUT/"_s);
        return std::tuple{events, text, editor.thumbnailsMadeAhead() - thumbnails};
    };
    const auto [withEvents, withLog, taken] = runWay(true, folder + u"with/"_s);
    const auto [events, text, none] = runWay(false, folder + u"without/"_s);
    // All but the first two, which the window decoded to show them before the run.
    EXPECT_GE(taken, int(names.size()) - 2);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(withEvents, events);
    EXPECT_EQ(withLog, text);
    expectTheSameFiles(folder + u"with/"_s, folder + u"without/"_s, 2 * names.size());
}

// Pictures cropped, turned, mirrored and colour-corrected by the defaults: with the workers making
// those steps and without them, the same files, log and events.
TEST_F(PreparedRun, EditedPicturesGiveTheFilesTheLogAndTheEventsOfARunWithoutWorkers)
{
    clsImageEditor &editor = *engine();
    QObject::connect(&editor, &clsImageEditor::ImageIntialized, [this] { events << u"ImageIntialized"_s; });
    abiImageSettings &defaults = gApp->clsOptions().UserDefSettings();
    const auto crop = [&] {
        defaults.setCrop(true), defaults.setCropType(1), defaults.setCropL(60), defaults.setCropT(30);
        defaults.setCropR(20), defaults.setCropB(90);
    };
    const auto turn = [&](qint16 angle) { defaults.setRotate(true), defaults.setRotateSelAngle(angle); };
    const auto colour = [&] {
        defaults.setColor(true), defaults.setColorRedLevel(12), defaults.setColorBlueLevel(-8);
        defaults.setBrightness(true), defaults.setBrightnessLevel(6), defaults.setContrast(true);
        defaults.setContrastLevel(10);
    };
    const struct
    {
        const char *name;
        std::function<void()> settings;
    } cases[] = {
        {"cropped", crop},
        {"turned", [&] { turn(0); }},
        {"mirrored", [&] { defaults.setMirror(true); }},
        {"colour", colour},
        {"cropped and colour, compressed", [&] { crop(), colour(), defaults.setCompress(true); }},
        {"turned, mirrored and cropped", [&] { turn(2), defaults.setMirror(true), crop(); }},
        {"automatic crop, turned", [&] { defaults.setCrop(true), defaults.setCropType(0), turn(0); }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsImageSettings before;
        before.Equals(defaults);
        c.settings();
        const auto runWay = [&](bool workers, const QString &out) {
            clsImageEditor::setWorkersAhead(workers);
            QDir().mkpath(out);
            // Each way from files just written, so that nothing the engine kept of the other way's
            // builds of the same files is taken.
            for (const QString &name : names) {
                const QString path = folder + name;
                EXPECT_TRUE(QFile::copy(path, path + u".new"_s));
                EXPECT_TRUE(QFile::remove(path));
                EXPECT_TRUE(QFile::rename(path + u".new"_s, path));
            }
            editor.memo().clear();
            events.clear();
            const int edits = editor.editsMadeAhead(), encodings = editor.encodingsMadeAhead();
            run(names, out);
            QString text = log();
            text.replace(out, u"OUT/"_s);
            return std::tuple{events, text, editor.editsMadeAhead() - edits, editor.encodingsMadeAhead() - encodings};
        };
        const QString with = folder + QStringLiteral("with%1/").arg(n), without = folder + QStringLiteral("without%1/").arg(n);
        ++n;
        const auto [withEvents, withLog, edits, encodings] = runWay(true, with);
        const auto [noEvents, noLog, noEdits, noEncodings] = runWay(false, without);
        // All but the first two, which the window decoded to show them before the run.
        EXPECT_GE(edits, int(names.size()) - 2);
        EXPECT_GE(encodings, 2 * (int(names.size()) - 2));
        EXPECT_EQ(noEdits + noEncodings, 0);
        EXPECT_EQ(withEvents, noEvents);
        EXPECT_EQ(withLog, noLog);
        expectTheSameFiles(with, without, 2 * names.size());
        defaults.Equals(before);
    }
}

// Cancel after the second picture: what the workers prepared for the pictures not reached is
// dropped, so that nothing of it is kept for a later load.
TEST_F(PreparedRun, ACancelledRunKeepsNothingItsWorkersPrepared)
{
    clsImageEditor &editor = *engine();
    QObject::connect(&editor, &clsImageEditor::EditComplete, [](abiImage &i, bool, bool saving, bool, bool) {
        if (!saving || i.ImageNo() != 2)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmProgress *>(w) && w->isVisible())
                w->findChild<QPushButton *>(u"cmdCancel"_s)->click();
    });
    openPictures(names);
    const QString out = folder + u"out/"_s;
    QDir().mkpath(out);
    form->clsBatch()->setOutPutFolder(out);
    form->clsBatch()->setTNOutPutFolder(out);
    form->NavigateTo(0, 0);
    MessageBoxAnswers none;
    EXPECT_FALSE(form->ExecuteBatch(3));
    EXPECT_FALSE(QFile::exists(out + u"w3.jpg"_s));
    // The window shows the last picture saved and decodes the next one ahead for the move: no more.
    EXPECT_LE(editor.preparedAhead(), 1);
    for (int i = 4; i <= int(names.size()); ++i)
        EXPECT_TRUE(editor.memo().entriesOf(DecodedInputMemo::identityOf(folder + names[i - 1])).isEmpty()) << i;
}

} // namespace

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A crash while the user walks the batch: each of three pictures gets its own crop and is saved
// (the first two on the way to the next picture, the third by File > Save Image), then the process
// is killed. A new process restores the batch: the three pictures are saved with their own crops,
// and Execute / Finish leaves their outputs as they were.
class CrashWhileEditing : public WindowFixture
{
protected:
    CrashWhileEditing()
        : WindowFixture([] {
            WindowOptions o = realEngine;
            o.startInSetUp = false;
            return o;
        }())
    {
    }
    void SetUp() override
    {
        walkFolder = QDir::tempPath() + u"/walk/"_s;
        out = walkFolder + u"out/"_s;
        ASSERT_TRUE(QDir().mkpath(out));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(gradientPicture(320, 240, 60 * i).save(walkFolder + name(i), "JPEG", 90));
    }

    static QString name(int i) { return u"pic%1.jpg"_s.arg(i); }
    static float cropLeft(int i) { return float(10 * i); }
    static float cropTop(int i) { return float(4 * i); }

    // The picture shown gets its own manual crop, from the settings as the panel hands them on.
    void crop(int i)
    {
        clsImageSettings changed;
        changed.Equals(*form->CurrImage()->ImageSettings());
        changed.setCrop(true);
        changed.setCropType(1);
        changed.setCropL(cropLeft(i));
        changed.setCropT(cropTop(i));
        form->ApplySettingChange(changed, 2);
    }
    // The child's part: opens the batch (backed up as opened), walks it cropping and saving, and
    // lets the window settle. True when every step did what the user saw.
    bool walk()
    {
        startWindow();
        auto batch = std::make_unique<clsBatch>();
        batch->setInputFolder(walkFolder);
        batch->setOutPutFolder(out);
        batch->setTNOutPutFolder(out);
        for (int i = 1; i <= 3; ++i)
            batch->Images().Add(name(i));
        form->setClsBatch(std::move(batch));
        form->EnableBatchUI(&form->clsBatch()->Images());
        QString title;
        if (!form->BackupBatch(0, title))
            return false;
        form->NavigateTo(0, 0);
        for (int i = 1; i <= 3; ++i) {
            crop(i);
            if (i < 3)
                form->NavigateCommand(2, 0);
            else
                form->SaveImageCommand();
        }
        bool tn = false;
        for (int i = 1; i <= 3; ++i)
            if (form->clsBatch()->ImageState(qint16(i), tn) != Saved_reg)
                return false;
        // What the window does once the user pauses; without it the crash loses the walk.
        static_cast<void>(QTest::qWaitFor([&] { return !form->clsBatch()->BackupPending(); }, 5000));
        return true;
    }

    QString walkFolder, out;
};

TEST_F(CrashWhileEditing, TheSavedPicturesComeBackWithTheirCropsAndFinishLeavesTheirOutputs)
{
    // The child has only the thread that forks: no pool may think it has workers there.
    QThreadPool::globalInstance()->waitForDone();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const char done = walk() ? 'w' : 'f';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause(); // killed here, as a crash would end it
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char done = 0;
    const bool answered = ::poll(&wait, 1, 120000) == 1 && ::read(ready[0], &done, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ASSERT_TRUE(answered) << "the walk did not end";
    ASSERT_EQ(done, 'w') << "the walk did not save the three pictures";
    ASSERT_TRUE(WIFSIGNALED(status));

    QByteArray outputs[4];
    for (int i = 1; i <= 3; ++i) {
        outputs[i] = bytesOf(out + name(i));
        ASSERT_FALSE(outputs[i].isEmpty()) << i;
    }
    startWindow();
    {
        MessageBoxAnswers boxes;
        form->RestoreBatch();
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? qPrintable(boxes.last().prompt) : "");
    }
    ASSERT_NE(form->clsBatch(), nullptr);
    clsBatch &batch = *form->clsBatch();
    for (int i = 1; i <= 3; ++i) {
        const abiImage *img = batch.Images().Item(qint16(i));
        bool tn = false;
        EXPECT_EQ(batch.ImageState(qint16(i), tn), Saved_reg) << i;
        const abiImageSettings *s = img->ImageSettings();
        EXPECT_TRUE(s->Crop()) << i;
        EXPECT_EQ(s->CropType(), 1) << i;
        EXPECT_EQ(s->CropL(), cropLeft(i)) << i;
        EXPECT_EQ(s->CropT(), cropTop(i)) << i;
    }
    ASSERT_TRUE(form->ExecuteBatch(0));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(bytesOf(out + name(i)), outputs[i]) << i;
        EXPECT_EQ(QImage(out + name(i)).size(), QSize(320 - 10 * i, 240 - 4 * i)) << i;
    }
}

} // namespace
