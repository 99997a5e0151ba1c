#pragma once
#include <QAbstractButton>
#include <QTabBar>
#include <QTest>

#include "app/core/frmPreferences.h"
#include "app/core/tests/AppWindowsFixture.h"
#include "filedialogs/tests/DialogDriver.h"
#include "platform/SettingsStore.h"
#include "testsupport/StoredSettings.h"
#include "testsupport/UserInput.h"

// The Preferences window over the sandboxed store: values are stored before the window is made (it
// reads the store when it loads) and read back from the store afterwards.
class PreferencesWindowFixture : public AppWindowsFixture
{
protected:
    static void store(const QString &key, const QString &value)
    {
        StoredSettings::write(QStringLiteral("UserPreferences"), key, value);
    }
    static QString stored(const QString &key)
    {
        return StoredSettings::read(QStringLiteral("UserPreferences"), key);
    }
    frmPreferences *open()
    {
        win = new frmPreferences(mainForm());
        showActive(win);
        return win;
    }
    template <typename W = QWidget> W *child(const QString &name) const { return win->findChild<W *>(name); }
    QAbstractButton *button(const QString &name) const { return child<QAbstractButton>(name); }
    void click(const QString &name) const { UserInput::click(win, name); }
    void showTab(int i) const
    {
        auto *tabs = child<QTabBar>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    }
    // Where the user's keys go.
    QWidget *focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : win; }
    int tabInFront() const { return child<QTabBar>(QStringLiteral("TabStrip1"))->currentIndex(); }
    // Runs the window through ShowForm; action acts inside it as the user.
    bool showForm(const std::function<void()> &action)
    {
        win = new frmPreferences(mainForm());
        DialogDriver::whenModal([&](QWidget *) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(win));
            action();
        });
        return win->ShowForm();
    }

    frmPreferences *win = nullptr;
};
