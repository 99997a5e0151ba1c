/*
 * Flag bits, option values and error numbers that callers and dialogs share.
 */
#pragma once
#include <QtGlobal>

// The enumerations the file dialogs publish to their callers.

enum EFileDialogFlagConstants : qint32 {
    // These are bits to be combined with or: 10 means 2 and 8 together.
    HideDoNotUnload_ofd = 1,
    HideThumbNailCtls_ofd = 2,
    DoNotDisplayGifs_ofd = 4,
    UseClientHelpFile = 8,
};

enum EQyrFileDialogsErrors : qint32 {
    enuobeQyrFileDialogsErrorsLBound = 1000,
    enuobeUnsupportedPicFmt = 1001,
    enuobeQyrFileDialogsErrorsUBound = 1001,
};

enum EFolderDialogFlagConstants : qint32 {
    enuExclusionMask = 1,
};

enum EValidateNameOptions : qint32 {
    ValidateRenamezx = 0,
    ValidateNewNamezx = 1,
};
