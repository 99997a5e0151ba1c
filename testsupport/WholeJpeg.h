#pragma once
#include <QString>

namespace WholeJpeg {

// True when libjpeg decodes the whole file without an error or a single warning (a cut file
// decodes with "Premature end of JPEG file"). why, when given, receives libjpeg's message.
bool decodesCleanly(const QString &path, QString *why = nullptr);

} // namespace WholeJpeg
