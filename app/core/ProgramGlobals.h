#pragma once
#include <QList>
#include <memory>

class clsApplication;
class clsBatchLog;

// The program-wide objects and flags, one of each, reachable from every part of the program.
// Main creates gApp (and the application object's constructor gBatchLog) and releases both, in that
// order, when the program ends; while either is empty the program has not started or has ended.
extern std::unique_ptr<clsApplication> gApp;
extern std::unique_ptr<clsBatchLog> gBatchLog;
// True from start until the main window's first activation.
extern bool FirstActivation;
// Set only by their scope guards (clsNoPeeking, clsUIRecursion).
extern bool NoPeekingActive;
extern bool UIRecursionActive;
// The zoom percentages of the zoom indexes 3 to 14; empty until modSubMain::InitZoomLevels.
extern QList<qint16> ZoomLevels;
