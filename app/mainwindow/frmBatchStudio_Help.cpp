#include "app/mainwindow/frmBatchStudio.h"

#include <map>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>

#include "app/core/frmAbout.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/EventHook.h"
#include "miscctls/App.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/MessageBoxService.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// The topics in the order they are assigned: the window and its controls, then the menus. An array
// name numbers every element, separators included; a name with "(i)" numbers that element alone. The
// toolbar buttons carry theirs in "Tag" from the toolbar's own table.
struct Topic
{
    const char *name;
    qint32 id;
};
constexpr Topic kTopics[] = {
    {"frmBatchStudio", 1000}, {"picDocument", 1000}, {"VScroll1", 1000}, {"HScroll1", 1000},
    {"SelectionCtl1", 1000}, {"SelectionRect1", 1000}, {"picViewPort", 1000}, {"ctlBatchSettings", 1003},
    {"Toolbar1", 4000},
    {"mnuFile", 2000}, {"mnuFileOpenBatch", 2001}, {"mnuFileCloseBatch", 2002}, {"mnuFileBatchExecute", 2003},
    {"mnuFileBatchExecuteOpt", 2004}, {"mnuFileBackupBatch", 2005}, {"mnuFileBatchBackupBackup", 2006},
    {"mnuFileBatchBackupRestore", 2007}, {"mnuFileRename", 2008}, {"mnuFileSaveImage", 2009},
    {"mnuFileSaveImageAs", 20100}, {"mnuFileSaveThumbNail", 2011}, {"mnuFileSaveThumbNailAs", 2012},
    {"mnuFileRestoreOriginal", 2013}, {"mnuFilePrint", 2014}, {"mnuFilePrintSetup", 2015},
    {"mnuEdit", 2100}, {"mnuEditCopy", 2101}, {"mnuEditCrop", 2102}, {"mnuEditSelectAll", 2103},
    {"mnuEditDeselect", 2104}, {"mnuEditNavigate", 2105}, {"mnuEditNavigateTo", 2106}, {"mnuEditFind", 2107},
    {"mnuEditFindErrorOpt", 2108}, {"mnuEditFindUnsavedOpt", 2109}, {"mnuEditUndoUnsaved", 2110},
    {"mnuError", 2180}, {"mnuErrorOpt(0)", 2181}, {"mnuErrorOpt(2)", 2182}, {"mnuErrorOpt(3)", 2183},
    {"mnuErrorOpt(4)", 2184}, {"mnuErrorOpt(6)", 2185},
    {"mnuView", 2200}, {"mnuViewToolBar", 2201}, {"mnuViewStatusBar", 2202}, {"mnuViewBatchSettings", 2203},
    {"mnuViewBatchFileList", 2204}, {"mnuViewZoom", 2205}, {"mnuViewZoomActualSize", 2206},
    {"mnuViewZoomToFitOpt(1)", 2207}, {"mnuViewZoomToFitOpt(2)", 2208}, {"mnuViewZoomOpt", 2209},
    {"mnuViewZoomLock", 2210}, {"mnuViewBatchLog", 2211}, {"mnuViewBatchInformation", 2212},
    {"mnuViewEditCompFactors", 2213}, {"mnuViewOutputSettings", 2214}, {"mnuViewPreferences", 2215},
    {"mnuViewRefresh", 2216},
    {"mnuImage", 2300}, {"mnuImageInformation", 2301}, {"mnuImageCrop", 2302}, {"mnuImageCropSelection", 2303},
    {"mnuImageCropType", 2304}, {"mnuImageResize", 2305}, {"mnuImageResizeOpt", 2306},
    {"mnuImageThumbNail", 2307}, {"mnuImageThumbNailPreview", 2308}, {"mnuImageThumbNailOpt", 2309},
    {"mnuImageCompress", 2310}, {"mnuImageCompSideBySide", 2311}, {"mnuImageCompOpt", 2312},
    {"mnuImageCompSubSample", 2313}, {"mnuImageCompSubSampleOpt", 2314}, {"mnuImageProgressive", 2315},
    {"mnuImageRotate", 2333}, {"mnuImageRotateMirror", 2316}, {"mnuImageRotateFree", 2317},
    {"mnuImageRotateOpt", 2318}, {"mnuImageMirror", 2319}, {"mnuImageBrightnessContrastColor", 2320},
    {"mnuImageResetDefaults", 2334},
    {"mnuHelp", 2321}, {"mnuHelpHelp", 2322}, {"mnuHelpOnHelp", 2323}, {"mnuHelpAbout", 2327},
    {"mnuViewPortScrollAction", 2328}, {"mnuViewPortScrollActionOpt", 2329}, {"mnuResizeActionOpt", 2331},
    {"mnuResizeDeselect", 2332},
};

} // namespace

void frmBatchStudio::AssignHelpContextIds()
{
    const auto topic = [](QObject *o, qint32 id) {
        ignoreErrors([&] { o->setProperty("HelpContextID", id); });
    };
    QHash<QString, QObject *> controls;
    for (QObject *o : std::initializer_list<QObject *>{this, picDocument, VScroll1, HScroll1, m_SelectionCtl1,
                                                        SelectionRect1, picViewPort, Toolbar1})
        if (o)
            controls.insert(o->objectName(), o);
    controls.insert(u"ctlBatchSettings"_s, m_ctlBatchSettings);

    for (const Topic &t : kTopics) {
        QString name = QString::fromLatin1(t.name);
        if (QObject *control = controls.value(name)) {
            topic(control, t.id);
            continue;
        }
        if (name.endsWith(u')')) { // one element
            name.replace(u'(', u'_').chop(1);
            if (QAction *a = Item(name))
                topic(a, t.id);
            continue;
        }
        if (QAction *a = Item(name)) {
            topic(a, t.id);
            continue;
        }
        std::map<int, QAction *> elements; // the array, element by element
        const QString prefix = name + u'_';
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            bool number = false;
            const int i = it.key().startsWith(prefix) ? it.key().mid(prefix.size()).toInt(&number) : -1;
            if (number)
                elements.emplace(i, it.value());
        }
        for (const auto &[i, a] : elements)
            topic(a, t.id);
    }
}

void frmBatchStudio::wireHelp()
{
    // F1 on a highlighted item opens that item's topic.
    auto *hook = new EventHook(
        [this](QObject *watched, QEvent *e) {
            auto *menu = qobject_cast<QMenu *>(watched);
            return menu && menuHelpKey(menu, e);
        },
        this);
    for (QMenu *menu : std::as_const(m_menus))
        menu->installEventFilter(hook);

    connect(Menu(u"mnuHelp"_s), &QMenu::aboutToShow, this, [this] {
        if (mclsImageEditor)
            ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    });
    connect(Item(u"mnuHelpHelp"_s), &QAction::triggered, this, [this] { mnuHelpHelp_Click(); });
    const std::pair<const char *, qint32> topics[] = {{"mnuHelpOnHelp", 2323}, {"mnuHelpGettingStarted", 1008},
                                                      {"mnuHelpKeyboard", 1007}, {"mnuHelpFAQ", 1009},
                                                      {"mnuHelpSupport", 1102}};
    for (const auto &[item, id] : topics)
        connect(Item(QString::fromLatin1(item)), &QAction::triggered, this,
                [this, id = id] { ignoreErrors([&] { showHelpTopic(id); }); });
    connect(Item(u"mnuHelpAbout"_s), &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

bool frmBatchStudio::menuHelpKey(QMenu *menu, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_F1)
        return false;
    ignoreErrors([&] {
        // An item without a topic of its own takes its menu's, and that the window's.
        qint32 id = 0;
        for (const QObject *o : {static_cast<const QObject *>(menu->activeAction()),
                                 static_cast<const QObject *>(menu->menuAction()), static_cast<const QObject *>(this)})
            if (o && id == 0)
                id = o->property("HelpContextID").toInt();
        clsFileTool::ShowHelpForId(quintptr(effectiveWinId()), ZxMiscCtlsV3::App::HelpFile(), id);
    });
    return true;
}

void frmBatchStudio::showHelpTopic(qint32 topic)
{
    clsFileTool::ShowHelpForId(quintptr(effectiveWinId()), modSubMain::HelpFilePath(), topic);
}

void frmBatchStudio::ShowHelpContents()
{
    showHelpTopic(1000);
}

void frmBatchStudio::ShowContextHelp()
{
    QWidget *w = focusWidget();
    if (!w) {
        ShowHelpContents();
        return;
    }
    while (w != this && w->parentWidget() && w->property("HelpContextID").toInt() == 0)
        w = w->parentWidget();
    showHelpTopic(w->property("HelpContextID").toInt());
}

void frmBatchStudio::mnuHelpHelp_Click()
{
    ignoreErrors([&] {
        if (ZxMiscCtlsV3::App::HelpFile().isEmpty())
            MessageBoxService::msgBox(u"No Help file available."_s, MsgBox::vbCritical | MsgBox::vbOKOnly, u"Help"_s);
        else
            ShowHelpContents();
    });
}

void frmBatchStudio::mnuHelpAbout_Click()
{
    try {
        frmAbout about(this);
        about.exec();
        ResetMousePointer();
    } catch (const ZxError &e) {
        ResetMousePointer();
        MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(e.number()) + u')', MsgBox::vbOKOnly);
    } catch (const std::exception &e) {
        ResetMousePointer();
        MessageBoxService::msgBox(QString::fromLocal8Bit(e.what()) + u" (51)"_s, MsgBox::vbOKOnly);
    }
}

void frmBatchStudio::ResetMousePointer()
{
    unsetCursor();
}
