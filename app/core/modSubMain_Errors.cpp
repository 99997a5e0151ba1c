/*
 * Packs a context and a detail into one error number and splits it again by dividing by 100:
 * context 44 with detail 12 is plain code 4412.
 */
#include "app/core/modSubMain.h"

#include "platform/Conversions.h"
#include "platform/RuntimeErrors.h"
#include "tools/modErrors.h"

namespace modSubMain {

// The detail must lie from 0 to 99; a larger one would spill into the context when the number is
// split.
qint32 MakeAppErrNo(qint32 context, qint32 detail)
{
    return modErrors::ObjError(Conv::add32(Conv::mul32(context, 100), detail));
}

bool IsAppImageError(qint32 errNo)
{
    // errNo - 0x80040000 - 3000 in [0, 2000), as one unsigned comparison (wrap-around is defined).
    return quint32(errNo) + 2147218504u < 2000u;
}

qint32 AppErrClass(qint32 errNo)
{
    return modErrors::GetErrorCode(errNo) / 100;
}

qint32 AppErrIndex(qint32 errNo)
{
    return modErrors::GetErrorCode(errNo) % 100;
}

qint32 MapPrinterError(qint32 errNo, qint32 context)
{
    switch (errNo) {
    case RuntimeErrors::PrinterError:
    case RuntimeErrors::PrinterDoesNotSupportProperty:
    case RuntimeErrors::ProblemGettingPrinterInfo:
    case RuntimeErrors::CanNotPrintFormImage:
        return MakeAppErrNo(context, 18);
    default:
        return errNo;
    }
}

} // namespace modSubMain
