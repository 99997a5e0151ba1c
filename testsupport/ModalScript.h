#pragma once
#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Scripts a modal window from a test: the script runs inside the window's own event loop once the
// window is shown, as a user's clicks and keys would.
namespace ModalScript {

enum class Then {
    LeaveOpen,        // the script closes the window, or the test does
    RejectIfLeftOpen, // a dialog the script left open as the active modal window is rejected
};

// Runs script on the next modal window that opens after this call (not one active now). activate
// first makes the window the active one and waits for that. Gives up after five seconds, rejects
// what is open and fails the test, so a forgotten window never hangs.
void whenModal(std::function<void(QWidget *)> script, Then then = Then::LeaveOpen, bool activate = false);

// The named child of the modal window open now; the test fails when it has none.
template <typename W = QWidget> W *find(const QString &name)
{
    QWidget *modal = QApplication::activeModalWidget();
    W *w = modal ? modal->findChild<W *>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

} // namespace ModalScript
