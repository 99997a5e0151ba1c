/*
 * Lays out the settings panel and gives its controls their help numbers, event handling and text
 * colours. A resize runs layoutPanel, which places the title bar, tab strip and view, then fits
 * the scroll bar to the page and moves the unselected pages and button rows out of sight. The help
 * numbers come from one table and are stored mostly as widget properties, which the event filter
 * reads back when help is asked for. Measurements are held in twips and converted to pixels when a
 * widget is placed. m_SelectedTab links the parts: it decides the page that scrolls and the F1
 * topic.
 */
#include "app/settingspanel/ctlBatchSettings.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QWhatsThis>

#include "app/core/FocusValidator.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/settingspanel/BatchSettingsLayout.h"
#include "app/settingspanel/PanelControls.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"
#include "platform/HelpService.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsUtilityTool.h"
#include "visitools/clsTitleBar.h"

using namespace Qt::StringLiterals;

namespace {

// Appended to the help file path for What's-This topics; F1 help uses the path alone.
const QString whatsThisTopics = u"::/batchsetswhatsthishelp.txt"_s;

// The help numbers of the named controls: the help context, then the What's-This topic (none where -1).
// A row with a count stands for a control array: element i is name_i and takes the topic plus i.
struct HelpRow
{
    const char *control;
    qint32 context;
    qint32 whatsThis = -1;
    int count = 0;
};

// The context numbers of the two tabs, and the one SetHelpIds gives to every control before the
// table is applied.
constexpr qint32 currentTab = 3900, defaultsTab = 3901, noTab = 1003;

// Each name must match the object name of a control, with _0, _1 and so on added for arrays.
// Labels share the topic of the box they describe. Array topics run on from the first number:
// optResizeSize takes 11011 to 11014 and lblResizeSize starts at 11015, so raising a count without
// renumbering makes topics collide.
constexpr HelpRow helpRows[] = {
    // Current Image tab.
    {"fraBatchSettings_0", currentTab},
    {"fraOptButtons", currentTab, -1, 5},
    {"cmdCancel", currentTab, 11000},
    {"cmdReset", currentTab, 11001},
    {"cmdReload", currentTab, 11002},
    {"cmdTNPreview", currentTab, 11003},
    {"tglPeekWithoutCompression", currentTab, 11004},
    {"tglPeekWithOutColorAdj", currentTab, 11005},
    {"chkCrop", currentTab, 11006},
    {"optCropType", currentTab, 11007, 2},
    {"lblAutoCrop", noTab, 11009},
    {"chkResize", currentTab, 11010},
    {"optResizeSize", currentTab, 11011, 4},
    {"lblResizeSize", noTab, 11015, 3},
    {"cmdResizeDo", currentTab, 11018},
    {"txtResizeWidthManual", currentTab, 11019},
    {"lblResizeW", noTab, 11019},
    {"txtResizeHeightManual", currentTab, 11020},
    {"lblResizeH", noTab, 11020},
    {"chkCompress", currentTab, 11021},
    {"optCompressLevel", currentTab, 11022, 4},
    {"lblCompressLevel", noTab, 11026, 4},
    {"sldCompressQIdxManual", currentTab, 11030},
    {"scbCompressSubSample", currentTab, 11031},
    {"chkProgressive", currentTab, 11032},
    {"chkThumbNail", currentTab, 11033},
    {"optThumbNailSize", currentTab, 11034, 3},
    {"lblThumbNailSize", noTab, 11037, 3},
    {"chkRotate", currentTab, 11040},
    {"optRotateSelAngle", currentTab, 11041, 3},
    {"chkMirror", currentTab, 11044},
    {"chkBrightness", currentTab, 11045},
    {"sldBrightnessLevel", currentTab, 11046},
    {"lblBrightnessLevel", noTab, 11046},
    {"cmdResetBrightness", currentTab, 11047},
    {"chkContrast", currentTab, 11048},
    {"sldContrastLevel", currentTab, 11049},
    {"lblContrastLevel", noTab, 11049},
    {"cmdResetContrast", currentTab, 11050},
    {"chkColor", currentTab, 11051},
    {"sldColorLevel", currentTab, 11052, 3},
    {"lblColorName", noTab, 11052, 3},
    {"lblColorLevel", noTab, 11052, 3},
    {"cmdResetColor", currentTab, 11055, 3},

    // Defaults tab.
    {"fraBatchSettings_1", defaultsTab},
    {"fraDefOptButtons", defaultsTab, -1, 5},
    {"cmdDefApply", defaultsTab, 11100},
    {"cmdDefCancel", defaultsTab, 11101},
    {"cmdDefReset", defaultsTab, 11102},
    {"cmdEditCompFactors", defaultsTab, 11103},
    {"cmdDefThumbNailOpts", defaultsTab, 11104},
    {"chkDefCrop", defaultsTab, 11105},
    {"optDefCropType", defaultsTab, 11106, 2},
    {"txtDefAutoCropPct", defaultsTab, 11108},
    {"lblDefPct", defaultsTab, 11108},
    {"txtDefAutoCropX", defaultsTab},
    {"txtDefAutoCropY", defaultsTab},
    {"chkDefResize", defaultsTab, 11109},
    {"optDefResizeSize", defaultsTab, 11110, 4},
    {"txtDefResizeWidth", defaultsTab, 11114, 3},
    {"lblDefResizeW", defaultsTab, 11114, 3},
    {"txtDefResizeHeight", defaultsTab, 11117, 3},
    {"lblDefResizeH", defaultsTab, 11117, 3},
    {"chkDefCompress", defaultsTab, 11126},
    {"optDefCompressLevel", defaultsTab, 11127, 4},
    {"scbDefCompressSubSample", defaultsTab, 11131},
    {"chkDefProgressive", defaultsTab, 11132},
    {"scbDefCompressLevel", defaultsTab, 11133, 3},
    {"chkDefThumbNail", defaultsTab, 11136},
    {"optDefThumbNailSize", defaultsTab, 11137, 3},
    {"txtDefThumbNailWidth", defaultsTab, 11140, 3},
    {"lblDefThumbNailW", defaultsTab, 11140, 3},
    {"txtDefThumbNailHeight", defaultsTab, 11143, 3},
    {"lblDefThumbNailH", defaultsTab, 11143, 3},
    {"chkDefRotate", defaultsTab, 11146},
    {"optDefRotateSelAngle", defaultsTab, 11147, 3},
    {"chkDefMirror", defaultsTab, 11150},
    {"chkDefBrightness", defaultsTab, 11151},
    {"sldDefBrightnessLevel", defaultsTab, 11152},
    {"lblDefBrightnessLevel", defaultsTab, 11152},
    {"cmdDefResetBrightness", defaultsTab, 11153},
    {"chkDefContrast", defaultsTab, 11154},
    {"sldDefContrastLevel", defaultsTab, 11155},
    {"lblDefContrastLevel", defaultsTab, 11155},
    {"cmdDefResetContrast", defaultsTab, 11156},
    {"chkDefColor", defaultsTab, 11157},
    {"sldDefColorLevel", defaultsTab, 11158, 3},
    {"lblDefColorName", defaultsTab, 11158, 3},
    {"lblDefColorLevel", defaultsTab, 11158, 3},
    {"cmdDefColorReset", defaultsTab, 11161, 3},
};

// The position is relative to the parent widget, as geometry() gives it.
QRectF twipsOf(const QWidget *w)
{
    return Twips::fromPixels(w->geometry());
}

} // namespace

void ctlBatchSettings::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutPanel();
}

// Finishes what depends on the window, which is certain only once the panel is shown.
void ctlBatchSettings::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    for (QWidget *p : m_pages)
        if (auto *f = qobject_cast<QFrame *>(p))
            f->setFrameShape(QFrame::NoFrame);
    m_keptWidth = Twips::fromPixelsX(width());
    // The focus checks belong to the window the panel lies on; a window has one validator.
    // The panel is placed on the main window at its load; a validator of an earlier window is left behind.
    if (!m_validator || m_validator->parent() != window()) {
        QWidget *win = window();
        // Only direct children count, so a validator that belongs to something deeper in the
        // window is not picked up. A new one is owned by the window and is deleted with it.
        m_validator = win->findChild<FocusValidator *>(QString(), Qt::FindDirectChildrenOnly);
        if (!m_validator)
            m_validator = new FocusValidator(win);
        // Inside the branch, so that hiding and showing the panel in the same window does not
        // connect the checks again.
        connectValidation();
    }
}

// The order matters: the title bar is sized first because its height goes into the frame, and the
// tabs come last because they use the strip, the view and the scroll position set before. Resize
// is emitted even when no frame could be computed.
void ctlBatchSettings::layoutPanel()
{
    StepRunner steps;
    steps.run([&] { mclsTitleBar->TitleBar_Resize(); });
    steps.run([&] {
        const double h = mclsTitleBar->Height();
        const auto f = BatchSettingsLayout::frame(Twips::fromPixelsX(width()), Twips::fromPixelsY(height()), h);
        // Leaves only this step. The strip and the view keep their old places, and layoutTabs
        // still runs with the last m_tabStrip.
        if (!f)
            return;
        const QRect strip = Twips::toPixels(f->tabStrip);
        // The strip is as high as the tab bar wants, but at most 480 twips, which is 32 pixels at
        // 96 dpi.
        tbsBatchSettings->setGeometry(strip.left(), strip.top(), strip.width(),
                                      std::min(tbsBatchSettings->sizeHint().height(), Twips::toPixelsY(480)));
        m_tabStrip = f->tabStrip;
        picBatchSettingsView->setGeometry(Twips::toPixels(f->view));
        layoutView();
    });
    steps.run([&] { layoutTabs(); });
    Q_EMIT Resize();
}

// Shows the scroll bar only if the page is too high for the view. Without a bar the value goes
// back to 0 and the page to the top, since otherwise a page scrolled before the panel grew would
// stay shifted with no means to bring it back.
void ctlBatchSettings::layoutView()
{
    QWidget *p = page(m_SelectedTab);
    const QRectF view = twipsOf(picBatchSettingsView);
    const double barWidth = Twips::fromPixelsX(vsbBatchSettings->sizeHint().width());
    const auto s = BatchSettingsLayout::scrolling(view, barWidth, twipsOf(p).height());
    if (s.visible) {
        vsbBatchSettings->setGeometry(Twips::toPixels(s.bar));
        vsbBatchSettings->setMaximum(s.maximum);
        vsbBatchSettings->setPageStep(s.largeChange);
        vsbBatchSettings->show();
        // Keeps the bar above the page, which lies in the same area.
        vsbBatchSettings->raise();
    } else {
        vsbBatchSettings->hide();
        vsbBatchSettings->setValue(0);
        p->move(p->x(), 0);
    }
}

// Unselected pages and button rows are not hidden but moved to HiddenLeft and disabled, which also
// keeps the Tab key from reaching their controls. The selected page is placed by the scroll value,
// so this must follow layoutView.
void ctlBatchSettings::layoutTabs()
{
    const int selected = tbsBatchSettings->currentIndex();
    for (int i = 0; i < tbsBatchSettings->count(); ++i) {
        ignoreErrors([&] {
            QWidget *p = page(i);
            QFrame *row = fraBatchSettings.value(i);
            if (i == selected) {
                p->setGeometry(Twips::toPixels(BatchSettingsLayout::pagePlace(vsbBatchSettings->value(),
                                                                              twipsOf(p).width(), twipsOf(p).height())));
                p->setEnabled(true);
                row->setGeometry(Twips::toPixels(
                    BatchSettingsLayout::buttonRowPlace(m_tabStrip, twipsOf(picBatchSettingsView))));
                row->setEnabled(true);
            } else {
                row->move(Twips::toPixelsX(BatchSettingsLayout::HiddenLeft), row->y());
                row->setEnabled(false);
                p->move(Twips::toPixelsX(BatchSettingsLayout::HiddenLeft), p->y());
                p->setEnabled(false);
            }
        });
    }
    // currentIndex is -1 when the tab bar has no current tab; the first page then counts as
    // selected.
    m_SelectedTab = qint16(selected < 0 ? 0 : selected);
    setHelp(tbsBatchSettings, m_SelectedTab != 0 ? 3901 : 3900);
}

// Stores the numbers as properties for showWhatsThis and the event filter to read. Combos take
// theirs through their own methods instead. A negative topic leaves an earlier one untouched
// rather than clearing it.
void ctlBatchSettings::setHelp(QObject *control, qint32 context, qint32 whatsThis)
{
    if (auto *c = qobject_cast<SmallCombo *>(control)) {
        const QString file = modSubMain::HelpFilePath();
        // Called by name, so the method must be known to the meta-object system with exactly these
        // argument types; a mismatch shows up only at run time.
        QMetaObject::invokeMethod(c, "StdHelp", Q_ARG(QString, file), Q_ARG(qint32, context));
        if (whatsThis >= 0)
            c->WhatsThisHelp(file + whatsThisTopics, whatsThis);
        return;
    }
    control->setProperty("HelpContextID", context);
    if (whatsThis >= 0)
        control->setProperty("WhatsThisHelpID", whatsThis);
}

// Goes from general to special: every control first gets noTab, then menus and table rows
// overwrite it. Run in another order, the general pass would wipe out the special contexts. Menus
// are left out of the first loop because their actions, which are not widgets, need numbers too.
void ctlBatchSettings::SetHelpIds()
{
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QMenu *>(w))
            setHelp(w, noTab);
    for (QMenu *m : {mnuResetCurrents, mnuJpgCompScrollAction, mnuAdjBCCScrollAction}) {
        setHelp(m, noTab);
        for (QAction *a : m->actions())
            setHelp(a, noTab);
    }
    setHelp(mnuJpgCompScrollAction, 3902);
    for (QAction *a : mnuJpgCompScrollAction->actions())
        setHelp(a, 3903);
    setHelp(mnuAdjBCCScrollAction, 3904);
    for (QAction *a : mnuAdjBCCScrollAction->actions())
        setHelp(a, 3905);

    auto apply = [this](const QString &name, qint32 context, qint32 whatsThis) {
        // A table name without a control stops a debug build; a release build passes over the row.
        QObject *control = findChild<QObject *>(name);
        Q_ASSERT(control);
        if (control)
            setHelp(control, context, whatsThis);
    };
    for (const HelpRow &r : helpRows) {
        const QString name = QString::fromLatin1(r.control);
        if (r.count == 0)
            apply(name, r.context, r.whatsThis);
        // Does nothing for a count of 0, which the branch above has handled. Element 2 of
        // cmdResetColor gets 11055 + 2 = 11057. The -1 must be passed on unchanged: for
        // fraOptButtons, adding the index would give element 1 topic 0 and element 2 topic 1,
        // which setHelp would store as real topics.
        for (int i = 0; i < r.count; ++i)
            apply(name + u'_' + QString::number(i), r.context, r.whatsThis < 0 ? -1 : r.whatsThis + i);
    }
    setHelp(tbsBatchSettings, m_SelectedTab != 0 ? defaultsTab : currentTab);
    // Combos start with their What's-This numbers cleared; they carry them only during the mode.
    SetCombosWhatsThis(false);
}

// The topic depends on the selected tab alone, not on the control that has the focus.
void ctlBatchSettings::showF1Help()
{
    HelpService::Request r;
    r.helpFile = modSubMain::HelpFilePath();
    r.command = HelpService::HelpContext;
    r.contextId = m_SelectedTab == 0 ? 3900 : 3901;
    HelpService::show(r);
}

// Climbs from the clicked widget towards the panel and shows the first topic found, so a part
// inside a control gets the topic of that control. A missing property reads as 0, which is why 0
// cannot serve as a topic. The panel itself is not asked, and a null widget gives false.
bool ctlBatchSettings::showWhatsThis(QWidget *w)
{
    for (; w && w != this; w = w->parentWidget()) {
        const qint32 id = w->property("WhatsThisHelpID").toInt();
        if (id != 0) {
            HelpService::Request r;
            r.helpFile = modSubMain::HelpFilePath() + whatsThisTopics;
            r.command = HelpService::WhatsThis;
            r.contextId = id;
            // One click shows one topic, as the mode does for its own texts.
            if (QWhatsThis::inWhatsThisMode())
                QWhatsThis::leaveWhatsThisMode();
            HelpService::show(r);
            return true;
        }
    }
    return false;
}

// Returning true stops the event from reaching the watched widget. This is done for F1 and for
// answered What's-This requests; the other cases only act on the side and let the event pass.
bool ctlBatchSettings::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
            showF1Help();
            return true;
        }
        break;
    case QEvent::QueryWhatsThis:
        if (w && w->property("WhatsThisHelpID").toInt() != 0) {
            // Accepting tells Qt that this widget has help to offer in What's-This mode.
            event->accept();
            return true;
        }
        break;
    case QEvent::WhatsThis:
        if (showWhatsThis(w))
            return true;
        break;
    case QEvent::FocusIn:
        if (watched == vsbBatchSettings) {
            // Focus is handed on to the view, so that clicking the scroll bar does not leave the
            // bar focused.
            picBatchSettingsView->setFocus();
            return false;
        }
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            clsUtilityTool::SelectText(box);
            // Entering a manual size box chooses the manual resize option. No change is reported
            // by this, as the check box and the option report on mouse release only.
            if (box == txtResizeWidthManual || box == txtResizeHeightManual)
                SelectManualResize();
        }
        break;
    case QEvent::ChildAdded:
        // Extends the filter to widgets added later. The cast goes no further than QWidget because
        // the constructor of a derived class may still be running when this event arrives.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Combos take the colour through their own setter; other widgets get it in the three text roles of
// their palette. The Disabled group is left out, so disabled controls keep their greyed text.
void ctlBatchSettings::applyForeColor(QWidget *w, quint32 ole)
{
    w->setProperty("ForeColor", ole);
    if (auto *c = qobject_cast<SmallCombo *>(w)) {
        c->setForeColor(ole);
        return;
    }
    const QColor colour = OleColor::toQColor(ole);
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Active, role, colour);
        pal.setColor(QPalette::Inactive, role, colour);
    }
    w->setPalette(pal);
}

// Splits the controls into two lists, coloured with UIColors 0 and 1. A new control has to be
// added to one of them to follow the preferences; if it were in both, the second colour would win,
// being applied last. Without preferences the colours stay as they are.
void ctlBatchSettings::SetUIColorCodes()
{
    if (!m_prefs)
        return;
    QVector<QWidget *> settings{chkCrop, chkResize, txtResizeWidthManual, txtResizeHeightManual, lblResizeW,
                                lblResizeH, chkCompress, lblCompressLevel[3], scbCompressSubSample, lblSubSampling,
                                chkProgressive, chkThumbNail, chkRotate, chkMirror, chkBrightness, chkContrast,
                                chkColor, chkDefCrop, chkDefResize, chkDefCompress, scbDefCompressSubSample,
                                lblDefSubSampling, chkDefProgressive, chkDefThumbNail, chkDefRotate, chkDefMirror,
                                chkDefBrightness, chkDefContrast, chkDefColor};
    for (const auto *g : {&optCropType, &optResizeSize, &optCompressLevel, &optThumbNailSize, &optRotateSelAngle,
                          &optDefCropType, &optDefResizeSize, &optDefCompressLevel, &optDefThumbNailSize,
                          &optDefRotateSelAngle})
        for (PanelOption *o : *g)
            settings << o;
    for (const auto *rows : {&m_levels, &m_defLevels})
        for (const LevelRow &r : *rows) {
            settings << r.level;
            // A row may come without a caption label, and a null pointer must not enter the list.
            if (r.caption)
                settings << r.caption;
        }

    QVector<QWidget *> presets{lblAutoCrop, txtDefAutoCropPct, lblDefPct, txtDefAutoCropX, txtDefAutoCropY};
    for (QLabel *l : m_hiddenSeedLabels)
        presets << l;
    // Stops at index 2 to take the three presets only. The fourth compression label shows the
    // manual level and is in the settings list above.
    for (int i = 0; i < 3; ++i)
        presets << lblResizeSize[i] << lblCompressLevel[i] << lblThumbNailSize[i] << scbDefCompressLevel[i];
    for (const SizeBoxes *s : {&m_defResize, &m_defThumb})
        for (int i = 0; i < 3; ++i)
            presets << s->width[i] << s->height[i] << s->wLabel[i] << s->hLabel[i];

    const quint32 settingsColour = quint32(m_prefs->UIColors(0));
    for (QWidget *w : settings)
        ignoreErrors([&] { applyForeColor(w, settingsColour); });
    const quint32 presetsColour = quint32(m_prefs->UIColors(1));
    for (QWidget *w : presets)
        ignoreErrors([&] { applyForeColor(w, presetsColour); });
}
