#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

TEST(clsBatch, FoldersKeepOneTrailingSlash)
{
    clsBatch batch;
    EXPECT_EQ(batch.InputFolder(), QString());
    batch.setInputFolder(u"/photos/in"_s);
    batch.setOutPutFolder(u"/photos/in/PMX_Output/"_s);
    batch.setTNOutPutFolder(QString());
    EXPECT_EQ(batch.InputFolder(), u"/photos/in/"_s);
    EXPECT_EQ(batch.OutPutFolder(), u"/photos/in/PMX_Output/"_s);
    EXPECT_EQ(batch.TNOutPutFolder(), QString());
}

} // namespace
