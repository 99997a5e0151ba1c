#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <map>

#include "app/mainwindow/frmBatchStudio.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/StepRunner.h"

using namespace Qt::StringLiterals;

namespace {

// The menus' topics in the order they are assigned. An array name numbers every element, separators
// included; a name with "(i)" numbers that element alone.
struct MenuTopic
{
    const char *name;
    qint32 id;
};
constexpr MenuTopic kMenuTopics[] = {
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
    for (QObject *o : std::initializer_list<QObject *>{this, picDocument, VScroll1, HScroll1, m_SelectionCtl1,
                                                        SelectionRect1, picViewPort})
        if (o)
            topic(o, 1000);
    ignoreErrors([&] { topic(m_ctlBatchSettings->widget(), 1003); });
    if (Toolbar1)
        topic(Toolbar1, 4000);

    for (const MenuTopic &t : kMenuTopics) {
        QString name = QString::fromLatin1(t.name);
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
