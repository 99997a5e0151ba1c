#pragma once
#include <QString>

#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "visitools/gclQyrVisiToolErrors.h"

// Runs a step that may fail with a file error; the file-error dialog decides what happens next.
// Returns -1 when the step succeeded, otherwise the dialog's answer other than Retry
// (ResumeNext_fop: go on after the step; anything else: give up). Retry runs the step again.
template <typename F>
qint32 retryStep(F &&step, const QString &folder, const QString &file, const QString &title, qint32 choices)
{
    for (;;) {
        try {
            step();
            return -1;
        } catch (const ZxError &e) {
            const qint32 r = gclQyrVisiToolErrors::instance().DirErrors(e.number(), folder, file, title,
                                                                        EUserDirErrorChoices(choices));
            if (r != Resume_fop)
                return r;
        }
    }
}
