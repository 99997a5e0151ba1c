#include "app/core/ProgramGlobals.h"

#include "app/batch/clsBatchLog.h"
#include "app/core/clsApplication.h"

std::unique_ptr<clsApplication> gApp;
std::unique_ptr<clsBatchLog> gBatchLog;
bool FirstActivation = false;
bool NoPeekingActive = false;
bool UIRecursionActive = false;
QList<qint16> ZoomLevels;
