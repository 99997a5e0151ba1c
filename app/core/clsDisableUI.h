#pragma once
#include <QPointer>
#include <QWidget>

class abiMainForm;

// Disables the main window's user interface (its UIEnabled) while it lives and enables it again when
// it is released, also when an exception leaves the scope. Without a main window it does nothing.
// Always name the object: a temporary ends at once.
class clsDisableUI
{
public:
    clsDisableUI();
    ~clsDisableUI();
    clsDisableUI(const clsDisableUI &) = delete;
    clsDisableUI &operator=(const clsDisableUI &) = delete;

private:
    abiMainForm *m_form = nullptr;
    // Guards m_form: the window may go while the guard lives.
    QPointer<QWidget> m_window;
    bool m_previous = true;
};
