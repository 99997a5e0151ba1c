/*
 * Translates failures into the application's error details in two independent ways. ImxDetail
 * turns an imaging code into a bare detail and tells the caller whether to test free space first.
 * MapFileError turns a file-system error into a complete application error number, which it builds
 * from the caller's context and the detail.
 */
#include "app/engine/EngineErrors.h"

#include "app/core/modSubMain.h"
#include "platform/RuntimeErrors.h"
#include "platform/imaging/ImxErrors.h"
#include "tools/clsFileTool.h"
#include "tools/gclQyrToolErrors.h"

#include <QFileInfo>

namespace EngineErrors {

qint32 ImxDetail(qint32 code, const QString &loadedFile, bool &spaceTest)
{
    spaceTest = false;
    switch (code) {
    case ImxError::CantOpen:
        return clsFileTool::FileExists(loadedFile) ? 4 : 8;
    case ImxError::Unsupported:
    case -11: case -14: case -17: case -18: case -20: case -21: case -22:
        return 1;
    case ImxError::ReadError:
        return 2;
    case ImxError::NoPicture:
        return 14;
    case ImxError::CantCreate:
        spaceTest = true;
        return 5;
    case ImxError::WriteError:
        spaceTest = true;
        return 6;
    case ImxError::TooLarge: {
        const QFileInfo fi(loadedFile);
        // The limit is 3 * 1024 * 1024 bytes and must be exceeded: a file of exactly 3145728 bytes
        // gives 19, one byte more gives 3.
        return (!loadedFile.isEmpty() && fi.isFile() && fi.size() > 3145728) ? 3 : 19;
    }
    case ImxError::BadFileName:
        return 7;
    case ImxError::CantCrop:
        return 15;
    case ImxError::PrintCantShrink:
        return 16;
    case ImxError::PrintOutside:
        return 17;
    default:
        spaceTest = true;
        return 19;
    }
}

qint32 MapFileError(qint32 errNo, qint32 context)
{
    qint32 detail = 0;
    switch (errNo) {
    case RuntimeErrors::BadFileNameOrNumber: detail = 7; break;
    case RuntimeErrors::FileNotFound:
    case RuntimeErrors::PathNotFound: detail = 8; break;
    case RuntimeErrors::DeviceIOError:
    case RuntimeErrors::DeviceUnavailable:
    case RuntimeErrors::PathFileAccessError: detail = 11; break;
    case RuntimeErrors::DiskFull: detail = 12; break;
    case RuntimeErrors::PermissionDenied: detail = 13; break;
    case RuntimeErrors::DiskNotReady: detail = 10; break;
    case RuntimeErrors::CannotCreateTempFile: detail = 20; break;
    default: break;
    }
    // Zero means that the switch found no match. The numbers compared here come from an object at
    // run time, so they cannot be case labels.
    if (!detail) {
        const auto &errors = gclQyrToolErrors::instance();
        if (errNo == errors.ApiError(19))
            detail = 21;
        else if (errNo == errors.ApiError(206))
            detail = 22; // the name is too long for its folder
        else if (errNo == RuntimeErrors::OutOfMemory || errNo == RuntimeErrors::OutOfMemory31001 || errors.IsObjError(errNo))
            return errNo;
        else
            detail = 19;
    }
    return modSubMain::MakeAppErrNo(context, detail);
}

} // namespace EngineErrors
