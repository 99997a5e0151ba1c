#pragma once
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/core/tests/AppWindowsFixture.h"
#include "platform/MessageBoxService.h"
#include "platform/SystemBeep.h"
#include "testsupport/ModalScript.h"

// The application object with its preferences (AppWindowsFixture), with message boxes and beeps
// taken by the test: each box is recorded and answered with `answer`.
class DialogFixture : public AppWindowsFixture
{
protected:
    void SetUp() override
    {
        AppWindowsFixture::SetUp();
        previousBox = MessageBoxService::setHandler([this](const MsgBoxRequest &r) {
            boxes << r.prompt;
            boxTitles << r.title;
            return answer;
        });
        previousBeep = SystemBeep::setHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        MessageBoxService::setHandler(previousBox);
        SystemBeep::setHandler(previousBeep);
        AppWindowsFixture::TearDown();
    }

    // Runs script inside the dialog's modal loop once the dialog is active; a dialog the script left
    // open is rejected. Returns what run (the dialog's ShowDialog or ShowForm) returns.
    template <typename Run> auto runModal(QDialog &dlg, std::function<void()> script, Run run)
    {
        QTimer::singleShot(0, &dlg, [&dlg, script] {
            dlg.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            script();
            if (dlg.isVisible())
                dlg.reject();
        });
        return run();
    }

    // As runModal, for a dialog that a launcher makes: the script runs in the active modal window.
    static void scheduleInModal(std::function<void()> script)
    {
        ModalScript::whenModal([script](QWidget *) { script(); }, ModalScript::Then::RejectIfLeftOpen, true);
    }

    QStringList boxes, boxTitles;
    qint32 answer = MsgBox::vbOK;
    int beeps = 0;
    MessageBoxService::Handler previousBox;
    SystemBeep::Handler previousBeep;
};
