/*
 * Builds a settings panel with two tabbed pages in code and ties its controls to the option,
 * default and preference objects. The constructor creates and connects the controls, but the
 * pointers to the defaults and the compression factors stay unset until setclsOptions runs
 * LoadOptions, so the host has to call that before methods that refresh the Defaults page.
 * Positions are written in twips and turned into pixels when a control is placed. Both pages lie
 * in one clipping view, and the scroll bar moves the selected page inside it. m_suppress and
 * m_defLoading mark the stretches in which the program itself fills the controls.
 */
#include "app/settingspanel/ctlBatchSettings.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>

#include "app/core/FocusValidator.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImageSettingValues.h"
#include "app/settingspanel/BatchSettingsLayout.h"
#include "app/settingspanel/PanelControls.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/KeyFilters.h"
#include "visitools/clsTitleBar.h"

using namespace Qt::StringLiterals;

namespace {

// Hands back the widget with its own type, so a control can be created, named and stored in one
// expression. The names are more than labels: optionGroup finds earlier frames by them.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Left and top are relative to the parent widget. The default height of 255 is the normal row
// height on the pages.
void place(QWidget *w, double left, double top, double width, double height = 255)
{
    w->setGeometry(Twips::toPixels(QRectF(left, top, width, height)));
}

// Names one element of a control array: "lblResizeSize" with index 2 gives lblResizeSize_2.
// optionGroup reads the number back from behind the last underscore.
QString element(const char *name, int index)
{
    return QString::fromLatin1(name) + u'_' + QString::number(index);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, double left, double top, double width)
{
    auto *l = named(new QLabel(text, parent), name);
    place(l, left, top, width);
    return l;
}

PanelCheckBox *check(QWidget *parent, const char *name, const QString &text, double left, double top,
                     double width)
{
    auto *c = named(new PanelCheckBox(text, parent), QString::fromLatin1(name));
    place(c, left, top, width);
    return c;
}

// The default width of 855 suits the button rows, whose buttons start at 0, 960 and 1920: that
// leaves gaps of 105, and the last button ends at 2775 inside the frame of 3255.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &tip, double left,
                    double top, double width = 855, double height = 255)
{
    auto *b = named(new QPushButton(text, parent), QString::fromLatin1(name));
    b->setToolTip(tip);
    place(b, left, top, width, height);
    return b;
}

QLineEdit *sizeBox(QWidget *parent, const QString &name, double left, double top, double width = 600)
{
    auto *t = named(new QLineEdit(parent), name);
    place(t, left, top, width);
    // Sizes, the crop percentage and the crop seed are all entered in boxes made here, so a change
    // of this filter affects all of them.
    KeyFilter::install(t, KeyFilter::NumericNotNegative);
    return t;
}

SmallCombo *combo(QWidget *parent, const QString &name, double left, double top, double width)
{
    auto *c = named(new SmallCombo(parent), name);
    // The list is still empty after this; LoadOptions fills the combos once the options are known.
    c->InitProperties();
    place(c, left, top, width);
    return c;
}

} // namespace

ctlBatchSettings::ctlBatchSettings(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ctlBatchSettings"_s);
    // The panel is its own current settings object, so calls through m_CurrentSettings act on this
    // control. The pointer owns nothing.
    m_CurrentSettings = this;
    WorkSettingValues = std::make_unique<clsImageSettingValues>();
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);

    // The order matters: buildFrame makes the title area, the tab strip and the page widgets that
    // the next steps use as parents or read from, and the connect calls need the finished editors.
    buildFrame();
    buildCurrentPage();
    buildDefaultsPage();
    buildMenus();
    connectEditors();
    connectDefaultsTab();
    InitTitleBar();
    // No current image yet: the image commands start disabled, without telling the host.
    for (QWidget *w : {static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdReload),
                       static_cast<QWidget *>(cmdReset), static_cast<QWidget *>(cmdTNPreview),
                       static_cast<QWidget *>(tglPeekWithoutCompression),
                       static_cast<QWidget *>(tglPeekWithOutColorAdj)})
        w->setEnabled(false);

    // The panel sees every key and help request of its controls before they do (F1, What's This).
    installEventFilter(this);
    // findChildren searches all levels, so the options inside their group frames are included. It
    // takes in just what exists now; a control created later needs its own installEventFilter
    // call.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // With this as context the connection ends with the panel. The new focus widget is null when
    // the application loses the focus, and that dims the title bar just like focus elsewhere.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (mclsTitleBar)
            ignoreErrors([&] { mclsTitleBar->setDimmed(!(now && isAncestorOf(now))); });
    });
    resize(Twips::toPixels(QRectF(0, 0, DesignWidth, DesignHeight)).size());
}

ctlBatchSettings::~ctlBatchSettings()
{
    // The plain pointers refer to the panel itself or to objects borrowed from the options, so
    // they are cleared and not deleted. The title bar object goes here, while picTBar still
    // exists; Qt deletes the child widgets later, in the base destructor.
    m_compFactors = nullptr;
    m_CurrentSettings = nullptr;
    m_defSettings = nullptr;
    m_defValues = nullptr;
    m_options = nullptr;
    m_prefs.reset();
    mclsTitleBar.reset();
    WorkSettingValues.reset();
}

void ctlBatchSettings::buildFrame()
{
    picTBar = named(new QWidget(this), u"picTBar"_s);
    place(picTBar, 0, 0, DesignWidth, 255);

    tbsBatchSettings = named(new QTabBar(this), u"tbsBatchSettings"_s);
    tbsBatchSettings->addTab(u"Current Image"_s);
    tbsBatchSettings->addTab(u"Defaults"_s);
    tbsBatchSettings->setTabToolTip(0, u"Current Image"_s);
    tbsBatchSettings->setTabToolTip(1, u"Batch Defaults"_s);
    tbsBatchSettings->setDrawBase(true);
    tbsBatchSettings->setExpanding(false);

    // Qt stacks later siblings above earlier ones. The button rows and the view are created after
    // the tab strip because BatchSettingsLayout places them inside the strip's rectangle, where
    // they would otherwise be covered.
    for (int i = 0; i < 2; ++i) {
        auto *f = named(new QFrame(this), element("fraBatchSettings", i));
        f->setProperty("Index", i);
        f->setFrameShape(QFrame::NoFrame);
        // A click on the row's empty area takes the focus, so the entry being left is checked.
        f->setFocusPolicy(Qt::ClickFocus);
        place(f, 100, 0, 3255, 255);
        fraBatchSettings << f;
    }
    cmdCancel = button(fraBatchSettings[0], "cmdCancel", u"Undo"_s, u"Undo All Unsaved Changes."_s, 0, 0);
    cmdReload = button(fraBatchSettings[0], "cmdReload", u"Refresh"_s, u"Reload Image with Current Settings."_s,
                       960, 0);
    cmdReset = button(fraBatchSettings[0], "cmdReset", u"Defaults"_s, u"Reload Image with Saved Default Settings"_s,
                      1920, 0);
    cmdDefApply = button(fraBatchSettings[1], "cmdDefApply", u"Apply"_s, u"Apply Changes"_s, 0, 0);
    cmdDefCancel = button(fraBatchSettings[1], "cmdDefCancel", u"Cancel"_s, u"Cancel Un-Applied Changes"_s, 960, 0);
    cmdDefReset = button(fraBatchSettings[1], "cmdDefReset", u"Reset"_s, u"Reset To Original Defaults"_s, 1920, 0);

    picBatchSettingsView = named(new QWidget(this), u"picBatchSettingsView"_s);
    // The pages are children of the view, which clips them. They keep their full size of 3525 by
    // 8415 whatever the panel's size, and scrolling changes their position alone.
    for (int i = 0; i < 2; ++i) {
        auto *p = named(new QWidget(picBatchSettingsView), element("picBatchSettings", i));
        p->setProperty("Index", i);
        place(p, 0, 0, BatchSettingsLayout::PageWidth, BatchSettingsLayout::PageHeight);
        p->setAccessibleName(tbsBatchSettings->tabText(i));
        m_pages << p;
    }
    vsbBatchSettings = named(new QScrollBar(Qt::Vertical, this), u"vsbBatchSettings"_s);
    vsbBatchSettings->setMinimum(0);
    vsbBatchSettings->setSingleStep(100);
    // Without a focus policy, using the bar leaves the focus in the entry being edited.
    vsbBatchSettings->setFocusPolicy(Qt::NoFocus);
    vsbBatchSettings->hide();

    // Connected after the tabs were added, because adding the first tab to a QTabBar already emits
    // currentChanged, and layoutTabs would then run before the button rows, pages and scroll bar
    // exist.
    connect(tbsBatchSettings, &QTabBar::currentChanged, this, [this](int) { layoutTabs(); });
    // The value is in twips and counts downwards, so the page moves up by it: at 15 twips a pixel,
    // a value of 300 puts the page's top 20 pixels above the view's.
    connect(vsbBatchSettings, &QScrollBar::valueChanged, this, [this](int v) {
        ignoreErrors([&] {
            if (QWidget *p = page(m_SelectedTab))
                p->move(0, Twips::toPixelsY(-v));
        });
    });
}

QVector<PanelOption *> ctlBatchSettings::optionGroup(QWidget *page, const char *name, const QStringList &captions,
                                                     double left, const QVector<double> &tops, double width,
                                                     bool vertical)
{
    // Creates the options in caption order, so the position in the returned vector equals the
    // "Index" property. The tops are page coordinates.
    QVector<PanelOption *> group;
    // One frame per group keeps the options of a group exclusive among themselves only.
    const bool def = QByteArray(name).startsWith("optDef");
    const char *frameName = def ? "fraDefOptButtons" : "fraOptButtons";
    // The number of matching frames already on the page becomes the new frame's index. On the
    // Current Image page the crop group gets fraOptButtons_0 and the resize group fraOptButtons_1,
    // so changing the order of the calls renames the frames.
    const qsizetype n = page->findChildren<QFrame *>(QRegularExpression(u"^"_s + QString::fromLatin1(frameName) + u"_"_s),
                                                     Qt::FindDirectChildrenOnly)
                            .size();
    auto *frame = named(new QFrame(page), element(frameName, int(n)));
    frame->setProperty("Index", frame->objectName().section(u'_', -1).toInt());
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFocusPolicy(Qt::ClickFocus);
    // tops must not be empty. A vertical group needs one top for each caption, while a horizontal
    // one uses the first alone. Tops of 360 and 600 give a frame from 360 to 855, with the second
    // option at 240 inside it.
    const double top0 = tops.first();
    const double right = vertical ? left + width : left + width * captions.size();
    const double bottom = vertical ? tops.last() + 255 : top0 + 255;
    place(frame, left, top0, right - left, bottom - top0);
    for (int i = 0; i < captions.size(); ++i) {
        auto *o = named(new PanelOption(captions[i], frame), element(name, i));
        o->setProperty("Index", i);
        // Positions inside the frame are relative to it. The rotation options, 720 wide, lie at 0,
        // 720 and 1440 in a frame of 2160.
        if (vertical)
            place(o, 0, tops[i] - top0, width);
        else
            place(o, width * i, 0, width);
        group << o;
    }
    return group;
}

ctlBatchSettings::LevelRow ctlBatchSettings::levelRow(QWidget *page, const QString &prefix, const QString &caption,
                                                      double top, int index, bool colour)
{
    // prefix: "Brightness", "Contrast" or "Color" for the Current Image page, "DefBrightness"... for the
    // Defaults page; colour rows are control arrays.
    LevelRow r;
    // The prefix decides the names of the whole row. "DefBrightness" gives chkDefBrightness,
    // cmdDefResetBrightness and sldDefBrightnessLevel; "Color" with index 1 gives cmdResetColor_1
    // and sldColorLevel_1. The reset buttons of the colour rows don't follow one pattern on both
    // pages, hence the separate literals below.
    const bool def = prefix.startsWith(u"Def"_s);
    const QString base = def ? prefix.mid(3) : prefix;
    auto suffix = [&](const QString &n) { return colour ? n + u'_' + QString::number(index) : n; };
    const double rowHeight = colour ? 240 : 255;
    // A colour row sets caption and leaves check alone; the other rows do the reverse. Code that
    // walks over all rows has to allow for both kinds.
    if (colour) {
        r.caption = label(page, suffix(u"lbl"_s + (def ? u"Def"_s : QString()) + u"ColorName"_s), caption, 840, top,
                          480);
        r.caption->setProperty("Index", index);
    } else {
        r.check = named(new PanelCheckBox(caption, page), u"chk"_s + prefix);
        place(r.check, 120, top, 1200);
    }
    QString resetName;
    if (colour)
        resetName = def ? u"cmdDefColorReset"_s : u"cmdResetColor"_s;
    else
        resetName = def ? u"cmdDefReset"_s + base : u"cmdReset"_s + base;
    r.reset = named(new QPushButton(page), suffix(resetName));
    r.reset->setToolTip(u"Reset"_s);
    // The button can be reached with Tab, but a click on it doesn't take the focus from the entry
    // being edited.
    r.reset->setFocusPolicy(Qt::TabFocus);
    place(r.reset, 1335, top + 30, 180, rowHeight - 60);
    r.slider = named(new PanelSlider(Qt::Horizontal, page), suffix(u"sld"_s + prefix + u"Level"_s));
    r.slider->setRange(-100, 100);
    r.slider->setSingleStep(1);
    // The page step equals the single step, so a click on the track or a Page key moves the level
    // by 1 and not by Qt's default of 10.
    r.slider->setPageStep(1);
    place(r.slider, 1560, top, 1500, rowHeight);
    r.level = label(page, suffix(u"lbl"_s + prefix + u"Level"_s), u" 0"_s, 3090, top, 420);
    if (colour) {
        r.reset->setProperty("Index", index);
        r.slider->setProperty("Index", index);
        r.level->setProperty("Index", index);
    }
    return r;
}

void ctlBatchSettings::buildCurrentPage()
{
    // Qt's default tab order follows the order of creation, so moving a block here also changes
    // how the Tab key walks through the page.
    QWidget *p = page(0);
    chkCrop = check(p, "chkCrop", u"Crop"_s, 120, 120, 1500);
    optCropType = optionGroup(p, "optCropType", {u"Auto"_s, u"Manual"_s}, 360, {360, 600}, 900);
    optCropType.first()->parentWidget()->setAccessibleName(u"Crop"_s);
    lblAutoCrop = label(p, u"lblAutoCrop"_s, u"[1%]"_s, 1260, 360, 1200);

    chkResize = check(p, "chkResize", u"Resize"_s, 120, 960, 1500);
    optResizeSize = optionGroup(p, "optResizeSize", {u"Small"_s, u"Med"_s, u"Large"_s, u"Manual"_s}, 360,
                                {1200, 1440, 1680, 1920}, 900);
    optResizeSize.first()->parentWidget()->setAccessibleName(u"Resize"_s);
    // Three labels for four options: the manual size has the width and height boxes in its row
    // instead.
    for (int i = 0; i < 3; ++i) {
        auto *l = label(p, element("lblResizeSize", i), QString(), 1260, 1200 + 240 * i, 2250);
        l->setProperty("Index", i);
        lblResizeSize << l;
    }
    txtResizeWidthManual = sizeBox(p, u"txtResizeWidthManual"_s, 1260, 1920, 570);
    txtResizeWidthManual->setToolTip(u"Image Width"_s);
    lblResizeW = label(p, u"lblResizeW"_s, u"w"_s, 1845, 1920, 150);
    txtResizeHeightManual = sizeBox(p, u"txtResizeHeightManual"_s, 2010, 1920, 570);
    txtResizeHeightManual->setToolTip(u"Image Height"_s);
    lblResizeH = label(p, u"lblResizeH"_s, u"h"_s, 2595, 1920, 150);
    cmdResizeDo = button(p, "cmdResizeDo", u"Do"_s, u"Do It! (Apply user entered height and width change.)"_s, 2760,
                         1920, 480);
    cmdResizeDo->setEnabled(false);

    chkCompress = check(p, "chkCompress", u"JPEG Compression"_s, 120, 2280, 2400);
    tglPeekWithoutCompression = named(new ToggleButton(p), u"tglPeekWithoutCompression"_s);
    tglPeekWithoutCompression->InitProperties();
    tglPeekWithoutCompression->setButtonStyle(ZxMiscCtlsV3::ClickOnAndOff_tgl);
    tglPeekWithoutCompression->setCaption(u"Peek"_s);
    tglPeekWithoutCompression->setAlignment(2);
    tglPeekWithoutCompression->setToolTip(u"Peek (View Without Compression Adjustment)"_s);
    place(tglPeekWithoutCompression, 2640, 2280, 660);
    optCompressLevel = optionGroup(p, "optCompressLevel", {u"Low"_s, u"Med"_s, u"High"_s, u"Manual"_s}, 360,
                                   {2520, 2760, 3000, 3240}, 900);
    optCompressLevel.first()->parentWidget()->setAccessibleName(u"JPEG Compression"_s);
    for (int i = 0; i < 4; ++i) {
        auto *l = label(p, element("lblCompressLevel", i), QString(), 1260, 2520 + 240 * i, 1830);
        l->setProperty("Index", i);
        lblCompressLevel << l;
    }
    sldCompressQIdxManual = named(new PanelSlider(Qt::Vertical, p), u"sldCompressQIdxManual"_s);
    sldCompressQIdxManual->setRange(0, 127);
    sldCompressQIdxManual->setSingleStep(1);
    sldCompressQIdxManual->setPageStep(1);
    // A vertical QSlider has its minimum at the bottom; inverted, 0 lies at the top and 127 at the
    // bottom. The slider stands beside the four level rows.
    sldCompressQIdxManual->setInvertedAppearance(true);
    place(sldCompressQIdxManual, 3135, 2520, 300, 1000);

    lblSubSampling = label(p, u"lblSubSampling"_s, u"SubSampling"_s, 360, 3720, 1080);
    scbCompressSubSample = combo(p, u"scbCompressSubSample"_s, 1440, 3720, 1920);
    chkProgressive = check(p, "chkProgressive", u"Progressive"_s, 120, 4080, 1800);

    chkThumbNail = check(p, "chkThumbNail", u"Create ThumbNail"_s, 120, 4500, 2280);
    cmdTNPreview = button(p, "cmdTNPreview", u"Preview"_s, u"Thumbnail Preview"_s, 2520, 4500, 840);
    optThumbNailSize = optionGroup(p, "optThumbNailSize", {u"Small "_s, u"Med"_s, u"Large"_s}, 360,
                                   {4820, 5060, 5300}, 900);
    optThumbNailSize.first()->parentWidget()->setAccessibleName(u"ThumbNail"_s);
    for (int i = 0; i < 3; ++i) {
        auto *l = label(p, element("lblThumbNailSize", i), QString(), 1260, 4820 + 240 * i, 2250);
        l->setProperty("Index", i);
        lblThumbNailSize << l;
    }

    chkRotate = check(p, "chkRotate", u"Rotation"_s, 120, 5760, 1140);
    // The last argument lays the group out in one row, so a single top is enough.
    optRotateSelAngle = optionGroup(p, "optRotateSelAngle", {u"90"_s, u"180"_s, u"270"_s}, 1260, {5760}, 720, false);
    optRotateSelAngle.first()->parentWidget()->setAccessibleName(u"Rotation"_s);
    chkMirror = check(p, "chkMirror", u"Mirror"_s, 120, 6120, 1200);

    // The order in m_levels is fixed: 0 is brightness, 1 contrast, and 2 to 4 are red, green and
    // blue. The two check box members below are taken from it by position.
    m_levels << levelRow(p, u"Brightness"_s, u"Brightness"_s, 6480, 0, false);
    m_levels << levelRow(p, u"Contrast"_s, u"Contrast"_s, 6840, 0, false);
    chkBrightness = m_levels[0].check;
    chkContrast = m_levels[1].check;
    chkColor = check(p, "chkColor", u"Color"_s, 120, 7200, 720);
    const QStringList colours{u"Red"_s, u"Green"_s, u"Blue"_s};
    // The rows follow each other without a gap, 240 high at 7320, 7560 and 7800. They share
    // chkColor, as a colour row has no check box of its own.
    for (int i = 0; i < 3; ++i)
        m_levels << levelRow(p, u"Color"_s, colours[i], 7320 + 240 * i, i, true);
    tglPeekWithOutColorAdj = named(new ToggleButton(p), u"tglPeekWithOutColorAdj"_s);
    tglPeekWithOutColorAdj->InitProperties();
    tglPeekWithOutColorAdj->setButtonStyle(ZxMiscCtlsV3::ClickOnAndOff_tgl);
    tglPeekWithOutColorAdj->setCaption(u"Peek"_s);
    tglPeekWithOutColorAdj->setAlignment(2);
    tglPeekWithOutColorAdj->setToolTip(
        u"Peek (View Without Compression, Color, Contrast, and Brightness Adjustments) "_s);
    place(tglPeekWithOutColorAdj, 120, 7680, 660);
}

void ctlBatchSettings::buildDefaultsPage()
{
    // Mirrors the Current Image page at nearly the same positions, with "Def" in the names. That
    // part of a name makes optionGroup and levelRow choose the defaults' frame and button names.
    QWidget *p = page(1);
    chkDefCrop = check(p, "chkDefCrop", u"Crop"_s, 120, 120, 1500);
    optDefCropType = optionGroup(p, "optDefCropType", {u"Auto"_s, u"Manual"_s}, 360, {360, 600}, 900);
    optDefCropType.first()->parentWidget()->setAccessibleName(u"Crop"_s);
    txtDefAutoCropPct = sizeBox(p, u"txtDefAutoCropPct"_s, 1260, 360, 480);
    lblDefPct = label(p, u"lblDefPct"_s, u"%"_s, 1755, 360, 200);
    // The seed point of the automatic crop is kept with the presets but never offered.
    txtDefAutoCropX = sizeBox(p, u"txtDefAutoCropX"_s, 2280, 600, 480);
    txtDefAutoCropY = sizeBox(p, u"txtDefAutoCropY"_s, 2940, 600, 480);
    m_hiddenSeedLabels << label(p, u"lblDefAutoCrop"_s, u"AutoCrop"_s, 1320, 600, 700)
                       << label(p, u"lblDefAutoCropX"_s, u"X"_s, 2100, 600, 150)
                       << label(p, u"lblDefAutoCropY"_s, u"Y"_s, 2790, 600, 150);
    for (QWidget *w : {static_cast<QWidget *>(txtDefAutoCropX), static_cast<QWidget *>(txtDefAutoCropY)})
        w->hide();
    for (QLabel *l : m_hiddenSeedLabels)
        l->hide();

    chkDefResize = check(p, "chkDefResize", u"Resize"_s, 120, 960, 1500);
    optDefResizeSize = optionGroup(p, "optDefResizeSize", {u"Small"_s, u"Med"_s, u"Large"_s, u"Manual"_s}, 360,
                                   {1200, 1440, 1680, 1920}, 900);
    optDefResizeSize.first()->parentWidget()->setAccessibleName(u"Resize"_s);
    // Builds the width and height boxes of the three preset sizes, for resize and thumbnail alike.
    // Each width is created before its height, which puts them in that order for the Tab key.
    auto sizeRows = [&](SizeBoxes &s, const char *w, const char *h, const char *wl, const char *hl, double top0) {
        for (int i = 0; i < 3; ++i) {
            const double top = top0 + 240 * i;
            s.width << sizeBox(p, element(w, i), 1260, top, 600);
            s.wLabel << label(p, element(wl, i), u"w"_s, 1875, top, 150);
            s.height << sizeBox(p, element(h, i), 2040, top, 600);
            s.hLabel << label(p, element(hl, i), u"h"_s, 2655, top, 150);
            for (QObject *o : {static_cast<QObject *>(s.width[i]), static_cast<QObject *>(s.height[i]),
                               static_cast<QObject *>(s.wLabel[i]), static_cast<QObject *>(s.hLabel[i])})
                o->setProperty("Index", i);
        }
    };
    sizeRows(m_defResize, "txtDefResizeWidth", "txtDefResizeHeight", "lblDefResizeW", "lblDefResizeH", 1200);

    chkDefCompress = check(p, "chkDefCompress", u"JPEG Compression"_s, 120, 2280, 2400);
    optDefCompressLevel = optionGroup(p, "optDefCompressLevel", {u"Low"_s, u"Med"_s, u"High"_s, u"Manual"_s}, 360,
                                      {2520, 2775, 3030, 3285}, 900);
    optDefCompressLevel.first()->parentWidget()->setAccessibleName(u"JPEG Compression"_s);
    // The fourth level can't be picked as a default; the page has list boxes for the first three
    // only.
    optDefCompressLevel[3]->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        // The step of 255 matches the tops 2520, 2775 and 3030 given to the options above, so each
        // list stays level with its option. Change both together.
        auto *c = combo(p, element("scbDefCompressLevel", i), 1260, 2520 + 255 * i, 2160);
        c->setProperty("Index", i);
        scbDefCompressLevel << c;
    }
    cmdEditCompFactors = button(p, "cmdEditCompFactors", u"Edit"_s, u"Edit Compression Table."_s, 2520, 3360, 840);

    lblDefSubSampling = label(p, u"lblDefSubSampling"_s, u"SubSampling"_s, 360, 3720, 1080);
    scbDefCompressSubSample = combo(p, u"scbDefCompressSubSample"_s, 1440, 3720, 1920);
    chkDefProgressive = check(p, "chkDefProgressive", u"Progressive"_s, 120, 4080, 1800);

    chkDefThumbNail = check(p, "chkDefThumbNail", u"Create Thumbnail"_s, 120, 4500, 2280);
    cmdDefThumbNailOpts = button(p, "cmdDefThumbNailOpts", u"More"_s, u"More Default ThumbNail Settings."_s, 2520,
                                 4500, 840);
    optDefThumbNailSize = optionGroup(p, "optDefThumbNailSize", {u"Small"_s, u"Med"_s, u"Large"_s}, 360,
                                      {4800, 5040, 5280}, 900);
    optDefThumbNailSize.first()->parentWidget()->setAccessibleName(u"ThumbNail"_s);
    sizeRows(m_defThumb, "txtDefThumbNailWidth", "txtDefThumbNailHeight", "lblDefThumbNailW", "lblDefThumbNailH",
             4800);

    chkDefRotate = check(p, "chkDefRotate", u"Rotation"_s, 120, 5760, 1140);
    optDefRotateSelAngle =
        optionGroup(p, "optDefRotateSelAngle", {u"90"_s, u"180"_s, u"270"_s}, 1260, {5760}, 720, false);
    optDefRotateSelAngle.first()->parentWidget()->setAccessibleName(u"Rotation"_s);
    chkDefMirror = check(p, "chkDefMirror", u"Mirror"_s, 120, 6120, 1200);

    // Same order as in m_levels: brightness, contrast, then red, green and blue.
    m_defLevels << levelRow(p, u"DefBrightness"_s, u"Brightness"_s, 6480, 0, false);
    m_defLevels << levelRow(p, u"DefContrast"_s, u"Contrast"_s, 6840, 0, false);
    chkDefBrightness = m_defLevels[0].check;
    chkDefContrast = m_defLevels[1].check;
    chkDefColor = check(p, "chkDefColor", u"Color"_s, 120, 7200, 720);
    const QStringList colours{u"Red"_s, u"Green"_s, u"Blue"_s};
    for (int i = 0; i < 3; ++i)
        m_defLevels << levelRow(p, u"DefColor"_s, colours[i], 7320 + 240 * i, i, true);
}

void ctlBatchSettings::buildMenus()
{
    // Creates a menu whose entries carry their position as "Index". A separator uses up a position
    // as well, so the reset menu's two commands have the indices 0 and 2.
    auto menu = [this](const char *name, const char *item, const QStringList &items) {
        auto *m = named(new QMenu(this), QString::fromLatin1(name));
        for (int i = 0; i < items.size(); ++i) {
            // A separator keeps no text: the style would draw it as a section heading.
            const bool separator = items[i] == u"-"_s;
            auto *a = named(new QAction(separator ? QString() : items[i], m), element(item, i));
            a->setProperty("Index", i);
            // Entries of the reset menu are plain commands; those of the two scrolling menus show
            // a choice and can be ticked.
            if (separator)
                a->setSeparator(true);
            else
                a->setCheckable(QByteArray(name) != "mnuResetCurrents");
            m->addAction(a);
        }
        return m;
    };
    mnuResetCurrents = menu("mnuResetCurrents", "mnuResetCurrentsOpt",
                            {u"Reset Current Settings to Defaults"_s, u"-"_s, u"Save Current Settings as Defaults"_s});
    mnuJpgCompScrollAction = menu("mnuJpgCompScrollAction", "mnuJpgCompScrollActionOpt",
                                  {u"Compress while scrolling"_s, u"Compress after scrolling (Faster)"_s});
    mnuAdjBCCScrollAction = menu("mnuAdjBCCScrollAction", "mnuAdjBCCScrollActionOpt",
                                 {u"Adjust while scrolling"_s, u"Adjust after scrolling (Faster)"_s});
    for (QAction *a : mnuResetCurrents->actions())
        connect(a, &QAction::triggered, this, [this, a] { mnuResetCurrentsOpt_Click(a->property("Index").toInt()); });
    // Both scrolling menus share one handler, and its last argument tells them apart: false for
    // compression, true for the colour adjustments. The entries are in no exclusive action group,
    // so a click makes Qt toggle just the entry clicked.
    for (QAction *a : mnuJpgCompScrollAction->actions())
        connect(a, &QAction::triggered, this,
                [this, a] { chooseScrollAction(mnuJpgCompScrollAction, a->property("Index").toInt(), false); });
    for (QAction *a : mnuAdjBCCScrollAction->actions())
        connect(a, &QAction::triggered, this,
                [this, a] { chooseScrollAction(mnuAdjBCCScrollAction, a->property("Index").toInt(), true); });
}

void ctlBatchSettings::InitTitleBar()
{
    // Needs picTBar, so it has to run after buildFrame.
    mclsTitleBar = std::make_unique<clsTitleBar>();
    mclsTitleBar->Init(picTBar, u"Image Settings"_s, true, true);
    // The close button only hides the panel; the object and its settings stay, and setHide(false)
    // brings it back.
    connect(mclsTitleBar.get(), &clsTitleBar::CloseButton, this, [this] { setHide(true); });
    // The combos are in help mode just for the length of the signal. A directly connected handler
    // runs inside that span; one connected through a queue would run after the mode is off again.
    connect(mclsTitleBar.get(), &clsTitleBar::WhatsThisMode, this, [this] {
        SetCombosWhatsThis(true);
        Q_EMIT WhatsThisMode();
        SetCombosWhatsThis(false);
    });
    SetHelpIds();
}

void ctlBatchSettings::setclsOptions(clsOptions &options)
{
    // The options are borrowed and have to outlive their use here. Both members must be set before
    // LoadOptions: it dereferences m_options at once, and SetScrollAction does nothing without
    // m_prefs.
    m_options = &options;
    m_prefs = options.Preferences();
    LoadOptions();
}

void ctlBatchSettings::LoadOptions()
{
    // The work is cut into steps whose order counts: first the pointers, then the slider range and
    // the lists, and last the values, since a list can select only an entry it already has.
    StepRunner steps;
    steps.run([&] {
        m_defSettings = &m_options->UserDefSettings();
        m_defValues = &m_options->UserDefSettingValues();
        m_compFactors = &m_options->CompFactors();
    });
    steps.run([&] {
        m_suppress = true;
        SetCompressSliderRange(*m_compFactors);
        scbCompressSubSample->Clear();
        modSubMain::FillCompressModeList(scbCompressSubSample);
        m_suppress = false;
    });
    // Cleared again outside the step, because a step that ends midway would skip its own last line
    // and leave the flag set.
    m_suppress = false;
    steps.run([&] {
        // Stays set over the following steps, until the lists, the preset labels and the values of
        // the Defaults tab are in place.
        m_defLoading = true;
        FillDefCompressCombos();
        scbDefCompressSubSample->Clear();
        modSubMain::FillCompressModeList(scbDefCompressSubSample);
    });
    // m_CurrentSettings is the panel itself, so this hands it the user's defaults in the way
    // SettingsForNewImage hands it the settings of an image.
    steps.run([&] { m_CurrentSettings->Equals(*m_defSettings); });
    steps.run([&] {
        UpdatePresetLabels(*m_defValues, *m_compFactors);
        DefSettingsToDefTab(*m_defSettings);
        DefSettingValuesToDefTab(*m_defValues);
    });
    steps.run([&] {
        SetScrollAction();
        SetUIColorCodes();
    });
    m_defLoading = false;
    // Comes after all the filling, so what was just loaded counts as the unchanged state.
    SetDefaultsDirty(false);
}

void ctlBatchSettings::FillDefCompressCombos()
{
    for (SmallCombo *c : scbDefCompressLevel) {
        // One repaint per list, not one per entry.
        c->setUpdatesEnabled(false);
        // Errors are ignored for each list separately, so a failed fill still gets its repainting
        // switched back on and the remaining lists get their turn.
        ignoreErrors([&] { modSubMain::FillCompFactorsList(c, *m_compFactors); });
        c->setUpdatesEnabled(true);
    }
}

void ctlBatchSettings::SetCombosWhatsThis(bool v)
{
    for (SmallCombo *c : scbDefCompressLevel)
        c->setbWhatsThisHelp(v);
    scbCompressSubSample->setbWhatsThisHelp(v);
    scbDefCompressSubSample->setbWhatsThisHelp(v);
}

void ctlBatchSettings::setSettingsEnabled(bool v)
{
    // Stored first, because setPeekEnabled reads it. Note that true also enables Undo and emits
    // UndoEnabled; a caller that wants Undo off must switch it off afterwards, as
    // SettingsForNewImage does.
    m_SettingsEnabled = v;
    setEnableApplyAndCancel(v);
    cmdReload->setEnabled(v);
    cmdReset->setEnabled(v);
    cmdTNPreview->setEnabled(v);
    // The override is needed for switching off: m_SettingsEnabled is false by then, and without it
    // setPeekEnabled would return early and leave the peek buttons enabled.
    setPeekEnabled(v, true);
}

void ctlBatchSettings::setDefTabCtlsEnabled(bool v)
{
    // Apply and Cancel are switched off with the rest but not on again, since enabling the tab
    // creates no change that could be applied.
    if (!v)
        setEnableApplyAndCancelDef(false);
    cmdDefReset->setEnabled(v);
    cmdEditCompFactors->setEnabled(v);
    cmdDefThumbNailOpts->setEnabled(v);
}

void ctlBatchSettings::setEnableApplyAndCancelDef(bool v)
{
    cmdDefApply->setEnabled(v);
    cmdDefCancel->setEnabled(v);
}

void ctlBatchSettings::setEnableTNPreview(bool v)
{
    cmdTNPreview->setEnabled(v);
}

bool ctlBatchSettings::EnableApplyAndCancel() const
{
    // The button itself holds this state; there is no separate flag. Qt also reports it as
    // disabled while one of its parents is.
    return cmdCancel->isEnabled();
}

void ctlBatchSettings::setEnableApplyAndCancel(bool v)
{
    cmdCancel->setEnabled(v);
    bool enabled = v;
    // Sent on each call, even if the state stays the same. The constructor therefore disables the
    // button directly.
    Q_EMIT UndoEnabled(enabled);
}

void ctlBatchSettings::setPeekEnabled(bool vNewValue, bool bOverRide)
{
    // While the settings are disabled, a plain call can't change the peek buttons in either
    // direction.
    if (!m_SettingsEnabled && !bOverRide)
        return;
    tglPeekWithoutCompression->setEnabled(vNewValue);
    tglPeekWithOutColorAdj->setEnabled(vNewValue);
}

void ctlBatchSettings::setHide(bool v)
{
    StepRunner steps;
    m_Hidden = v;
    steps.run([&] {
        if (v) {
            setVisible(false);
        } else {
            // m_keptWidth is in twips. The width is restored before the panel is shown, so it
            // doesn't appear at another width first; the height stays as it is.
            resize(Twips::toPixelsX(m_keptWidth), height());
            setVisible(true);
        }
    });
    // Emitted after the change, and also when the call repeats the present state.
    Q_EMIT HideChanged(m_Hidden);
}

void ctlBatchSettings::SettingsForNewImage(abiImageSettings &ImageSettings)
{
    m_CurrentSettings->Equals(ImageSettings);
    // Undo goes off after the settings were handed over, so a new image starts with nothing to
    // undo, whatever the handover set off.
    setEnableApplyAndCancel(false);
}

void ctlBatchSettings::UpdateCompFactorsInUI()
{
    // The lists are refilled first and the default values written to the tab afterwards, so that
    // the selections refer to the new entries. Each step ignores its own errors, and one that
    // fails doesn't hold up the next.
    FillDefCompressCombos();
    ignoreErrors([&] { UpdatePresetLabels(*m_defValues, *m_compFactors); });
    ignoreErrors([&] { DefSettingValuesToDefTab(*m_defValues); });
    // The manual level's text names the factors of the table too; it would show the old ones.
    ignoreErrors([&] { lblCompressLevel[3]->setText(compressLevelText(sldCompressQIdxManual->value())); });
    SetSettingValuesChanged(true);
    // The defaults go to the current image only while its settings are enabled; otherwise the
    // change is just recorded by the line above.
    if (m_SettingsEnabled)
        ApplyDefaultsToCurrent();
}

void ctlBatchSettings::ReloadDefSettingsAndSettingValues()
{
    // Takes the same path as the Cancel button of the Defaults tab, then renews the preset labels
    // on the current page.
    cmdDefCancel_Click();
    ignoreErrors([&] { UpdatePresetLabels(*m_defValues, *m_compFactors); });
}

void ctlBatchSettings::SetScrollAction()
{
    if (!m_prefs)
        return;
    // Each choice is read and set on its own, so a failure with one preference leaves the other
    // working. The flags are the same as in buildMenus.
    ignoreErrors([&] { chooseScrollAction(mnuAdjBCCScrollAction, m_prefs->ScrollActionColor(), true); });
    ignoreErrors([&] { chooseScrollAction(mnuJpgCompScrollAction, m_prefs->ScrollActionCompress(), false); });
}

float ctlBatchSettings::ScaleHeight() const
{
    // Worked out from the pixel height on each call, so it follows a resize without being stored.
    return float(Twips::fromPixelsY(height()));
}

void ctlBatchSettings::setScaleHeight(float)
{
    // The surface keeps its twips; an assignment that cannot be made is ignored.
}

float ctlBatchSettings::ScaleWidth() const
{
    return float(Twips::fromPixelsX(width()));
}

// Ignored in the same way as setScaleHeight.
void ctlBatchSettings::setScaleWidth(float)
{
}

void ctlBatchSettings::setSelectedTab(qint16 v)
{
    // Tabs count from 1 here and from 0 in QTabBar: 2 selects index 1, and values outside 1 to 2
    // are ignored. Choosing the tab already shown emits no currentChanged, so no new layout
    // follows.
    if (v >= 1 && v <= tbsBatchSettings->count())
        tbsBatchSettings->setCurrentIndex(v - 1);
}

namespace {

double unitsPerTwip(qint16 scale, bool horizontal)
{
    // Gives how many units of a scale make one twip. The direction matters for pixels alone, since
    // their size can differ between the axes.
    switch (scale) {
    case 1: return 1.0;
    case 2: return 1.0 / Twips::perPoint;
    case 3: return 1.0 / (horizontal ? Twips::perPixelX() : Twips::perPixelY());
    case 5: return 1.0 / Twips::perInch;
    // Millimetres: one twip holds ten times as many of them as centimetres.
    case 6: return 10.0 / Twips::perCentimetre;
    case 7: return 1.0 / Twips::perCentimetre;
    // An unknown scale is treated as twips, so the value passes through unchanged on that side.
    default: return 1.0;
    }
}

} // namespace

double ctlBatchSettings::ScaleX(double value, qint16 fromScale, qint16 toScale) const
{
    // Dividing turns the value into twips, multiplying turns those into the target unit. 2 inches
    // (5) to points (2) is 2880 twips and then 144 points. Nothing is rounded.
    return value / unitsPerTwip(fromScale, true) * unitsPerTwip(toScale, true);
}

double ctlBatchSettings::ScaleY(double value, qint16 fromScale, qint16 toScale) const
{
    // Differs from ScaleX only in the pixel size used: 10 pixels at 15 twips each are 150 twips,
    // or 7.5 points.
    return value / unitsPerTwip(fromScale, false) * unitsPerTwip(toScale, false);
}
