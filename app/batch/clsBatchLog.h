#pragma once
#include <QFile>
#include <memory>

class abiPreferences;

// The program's one batch log (gBatchLog). Creating it does nothing else; it takes EnableBatchLogging
// and LogFName from its preferences. Releasing it closes an open log file and drops the preferences,
// ignoring failures.
class clsBatchLog
{
public:
    clsBatchLog();
    ~clsBatchLog();
    clsBatchLog(const clsBatchLog &) = delete;
    clsBatchLog &operator=(const clsBatchLog &) = delete;

    // Shares the options container's preferences; null drops them.
    void setPreferences(std::shared_ptr<abiPreferences> v);

private:
    std::shared_ptr<abiPreferences> m_Preferences;
    QFile m_LogFile;
};
