#pragma once
#include <QString>

#include <new>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/gclQyrToolErrors.h"

// Error plumbing shared by the engine's sources: every procedure re-raises a failure with its source
// extended by the module name and its own name.
namespace EngineSupport {

inline QString source(const QString &original, const QString &procedure)
{
    return gclQyrToolErrors::instance().FullSource(original, QStringLiteral("ImageEditor"), procedure);
}

// Runs f; a failure leaves as a ZxError whose source names the procedure (out of memory as 7).
template <typename F> void guarded(const QString &procedure, F &&f)
{
    try {
        f();
    } catch (const ZxError &e) {
        throw e.withSource(source(e.source(), procedure));
    } catch (const std::bad_alloc &) {
        throw ZxError(RuntimeErrors::OutOfMemory, source({}, procedure), RuntimeErrors::standardText(RuntimeErrors::OutOfMemory));
    }
}

// Runs f; the number of its failure, or 0.
template <typename F> qint32 numberOf(F &&f)
{
    try {
        f();
    } catch (const ZxError &e) {
        return e.number();
    } catch (const std::bad_alloc &) {
        return RuntimeErrors::OutOfMemory;
    }
    return 0;
}

// Runs f and drops any failure (the steps that "run even when one fails").
template <typename F> void quietly(F &&f) noexcept
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace EngineSupport
