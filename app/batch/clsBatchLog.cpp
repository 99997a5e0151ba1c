#include "app/batch/clsBatchLog.h"

#include "platform/StepRunner.h"

clsBatchLog::clsBatchLog() = default;

clsBatchLog::~clsBatchLog()
{
    ignoreErrors([&] {
        if (m_LogFile.isOpen())
            m_LogFile.close();
    });
    m_Preferences.reset();
}

void clsBatchLog::setPreferences(std::shared_ptr<abiPreferences> v)
{
    m_Preferences = std::move(v);
}
