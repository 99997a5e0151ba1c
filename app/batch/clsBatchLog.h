#pragma once
#include <QString>
#include <memory>

class abiPreferences;

// The program's one batch log (gBatchLog). Creating it does nothing else; it takes EnableBatchLogging
// and LogFName from its preferences each time it opens. Each line goes to the file at once, in call
// order, as UTF-8 ended by CR LF. The file is never opened through a symbolic link nor when it is not
// a plain file, and is created readable by its owner only. No member reports a failure: a log that
// could not be opened stays closed (IsOpen False), and a line that could not be written is lost.
// Releasing it closes an open log file and drops the preferences.
class clsBatchLog
{
public:
    clsBatchLog();
    ~clsBatchLog();
    clsBatchLog(const clsBatchLog &) = delete;
    clsBatchLog &operator=(const clsBatchLog &) = delete;

    bool IsOpen() const;
    // Appends Msg as one line when the log is open and bPrint is True.
    void LogMsg(const QString &Msg, bool bPrint = true);
    // Deletes the file LogFName names when it is a plain file of the user's (never a link's target).
    void DeleteLog();
    // With logging enabled and the log closed, opens LogFName empty (created when missing).
    void OpenLog();
    void CloseLog();
    // Shares the options container's preferences; null drops them.
    void setPreferences(std::shared_ptr<abiPreferences> v);

private:
    std::shared_ptr<abiPreferences> m_Preferences;
    int m_fd = -1;
};

// The program's one batch log; the application object creates it (ProgramGlobals.h) and Main releases
// it after the application object.
extern std::unique_ptr<clsBatchLog> gBatchLog;
