#include "app/mainwindow/frmBatchStudio.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/modSubMain.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;

frmBatchStudio::frmBatchStudio(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmBatchStudio"_s);
}

frmBatchStudio::~frmBatchStudio() = default;

void frmBatchStudio::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

bool frmBatchStudio::IsLoaded() const
{
    return m_loaded;
}

void frmBatchStudio::Form_Load()
{
    ignoreErrors([&] {
        setWindowTitle(u"Pelmora"_s);
        // The design size; placing clamps it to the work area.
        resize(Twips::toPixelsX(12000), Twips::toPixelsY(9000));
    });
    ignoreErrors([&] { modSubMain::PlaceForm(this, 0, true, 0); });
    ignoreErrors([&] { modSubMain::InitZoomLevels(); });
}

void frmBatchStudio::Form_Activate()
{
    if (!FirstActivation)
        return;
    FirstActivation = false;
    QCoreApplication::processEvents();
}

bool frmBatchStudio::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        ignoreErrors([&] { Form_Activate(); });
    return QMainWindow::event(e);
}

bool frmBatchStudio::UIEnabled() const
{
    return m_UIEnabled;
}

void frmBatchStudio::setUIEnabled(bool v)
{
    m_UIEnabled = v;
    if (!v)
        ignoreErrors([] { QCoreApplication::processEvents(); });
}

clsBatch *frmBatchStudio::clsBatch() const
{
    return m_clsBatch.get();
}

void frmBatchStudio::setClsBatch(std::unique_ptr<class clsBatch> batch)
{
    m_clsBatch = std::move(batch);
}

void frmBatchStudio::RefreshBatchList(bool bSelectCurrImage)
{
    Q_UNUSED(bSelectCurrImage)
    ignoreErrors([&] { unsetCursor(); });
}
