#include "app/mainwindow/BatchOperations.h"

#include <QTimer>

#include "app/mainwindow/abiBatchWindow.h"

BatchOperations::BatchOperations(abiBatchWindow &window)
    : m_window(window)
    , m_batchShell(&window)
{
}

BatchOperations::~BatchOperations()
{
    // The timer is the window's child, and the window outlives the operations it owns.
    delete tmrQuietBackup;
}
