// The window over the real engine and the real settings panel, on small generated pictures.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/RealEngineFixture.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/MessageBoxAnswers.h"

using namespace Qt::StringLiterals;

namespace {

TEST_F(RealEngineWindow, TheEngineWorksOnTheWindowsHiddenControlsAndTheRealPanelIsDocked)
{
    ASSERT_NE(engine(), nullptr);
    clsImageEditor &editor = engine()->editor();
    EXPECT_EQ(editor.mimxCtl1, form->imxPrimaryImage());
    EXPECT_EQ(editor.mimxTNEditor, form->imxThumbNail());
    EXPECT_EQ(editor.mimxImageCache, form->imxImageCache());
    EXPECT_EQ(editor.msctSelectionCtl, form->SelectionCtl1());
    EXPECT_NE(qobject_cast<ctlBatchSettings *>(form->ctlBatchSettings()->widget()), nullptr);
    EXPECT_EQ(form->ctlBatchSettings()->widget()->window(), form);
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
class CrashWhileEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = QDir::tempPath() + u"/walk/"_s;
        out = folder + u"out/"_s;
        ASSERT_TRUE(QDir().mkpath(out));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(gradientPicture(320, 240, 60 * i).save(folder + name(i), "JPEG", 90));
    }
    void TearDown() override { stopWindow(); }

    static QString name(int i) { return u"pic%1.jpg"_s.arg(i); }
    static float cropLeft(int i) { return float(10 * i); }
    static float cropTop(int i) { return float(4 * i); }

    void startWindow()
    {
        Twips::setDpiOverride(96);
        gApp = std::make_unique<clsApplication>();
        installMainWindowParts();
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
        form = gApp->MainForm();
        form->Load();
    }
    void stopWindow()
    {
        if (!gApp)
            return;
        gApp->setMainFormForTests(nullptr);
        ImageEditorLink::setFactory({});
        SettingsPanelLink::setFactory({});
        frmBatchFileList::setDecodedInputSource({});
        gApp.reset();
        gBatchLog.reset();
        Twips::setDpiOverride(0);
        form = nullptr;
    }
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
        batch->setInputFolder(folder);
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

    QString folder, out;
    frmBatchStudio *form = nullptr; // owned by gApp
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
