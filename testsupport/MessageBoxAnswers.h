#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "platform/MessageBoxService.h"

// Answers the program's message boxes in a test. Each box takes the next queued answer and is
// recorded. A box for which no answer is queued fails the test at once and is answered by its way out
// (Cancel, else its escape button, else Abort or No), so a question asked again after each answer cannot
// loop the test; one that still comes back more than maxUnexpected times ends the test process.
class MessageBoxAnswers
{
public:
    MessageBoxAnswers();
    explicit MessageBoxAnswers(QList<qint32> answers);
    ~MessageBoxAnswers();
    MessageBoxAnswers(const MessageBoxAnswers &) = delete;
    MessageBoxAnswers &operator=(const MessageBoxAnswers &) = delete;

    void queue(qint32 answer) { m_answers << answer; }
    // Answers every box that has no queued answer by its default button, without failing.
    void answerDefaultsSilently(bool on) { m_silentDefaults = on; }
    // Called with each request before it is answered (for example to check state while the box shows).
    void onShow(std::function<void(const MsgBoxRequest &)> f) { m_onShow = std::move(f); }

    const QList<MsgBoxRequest> &shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    const MsgBoxRequest &last() const { return m_shown.last(); }
    QStringList prompts() const;
    int pending() const { return int(m_answers.size()); }

private:
    static constexpr int maxUnexpected = 20;
    qint32 answer(const MsgBoxRequest &r);
    static qint32 wayOut(const MsgBoxRequest &r);
    QList<qint32> m_answers;
    int m_unexpected = 0;
    QList<MsgBoxRequest> m_shown;
    bool m_silentDefaults = false;
    std::function<void(const MsgBoxRequest &)> m_onShow;
    MessageBoxService::Handler m_previous;
};
