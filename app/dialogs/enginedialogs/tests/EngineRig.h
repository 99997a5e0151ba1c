// The real engine over the program's options, with its working controls, the view and a broadcaster,
// working on one image of an open batch whose input is a small generated JPEG. Make it after the
// application object (a fixture's SetUp) and drop it before.
#pragma once
#include <QWidget>

#include <memory>
#include <vector>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/TestImage.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImage.h"
#include "filedialogs/tests/DialogDriver.h"
#include "platform/imaging/ImagingCtl.h"

class DynaPic;
class SelectionCtl;

struct EngineRig
{
    QWidget window;
    ImagingCtl display{&window}, thumb{&window}, cache{&window};
    DynaPic *pic = nullptr;       // the view's picture, owned by the window
    SelectionCtl *view = nullptr; // the main view, owned by the window
    clsPictureInfo info;
    clsImageEditor engine;
    FakeHost host;
    DialogDriver::TempTree tree;
    clsImage image;
    QString input;
    // What the engine and its broadcaster raised, in order.
    std::vector<QString> events;

    EngineRig();

    static clsBatch &batch() { return *MainWindow()->clsBatch(); }
    abiImageSettings &settings() { return *image.ImageSettings(); }

private:
    // A run of one broadcast counts once: how often a dialog recompresses is its own business.
    void note(const QString &e);
};
