// A batch opened, saved, run, printed, closed and restored through the window's own shell, over
// the real engine and the real settings panel, on small generated photographs.
#include <QApplication>
#include <cerrno>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/batch/BatchWindows.h"
#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/clsPreferences.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "app/mainwindow/tests/FixedOutputSettings.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "filedialogs/tests/DialogDriver.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/FileFaults.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

class WindowShell : public WindowFixture
{
protected:
    WindowShell()
        : WindowFixture([] {
            WindowOptions o = realEngine;
            o.sandboxFolders = true;
            return o;
        }())
    {
    }
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(gradientPicture(320 + 40 * i, 240, 60 * i).save(in() + u"pic%1.jpg"_s.arg(i + 1), "JPEG", 90));
        const QString outFolder = out();
        BatchWindows::setOutputSettingsWindowFactory([outFolder] {
            return std::make_unique<FixedOutputSettings>(outFolder);
        });
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        BatchWindows::setOutputSettingsWindowFactory({});
        CurrentPrinter::instance().resetForTests();
    }
    static frmBatchStudio *newWindow()
    {
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
        frmBatchStudio *w = MainWindow();
        w->Load();
        return w;
    }
    static bool readsAsJpeg(const QString &path)
    {
        QImageReader r(path);
        return r.format() == "jpeg" && !r.read().isNull();
    }
    // Opens the three pictures through the File menu's dialog.
    void openThree()
    {
        ModalScript::whenModal([](QWidget *dlg) {
            QWidget *list = DialogDriver::child<QWidget>(dlg, "FolderView1");
            for (int i = 0; i < 3; ++i)
                clickItem(list, u"pic%1.jpg"_s.arg(i + 1), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            QTest::mouseClick(DialogDriver::child<QWidget>(dlg, "cmdOpen"), Qt::LeftButton);
        });
        form->OpenBatch();
    }

    // The current printer prints into a PDF file, whose path is returned.
    static QString selectPdfPrinter()
    {
        const QString pdf = QDir::tempPath() + u"/Laser.pdf"_s;
        CurrentPrinter::instance().resetForTests();
        CurrentPrinter::instance().setPrintersForTests(QList<CurrentPrinter::TestPrinter>{{u"Laser"_s, pdf}});
        EXPECT_TRUE(CurrentPrinter::instance().SelectPrinter(u"Laser"_s));
        return pdf;
    }
    // File > Print, with All chosen in the print dialog.
    void printAll()
    {
        ModalScript::whenModal([](QWidget *) {
            QTest::mouseClick(ModalScript::find<QRadioButton>(u"optPrintRange_1"_s), Qt::LeftButton);
            QTest::mouseClick(ModalScript::find<QPushButton>(u"cmdPrint"_s), Qt::LeftButton);
        });
        form->Item(u"mnuFilePrint"_s)->trigger();
    }
};

} // namespace

TEST_F(WindowShell, AnOpenedBatchIsShownAtItsFirstPictureWithItsSaveMode)
{
    openThree();
    ASSERT_NE(form->clsBatch(), nullptr);
    ASSERT_NE(form->CurrImage(), nullptr);
    EXPECT_EQ(form->CurrImage()->ImageNo(), 1);
    EXPECT_TRUE(form->SelectionCtl1()->CtlVisible());
    EXPECT_EQ(form->imxPrimaryImage()->IWidth(), 320);
    EXPECT_EQ(form->Panel(u"SaveMode"_s)->Text(), u"Auto "_s);
    EXPECT_EQ(gApp->MRUOutputFolder(), out());
    EXPECT_TRUE(form->Item(u"mnuFileCloseBatch"_s)->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(prefs->BackupFName()));
}

TEST_F(WindowShell, ARunSavesEveryPictureAndThumbnailAsJpegAndAClosedBatchLeavesNothingShown)
{
    openThree();
    ASSERT_NE(form->clsBatch(), nullptr);
    EXPECT_TRUE(form->ExecuteBatch(3));
    const QStringList written = QDir(out()).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(written.size(), 3) << qPrintable(written.join(u' '));
    for (const QString &f : written)
        EXPECT_TRUE(readsAsJpeg(out() + f)) << qPrintable(f);
    qint32 saved = 0, total = 0, errored = 0, tnErrored = 0;
    form->clsBatch()->GetCountsEx(false, saved, total, errored, tnErrored);
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(errored, 0);

    form->CloseBatch();
    EXPECT_EQ(form->clsBatch(), nullptr);
    EXPECT_EQ(form->CurrImage(), nullptr);
    EXPECT_FALSE(form->SelectionCtl1()->CtlVisible());
    EXPECT_TRUE(form->imxPrimaryImage()->Picture().isNull());
    EXPECT_EQ(form->windowTitle(), SettingsStore::programTitle());
    EXPECT_FALSE(form->Item(u"mnuFileCloseBatch"_s)->isEnabled());
}

TEST_F(WindowShell, ClosingTheWindowBacksTheBatchUpAndASecondProgramRestoresIt)
{
    openThree();
    ASSERT_NE(form->clsBatch(), nullptr);
    form->NavigateTo(5, 2);
    ASSERT_EQ(form->CurrImage()->ImageNo(), 2);
    ASSERT_TRUE(form->SaveImageAuto(false, false));
    // Leaving with an unfinished batch asks first; "No" leaves without finishing it.
    MessageBoxAnswers answers({MsgBox::vbNo});
    EXPECT_TRUE(form->close());
    ASSERT_TRUE(QFileInfo::exists(prefs->BackupFName()));

    form = newWindow();
    form->RestoreBatch();
    ASSERT_NE(form->clsBatch(), nullptr);
    ASSERT_NE(form->CurrImage(), nullptr);
    EXPECT_EQ(form->CurrImage()->ImageNo(), 2);
    EXPECT_EQ(form->clsBatch()->Images().Count(), 3);
    EXPECT_NE(form->CurrImage()->ImageState(), 0);
    EXPECT_TRUE(form->SelectionCtl1()->CtlVisible());
    EXPECT_EQ(form->Panel(u"SaveMode"_s)->Text(), u"Auto "_s);
}

TEST_F(WindowShell, PrintingAllImagesPutsEachOnAPageOfOneJob)
{
    const QString pdf = selectPdfPrinter();
    openThree();
    ASSERT_NE(form->clsBatch(), nullptr);
    printAll();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+3\\n"_s)));
    EXPECT_FALSE(CurrentPrinter::instance().JobOpen());
}

TEST_F(WindowShell, APrintRunAsksNothingWhenASavedOutputCannotBeReadBack)
{
    selectPdfPrinter();
    openThree();
    ASSERT_NE(form->clsBatch(), nullptr);
    ASSERT_TRUE(form->ExecuteBatch(3));
    const QString logName = prefs->LogFName();
    ASSERT_TRUE(QFile::remove(logName));
    // No backup after the run: its own device check is not what this looks at.
    prefs->setEnableBatchBackups(false);
    MessageBoxAnswers boxes;
    {
        // The volume goes away once the run has checked it and begun its log.
        FileFaults::Scope notReady([logName](FileFaults::Op op, const QString &) {
            return op == FileFaults::Op::StatRoot && QFileInfo::exists(logName) ? ENOMEDIUM : 0;
        });
        printAll();
    }
    EXPECT_EQ(boxes.count(), 0) << qPrintable(boxes.prompts().join(u" | "_s));
    QFile log(logName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(u"Image Not Printed"_s), 3);
}
