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
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/engine/clsImageEditor.h"
#include "app/model/abiImageSettingValues.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/RealEngineFixture.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "app/core/clsOptions.h"
#include "app/model/clsImages.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"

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
        openBatch(names);
        const QString out = folder + u"out/"_s;
        QDir().mkpath(out);
        form->clsBatch()->setOutPutFolder(out);
        form->clsBatch()->setTNOutPutFolder(out);
    }
};

TEST_F(RealEngineRun, ARunDecodesEachInputOnceWithMoreAheadThanTheWorkersHold)
{
    clsImageEditor &editor = engine()->editor();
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
    clsImageEditor &editor = engine()->editor();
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
    clsImageEditor &editor = engine()->editor();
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
        openBatch(names);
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
    const QStringList written = QDir(folder + u"without/"_s).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 2 * names.size());
    EXPECT_EQ(QDir(folder + u"with/"_s).entryList(QDir::Files, QDir::Name), written);
    for (const QString &name : written) {
        QFile a(folder + u"with/"_s + name), b(folder + u"without/"_s + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << qPrintable(name);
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
