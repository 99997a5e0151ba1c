/*
 * Pins the exact text of libraryName(), so a changed name fails here.
 */
#include <gtest/gtest.h>

#include "filedialogs/ZxFileDialogsV3Version.h"
#include "testsupport/QtPrinters.h"

TEST(LibraryName, IsTheDeliverablesName)
{
    EXPECT_EQ(ZxFileDialogsV3::libraryName(), QStringLiteral("ZxFileDialogsV3"));
}
