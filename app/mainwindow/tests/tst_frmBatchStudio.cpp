#include <QApplication>
#include <gtest/gtest.h>

#include "app/core/ProgramGlobals.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "platform/Twips.h"

namespace {

TEST(frmBatchStudio, IsCreatedUnloadedAndItsLoadPlacesItHidden)
{
    modSubMain::setWorkAreaSourceForTests([] { return std::optional<QRect>(QRect(0, 30, 700, 500)); });
    frmBatchStudio form;
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_TRUE(ZoomLevels.isEmpty());
    EXPECT_EQ(form.clsBatch(), nullptr);

    form.Load();
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ZoomLevels.size(), 12);
    // The design size is clamped to the work area and placed at its corner.
    EXPECT_EQ(form.frameGeometry(), QRect(0, 30, 700, 500));
    modSubMain::setWorkAreaSourceForTests({});
}

TEST(frmBatchStudio, TheFirstActivationClearsTheFlag)
{
    frmBatchStudio form;
    form.Load();
    FirstActivation = true;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    EXPECT_FALSE(FirstActivation);
    QApplication::sendEvent(&form, &activate);
    EXPECT_FALSE(FirstActivation);
}

} // namespace
