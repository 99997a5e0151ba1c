// The window of the engine's demo programs: a grey view area with the real view, a status line, the
// three hidden working controls and a main window stand-in that centres the view in the area.
#pragma once
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "app/engine/tests/TestImage.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"

struct DemoHost : FakeHost
{
    QWidget *area = nullptr;
    SelectionCtl *view = nullptr;
    void CenterImage() override
    {
        const float w = view->CtlWidth(), h = view->CtlHeight();
        const float aw = float(area->width() * Twips::perPixelX()), ah = float(area->height() * Twips::perPixelY());
        view->Reposition(std::max(0.f, (aw - w) / 2), std::max(0.f, (ah - h) / 2));
    }
};

struct DemoWindow
{
    QWidget window;
    QLabel *status = new QLabel(&window);
    QWidget *area = new QWidget(&window);
    ImagingCtl display{&window}, thumb{&window}, cache{&window};
    DynaPic *pic = new DynaPic(area);
    SelectionCtl *view = new SelectionCtl(area);
    DemoHost host;

    explicit DemoWindow(const QString &title)
    {
        window.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&window);
        area->setMinimumSize(900, 640);
        area->setStyleSheet(QStringLiteral("background: #404040"));
        layout->addWidget(area);
        layout->addWidget(status);
        for (ImagingCtl *c : {&display, &thumb, &cache})
            c->hide();
        view->setChildControl(pic);
        view->setCtlVisible(true);
        host.area = area;
        host.view = view;
    }
};
