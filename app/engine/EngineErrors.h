#pragma once
#include <QString>

// Which application error detail a failure of the imaging control or of the file system becomes.
// The numbers themselves are modSubMain::MakeAppErrNo (context, detail).
namespace EngineErrors {

// The detail of an imaging last-error code (not 0). loadedFile is the file the failing call was
// loading, tested for -1 (exists: 4, else 8) and -19 (longer than 3,145,728 bytes: 3, else 19).
// spaceTest tells whether the free-space test comes first (-9, -10 and unlisted codes).
qint32 ImxDetail(qint32 code, const QString &loadedFile, bool &spaceTest);

// A file-system error of loading or writing a picture: the application error of the context, or the
// number unchanged (out of memory, object errors other than the raised "write protected").
qint32 MapFileError(qint32 errNo, qint32 context);

// Mapped component failures carry this description.
inline QString ImxDescription() { return QStringLiteral("ImxError"); }

} // namespace EngineErrors
