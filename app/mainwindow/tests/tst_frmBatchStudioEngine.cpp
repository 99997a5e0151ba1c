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
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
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
#include "testsupport/ImageMakers.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/SmallVolume.h"
#include "testsupport/WholeJpeg.h"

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

// ---- a full disk and names the folder cannot hold ----

class RealEngineRun : public RealEngineBase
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
        openBatch(names);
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
TEST_F(RealEngineRun, ARunOntoANearlyFullDiskLeavesOnlyWholeJpegsAndLogsTheFullDisk)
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
TEST_F(RealEngineRun, AThumbnailNameTooLongForItsFolderIsLoggedAsSuch)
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

} // namespace
