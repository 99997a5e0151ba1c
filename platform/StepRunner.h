#pragma once
#include "platform_export.h"

#include <exception>
#include <optional>
#include <utility>

#include "platform/ZxError.h"

// Runs a sequence of steps that must all run even when one fails, keeping the first failure.
// Used by handlers that perform every step and pass over a failing one.
class PLATFORM_EXPORT StepRunner
{
public:
    template <typename F> bool run(F &&step) noexcept
    {
        try {
            std::forward<F>(step)();
            return true;
        } catch (const ZxError &e) {
            keep(e);
        } catch (const std::exception &e) {
            keep(ZxError(51, QString(), QString::fromLocal8Bit(e.what())));
        } catch (...) {
            keep(ZxError(51, QString(), QStringLiteral("Internal error")));
        }
        return false;
    }

    bool failed() const { return m_first.has_value(); }
    const std::optional<ZxError> &firstError() const { return m_first; }
    // Throws the first failure, if any, once every step has run.
    void rethrowFirst() const;

private:
    void keep(const ZxError &e);
    std::optional<ZxError> m_first;
};

// Runs one step and ignores its failure.
template <typename F> void ignoreErrors(F &&step) noexcept
{
    StepRunner r;
    r.run(std::forward<F>(step));
}
