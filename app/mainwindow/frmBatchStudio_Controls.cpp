/*
 * Builds the main window's menus, toolbar, status bar and viewport from constant tables and code,
 * and connects their signals to the window's handlers. createControls runs the steps in order;
 * each created action, menu, button and panel is filed in a map under its name, and the lookups at
 * the end read those maps. Table rows are positional: a menu row hangs under the nearest shallower
 * menu before it. Mouse events in the client area are converted to twips and sent on to the form's
 * handlers.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QIcon>
#include <QTimer>
#include <QToolBar>

#include "app/engine/LogicalPicture.h"
#include "app/mainwindow/StatusPanel.h"
#include "miscctls/MsgLabelEx.h"
#include "miscctls/ToggleButton.h"
#include "picctls/DynaPic.h"
#include "picctls/RubberBandOverlay.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/MouseCodes.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"

using namespace Qt::StringLiterals;

namespace {

// Bits that are combined in MenuRow::flags, so each value must stay a separate power of two. For
// example, Checkable | Checked is 3.
enum ItemFlags : quint8 {
    Checkable = 1,
    Checked = 2,
    Hidden = 4,
};

// One row of a menu: level 0 is a menu of the bar (or a pop-up menu), 1 its item, 2 an item of a
// sub-menu, 3 one level deeper. An item followed by a deeper row is a sub-menu. "-" is a separator.
// A name "base(i)" is element i of a control array.
struct MenuRow {
    // From 0 to 3. A deeper row must come after the row that opens its menu, because createMenus
    // looks its parent up by level while reading downwards.
    qint8 level;
    // Must be unique over both menu tables, since it becomes the key under which the action is
    // stored.
    const char *name;
    const char *caption;
    const char *shortcut;
    quint8 flags;
};

// Being constexpr, C | Checked is a constant 3 that fits the quint8 field; a run-time int there
// would be a narrowing error in the braces.
constexpr quint8 C = Checkable;

// The order of rows is the order on screen and also defines the nesting. mnuFileBatchExecute has
// no mark of its own as a sub-menu: it becomes one because the next row has level 2 and it has
// level 1. Moving a row can therefore change its parent or turn a sub-menu into a plain item. In
// captions a single ampersand marks the access key and "&&" shows one ampersand.
const MenuRow menuRows[] = {
    {0, "mnuFile", "&File", "", 0},
    {1, "mnuFileOpenBatch", "&Open Batch...", "Ctrl+O", 0},
    {1, "mnuFileCloseBatch", "&Close Batch", "", 0},
    {1, "sepFile0", "-", "", 0},
    {1, "mnuFileBatchExecute", "Batch &Execute", "", 0},
    {2, "mnuFileBatchExecuteOpt(0)", "&Execute or Finish Executing", "Ctrl+E", 0},
    {2, "mnuFileBatchExecuteOpt(1)", "-", "", 0},
    {2, "mnuFileBatchExecuteOpt(2)", "Re-execute &Previous Images", "", 0},
    {2, "mnuFileBatchExecuteOpt(3)", "Re-execute &All Images", "", 0},
    {2, "mnuFileBatchExecuteOpt(4)", "-", "", 0},
    {2, "mnuFileBatchExecuteOpt(5)", "Reset All Images to &Defaults", "", 0},
    {2, "mnuFileBatchExecuteOpt(6)", "-", "", 0},
    {2, "mnuFileBatchExecuteOpt(7)", "Display Log...", "Ctrl+L", 0},
    {1, "mnuFileBackupBatch", "Batch &Backup", "", 0},
    {2, "mnuFileBatchBackupBackup", "&Backup", "", 0},
    {2, "sepFileBatchBackup1", "-", "", 0},
    {2, "mnuFileBatchBackupRestore", "&Restore", "", 0},
    {1, "sepFile1", "-", "", 0},
    {1, "mnuFileRename", "Re&name Output...", "Ctrl+N", 0},
    {1, "sepFile1_1", "-", "", 0},
    {1, "mnuFileSaveImage", "&Save Image", "Ctrl+S", 0},
    {1, "mnuFileSaveImageAs", "Save &Image As...", "", 0},
    {1, "sepFile2", "-", "", 0},
    {1, "mnuFileSaveThumbNail", "Save &Thumbnail", "", Hidden},
    {1, "mnuFileSaveThumbNailAs", "Save Thumbnail &As", "", Hidden},
    {1, "sepFile3", "-", "", Hidden},
    {1, "mnuFileRestoreOriginal", "&Restore Original", "Ctrl+R", 0},
    {1, "sepFile4", "-", "", 0},
    {1, "mnuFilePrint", "&Print...", "Ctrl+P", 0},
    {1, "mnuFilePrintSetup", "Page &Setup...", "", 0},
    {1, "sepFile5", "-", "", 0},
    {1, "mnuFileExit", "E&xit", "Ctrl+Q", 0},

    {0, "mnuEdit", "&Edit", "", 0},
    {1, "mnuEditUndoUnsaved", "&Undo", "", 0},
    {1, "sepEdit0", "-", "", 0},
    {1, "mnuEditCopy", "&Copy To Clipboard", "Ctrl+C", 0},
    {1, "mnuEditCrop", "C&rop Selection", "", 0},
    {1, "sepEdit1", "-", "", 0},
    {1, "mnuEditSelectAll", "Select &All", "", 0},
    {1, "mnuEditDeselect", "&Deselect", "", 0},
    {1, "sepEdit2", "-", "", 0},
    {1, "mnuEditNavigate", "&Navigate", "", 0},
    {2, "mnuEditNavigateTo(0)", "&First", "", 0},
    {2, "mnuEditNavigateTo(1)", "&Previous", "", 0},
    {2, "mnuEditNavigateTo(2)", "&Next", "", 0},
    {2, "mnuEditNavigateTo(3)", "&Last", "", 0},
    {1, "sepEdit3", "-", "", 0},
    {1, "mnuEditFind", "&Find", "", 0},
    {2, "mnuEditFindErrorOpt(0)", "&Find First Error", "Ctrl+F3", 0},
    {2, "mnuEditFindErrorOpt(1)", "Find &Next Error", "F3", 0},
    {2, "sepEdit4", "-", "", 0},
    {2, "mnuEditFindUnsavedOpt(0)", "Find First &Unsaved", "Ctrl+F4", 0},
    {2, "mnuEditFindUnsavedOpt(1)", "Find Ne&xt Unsaved", "F4", 0},

    {0, "mnuView", "&View", "", 0},
    {1, "mnuViewToolBar", "&ToolBar", "", C | Checked},
    {1, "mnuViewStatusBar", "&StatusBar", "", C | Checked},
    {1, "mnuViewBatchSettings", "&Image Settings", "", C | Checked},
    {1, "mnuViewBatchFileList", "Batch &List", "", C},
    {1, "sepView1", "-", "", 0},
    {1, "mnuViewZoom", "&Zoom", "", 0},
    {2, "mnuViewZoomActualSize", "&Actual Size", "", C},
    {2, "mnuViewZoomToFitOpt(1)", "&Zoom to Fit", "", C},
    {2, "mnuViewZoomToFitOpt(2)", "&Shrink to Fit", "", C},
    {2, "sepViewZoom1", "-", "", 0},
    {2, "mnuViewZoomOpt(3)", "  &10%", "", C},
    {2, "mnuViewZoomOpt(4)", "  &20%", "", C},
    {2, "mnuViewZoomOpt(5)", "  &30%", "", C},
    {2, "mnuViewZoomOpt(6)", "  &40%", "", C},
    {2, "mnuViewZoomOpt(7)", "  &50%", "", C},
    {2, "mnuViewZoomOpt(8)", "  &60%", "", C},
    {2, "mnuViewZoomOpt(9)", "  &70%", "", C},
    {2, "mnuViewZoomOpt(10)", "  &80%", "", C},
    {2, "mnuViewZoomOpt(11)", "  &90%", "", C},
    {2, "mnuViewZoomOpt(12)", "1&00%", "", C},
    {2, "mnuViewZoomOpt(13)", "200%", "", C},
    {2, "mnuViewZoomOpt(14)", "300%", "", C},
    {2, "sepViewZoom2", "-", "", 0},
    {2, "mnuViewZoomLock", "&Lock", "", C},
    {1, "sepView3", "-", "", 0},
    {1, "mnuViewBatchInformation", "Batch &Results...", "Ctrl+B", 0},
    {1, "mnuViewBatchLog", "Batch &Log...", "", Hidden},
    {1, "sepView5", "-", "", 0},
    {1, "mnuViewEditCompFactors", "&Compression Table...", "", 0},
    {1, "mnuViewOutputSettings", "Batch &Output Options...", "", 0},
    {1, "mnuViewPreferences", "&Preferences...", "", 0},
    {1, "sepView4", "-", "", 0},
    {1, "mnuViewRefresh", "Refresh", "", 0},

    {0, "mnuImage", "&Image", "", 0},
    {1, "mnuImageInformation", "&Image Information...", "Ctrl+I", 0},
    {1, "sepImage7", "-", "", 0},
    {1, "mnuImageRename", "Rena&me Output...", "", Hidden},
    {1, "sepImage8", "-", "", Hidden},
    {1, "mnuImageCrop", "&Crop", "", 0},
    {2, "mnuImageCropSelection", "&Crop Selection", "", 0},
    {2, "sepImageCrop1", "-", "", 0},
    {2, "mnuImageCropType(0)", "&Auto", "", C | Checked},
    {2, "mnuImageCropType(1)", "&Manual", "", C},
    {2, "mnuImageCropType(2)", "&No Crop", "", C},
    {1, "setImage1", "-", "", 0},
    {1, "mnuImageResize", "&Resize", "", 0},
    {2, "mnuImageResizeOpt(0)", "&Small", "", C},
    {2, "mnuImageResizeOpt(1)", "&Medium", "", C},
    {2, "mnuImageResizeOpt(2)", "&Large", "", C},
    {2, "mnuImageResizeOpt(3)", "&Manual", "", C},
    {2, "mnuImageResizeOpt(4)", "&No Resize", "", C},
    {1, "sepImage2", "-", "", 0},
    {1, "mnuImageThumbNail", "&ThumbNail", "", 0},
    {2, "mnuImageThumbNailPreview", "ThumbNail &Preview...", "Ctrl+T", 0},
    {2, "sepThumbNail1", "-", "", 0},
    {2, "mnuImageThumbNailOpt(0)", "&Small", "", C},
    {2, "mnuImageThumbNailOpt(1)", "&Medium", "", C | Checked},
    {2, "mnuImageThumbNailOpt(2)", "&Large", "", C},
    {2, "mnuImageThumbNailOpt(3)", "&No ThumbNail", "", C},
    {1, "sepImage3", "-", "", 0},
    {1, "mnuImageCompress", "&JPEG Compression", "", 0},
    {2, "mnuImageCompSideBySide", "&Side by Side...", "Ctrl+J", 0},
    {2, "sepCompr1", "-", "", 0},
    {2, "mnuImageCompOpt(0)", "&Low", "", C},
    {2, "mnuImageCompOpt(1)", "&Medium", "", C},
    {2, "mnuImageCompOpt(2)", "&High", "", C},
    {2, "mnuImageCompOpt(3)", "&Manual", "", C},
    {2, "mnuImageCompOpt(4)", "&No Compression", "", C},
    {2, "sepCompr2", "-", "", 0},
    {2, "mnuImageCompSubSample", "S&ub Sample", "", 0},
    {3, "mnuImageCompSubSampleOpt(0)", "Favor &Quality", "", C},
    {3, "mnuImageCompSubSampleOpt(1)", "&Balanced", "", C},
    {3, "mnuImageCompSubSampleOpt(2)", "Favor &Compression", "", C},
    {2, "sepCompr3", "-", "", 0},
    {2, "mnuImageProgressive", "&Progressive", "", C},
    {1, "sepImage4", "-", "", 0},
    {1, "mnuImageRotate", "&Rotate", "", 0},
    {2, "mnuImageRotateMirror", "&Mirror", "", C | Hidden},
    {2, "sepImageRotate1", "-", "", Hidden},
    {2, "mnuImageRotateFree", "&Free Rotate...", "Ctrl+F", 0},
    {2, "sepImageRotate2", "-", "", 0},
    {2, "mnuImageRotateOpt(0)", "&90 Degrees", "", C},
    {2, "mnuImageRotateOpt(1)", "&180 Degrees", "", C},
    {2, "mnuImageRotateOpt(2)", "&270 Degrees", "", C},
    {2, "mnuImageRotateOpt(3)", "&0 Degrees", "", C},
    {1, "mnuImageMirror", "&Mirror", "", C},
    {1, "sepImage5", "-", "", 0},
    {1, "mnuImageBrightnessContrastColor", "&Color, Contrast, and Brightness...", "", 0},
    {1, "sepImage6", "-", "", 0},
    {1, "mnuImageResetDefaults", "Reset Current Settings to Defaults", "", 0},

    {0, "mnuHelp", "&Help", "", 0},
    {1, "mnuHelpHelp", "&Help...", "", 0},
    {1, "mnuHelpOnHelp", "Help &on Help", "F2", 0},
    {1, "mnuHelpGettingStarted", "Help &Getting Started", "", 0},
    {1, "mnuHelpKeyboard", "&Keyboard && Mouse", "", 0},
    {1, "mnuHelpFAQ", "&Frequently Asked Questions", "", 0},
    {1, "sepHelp0", "-", "", 0},
    {1, "mnuHelpSupport", "&Support", "", 0},
    {1, "sepHelp1", "-", "", 0},
    {1, "mnuHelpAbout", "&About...", "", 0},
};

// The invisible menus that only pop up.
const MenuRow popupRows[] = {
    {0, "mnuError", "ErrorMenu", "", 0},
    {1, "mnuErrorOpt(0)", "Help", "", 0},
    {1, "mnuErrorOpt(1)", "-", "", 0},
    {1, "mnuErrorOpt(2)", "Undo", "", 0},
    {1, "mnuErrorOpt(3)", "Defaults", "", 0},
    {1, "mnuErrorOpt(4)", "Refresh", "", 0},
    {1, "mnuErrorOpt(5)", "-", "", 0},
    {1, "mnuErrorOpt(6)", "Restore Original Image", "", 0},

    {0, "mnuToolBar", "ToolBarMenu", "", 0},
    {1, "mnuToolBarHelp", "Help", "", 0},

    {0, "mnuViewPortScrollAction", "ViewPortScrollAction", "", 0},
    {1, "mnuViewPortScrollActionOpt(0)", "Reposition image while scrolling", "", C},
    {1, "mnuViewPortScrollActionOpt(1)", "Reposition image after scrolling (Faster)", "", C},

    {0, "mnuResize", "CroppingAndResizing", "", 0},
    {1, "mnuResizeDeselect", "&Hide Drag Handles", "", 0},
    {1, "sepResize1", "-", "", 0},
    {1, "mnuResizeActionOpt(0)", "Resize (or crop) while dragging handles", "", C},
    {1, "mnuResizeActionOpt(1)", "Resize (or crop) after dragging handles (Faster)", "", C | Checked},
};

// The toolbar's styles, numbered as the toolbar stores them in each button's "Style".
enum ButtonStyle : quint8 { Push = 0, Check = 1, Separator = 3, Placeholder = 4 };

// One toolbar position. Separators use the style alone; placeholders use the key, the help id and
// the width, and show no picture.
struct ButtonRow {
    const char *key;
    ButtonStyle style;
    const char *toolTip;
    const char *picture;  // an image of the toolbar's resource
    // Stored in the action's "Tag" property.
    qint32 helpId;
    // Width in twips, 1440 to the inch, read for placeholders alone. 1600 is about 1.1 inches.
    qint32 placeholderTwips;
};

// Buttons appear in this order. The picture need not match the key: SaveImage uses the picture
// SaveThumbNail.
const ButtonRow buttonRows[] = {
    {"Camera", Push, "Import Images (Cameras, Scanners)", "Camera", 4001, 0},
    {"OpenBatch", Push, "Open Batch", "Open", 4002, 0},
    {"SaveImage", Push, "Save Image", "SaveThumbNail", 4003, 0},
    {"Batch", Check, "Batch Menu", "Batch", 4004, 0},
    {"", Separator, "", "", 0, 0},
    {"Undo", Push, "Undo unsaved changes", "Undo", 4019, 0},
    {"", Separator, "", "", 0, 0},
    {"Find", Check, "Find", "Find", 4005, 0},
    {"", Separator, "", "", 0, 0},
    {"First", Push, "First", "First", 4006, 0},
    {"Previous", Push, "Previous", "Previous", 4007, 0},
    {"ImageNumber", Placeholder, "", "", 0, 1600},
    {"Next", Push, "Next", "Next", 4009, 0},
    {"Last", Push, "Last", "Last", 4010, 0},
    {"", Separator, "", "", 0, 0},
    {"ZoomFactor", Placeholder, "", "", 4011, 830},
    {"", Separator, "", "", 0, 0},
    {"Select", Check, "Selection Rectangle", "SelRect", 4012, 0},
    {"Crop", Check, "Crop Selection", "Crop", 4013, 0},
    {"Resize", Check, "Resize Image", "Resize", 4014, 0},
    {"", Separator, "", "", 0, 0},
    {"Compress", Check, "Side by Side Compression Dialog", "Compress", 4015, 0},
    {"CreateThumbNail", Check, "ThumbNail Preview Dialog", "ThumbNail", 4016, 0},
    {"Rotate", Check, "Free Rotation Dialog", "Rotate", 4017, 0},
    {"Brightness", Check, "Color, Contrast, and Brightness Dialog", "Brightness", 4018, 0},
};

// The key is what Panel() looks up, so renaming one here means changing the callers too, such as
// the "SaveMode" lookup in StartNewBatch.
struct PanelRow {
    const char *key;
    const char *toolTip;
};

const PanelRow panelRows[] = {
    {"SaveMode", "Batch Save Mode"},
    {"SaveStatus", "Save Status"},
    {"InFName", "Input File Name"},
    {"OldFileSize", "Original File Size"},
    {"NewFileSize", "New File Size"},
    {"Savings", "File Size Savings"},
    {"LoadTime", "Down Load Time"},
    {"ImageSize", "Image Dimensions"},
    {"UOM", "Unit of Measure"},
};

// "base(i)" becomes the object name "base_i" with the Index property i.
QString objectNameOf(const char *name, int *index)
{
    QString n = QString::fromLatin1(name);
    *index = -1;
    // For "mnuViewZoomOpt(12)" the bracket is at 14 and the size is 18, so two characters from
    // position 15 are read: the index is 12 and the name becomes "mnuViewZoomOpt_12". A name
    // without a bracket comes back unchanged, with index -1.
    const qsizetype open = n.indexOf(u'(');
    if (open < 0)
        return n;
    *index = n.mid(open + 1, n.size() - open - 2).toInt();
    return n.left(open) + u'_' + QString::number(*index);
}

// Hands back the same pointer with its own type, so that an object can be created, named and
// assigned in one expression.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Returns a reference to a single function shared by the whole process, so callers can both read
// it and replace it. It is empty until setSettingsPanelForTests fills it, and createViewport takes
// that as the sign to build the normal panel.
std::function<ctlBatchSettings *(QWidget *)> &settingsPanelMaker()
{
    static std::function<ctlBatchSettings *(QWidget *)> make;
    return make;
}

} // namespace

// The window's own client surface: the gap between the viewport and the panel, whose mouse events
// drive the splitter.
class ClientArea : public QWidget
{
public:
    explicit ClientArea(frmBatchStudio *form)
        : QWidget(form)
        , m_form(form)
    {
        setObjectName(u"frmBatchStudioClient"_s);
        // Without tracking, Qt sends move events just while a button is held, and Form_MouseMove
        // would not hear of the pointer passing over the gap.
        setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { forward(e, &frmBatchStudio::Form_MouseDown); }
    void mouseMoveEvent(QMouseEvent *e) override { forward(e, &frmBatchStudio::Form_MouseMove); }
    void mouseReleaseEvent(QMouseEvent *e) override { forward(e, &frmBatchStudio::Form_MouseUp); }
    // The event's sizes are not passed on.
    void resizeEvent(QResizeEvent *) override { ignoreErrors([&] { m_form->Form_Resize(); }); }

private:
    using Handler = void (frmBatchStudio::*)(qint16, qint16, float, float);
    // Turns a Qt mouse event into the arguments the form's handlers take: button and shift codes,
    // then the position in twips relative to this widget.
    void forward(QMouseEvent *e, Handler h)
    {
        // In a move event Qt's button() is NoButton, so the buttons being held are taken from
        // buttons(). Press and release need the one button that changed.
        const qint16 button = MouseCodes::button(e->type() == QEvent::MouseMove ? e->buttons() : e->button());
        const qint16 shift = MouseCodes::shift(e->modifiers());
        // The position is rounded to whole pixels before the conversion, so a fraction of a pixel
        // never reaches the handlers.
        const QPointF p = Twips::fromPixels(e->position().toPoint());
        // std::invoke, not (m_form->*h)(...): g++ 12's UndefinedBehaviorSanitizer misreads that call
        // inside a lambda as a member access through a misaligned object.
        ignoreErrors([&] { std::invoke(h, m_form, button, shift, float(p.x()), float(p.y())); });
    }
    // Not owned. The form is this widget's parent, so the widget is deleted along with it.
    frmBatchStudio *m_form;
};

// Files an action under the same name it carries as its object name. Adding a second action with a
// name already used would replace the first one in the map, and Item() would no longer find it.
QAction *frmBatchStudio::addItem(const QString &name, QAction *a)
{
    a->setObjectName(name);
    m_items.insert(name, a);
    return a;
}

void frmBatchStudio::createMenus()
{
    // Creates one table in a single pass from top to bottom. Each row becomes a top-level menu, a
    // sub-menu, a separator or a plain item, and all four end as an action in m_items, so callers
    // can treat them alike.
    auto build = [&](const MenuRow *rows, size_t count, bool inBar) {
        // parents[n] is the menu opened last at level n. A row of level n is added to parents[n -
        // 1], which is why a parent's row must come first.
        QMenu *parents[4] = {};
        for (size_t i = 0; i < count; ++i) {
            const MenuRow &r = rows[i];
            int index = -1;
            const QString name = objectNameOf(r.name, &index);
            const QString caption = QString::fromLatin1(r.caption);
            // The first test keeps the look-ahead inside the table, so the last row is never a
            // sub-menu. mnuImageCompSubSample at level 2 opens one because the row after it has
            // level 3.
            const bool opensSubMenu = i + 1 < count && rows[i + 1].level > r.level;
            QAction *a = nullptr;
            // Level 0 has to be handled first: the other branches read parents[r.level - 1], which
            // would lie before the array.
            if (r.level == 0) {
                QMenu *m = named(new QMenu(caption, this), name);
                // Menus left out of the bar are still stored in m_menus and can be fetched with
                // Menu() to pop up.
                if (inBar)
                    menuBar()->addMenu(m);
                parents[0] = m;
                m_menus.insert(name, m);
                // The menu's own action is filed, so Item() can hide or disable a whole menu in
                // the same way as a single item.
                a = addItem(name, m->menuAction());
            } else if (opensSubMenu) {
                // Every menu belongs to the window, none to another menu, so that releasing one
                // top-level popup never takes others with it.
                QMenu *m = named(new QMenu(caption, this), name);
                parents[r.level - 1]->addMenu(m);
                // Replaces the previous sub-menu of this level, so the deeper rows that follow go
                // into the new one.
                parents[r.level] = m;
                m_menus.insert(name, m);
                a = addItem(name, m->menuAction());
            } else if (caption == u"-"_s) {
                // Separators are named and stored too, which lets them be hidden together with the
                // items beside them, as the Hidden row sepFile3 is.
                a = addItem(name, parents[r.level - 1]->addSeparator());
            } else {
                a = addItem(name, parents[r.level - 1]->addAction(caption));
                // Tests the first character, so a row with an empty shortcut text gets none.
                if (*r.shortcut)
                    a->setShortcut(QKeySequence(QString::fromLatin1(r.shortcut)));
            }
            // Just elements of a control array get the property: mnuEditFindErrorOpt(1) has Index
            // 1, while mnuEditCopy has no Index at all.
            if (index >= 0)
                a->setProperty("Index", index);
            // Flags of 3 give a checkable item that starts checked and is visible, since the
            // Hidden bit, 4, is not set. A hidden item is still created and can be reached through
            // Item().
            a->setCheckable(r.flags & Checkable);
            a->setChecked(r.flags & Checked);
            a->setVisible(!(r.flags & Hidden));
            // Kept apart from the action's real enabled state; setting this property does not
            // itself enable or disable anything.
            a->setProperty("wantedEnabled", true);
        }
    };
    build(menuRows, std::size(menuRows), true);
    build(popupRows, std::size(popupRows), false);
}

void frmBatchStudio::createToolbar()
{
    Toolbar1 = named(new QToolBar(this), u"Toolbar1"_s);
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    // The two widgets for the placeholder rows must exist before the loop below, which puts them
    // into the toolbar.
    picImageNumber = named(new QWidget(Toolbar1), u"picImageNumber"_s);
    lblImageNumber = named(new QLabel(u"0 of 0"_s, picImageNumber), u"lblImageNumber"_s);
    lblImageNumber->setAlignment(Qt::AlignCenter);
    auto *numberRow = new QHBoxLayout(picImageNumber);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(lblImageNumber);

    tglZoom = named(new ToggleButton(Toolbar1), u"tglZoom"_s);
    tglZoom->InitProperties();
    tglZoom->setCaption(u"100%"_s);
    tglZoom->setAlignment(2);
    tglZoom->setToolTip(u"Zoom Menu"_s);

    // Qt needs this call when the resource is linked from a static library, where it may otherwise
    // not be registered. It has to come before the loop, whose icons are loaded from the resource.
    Q_INIT_RESOURCE(mainwindow);
    for (const ButtonRow &r : buttonRows) {
        // Separators leave the loop here without a key, so they are not in m_buttons and cannot be
        // found with Button().
        if (r.style == Separator) {
            Toolbar1->addSeparator()->setProperty("Style", int(r.style));
            continue;
        }
        const QString key = QString::fromLatin1(r.key);
        QAction *a = nullptr;
        if (r.style == Placeholder) {
            // Any placeholder key other than ImageNumber receives tglZoom. A further placeholder
            // row would need its own case, because one widget cannot stand in two places.
            QWidget *w = key == u"ImageNumber"_s ? picImageNumber : static_cast<QWidget *>(tglZoom);
            w->setFixedWidth(Twips::toPixelsX(r.placeholderTwips));
            // The toolbar wraps the widget in an action. To show or hide the widget later, use
            // this action and not the widget's own visibility.
            a = Toolbar1->addWidget(w);
        } else {
            a = Toolbar1->addAction(QString::fromLatin1(r.toolTip));
            const QString picture = QString::fromLatin1(r.picture);
            // The row with the picture "SelRect" loads ":/mainwindow/toolbar/SelRect.png".
            a->setIcon(QIcon(u":/mainwindow/toolbar/"_s + picture + u".png"_s));
            a->setProperty("Picture", picture);
            a->setToolTip(QString::fromLatin1(r.toolTip));
            // Check buttons hold a pressed state; Push buttons do not.
            a->setCheckable(r.style == Check);
        }
        a->setObjectName(key);
        a->setProperty("Key", key);
        a->setProperty("Style", int(r.style));
        a->setProperty("Tag", r.helpId);
        // Reached by buttons and placeholders, so Button(u"ZoomFactor") returns the action around
        // the zoom control.
        m_buttons.insert(key, a);
    }
}

void frmBatchStudio::createStatusBar()
{
    StatusBar1 = named(new QStatusBar(this), u"StatusBar1"_s);
    setStatusBar(StatusBar1);
    for (const PanelRow &r : panelRows) {
        auto *panel = new StatusPanel(QString::fromLatin1(r.key), QString::fromLatin1(r.toolTip), StatusBar1);
        // The file name, of any length, gives way so that the sizes after it always show whole.
        panel->setGivesWay(panel->Key() == u"InFName"_s);
        // Widgets added this way are covered while the status bar shows a temporary message.
        StatusBar1->addWidget(panel);
        m_panels.insert(panel->Key(), panel);
    }
}

void frmBatchStudio::setSettingsPanelForTests(std::function<::ctlBatchSettings *(QWidget *parent)> make)
{
    // Has an effect on windows whose viewport is built afterwards; an existing window keeps its
    // panel. Passing an empty function brings back the normal panel.
    settingsPanelMaker() = std::move(make);
}

// Builds the nested widgets from the outside in: client area, viewport, clip, document, and in the
// document the image controls and selection tools. Signals are connected after the widgets they
// join exist. Sizes and positions are mostly left to later layout.
void frmBatchStudio::createViewport()
{
    m_client = new ClientArea(this);
    setCentralWidget(m_client);

    picViewPort = named(new QWidget(m_client), u"picViewPort"_s);
    picViewPort->setAccessibleName(u"Picture"_s);
    picViewPort->setFocusPolicy(Qt::StrongFocus);
    picViewPort->setAutoFillBackground(true);
    // Sends the viewport's events through the window's eventFilter first. The scroll bars, their
    // filler and the document are watched in the same way.
    picViewPort->installEventFilter(this);

    // Qt draws a child inside its parent's area only, so a document larger than the clip cannot
    // paint beyond it, over the scroll bars that are its siblings.
    m_documentClip = new QWidget(picViewPort);
    picDocument = named(new QWidget(m_documentClip), u"picDocument"_s);
    HScroll1 = named(new QScrollBar(Qt::Horizontal, picViewPort), u"HScroll1"_s);
    VScroll1 = named(new QScrollBar(Qt::Vertical, picViewPort), u"VScroll1"_s);
    // 255 twips are 17 pixels at 96 dpi.
    HScroll1->setFixedHeight(Twips::toPixelsY(255));
    VScroll1->setFixedWidth(Twips::toPixelsX(255));
    for (QScrollBar *bar : {HScroll1, VScroll1}) {
        bar->setSingleStep(Twips::toPixelsX(50));
        // Clicking a bar leaves the keyboard focus where it was, for instance in picViewPort.
        bar->setFocusPolicy(Qt::NoFocus);
        // An empty range means there is nothing to scroll yet. It is set before valueChanged is
        // connected below, so it cannot start a scroll during construction.
        bar->setRange(0, 0);
    }
    picScrollBarFiller = named(new QWidget(picViewPort), u"picScrollBarFiller"_s);
    picScrollBarFiller->setAutoFillBackground(true);
    picScrollBarFiller->installEventFilter(this);
    HScroll1->installEventFilter(this);
    VScroll1->installEventFilter(this);
    picDocument->installEventFilter(this);

    mlbErrorLabel = named(new MsgLabelEx(picViewPort), u"mlbErrorLabel"_s);
    mlbErrorLabel->InitProperties();
    mlbErrorLabel->setBorder(true);
    mlbErrorLabel->setOffset(120);
    mlbErrorLabel->setFocusPolicy(Qt::StrongFocus);
    mlbErrorLabel->hide();

    m_imxPrimaryImage = named(new ImagingCtl(picDocument), u"imxPrimaryImage"_s);
    m_imxThumbNail = named(new ImagingCtl(picDocument), u"imxThumbNail"_s);
    m_imxImageCache = named(new ImagingCtl(picDocument), u"imxImageCache"_s);
    // These controls start hidden and do not repaint by themselves, so loading a picture into one
    // does not by itself put it on the screen.
    for (ImagingCtl *imx : {m_imxPrimaryImage, m_imxThumbNail, m_imxImageCache}) {
        imx->setAutoRepaint(false);
        imx->hide();
    }

    DynaPic1 = named(new DynaPic(picDocument), u"DynaPic1"_s);
    DynaPic1->InitProperties();
    m_SelectionCtl1 = named(new SelectionCtl(picDocument), u"SelectionCtl1"_s);
    m_SelectionCtl1->InitProperties();
    SelectionRect1 = named(new SelectionRect(picDocument), u"SelectionRect1"_s);
    SelectionRect1->InitProperties();
    // Created last among the document's children, so it is stacked above them and its drawing is
    // not covered by the pictures or selection controls.
    m_bandOverlay = named(new RubberBandOverlay(picDocument), u"RubberBandOverlay1"_s);
    // The three selection tools share one overlay: each reports through its Draw signal and the
    // overlay does the drawing.
    connect(DynaPic1, &DynaPic::Draw, m_bandOverlay, &RubberBandOverlay::Draw);
    connect(m_SelectionCtl1, &SelectionCtl::Draw, m_bandOverlay, &RubberBandOverlay::Draw);
    connect(SelectionRect1, &SelectionRect::Draw, m_bandOverlay, &RubberBandOverlay::Draw);

    connect(mlbErrorLabel, &MsgLabelEx::MouseDown, this, &frmBatchStudio::mlbErrorLabel_MouseDown);
    // With m_RepositionAfterScroll set, value changes are skipped while the slider is being
    // dragged, and sliderReleased does the scroll once at the end. Arrow clicks and values set in
    // code come with the slider up, so they scroll at once in both modes. The flag is read at each
    // change, so switching it needs no new connection.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!m_RepositionAfterScroll || !HScroll1->isSliderDown())
            ignoreErrors([&] { ScrollHorizontal(); });
    });
    // Without this a drag in the delayed mode would move the bar but leave the picture where it
    // was.
    connect(HScroll1, &QScrollBar::sliderReleased, this, [this] { ignoreErrors([&] { ScrollHorizontal(); }); });
    // Follows the same rule as the horizontal bar; the two must change together or dragging would
    // behave differently in each direction.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!m_RepositionAfterScroll || !VScroll1->isSliderDown())
            ignoreErrors([&] { ScrollVertical(); });
    });
    connect(VScroll1, &QScrollBar::sliderReleased, this, [this] { ignoreErrors([&] { ScrollVertical(); }); });

    // The member function ctlBatchSettings() hides the type of that name, so the type is written
    // with a leading "::". Either way the panel gets m_client as its parent argument.
    m_ctlBatchSettings = settingsPanelMaker() ? settingsPanelMaker()(m_client) : new ::ctlBatchSettings(m_client);
    // A manual width or height keeps the aspect of the picture the window shows.
    m_ctlBatchSettings->setPictureSizeSource([this] {
        // The size is asked for each time it is needed, so it follows the picture now loaded.
        // Without the control the result is an invalid QSize, not 0 by 0.
        return m_imxPrimaryImage ? LogicalPicture::size(*m_imxPrimaryImage) : QSize();
    });
    ::ctlBatchSettings *panel = m_ctlBatchSettings;
    // Connected once the panel is complete, so signals sent from its constructor do not reach the
    // window.
    connect(panel, &::ctlBatchSettings::WhatsThisMode, this, &frmBatchStudio::ctlBatchSettings_WhatsThisMode);
    connect(panel, &::ctlBatchSettings::HideChanged, this, &frmBatchStudio::ctlBatchSettings_HideChanged);
    connect(panel, &::ctlBatchSettings::SettingChange, this, &frmBatchStudio::ApplySettingChange);
    connect(panel, &::ctlBatchSettings::Peek, this, &frmBatchStudio::ctlBatchSettings_Peek);
    connect(panel, &::ctlBatchSettings::SettingValuesChangedMsg, this,
            &frmBatchStudio::ctlBatchSettings_SettingValuesChangedMsg);
}

// Must run before anything uses Item(), Menu(), Button() or Panel(), since the maps they read are
// filled here.
void frmBatchStudio::createControls()
{
    createMenus();
    createToolbar();
    createStatusBar();
    createViewport();
    // Has to follow createMenus: it looks up mnuViewBatchFileList, and before the menus exist the
    // lookup gives null and there would be nothing to connect.
    wireBatchList();
    // Both timers are just created here; they are neither started nor connected in this step.
    tmrSideBySideLauncher = named(new QTimer(this), u"tmrSideBySideLauncher"_s);
    tmrTNPreviewLauncher = named(new QTimer(this), u"tmrTNPreviewLauncher"_s);
}

// Takes the converted name, so an array element is asked for as "mnuViewZoomOpt_12" and not with
// brackets. An unknown name gives null, and callers that use the result directly, as wireBatchList
// does, depend on the name being in a table.
QAction *frmBatchStudio::Item(const QString &name) const
{
    return m_items.value(name);
}

// Finds only rows that opened a menu, including the pop-up ones; for a plain item the result is
// null, although Item() knows it.
QMenu *frmBatchStudio::Menu(const QString &name) const
{
    return m_menus.value(name);
}

// Keys are those of buttonRows and are case-sensitive; an unknown key gives null.
QAction *frmBatchStudio::Button(const QString &key) const
{
    return m_buttons.value(key);
}

// Gives null for a key that is not in panelRows, so code that writes to the result at once must
// use one of those keys.
StatusPanel *frmBatchStudio::Panel(const QString &key) const
{
    return m_panels.value(key);
}
