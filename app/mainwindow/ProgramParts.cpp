/*
 * Fills two hooks of the core: one makes the main window on request, the other creates and
 * releases gBatchLog, handing a new log the preferences as soon as it exists.
 */
#include "app/mainwindow/ProgramParts.h"

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/frmBatchStudio.h"

void installProgramParts()
{
    clsApplication::setMainFormFactory([] { return std::make_unique<frmBatchStudio>(); });
    programObjects() = {
        .create =
            [](const std::shared_ptr<abiPreferences> &preferences) {
                gBatchLog = std::make_unique<clsBatchLog>();
                gBatchLog->setPreferences(preferences);
            },
        .release = [] { gBatchLog.reset(); },
    };
}
