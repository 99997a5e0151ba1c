/*
 * Checks that the library reports one exact, fixed name.
 */
#include <gtest/gtest.h>

#include "miscctls/ZxMiscCtlsV3Version.h"
#include "testsupport/QtPrinters.h"

TEST(LibraryName, IsTheDeliverablesName)
{
    EXPECT_EQ(ZxMiscCtlsV3::libraryName(), QStringLiteral("ZxMiscCtlsV3"));
}
