/*
 * Pins the name that the file controls library reports for itself.
 */
#include <gtest/gtest.h>

#include "filectls/ZxFileCtlsV3Version.h"
#include "testsupport/QtPrinters.h"

TEST(LibraryName, IsTheDeliverablesName)
{
    EXPECT_EQ(ZxFileCtlsV3::libraryName(), QStringLiteral("ZxFileCtlsV3"));
}
