#include "app/settingspanel/ctlBatchSettings.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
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

const QString whatsThisTopics = u"::/batchsetswhatsthishelp.txt"_s;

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
        m_validator = win->findChild<FocusValidator *>(QString(), Qt::FindDirectChildrenOnly);
        if (!m_validator)
            m_validator = new FocusValidator(win);
        connectValidation();
    }
}

void ctlBatchSettings::layoutPanel()
{
    StepRunner steps;
    steps.run([&] { mclsTitleBar->TitleBar_Resize(); });
    steps.run([&] {
        const double h = mclsTitleBar->Height();
        const auto f = BatchSettingsLayout::frame(Twips::fromPixelsX(width()), Twips::fromPixelsY(height()), h);
        if (!f)
            return;
        const QRect strip = Twips::toPixels(f->tabStrip);
        tbsBatchSettings->setGeometry(strip.left(), strip.top(), strip.width(),
                                      std::min(tbsBatchSettings->sizeHint().height(), Twips::toPixelsY(480)));
        m_tabStrip = f->tabStrip;
        picBatchSettingsView->setGeometry(Twips::toPixels(f->view));
        layoutView();
    });
    steps.run([&] { layoutTabs(); });
    Q_EMIT Resize();
}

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
        vsbBatchSettings->raise();
    } else {
        vsbBatchSettings->hide();
        vsbBatchSettings->setValue(0);
        p->move(p->x(), 0);
    }
}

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
    m_SelectedTab = qint16(selected < 0 ? 0 : selected);
    setHelp(tbsBatchSettings, m_SelectedTab != 0 ? 3901 : 3900);
}

void ctlBatchSettings::setHelp(QObject *control, qint32 context, qint32 whatsThis)
{
    if (auto *c = qobject_cast<SmallCombo *>(control)) {
        const QString file = modSubMain::HelpFilePath();
        QMetaObject::invokeMethod(c, "StdHelp", Q_ARG(QString, file), Q_ARG(qint32, context));
        if (whatsThis >= 0)
            c->WhatsThisHelp(file + whatsThisTopics, whatsThis);
        return;
    }
    control->setProperty("HelpContextID", context);
    if (whatsThis >= 0)
        control->setProperty("WhatsThisHelpID", whatsThis);
}

void ctlBatchSettings::SetHelpIds()
{
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QMenu *>(w))
            setHelp(w, 1003);
    for (QMenu *m : {mnuResetCurrents, mnuJpgCompScrollAction, mnuAdjBCCScrollAction}) {
        setHelp(m, 1003);
        for (QAction *a : m->actions())
            setHelp(a, 1003);
    }
    setHelp(mnuJpgCompScrollAction, 3902);
    for (QAction *a : mnuJpgCompScrollAction->actions())
        setHelp(a, 3903);
    setHelp(mnuAdjBCCScrollAction, 3904);
    for (QAction *a : mnuAdjBCCScrollAction->actions())
        setHelp(a, 3905);

    auto group = [this](const QVector<PanelOption *> &opts, qint32 ctx, qint32 first) {
        for (int i = 0; i < opts.size(); ++i)
            setHelp(opts[i], ctx, first + i);
    };
    auto labels = [this](const QVector<QLabel *> &ls, qint32 ctx, qint32 first) {
        for (int i = 0; i < ls.size(); ++i)
            setHelp(ls[i], ctx, first + i);
    };

    // Current Image tab.
    const qint32 c = 3900;
    setHelp(fraBatchSettings[0], c);
    for (QFrame *f : page(0)->findChildren<QFrame *>(QRegularExpression(u"^fraOptButtons_"_s)))
        setHelp(f, c);
    setHelp(cmdCancel, c, 11000);
    setHelp(cmdReset, c, 11001);
    setHelp(cmdReload, c, 11002);
    setHelp(cmdTNPreview, c, 11003);
    setHelp(tglPeekWithoutCompression, c, 11004);
    setHelp(tglPeekWithOutColorAdj, c, 11005);
    setHelp(chkCrop, c, 11006);
    group(optCropType, c, 11007);
    setHelp(lblAutoCrop, 1003, 11009);
    setHelp(chkResize, c, 11010);
    group(optResizeSize, c, 11011);
    labels(lblResizeSize, 1003, 11015);
    setHelp(cmdResizeDo, c, 11018);
    setHelp(txtResizeWidthManual, c, 11019);
    setHelp(lblResizeW, 1003, 11019);
    setHelp(txtResizeHeightManual, c, 11020);
    setHelp(lblResizeH, 1003, 11020);
    setHelp(chkCompress, c, 11021);
    group(optCompressLevel, c, 11022);
    labels(lblCompressLevel, 1003, 11026);
    setHelp(sldCompressQIdxManual, c, 11030);
    setHelp(scbCompressSubSample, c, 11031);
    setHelp(chkProgressive, c, 11032);
    setHelp(chkThumbNail, c, 11033);
    group(optThumbNailSize, c, 11034);
    labels(lblThumbNailSize, 1003, 11037);
    setHelp(chkRotate, c, 11040);
    group(optRotateSelAngle, c, 11041);
    setHelp(chkMirror, c, 11044);
    setHelp(chkBrightness, c, 11045);
    setHelp(m_levels[0].slider, c, 11046);
    setHelp(m_levels[0].level, 1003, 11046);
    setHelp(m_levels[0].reset, c, 11047);
    setHelp(chkContrast, c, 11048);
    setHelp(m_levels[1].slider, c, 11049);
    setHelp(m_levels[1].level, 1003, 11049);
    setHelp(m_levels[1].reset, c, 11050);
    setHelp(chkColor, c, 11051);
    for (int i = 0; i < 3; ++i) {
        const LevelRow &r = m_levels[2 + i];
        setHelp(r.slider, c, 11052 + i);
        setHelp(r.caption, 1003, 11052 + i);
        setHelp(r.level, 1003, 11052 + i);
        setHelp(r.reset, c, 11055 + i);
    }

    // Defaults tab.
    const qint32 d = 3901;
    setHelp(fraBatchSettings[1], d);
    for (QFrame *f : page(1)->findChildren<QFrame *>(QRegularExpression(u"^fraDefOptButtons_"_s)))
        setHelp(f, d);
    setHelp(cmdDefApply, d, 11100);
    setHelp(cmdDefCancel, d, 11101);
    setHelp(cmdDefReset, d, 11102);
    setHelp(cmdEditCompFactors, d, 11103);
    setHelp(cmdDefThumbNailOpts, d, 11104);
    setHelp(chkDefCrop, d, 11105);
    group(optDefCropType, d, 11106);
    setHelp(txtDefAutoCropPct, d, 11108);
    setHelp(lblDefPct, d, 11108);
    setHelp(txtDefAutoCropX, d);
    setHelp(txtDefAutoCropY, d);
    setHelp(chkDefResize, d, 11109);
    group(optDefResizeSize, d, 11110);
    for (int i = 0; i < 3; ++i) {
        setHelp(m_defResize.width[i], d, 11114 + i);
        setHelp(m_defResize.wLabel[i], d, 11114 + i);
        setHelp(m_defResize.height[i], d, 11117 + i);
        setHelp(m_defResize.hLabel[i], d, 11117 + i);
    }
    setHelp(chkDefCompress, d, 11126);
    group(optDefCompressLevel, d, 11127);
    setHelp(scbDefCompressSubSample, d, 11131);
    setHelp(chkDefProgressive, d, 11132);
    for (int i = 0; i < 3; ++i)
        setHelp(scbDefCompressLevel[i], d, 11133 + i);
    setHelp(chkDefThumbNail, d, 11136);
    group(optDefThumbNailSize, d, 11137);
    for (int i = 0; i < 3; ++i) {
        setHelp(m_defThumb.width[i], d, 11140 + i);
        setHelp(m_defThumb.wLabel[i], d, 11140 + i);
        setHelp(m_defThumb.height[i], d, 11143 + i);
        setHelp(m_defThumb.hLabel[i], d, 11143 + i);
    }
    setHelp(chkDefRotate, d, 11146);
    group(optDefRotateSelAngle, d, 11147);
    setHelp(chkDefMirror, d, 11150);
    setHelp(chkDefBrightness, d, 11151);
    setHelp(m_defLevels[0].slider, d, 11152);
    setHelp(m_defLevels[0].level, d, 11152);
    setHelp(m_defLevels[0].reset, d, 11153);
    setHelp(chkDefContrast, d, 11154);
    setHelp(m_defLevels[1].slider, d, 11155);
    setHelp(m_defLevels[1].level, d, 11155);
    setHelp(m_defLevels[1].reset, d, 11156);
    setHelp(chkDefColor, d, 11157);
    for (int i = 0; i < 3; ++i) {
        const LevelRow &r = m_defLevels[2 + i];
        setHelp(r.slider, d, 11158 + i);
        setHelp(r.caption, d, 11158 + i);
        setHelp(r.level, d, 11158 + i);
        setHelp(r.reset, d, 11161 + i);
    }
    setHelp(tbsBatchSettings, m_SelectedTab != 0 ? 3901 : 3900);
    // Combos start with their What's-This numbers cleared; they carry them only during the mode.
    SetCombosWhatsThis(false);
}

void ctlBatchSettings::showF1Help()
{
    HelpService::Request r;
    r.helpFile = modSubMain::HelpFilePath();
    r.command = HelpService::HelpContext;
    r.contextId = m_SelectedTab == 0 ? 3900 : 3901;
    HelpService::show(r);
}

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
            picBatchSettingsView->setFocus();
            return false;
        }
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            clsUtilityTool::SelectText(box);
            if (box == txtResizeWidthManual || box == txtResizeHeightManual)
                SelectManualResize();
        }
        break;
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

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
            if (r.caption)
                settings << r.caption;
        }

    QVector<QWidget *> presets{lblAutoCrop, txtDefAutoCropPct, lblDefPct, txtDefAutoCropX, txtDefAutoCropY};
    for (QLabel *l : m_hiddenSeedLabels)
        presets << l;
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
