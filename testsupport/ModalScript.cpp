/*
 * Polls for a new modal window with short timers, since the test itself will be blocked in that
 * window's event loop. whenModal must therefore be called before the window is opened.
 */
#include "testsupport/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace ModalScript {

void whenModal(std::function<void(QWidget *)> script, Then then, bool activate)
{
    // Becomes null if that window is destroyed, so a new one at the same address is not mistaken
    // for it.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The poll reaches itself only weakly: the pending timer holds the one strong reference, so the
    // function is freed once it stops rescheduling itself.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [=]() {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != before.data() && w->isVisible()) {
            if (activate) {
                w->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(w));
                QCoreApplication::processEvents();
            }
            // The script may close and delete the window, so w must not be used afterwards.
            QPointer<QWidget> dlg = w;
            script(w);
            if (then == Then::RejectIfLeftOpen && dlg && QApplication::activeModalWidget() == dlg)
                if (auto *d = qobject_cast<QDialog *>(dlg.data()))
                    d->reject();
            return;
        }
        if (clock->elapsed() > 5000) {
            ADD_FAILURE() << "no modal window opened";
            // Rejecting a dialog uncovers the modal one beneath it, so nested dialogs are closed
            // from the top down.
            while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            return;
        }
        if (auto again = self.lock())
            QTimer::singleShot(5, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

} // namespace ModalScript
