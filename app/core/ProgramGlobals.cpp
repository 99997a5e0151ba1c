/*
 * Defines the program-wide variables and keeps the ProgramObjects hooks in a static made on first
 * use.
 */
#include "app/core/ProgramGlobals.h"

#include "app/core/clsApplication.h"

std::unique_ptr<clsApplication> gApp;
bool FirstActivation = false;
bool NoPeekingActive = false;
bool UIRecursionActive = false;
QList<qint16> ZoomLevels;

ProgramObjects &programObjects()
{
    static ProgramObjects objects;
    return objects;
}
