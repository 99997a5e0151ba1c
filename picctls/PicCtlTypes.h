// picctls/PicCtlTypes.h
#pragma once
#include "zxpicctlsv3_export.h"

#include <QtGlobal>

// The enumerations and records that the picture controls and their hosts share.

// The directions in which the element under the pointer may be dragged now; also the index of the
// cursor that shows it (ZxPicCtlsV3::modSubMain::DirectionCursors).
enum EAllowedDirectionConstants : qint32 {
    NONE_ops = -1,
    MOVE_ops = 0,
    NORTHEAST_ops = 1,
    SOUTHWEST_ops = 2,
    SOUTHWESTNORTHEAST_ops = 3,
    NORTHWEST_ops = 4,
    SOUTHEAST_ops = 5,
    NORTHWESTSOUTHEAST_ops = 6,
    EAST_ops = 7,
    WEST_ops = 8,
    EASTWEST_ops = 9,
    NORTH_ops = 10,
    SOUTH_ops = 11,
    NORTHSOUTH_ops = 12,
    LOCK_ops = 13,
};

// The part of a control a drag acts on: a corner (a bit of 15), an edge (a bit of 240), the whole
// control or nothing.
enum EDirectionConstants : qint32 {
    ocNorthWest = 1,
    ocSouthWest = 2,
    ocNorthEast = 4,
    ocSouthEast = 8,
    ocNorth = 16,
    ocSouth = 32,
    ocEast = 64,
    ocWest = 128,
    ocMove = 256,
    ocNone = 512,
};
constexpr qint32 ocCornerBits = 15;
constexpr qint32 ocEdgeBits = 240;
inline bool isCorner(qint32 d) { return (d & ocCornerBits) != 0; }
inline bool isEdge(qint32 d) { return (d & ocEdgeBits) != 0; }

// The state bits of a SelectionCtl frame.
enum ESelectionStateConstants : qint32 {
    Hidden_ops = 1,
    UnSelected_ops = 2,
    Selected_ops = 4,
    Locked_ops = 8,
    Group_ops = 16,
    GroupSelected_ops = 32,
    GroupOrGroupSelected = 48,
    GroupLocked_ops = 64,
};

enum ESizingHandleOptions : qint32 {
    NoScaleSizingHandles_ops = 0,   // the edge handles only: crop
    NoCropSizingHandles_ops = 1,    // the corner handles only: scale
    CropAndScaleSizingHandles_ops = 2,
    NoSizingHandles_ops = 3,
};

enum ESElRectDrawMode_qyr : qint32 {
    StartDraw_qyr = 0,
    Draw_qyr = 1,
    EndDraw_qyr = 2,
};

// The selection rectangle's measures in twips.
enum ESelRectConstants_qyr : qint32 {
    HandleSize = 45,
    HandleBorder = 15,
    HandleBSize = 75,
    LineWidth = 15,
    BorderOffset = 30,
    BorderAdj = 15,
};

enum EAutoResizeConstants : qint32 {
    ResizeCropImageToCtl_dyp = 0,
    ResizePreserveAspect_dyp = 1,
};

// The library's reserved error range; no member raises these.
enum EDynaPicErrors : qint32 {
    enuDynaPicErrorsLBound = 7000,
    enuMinimumSizeTooSmall = 7000,
    enuDynaPicErrorUBound = 7005,
};

// A rectangle: twips in the Draw and SelectedArea events, pixels from SelectionRect::GetSelection.
// In a rubber band's Draw event Width and Height may be negative (the band runs left or up).
struct PicRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    bool operator==(const PicRect &) const = default;
};

// The distances of a selection from the picture's edges, in pixels; never negative when filled here.
struct PicMargins
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    bool operator==(const PicMargins &) const = default;
};
