/*
 * Stands in for the person at a message box by installing itself as the process-wide handler. A
 * request takes a queued answer, else the default button if that is allowed, else it fails the
 * test and gets a way out. The destructor puts the previous handler back, so nested objects must
 * end in reverse order.
 */
#include "testsupport/MessageBoxAnswers.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

MessageBoxAnswers::MessageBoxAnswers() : MessageBoxAnswers(QList<qint32>{}) {}

MessageBoxAnswers::MessageBoxAnswers(QList<qint32> answers) : m_answers(std::move(answers))
{
    m_previous = MessageBoxService::setHandler([this](const MsgBoxRequest &r) { return answer(r); });
}

MessageBoxAnswers::~MessageBoxAnswers()
{
    MessageBoxService::setHandler(std::move(m_previous));
}

QStringList MessageBoxAnswers::prompts() const
{
    QStringList out;
    for (const auto &r : m_shown)
        out << r.prompt;
    return out;
}

qint32 MessageBoxAnswers::answer(const MsgBoxRequest &r)
{
    // Recorded first, so the onShow callback already finds the request in shown().
    m_shown << r;
    if (m_onShow)
        m_onShow(r);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (m_silentDefaults) {
        if (r.defaultIndex >= 0 && r.defaultIndex < r.buttons.size())
            return r.buttons[r.defaultIndex].result;
        return MsgBox::vbCancel;
    }
    ADD_FAILURE() << "unexpected message box: " << r.prompt.toStdString();
    // Cancel stops a question asked again after each answer; should one still come back (a box without
    // a way out), the test ends rather than loop until it is killed.
    if (++m_unexpected > maxUnexpected) {
        std::fprintf(stderr, "unexpected message box asked %d times; stopping the test\n", m_unexpected);
        std::abort();
    }
    return wayOut(r);
}

qint32 MessageBoxAnswers::wayOut(const MsgBoxRequest &r)
{
    for (const MsgBoxButton &b : r.buttons)
        if (b.result == MsgBox::vbCancel)
            return b.result;
    if (r.escapeIndex >= 0 && r.escapeIndex < r.buttons.size())
        return r.buttons[r.escapeIndex].result;
    // Abort is searched among all buttons before No, whatever their order in the box.
    for (qint32 result : {qint32(MsgBox::vbAbort), qint32(MsgBox::vbNo)})
        for (const MsgBoxButton &b : r.buttons)
            if (b.result == result)
                return result;
    return r.buttons.isEmpty() ? qint32(MsgBox::vbCancel) : r.buttons.first().result;
}
