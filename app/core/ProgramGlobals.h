#pragma once
#include <QList>
#include <functional>
#include <memory>

class abiPreferences;
class clsApplication;

// The program-wide objects and flags, one of each, reachable from every part of the program.
// Main creates gApp, whose constructor creates the objects of programObjects (the batch log gBatchLog
// of clsBatchLog.h), and releases gApp and then those objects when the program ends; while gApp is
// empty the program has not started or has ended.
extern std::unique_ptr<clsApplication> gApp;
// The program-wide objects of the parts above the core: how they are made from the options
// container's preferences and how they are released. main installs them.
struct ProgramObjects
{
    std::function<void(const std::shared_ptr<abiPreferences> &)> create;
    std::function<void()> release;
};
ProgramObjects &programObjects();
// True from start until the main window's first activation.
extern bool FirstActivation;
// Set only by their scope guards (clsNoPeeking, clsUIRecursion).
extern bool NoPeekingActive;
extern bool UIRecursionActive;
// The zoom percentages of the zoom indexes 3 to 14; empty until modSubMain::InitZoomLevels.
extern QList<qint16> ZoomLevels;
