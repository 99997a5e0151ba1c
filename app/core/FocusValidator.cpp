/*
 * Tracks the watched control that still owes a check in m_pending and settles it when focus, a tab
 * press, a shortcut or Enter would move on. onFocusChanged handles focus moves, while the
 * application-wide event filter handles input that must be stopped before its target sees it. Both
 * go through validatePending, and m_checking keeps focus changes caused by the check itself from
 * starting another one.
 */
#include "app/core/FocusValidator.h"

#include <exception>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

namespace {

const char causesValidationProperty[] = "CausesValidation";

} // namespace

FocusValidator::FocusValidator(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusValidator::onFocusChanged);
    qApp->installEventFilter(this);
}

FocusValidator::~FocusValidator()
{
    qApp->removeEventFilter(this);
}

void FocusValidator::watch(QWidget *control, Check check)
{
    if (!control)
        return;
    // The table is keyed by raw pointers, so an entry must go when its control dies. Replacing a
    // check adds no second connection.
    if (!m_checks.contains(control))
        connect(control, &QObject::destroyed, this, [this, control] { m_checks.remove(control); });
    m_checks.insert(control, std::move(check));
    // A control that already has the focus will send no focus change, so it becomes pending at
    // once.
    if (control->hasFocus())
        m_pending = control;
}

void FocusValidator::unwatch(QWidget *control)
{
    m_checks.remove(control);
    if (m_pending == control)
        m_pending = nullptr;
}

void FocusValidator::setCausesValidation(QWidget *control, bool causes)
{
    if (control)
        control->setProperty(causesValidationProperty, causes);
}

bool FocusValidator::causesValidation(const QWidget *control)
{
    if (!control)
        return false;
    // An unset property counts as true, so controls validate by default.
    const QVariant v = control->property(causesValidationProperty);
    return !v.isValid() || v.toBool();
}

bool FocusValidator::inWindow(const QWidget *w) const
{
    return w && m_window && w->window() == m_window;
}

bool FocusValidator::runCheck()
{
    // Working on a copy lets the check call watch or unwatch for its own control without
    // destroying the function being run.
    const Check check = m_checks.value(m_pending);
    bool ok = true;
    m_checking = true;
    try {
        if (check)
            ok = check();
    } catch (const std::exception &) {
        ok = true; // a broken check must not lock the user inside the control
    }
    m_checking = false;
    if (ok)
        m_pending = nullptr;
    return ok;
}

bool FocusValidator::validatePending()
{
    if (!m_pending || m_checking)
        return true;
    // The check may delete the control; the guarded pointer then turns null and no focus is set.
    const QPointer<QWidget> back = m_pending;
    if (runCheck())
        return true;
    if (back) {
        m_checking = true;
        back->setFocus(Qt::OtherFocusReason);
        m_checking = false;
    }
    return false;
}

void FocusValidator::onFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    if (m_checking || !inWindow(now))
        return;
    if (m_pending && now != m_pending && causesValidation(now)) {
        // Must be read before validatePending, which on failure sets the focus back and so
        // overwrites the recorded reason.
        const bool byMouse = m_lastFocusInReason == Qt::MouseFocusReason;
        if (!validatePending()) {
            if (byMouse) {
                // The press that moved the focus is delivered right after this; a press that never
                // comes (a box shown by the check took it) must not cost the user's next click.
                m_swallowPress = true;
                QTimer::singleShot(0, this, [this] { m_swallowPress = false; });
            }
            return;
        }
    }
    // A receiver that is not watched leaves m_pending alone, so a control skipped over by a
    // non-validating one stays due.
    if (m_checks.contains(now))
        m_pending = now;
}

bool FocusValidator::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees events of every object; this makes the cast
    // below valid.
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (inWindow(w))
            m_lastFocusInReason = static_cast<QFocusEvent *>(event)->reason();
        break;
    case QEvent::MouseButtonPress:
        if (!inWindow(w))
            break;
        if (m_swallowPress) {
            m_swallowPress = false;
            // The matching release is withheld too, so the target never gets half a click.
            m_swallowRelease = true;
            return true;
        }
        // A press that gets through starts a new click and drops any leftover release flag.
        m_swallowRelease = false;
        if (m_pending && qobject_cast<QTabBar *>(w) && causesValidation(w) && !validatePending()) {
            m_swallowRelease = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (m_swallowRelease && inWindow(w)) {
            // A double click is withheld without clearing the flag, because its own release is
            // still to come.
            if (event->type() == QEvent::MouseButtonRelease)
                m_swallowRelease = false;
            return true;
        }
        break;
    case QEvent::Shortcut:
        if (m_pending && w != m_pending && inWindow(w) && causesValidation(w) && !validatePending())
            return true;
        break;
    case QEvent::KeyPress:
        if (w == m_pending) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !validatePending())
                return true;
        }
        break;
    default:
        break;
    }
    return false;
}
