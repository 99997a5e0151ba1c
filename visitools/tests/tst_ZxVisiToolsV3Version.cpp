/*
 * Pins the exact library name, so changing it fails this test.
 */
#include <gtest/gtest.h>

#include "visitools/ZxVisiToolsV3Version.h"
#include "testsupport/QtPrinters.h"

TEST(LibraryName, IsTheDeliverablesName)
{
    EXPECT_EQ(ZxVisiToolsV3::libraryName(), QStringLiteral("ZxVisiToolsV3"));
}
