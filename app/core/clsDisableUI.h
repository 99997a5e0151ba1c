#pragma once
#include <QPointer>

class frmBatchStudio;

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
    QPointer<frmBatchStudio> m_form;
    bool m_previous = true;
};
