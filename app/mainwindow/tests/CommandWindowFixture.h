#pragma once
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "app/mainwindow/tests/BatchWindowFixture.h"
#include "app/mainwindow/tests/ScriptedEditor.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/HelpService.h"
#include "platform/Twips.h"
#include "testsupport/UserInput.h"

// A loaded window at 96 dpi with a scripted engine and the fake shell, its help requests caught.
class CommandWindow : public BatchWindowFixture
{
protected:
    void SetUp() override
    {
        Twips::setDpiOverride(96);
        frmBatchStudio::setEngineFactory([this] {
            auto e = std::make_unique<ScriptedEditor>(log);
            editor = e.get();
            return e;
        });
        BatchWindowFixture::SetUp();
        form->Load();
        previousHelp = HelpService::setHandler([](const HelpService::Request &) { return true; });
        HelpService::clearLastRequest();
    }
    void TearDown() override
    {
        HelpService::setHandler(previousHelp);
        BatchWindowFixture::TearDown();
        frmBatchStudio::setEngineFactory({});
        Twips::setDpiOverride(0);
    }

public:
    // Three images "a.jpg" to "c.jpg", the first one current; auto or manual save mode.
    clsBatch &openThree(bool manual = false)
    {
        clsBatch &batch = openBatch({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        batch.BatchOutputSettings().setOutFolderSaveMode(manual ? ManualSave_ops : AutoSave_ops);
        form->EnableBatchUI(&batch.Images());
        form->NavigateTo(0, 0);
        return batch;
    }
    abiImage *image(int n) const { return form->clsBatch()->Images().Item(qint16(n)); }
    void showActive()
    {
        form->resize(1000, 700);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QApplication::processEvents();
    }
    // A picture larger than the viewport in the view, so that both bars have a range.
    void showLargePicture()
    {
        SelectionCtl *frame = form->SelectionCtl1();
        frame->setCtlVisible(true);
        frame->setPicture(QImage(3000, 2000, QImage::Format_RGB32));
        form->CenterImage();
    }
    template <typename W = QWidget> W *child(const char *name) const
    {
        return form->findChild<W *>(QString::fromLatin1(name));
    }
    QToolBar *toolbar() const { return child<QToolBar>("Toolbar1"); }
    QWidget *buttonWidget(const char *key) const
    {
        return toolbar()->widgetForAction(form->Button(QString::fromLatin1(key)));
    }
    void click(const char *key) const { UserInput::click(buttonWidget(key)); }
    // Runs f on the next pass of the event loop, inside whatever loop runs then (a menu's, a dialog's).
    static void soon(std::function<void()> f) { QTimer::singleShot(0, qApp, std::move(f)); }
    // Runs f once the pop-up shows (menus may let pending events run before they open).
    static void whenShown(QMenu *menu, std::function<void()> f)
    {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, menu, f = std::move(f)] {
            if (!menu->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            f();
        });
        poll->start(5);
    }
    // How often the item ran since the call.
    std::function<int()> countTriggers(const char *item) const
    {
        auto n = std::make_shared<int>(0);
        // The count stands in for the item's command, which would open its dialogs here.
        QAction *action = form->Item(QString::fromLatin1(item));
        QObject::disconnect(action, &QAction::triggered, form, nullptr);
        QObject::connect(action, &QAction::triggered, [n] { ++*n; });
        return [n] { return *n; };
    }
    static std::optional<HelpService::Request> help() { return HelpService::lastRequest(); }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    ScriptedEditor *editor = nullptr;
    HelpService::Handler previousHelp;
};
