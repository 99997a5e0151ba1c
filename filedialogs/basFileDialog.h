#pragma once
#include "zxfiledialogsv3_export.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// What the windows of the file dialogs share: the reporter of object errors met by OK actions and the
// names of the picture formats the preview shows.
namespace basFileDialog {

// Shows the message for an object error (exclamation icon, OK, sTitle) and returns 2 or 3
// (UnrecoverableError_fop, UnrecognizedError_fop). currentDescription is the description of the error
// being handled, used for numbers without a text of their own.
ZXFILEDIALOGSV3_EXPORT qint32 ReportDialogError(qint32 lErrNo, const QString &sFolder, const QString &sFile,
                                                const QString &sTitle, const QString &currentDescription = {});

// Thirty names indexed by picture-format number.
ZXFILEDIALOGSV3_EXPORT QStringList PictureFormatNames();

// The picture-format number of a file, from its first bytes (the index into PictureFormatNames);
// 0 when the content is of no known format.
ZXFILEDIALOGSV3_EXPORT qint16 pictureFormatNumber(const QByteArray &head);
// How many bytes pictureFormatNumber wants to see.
constexpr int formatHeadSize = 64 * 1024;
// The colour value shown for a picture: how many colours its pixels can hold.
ZXFILEDIALOGSV3_EXPORT qint32 colorValueOf(const QImage &image);

} // namespace basFileDialog
