/*
 * Checks that libraryName() returns exactly the string PelmoraImaging, compared as a QString.
 */
#include <gtest/gtest.h>

#include "platform/imaging/PelmoraImagingVersion.h"
#include "testsupport/QtPrinters.h"

TEST(LibraryName, IsTheDeliverablesName)
{
    EXPECT_EQ(PelmoraImaging::libraryName(), QStringLiteral("PelmoraImaging"));
}
