#pragma once
#include <QString>
#include <utility>

#include "app/batch/BatchWindows.h"

// Stands in for the output-settings window: settles both output folders on the one given, as the
// window would on Ok, or is cancelled.
class FixedOutputSettings : public abiBatchOutputSettingsWindow
{
public:
    explicit FixedOutputSettings(QString folder, bool ok = true) : m_ok(ok), m_folder(std::move(folder)) {}
    bool ShowOutputSettings(clsBatch *, clsBatchOutputSets &, const QString &, bool, const QString &) override
    {
        return m_ok;
    }
    QString OutPutFolder() const override { return m_folder; }
    QString TNOutPutFolder() const override { return m_folder; }

private:
    bool m_ok;
    QString m_folder;
};
