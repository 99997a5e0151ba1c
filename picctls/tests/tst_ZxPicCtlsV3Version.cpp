/*
 * Pins the library's name, so that changing it fails a test.
 */
#include <gtest/gtest.h>

#include "picctls/ZxPicCtlsV3Version.h"
#include "testsupport/QtPrinters.h"

TEST(LibraryName, IsTheDeliverablesName)
{
    EXPECT_EQ(ZxPicCtlsV3::libraryName(), QStringLiteral("ZxPicCtlsV3"));
}
