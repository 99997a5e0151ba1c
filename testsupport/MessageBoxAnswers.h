#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "platform/MessageBoxService.h"

// Answers the program's message boxes in a test. Each box takes the next queued answer and is
// recorded; a box for which no answer is queued fails the test and takes the box's default button.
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
    qint32 answer(const MsgBoxRequest &r);
    QList<qint32> m_answers;
    QList<MsgBoxRequest> m_shown;
    bool m_silentDefaults = false;
    std::function<void(const MsgBoxRequest &)> m_onShow;
    MessageBoxService::Handler m_previous;
};
