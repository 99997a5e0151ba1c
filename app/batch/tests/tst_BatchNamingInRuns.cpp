#include "app/batch/tests/BatchWindowsFixture.h"
#include "app/core/clsDisableUI.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// While a batch (or print) run has the main window's user interface disabled, naming a numbered
// output asks nobody: the file error of a vanished output folder goes to the run, which records it
// for the image and goes on. Outside a run the user is still offered the retry.
TEST_F(BatchWindowsFixture, NamingAsksNobodyWhileARunHasTheWindowDisabled)
{
    clsBatch &batch = openBatch({u"a.jpg"_s});
    batch.setOutPutFolder(root + u"gone/"_s);
    batch.setTNOutPutFolder(root + u"gone/"_s);
    batch.BatchOutputSettings().setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
    abiImage &img = *batch.Images().Item(1);

    MessageBoxAnswers boxes;
    {
        clsDisableUI run;
        QString name = u"previous.jpg"_s, folder = u"/previous/"_s;
        try {
            batch.GetOutPath(img, name, folder);
            ADD_FAILURE() << "no error";
        } catch (const ZxError &e) {
            EXPECT_NE(e.number(), 32755) << "the file error itself, not a cancel";
        }
        EXPECT_EQ((QStringList{name, folder}), (QStringList{{}, {}}));
    }
    EXPECT_EQ(boxes.count(), 0);

    boxes.queue(MsgBox::vbCancel);
    QString name, folder;
    try {
        batch.GetOutPath(img, name, folder);
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 32755);
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Output File"_s);
}

} // namespace
