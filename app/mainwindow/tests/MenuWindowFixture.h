#pragma once
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/SettingsPanelLink.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/ScriptedEditor.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "app/model/abiImage.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "platform/Twips.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"

// A loaded window over the scripted engine and a recording panel of the real one's width; openBatch
// gives it a batch of three images standing on the first.
class MenuWindow : public ScriptedWindow<ScriptedEditor>
{
protected:
    MenuWindow()
        : ScriptedWindow(3900)
    {
    }

    void openBatch()
    {
        auto batch = std::make_unique<clsBatch>();
        for (int i = 1; i <= 3; ++i)
            batch->Images().Add(QStringLiteral("img%1.jpg").arg(i));
        form->setClsBatch(std::move(batch));
        form->EnableBatchUI(&form->clsBatch()->Images());
        form->NavigateTo(0, 0);
        editor->ops.clear();
        log->clear();
    }
    QAction *item(const QString &name) const
    {
        QAction *a = form->Item(name);
        EXPECT_NE(a, nullptr) << qPrintable(name);
        return a;
    }
    // The menu as the user opens it: its aboutToShow runs, then it is closed again.
    void open(const QString &menu)
    {
        QMenu *m = form->Menu(menu);
        ASSERT_NE(m, nullptr);
        m->popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        m->hide();
    }
    // The names of the array's checked elements.
    QStringList checked(const QString &array, int count) const
    {
        QStringList on;
        for (int i = 0; i < count; ++i)
            if (QAction *a = form->Item(array + u'_' + QString::number(i)); a && a->isChecked())
                on << a->objectName();
        return on;
    }
    // Runs script once the next modal window is up; a window the script left open is rejected.
    static void inNextModal(std::function<void(QWidget *)> script)
    {
        ModalScript::whenModal(std::move(script), ModalScript::Then::RejectIfLeftOpen);
    }
};
