// visitools/modErrors.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>

#include "tools/ToolErrorEnums.h"

namespace ZxVisiToolsV3 {

// The file-error dialog: turns a failed file, folder or drive operation into a sentence that names
// the item, asks what the caller allows and answers what to do next (Resume_fop retry,
// ResumeNext_fop replace, UnrecoverableError_fop give up, UnrecognizedError_fop a generic message
// was shown). Call it from the catch block of the failure: an unrecognised number shows the
// description of the exception being handled. Never throws its own errors.
namespace modErrors {

ZXVISITOOLSV3_EXPORT EErrorReturnCodes DirErrorsEx(qint32 lErrNumber, const QString &sFolder, const QString &sFile,
                                                   const QString &sTitle, qint32 UserChoices, bool bShowWaitHint);

// The drive that the messages name: the mount point of the volume that holds sFolder (by the path's
// text, so a vanished folder still names its volume); empty for an empty folder.
ZXVISITOOLSV3_EXPORT QString DriveOf(const QString &sFolder);

} // namespace modErrors

// The library's title for boxes the caller gave no title.
inline QString appTitle() { return QStringLiteral("ZxVisiTools"); }
inline QString exeName() { return QStringLiteral("ZxVisiToolsV3"); }

} // namespace ZxVisiToolsV3
