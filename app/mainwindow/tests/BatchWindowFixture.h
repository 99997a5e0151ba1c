/*
 * Gives tests a real frmBatchStudio whose shell is replaced by a recorder, with its folders under
 * the HOME directory. SetUp creates the application, then the window, and links window and shell
 * to each other; TearDown takes them down while the shell still exists. The shell notes requests
 * as short texts and, for saves, writes small files and registers the image with the open batch,
 * so later steps find the state a real save leaves. openBatch and markSaved prepare the inputs and
 * the already saved images.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/clsPreferences.h"
#include "app/mainwindow/abiBatchShell.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/model/clsImages.h"
#include "tools/clsFileTool.h"

// Records what the batch operations ask of the rest of the window.
class FakeBatchShell : public abiBatchShell
{
public:
    void SetSelectionMode(bool bOn) override { calls << (bOn ? "SelectionOn" : "SelectionOff"); }
    void SelectFirstSettingsTab() override { calls << "FirstTab"; }
    void ShowBatchList(bool bVisible) override { calls << (bVisible ? "ShowList" : "HideList"); }
    void StartNewBatch(qint16 NavCode) override { calls << QStringLiteral("Start(%1)").arg(NavCode); }
    void ClearView() override { calls << "ClearView"; }
    void EnableBatchUI(clsImages *images) override { calls << (images ? "EnableBatchUI" : "DisableBatchUI"); }
    void ClearBatchList() override { calls << "ClearList"; }
    void setCurrImage(abiImage *img) override
    {
        // The image is remembered either way, but only a null one is logged.
        current = img;
        if (!img)
            calls << "NoCurrImage";
    }
    void NavigateTo(qint16 NavCode, qint16 ImageNo) override
    {
        calls << QStringLiteral("Navigate(%1,%2)").arg(NavCode).arg(ImageNo);
        // Runs after the entry is logged, so whatever the hook triggers appears later in calls.
        if (onNavigate)
            onNavigate();
    }
    bool GetBitmapDirty() override { return dirty; }
    // Writes the output as the engine would, or fails with failWith for the inputs named in failing.
    qint32 SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty) override
    {
        // The two flags are joined without a separator: image 2 with both gives
        // "SaveImage(2,reloadbatch)", with neither "SaveImage(2,)".
        calls << QStringLiteral("SaveImage(%1,%2%3)").arg(img.ImageNo()).arg(bReload ? "reload" : "").arg(bBatch ? "batch" : "");
        // Runs before the outcome is decided, so the hook can still change failing or failWith for
        // this very save.
        if (onSave)
            onSave(img);
        // Matched on the original input name. failWith starts at 0, so a test has to set it as
        // well for the failure to show in the returned code.
        const bool fails = failing.contains(img.OriginalInputFileName());
        img.setImageError(fails ? failWith : 0);
        if (!fails) {
            writeFile(OutPath, QByteArray(3000, 'o'));
            img.setNewFileSize(3000);
            // A failed save leaves dirty as it was.
            if (bClearDirty)
                dirty = false;
        }
        // Done after a failed save as well as a good one, provided the window has a batch open.
        if (form && form->clsBatch()) {
            qint16 pos = -1;
            QString path = OutPath;
            form->clsBatch()->RegisterImage(pos, path);
        }
        return fails ? failWith : 0;
    }
    qint32 SaveThumbNail(abiImage &img, const QString &TNPath, bool, bool) override
    {
        calls << QStringLiteral("SaveThumb(%1)").arg(img.ImageNo());
        // The file and the size set on the image agree at 500 bytes. This call has no failure
        // path.
        writeFile(TNPath, QByteArray(500, 't'));
        img.setTNFileSize(500);
        return 0;
    }
    qint32 ReprocessImage(abiImage &img) override
    {
        calls << QStringLiteral("Reprocess(%1)").arg(img.ImageNo());
        return 0;
    }
    void ShowImageError(qint32 ErrNo) override { calls << QStringLiteral("ShowError(%1)").arg(ErrNo); }
    QString FormatBatchCounts(bool, bool, bool) override { return countsText; }
    void UpdateSaveStatus(bool bBitmapDirty) override { calls << QStringLiteral("SaveStatus(%1)").arg(bBitmapDirty); }
    void SettingsForNewImage() override { calls << "PanelSettings"; }
    void ShowBatchLog() override { calls << "ShowLog"; }
    bool PrintRange(qint16 &FromPage, qint16 &ToPage) override
    {
        // Without a range the caller's page numbers are left untouched.
        if (!hasPrintRange)
            return false;
        FromPage = printFrom;
        ToPage = printTo;
        return true;
    }
    qint32 LoadSavedImage(abiImage &img) override
    {
        calls << QStringLiteral("Load(%1)").arg(img.ImageNo());
        return 0;
    }
    qint32 PrintImage(abiImage &img, bool bLastPage) override
    {
        calls << QStringLiteral("Print(%1%2)").arg(img.ImageNo()).arg(bLastPage ? ",last" : "");
        return 0;
    }
    void EndPrintJob() override { calls << "EndPrintJob"; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A path that can't be opened is passed over silently; the test then finds the file
        // missing.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    // In call order. GetBitmapDirty, FormatBatchCounts and PrintRange add no entry, so tests can't
    // count them here.
    QStringList calls;
    bool dirty = false;
    QString countsText;
    abiImage *current = nullptr;
    frmBatchStudio *form = nullptr;
    QStringList failing;
    qint32 failWith = 0;
    bool hasPrintRange = false;
    qint16 printFrom = 0;
    qint16 printTo = 0;
    std::function<void(abiImage &)> onSave;
    std::function<void()> onNavigate;
};

// The application object with its preferences in the sandbox, a main window with a fake shell, and
// a folder tree "in/" and "out/" that the recent folders point at.
class BatchWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders below are made by plain joining, so home has to end with a separator.
        home = clsFileTool::PreparePath(qEnvironmentVariable("HOME"));
        QDir().mkpath(home + QStringLiteral("prog"));
        // Set before the application is created, so that its preferences come from the sandbox.
        clsPreferences::setProgramFolderForTests(home + QStringLiteral("prog/"));
        QDir().mkpath(in());
        QDir().mkpath(out());
        gApp = std::make_unique<clsApplication>();
        gApp->setMRUInputFolder(in());
        gApp->setMRUOutputFolder(out());
        gApp->setMRUTNOutputFolder(out());
        prefs = gApp->clsOptions().Preferences();
        auto window = std::make_unique<frmBatchStudio>();
        // Taken before the window is moved into gApp, which owns it from then on.
        form = window.get();
        gApp->setMainFormForTests(std::move(window));
        form->setBatchShell(&shell);
        shell.form = form;
    }
    void TearDown() override
    {
        // The borrowed pointers go before gApp, which owns the window. The shell is a member of
        // the fixture and so outlives the window that points to it.
        form = nullptr;
        prefs.reset();
        gApp.reset();
        gBatchLog.reset();
        clsPreferences::setProgramFolderForTests({});
    }

public:
    QString in() const { return home + QStringLiteral("in/"); }
    QString out() const { return home + QStringLiteral("out/"); }
    static void file(const QString &path, const QByteArray &bytes = "jpeg")
    {
        QFile f(path);
        // A failed assertion here only leaves this helper; the calling test runs on with the
        // failure recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing file gives a marker text, so it can't be mistaken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A new batch of the named inputs (made as files), open in the window.
    clsBatch &openBatch(const QStringList &names)
    {
        auto batch = std::make_unique<clsBatch>();
        for (const QString &n : names) {
            file(in() + n);
            // The batch gets the bare name, while the file itself lies in in().
            batch->Images().Add(n);
        }
        form->setClsBatch(std::move(batch));
        // The window owns the batch now, so the reference lasts only as long as the window keeps
        // it.
        return *form->clsBatch();
    }
    // Marks the image at pos saved to out/<base>_out.jpg (and its thumbnail out/<base>_tn.jpg).
    static void markSaved(clsBatch &batch, qint16 pos, bool thumb, const QString &outFolder)
    {
        abiImage *img = batch.Images().Item(pos);
        ASSERT_NE(img, nullptr);
        // The names come from the position, not the input: position 2 gives img2_out.jpg and
        // img2_tn.jpg. outFolder has to end with a separator.
        const QString base = QStringLiteral("img%1").arg(pos);
        img->setFirstTime(false);
        img->setOutputFName(base + QStringLiteral("_out.jpg"));
        file(outFolder + base + QStringLiteral("_out.jpg"));
        if (thumb) {
            img->ImageSettings()->setThumbNail(true);
            img->setThumbnailFName(base + QStringLiteral("_tn.jpg"));
            file(outFolder + base + QStringLiteral("_tn.jpg"));
        }
        QString path = outFolder + base + QStringLiteral("_out.jpg");
        // Comes last, when the image's names are set and its files exist.
        batch.RegisterImage(pos, path);
    }

    QString home;
    std::shared_ptr<abiPreferences> prefs;
    FakeBatchShell shell;
    frmBatchStudio *form = nullptr; // owned by gApp
};
