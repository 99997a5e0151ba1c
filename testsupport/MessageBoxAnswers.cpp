#include "testsupport/MessageBoxAnswers.h"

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
    m_shown << r;
    if (m_onShow)
        m_onShow(r);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (!m_silentDefaults)
        ADD_FAILURE() << "unexpected message box: " << r.prompt.toStdString();
    if (r.defaultIndex >= 0 && r.defaultIndex < r.buttons.size())
        return r.buttons[r.defaultIndex].result;
    return MsgBox::vbCancel;
}
