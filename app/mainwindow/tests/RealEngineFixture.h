#pragma once
#include "app/mainwindow/tests/WindowFixture.h"

// The window over the real engine and the real settings panel, with a batch of three generated
// pictures (320, 360 and 400 by 240 pixels) and no current image yet.
class RealEngineWindow : public RealEngineBase
{
protected:
    void SetUp() override
    {
        RealEngineBase::SetUp();
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            names << QStringLiteral("pic%1.jpg").arg(i + 1);
            ASSERT_TRUE(gradientPicture(320 + 40 * i, 240, 60 * i).save(folder + names.last(), "JPEG", 90));
        }
        openBatch(names);
    }
};
