/*
 * Drives widgets with QTest mouse and key events. The click by name ends in the click by pointer,
 * and a failed assertion leaves just the helper, so the calling test function carries on.
 */
#include "testsupport/UserInput.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace UserInput {

void click(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    // The indicator sits at the left edge: a box 20 pixels high is clicked at (6, 10).
    const bool box = w->inherits("QCheckBox") || w->inherits("QRadioButton");
    QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(6, w->height() / 2) : w->rect().center());
}

void click(const QObject *parent, const QString &name)
{
    QWidget *w = parent ? parent->findChild<QWidget *>(name) : nullptr;
    ASSERT_NE(w, nullptr) << "no control named " << name.toStdString();
    click(w);
}

void typeInto(QWidget *w, const QString &text)
{
    auto *box = qobject_cast<QLineEdit *>(w);
    ASSERT_NE(box, nullptr) << "no line edit";
    if (!box->hasFocus())
        QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text); // the first key replaces the selection
}

} // namespace UserInput
