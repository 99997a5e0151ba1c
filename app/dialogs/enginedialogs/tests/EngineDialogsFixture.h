// The engine with the program's dialogs installed, over the application object with its message boxes
// taken by the test (DialogFixture), and helpers for the dialog that is open.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <memory>

#include "app/dialogs/enginedialogs/EngineDialogs.h"
#include "app/dialogs/enginedialogs/tests/EngineRig.h"
#include "app/dialogs/tests/DialogFixture.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

// The open modal dialog as the user meets it.
namespace ModalDialog {

// Its named child.
using ModalScript::find;
inline void click(const QString &name)
{
    UserInput::click(find<QAbstractButton>(name));
}
// PELMORA_KEEP_SHOTS names a folder that receives a picture of the dialog, to look at.
inline void keepForLooking(const QString &name)
{
    const QString keep = qEnvironmentVariable("PELMORA_KEEP_SHOTS");
    if (!keep.isEmpty())
        QApplication::activeModalWidget()->grab().save(keep + QLatin1Char('/') + name);
}

} // namespace ModalDialog

class EngineDialogsFixture : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        rig = std::make_unique<EngineRig>();
        installEngineDialogs(rig->engine, mainForm());
    }
    void TearDown() override
    {
        rig.reset();
        DialogFixture::TearDown();
    }
    abiImageSettings &s() { return rig->settings(); }
    clsImageEditor &engine() { return rig->engine; }

    std::unique_ptr<EngineRig> rig;
};
