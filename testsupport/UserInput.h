#pragma once
#include <QObject>
#include <QString>

class QWidget;

// A user's clicks and keys on named controls, for tests. Controls are found by object name only.
namespace UserInput {

// Clicks w with the left button as a user would: on its centre, or on the indicator of a check or
// option box (those take clicks on their indicator and text only). Fails the test when w is null.
void click(QWidget *w);
// Clicks the child of parent named name; fails the test when there is none.
void click(const QObject *parent, const QString &name);

// Replaces the text of a line edit by typing, as a user would: a click gives the box the focus
// (when it has not got it), the text is selected and text typed over it key by key (an empty text
// erases it with Backspace), so the box never passes through an empty text on its way. Fails the
// test when w is no line edit.
void typeInto(QWidget *w, const QString &text);

} // namespace UserInput
