/*
 * Gives the panel tests a host window and a fixture around it. RecordingHost turns the panel's
 * signals into lines of text in the order they arrive, and lets a test hook into two of them.
 * PanelTest fixes locale and resolution, catches beeps, help requests and message boxes, and then
 * builds options, host and panel in that order. A test normally calls enable() first, acts on
 * controls found by name, and compares host->events. The panel is given the options object, so the
 * host is torn down before the options.
 */
#pragma once
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "platform/HelpService.h"
#include "platform/SystemBeep.h"
#include "platform/Twips.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

// The main window as the panel sees it: a window that carries the panel and records every event, with
// what the panel's settings read while a SettingChange is handled.
class RecordingHost : public QWidget
{
public:
    RecordingHost()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new ctlBatchSettings(this);
        layout->addWidget(panel);
        using P = ctlBatchSettings;
        // The helper is copied into each slot and captures this; the host is also the connections'
        // context object, so they end with it.
        auto log = [this](const QString &s) { events << s; };
        connect(panel, &P::Peek, this, [log](qint32 id, bool on) {
            log(QStringLiteral("Peek %1 %2").arg(id).arg(on ? "true" : "false"));
        });
        connect(panel, &P::ThumbNailPreview, this, [log] { log(QStringLiteral("ThumbNailPreview")); });
        connect(panel, &P::ThumbNailDefaults, this, [log] { log(QStringLiteral("ThumbNailDefaults")); });
        // The ID is logged before the hook runs, so the event shows what the panel sent even if
        // the hook changes id through the reference.
        connect(panel, &P::SettingChange, this, [this, log](abiImageSettings &s, qint32 &id) {
            log(QStringLiteral("SettingChange %1").arg(id));
            // Keeps the address, not a copy: reading through it later gives the object's present
            // values. That is why brightness is also noted at once.
            reported << &s;
            brightnessAtReport << s.BrightnessLevel();
            if (onSettingChange)
                onSettingChange(s, id);
        });
        connect(panel, &P::HideChanged, this,
                [log](bool b) { log(QStringLiteral("HideChanged %1").arg(b ? "true" : "false")); });
        // Counted instead of logged, so layout activity does not disturb exact comparisons of
        // events. qNonConstOverload selects the signal over the const getter of the same name.
        connect(panel, qNonConstOverload<>(&P::Resize), this, [this] { ++resizes; });
        // Logs execute as it arrived, then answers through the reference with executeChanges. The
        // answer reaches the panel because a direct connection runs before the emit returns.
        connect(panel, &P::SettingValuesChangedMsg, this, [this, log](const QString &caption, bool &execute) {
            log(QStringLiteral("SettingValuesChangedMsg %1 %2").arg(caption, execute ? "true" : "false"));
            execute = executeChanges;
        });
        connect(panel, &P::ResetDefaults, this, [log](qint32 &t) { log(QStringLiteral("ResetDefaults %1").arg(t)); });
        connect(panel, &P::EditCompFactors, this, [log] { log(QStringLiteral("EditCompFactors")); });
        connect(panel, &P::WhatsThisMode, this, [this, log] {
            log(QStringLiteral("WhatsThisMode"));
            if (onWhatsThis)
                onWhatsThis();
        });
        connect(panel, &P::UndoUnsavedChanges, this, [log] { log(QStringLiteral("UndoUnsavedChanges")); });
        connect(panel, &P::UndoEnabled, this,
                [log](bool &b) { log(QStringLiteral("UndoEnabled %1").arg(b ? "true" : "false")); });
    }

    // Owned by the host through Qt's parent relation; tests must not delete it.
    ctlBatchSettings *panel = nullptr;
    QStringList events;
    QList<abiImageSettings *> reported;
    QList<qint16> brightnessAtReport;
    int resizes = 0;
    bool executeChanges = true;
    // Both hooks may stay empty; the slots test them before calling.
    std::function<void(abiImageSettings &, qint32 &)> onSettingChange;
    std::function<void()> onWhatsThis;
};

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Expected texts such as 2.50 need a decimal point whatever the machine's locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // At 96 dpi a pixel is 15 twips and 240 pixels are 2.5 inches; the numbers in the tests
        // rest on this.
        Twips::setDpiOverride(96);
        SystemBeep::setHandler([this] { ++beeps; });
        HelpService::setHandler([this](const HelpService::Request &r) {
            help << r;
            return true;
        });
        boxes.answerDefaultsSilently(true);
        makePanel();
    }

    // The host goes before the options its panel was given. The handlers capture this, so they are
    // cleared before the fixture dies.
    void TearDown() override
    {
        host.reset();
        options.reset();
        HelpService::setHandler({});
        SystemBeep::setHandler({});
        Twips::setDpiOverride(0);
    }

    // Can be called again for a fresh panel: the old host is destroyed before its options are
    // replaced.
    void makePanel()
    {
        host.reset();
        options = std::make_unique<clsOptions>();
        host = std::make_unique<RecordingHost>();
        host->resize(Twips::toPixelsX(ctlBatchSettings::DesignWidth), Twips::toPixelsY(ctlBatchSettings::DesignHeight));
        panel = host->panel;
        panel->setclsOptions(*options);
        host->show();
        host->activateWindow();
        // Focus and key tests need an active window. A failed ASSERT returns from makePanel only,
        // leaving the events uncleared.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // Drops what construction and loading raised, so a test starts from an empty list.
        host->events.clear();
    }

    // An open batch, without the events of getting there.
    void enable()
    {
        panel->setSettingsEnabled(true);
        host->events.clear();
    }

    // A missing name is recorded as a failure but still returns null, so a caller that
    // dereferences the result crashes after the message.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = panel->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Left of the middle, where a check box or an option has its indicator.
    static void clickIndicator(QWidget *w, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(w, b, {}, QPoint(6, w->height() / 2));
    }

    static void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton b)
    {
        // Follows Qt's convention: a move names no button but lists the held one, while a release
        // names the button and lists none as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : b,
                      held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Types text into the box with the focus on it, then moves the focus on to target by a click.
    void typeAndLeave(QLineEdit *box, const QString &text, QWidget *target)
    {
        // Selecting everything makes the typed text replace the old number. The final click takes
        // the focus away, which is when the box's entry is handled.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    }

    // Changes the preference alone; the boxes keep their old text until UomChange is called.
    void setUnit(qint32 unit) { options->Preferences()->setUOM(unit); }

    MessageBoxAnswers boxes;
    std::unique_ptr<clsOptions> options;
    std::unique_ptr<RecordingHost> host;
    ctlBatchSettings *panel = nullptr;
    int beeps = 0;
    QList<HelpService::Request> help;
};
