#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The program's focus validation: a watched control is checked when the focus leaves it, before the
// control that is to receive the focus acts, as the windows' "Validate" handlers expect.
//
// - One validator per window; it is a child of the window and watches only the window's own controls
//   (focus moving to another window, a message box or nothing is not a leave).
// - Every control causes validation unless setCausesValidation(control, false) marks it (the dynamic
//   property "CausesValidation" false). Moving the focus to such a control keeps the watched control
//   pending: it is checked when the focus later moves on to a control that causes validation.
// - The check runs when the focus leaves for a validating control (click, Tab, mnemonic, programmatic
//   setFocus), when a QTabBar of the window is pressed (tabs take no focus), and when Enter or Return is
//   pressed in the pending control (the dialog's default button would act on it). It runs once per leave
//   and never re-enters.
// - When the check returns false the focus goes back to the watched control and the press, key or
//   mnemonic that moved it is swallowed, so the clicked button does nothing and the tab stays.
// The check may show message boxes and change the window (select a tab); it must not delete the window.
// A check that throws counts as passed.
class FocusValidator : public QObject
{
    Q_OBJECT
public:
    // Returns true when the control's contents are acceptable and the focus may go.
    using Check = std::function<bool()>;

    explicit FocusValidator(QWidget *window);
    ~FocusValidator() override;

    // Watches control (a child of the window) with its check; a second call replaces the check.
    void watch(QWidget *control, Check check);
    void unwatch(QWidget *control);
    static void setCausesValidation(QWidget *control, bool causes);
    static bool causesValidation(const QWidget *control);

    // The watched control that has not been checked since it last had the focus; null when none.
    QWidget *pending() const { return m_pending; }
    // Checks the pending control now (as a window does before acting on OK); true when there is none or
    // it passed. On failure the focus goes back to it.
    bool validatePending();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    bool inWindow(const QWidget *w) const;
    bool runCheck();

    QPointer<QWidget> m_window;
    QHash<QWidget *, Check> m_checks;
    QPointer<QWidget> m_pending;
    bool m_checking = false;
    bool m_swallowPress = false;
    bool m_swallowRelease = false;
    int m_lastFocusInReason = -1;
};
