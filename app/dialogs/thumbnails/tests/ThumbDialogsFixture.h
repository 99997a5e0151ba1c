#pragma once
#include <QAbstractButton>
#include <QTest>

#include "app/core/tests/AppWindowsFixture.h"
#include "platform/SettingsStore.h"
#include "testsupport/StoredSettings.h"
#include "testsupport/UserInput.h"

// The application object on the sandboxed store, with the stored default image settings at hand.
class ThumbDialogsFixture : public AppWindowsFixture
{
protected:
    static void storeDefault(const QString &key, const QString &value)
    {
        StoredSettings::write(QStringLiteral("UserImageSettings"), key, value);
    }
    static QString storedDefault(const QString &key)
    {
        return StoredSettings::read(QStringLiteral("UserImageSettings"), key);
    }
public:
    // On its indicator: a check or option box takes clicks on its indicator and text only.
    static void click(QWidget *w) { UserInput::click(w); }
};
