/*
 * Checks how error numbers are translated, calling EngineErrors directly without an engine. Tables
 * pair file error numbers with the application error expected for a context and detail, and
 * negative imaging codes with a detail and a space-test flag. Some imaging codes also depend on
 * the loaded file, so small helper files of a set length, or a path with no file, are passed
 * along.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/modSubMain.h"
#include "app/engine/EngineErrors.h"
#include "tools/gclQyrToolErrors.h"

namespace {

qint32 app(qint32 context, qint32 detail) { return modSubMain::MakeAppErrNo(context, detail); }

TEST(EngineErrors, FileErrorsMapByTheirTable)
{
    const qint32 writeProtected = gclQyrToolErrors::instance().ApiError(19);
    const qint32 nameTooLong = gclQyrToolErrors::instance().ApiError(206);
    // An error already in the object-error range, which must come back unchanged.
    const qint32 someObjError = qint32(0x80040000u + 7001);
    struct Case { qint32 error; qint32 want; };
    // Three outcomes are covered: listed numbers get their own detail, 7, 31001 and the object
    // error pass through as they are, and 5, 9 and 58 fall to the general detail 19.
    const Case cases[] = {
        {52, app(44, 7)},  {53, app(44, 8)},  {76, app(44, 8)},  {57, app(44, 11)}, {68, app(44, 11)},
        {75, app(44, 11)}, {61, app(44, 12)}, {70, app(44, 13)}, {71, app(44, 10)}, {322, app(44, 20)},
        {writeProtected, app(44, 21)},  // tried before the object-error row it lies in
        {nameTooLong, app(44, 22)},
        {7, 7}, {31001, 31001}, {someObjError, someObjError},
        {5, app(44, 19)}, {9, app(44, 19)}, {58, app(44, 19)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EngineErrors::MapFileError(c.error, 44), c.want) << c.error;
    // The context comes from the caller: 53 keeps detail 8 under context 30 as it does under 44.
    EXPECT_EQ(EngineErrors::MapFileError(53, 30), app(30, 8));
}

class ImxDetails : public ::testing::Test
{
protected:
    // Opening for writing empties an older file of that name, and resize then sets the exact
    // length; the content does not matter to these tests.
    QString sized(const QString &name, qint64 bytes)
    {
        const QString path = QDir::tempPath() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));
        return path;
    }
};

TEST_F(ImxDetails, CodesMapByTheirTable)
{
    const QString present = sized("in.jpg", 10);
    const QString missing = QDir::tempPath() + "/gone.jpg";
    struct Case { qint32 code; QString file; qint32 detail; bool spaceTest; };
    // Code -1 depends on the file: detail 4 when it exists, 8 when it does not. The last two codes
    // show the fallback, detail 19 with the space test asked for.
    const Case cases[] = {
        {-1, present, 4, false}, {-1, missing, 8, false},
        {-2, present, 1, false}, {-11, present, 1, false}, {-14, present, 1, false}, {-17, present, 1, false},
        {-18, present, 1, false}, {-20, present, 1, false}, {-21, present, 1, false}, {-22, present, 1, false},
        {-6, present, 2, false}, {-7, present, 14, false}, {-9, present, 5, true}, {-10, present, 6, true},
        {-34, present, 7, false}, {-40, present, 15, false}, {-500, present, 16, false}, {-501, present, 17, false},
        {-4, present, 19, true}, {-99, present, 19, true},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if ImxDetail
        // really writes the flag, whether to true or to false.
        bool spaceTest = !c.spaceTest;
        EXPECT_EQ(EngineErrors::ImxDetail(c.code, c.file, spaceTest), c.detail) << c.code;
        EXPECT_EQ(spaceTest, c.spaceTest) << c.code;
    }
}

TEST_F(ImxDetails, TooLargeDependsOnTheLoadedFilesLength)
{
    bool spaceTest = false;
    // The limit is 3 * 1024 * 1024 = 3145728 bytes. A file of just that length still gives 19, one
    // byte more gives 3, and a missing file gives 19 as well.
    EXPECT_EQ(EngineErrors::ImxDetail(-19, sized("exact.jpg", 3145728), spaceTest), 19);
    EXPECT_EQ(EngineErrors::ImxDetail(-19, sized("over.jpg", 3145729), spaceTest), 3);
    EXPECT_EQ(EngineErrors::ImxDetail(-19, QDir::tempPath() + "/none.jpg", spaceTest), 19);
    EXPECT_FALSE(spaceTest);
}

} // namespace
