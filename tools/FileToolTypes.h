#pragma once
#include <QString>
#include <QtGlobal>

// The record and enumerations that clsFileTool publishes.

// A path split into its folder, name and extension. Dir keeps its trailing "/"; FullPath is Dir
// followed by FName. Returned by value: the caller owns its copy.
struct TPath_Spec
{
    QString Dir;
    QString FName;
    QString FExt;
    QString FNameNoExt;
    QString FullPath;

    friend bool operator==(const TPath_Spec &, const TPath_Spec &) = default;
};

// Thresholds and divisors of DiskSpaceStr.
enum CommonByteSizes : qint32 {
    conBytesPerK = 1024,
    conBytesPerM = 1048576,
    conBytesPerG = 1073741824,
};

// The attribute bits by which a file list leaves entries out (hidden: the name starts with ".";
// system is never set on Linux).
enum EAttrExclusionMaskConstants : qint32 {
    Hiddenzx = 2,
    Systemzx = 4,
};

// The command numbers of the help service, under their published names.
enum EHelpCommands_qyr : qint32 {
    HH_DISPLAY_TOPIC = 0,
    HH_SET_WIN_TYPE = 4,
    HH_GET_WIN_TYPE = 5,
    HH_GET_WIN_HANDLE = 6,
    HH_DISPLAY_TEXT_POPUP = 14,
    HH_HELP_CONTEXT = 15,
    HH_TP_HELP_CONTEXTMENU = 16,
    HH_TP_HELP_WM_HELP = 17,
    HH_CLOSE_ALL = 18,
};

// The special-folder numbers the system asks GetSpecialFolder for.
enum ESpecialFolderCSIDL : qint32 {
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5,
    CSIDL_APPDATA = 26,
    CSIDL_MYPICTURES = 39,
    CSIDL_COMMON_PICTURES = 54,
};
