/*
 * Lets the user edit the default thumbnail compression through two lists and a check box. The
 * constructor builds the controls and ends with Form_Load, which fills the lists and copies the
 * stored values through ThumbSettings into the controls. From then on the controls hold the edit
 * and ThumbSettings the values as read, until Ok. Each way out sets Cancelled and
 * m_settingsChanged before the modal loop ends, and ShowForm hands both results to the caller.
 */
#include "app/dialogs/thumbnails/frmThumbNailSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImageSettings.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/StepRunner.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using DialogLayout::placeTextTw;
using DialogLayout::placeTw;

namespace {
constexpr qint32 helpContextId = 3400;
}

frmThumbNailSettings::frmThumbNailSettings(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Default ThumbNail Compression Settings"_s);
    DialogLayout::makeFixedDialog(this);
    setProperty("HelpContextID", helpContextId);

    // Stays hidden: the frame only lends its scaled rectangle to Form_Load, and paintEvent draws
    // the edge there.
    Shape1 = named(new QFrame(this), "Shape1");
    Shape1->setFrameShape(QFrame::NoFrame);
    Shape1->hide();
    Label15 = named(new QLabel(u"&Compression Level"_s, this), "Label15");
    cmbCompressLevel = named(new QComboBox(this), "cmbCompressLevel");
    Label15->setBuddy(cmbCompressLevel);
    Label16 = named(new QLabel(u"&Subsampling"_s, this), "Label16");
    cmbCompSubSampling = named(new QComboBox(this), "cmbCompSubSampling");
    Label16->setBuddy(cmbCompSubSampling);
    chkTNProgressive = named(new QCheckBox(u"&Progressive Display"_s, this), "chkTNProgressive");
    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdReset = named(new QPushButton(u"&Reset"_s, this), "cmdReset");
    cmdHelp = named(new QPushButton(u"Help"_s, this), "cmdHelp");
    // Push buttons in a dialog take over the default role with the focus unless told otherwise;
    // this way Enter keeps pressing Ok.
    for (QPushButton *b : {cmdCancel, cmdReset, cmdHelp})
        b->setAutoDefault(false);

    placeTw(Shape1, 120, 120, 2895, 2055);
    placeTextTw(Label15, 240, 240, 2655, 240);
    placeTw(cmbCompressLevel, 240, 480, 2655, 315);
    placeTextTw(Label16, 240, 960, 2655, 240);
    placeTw(cmbCompSubSampling, 240, 1200, 2655, 315);
    placeTextTw(chkTNProgressive, 240, 1680, 2655, 255);
    placeTw(cmdOk, 3240, 120, 975, 375);
    placeTw(cmdCancel, 3240, 600, 975, 375);
    placeTw(cmdReset, 3240, 1320, 975, 375);
    placeTw(cmdHelp, 3240, 1800, 975, 375);
    // At 96 dpi this is 291 by 160 pixels; the buttons end at 3240 + 975 = 4215, which leaves 150
    // twips at the right.
    setFixedSize(Twips::toPixels(QRectF(0, 0, 4365, 2400)).size());

    connect(cmdOk, &QPushButton::clicked, this, &frmThumbNailSettings::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmThumbNailSettings::cmdCancel_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmThumbNailSettings::cmdReset_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmThumbNailSettings::cmdHelp_Click);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &frmThumbNailSettings::cmdHelp_Click);

    Form_Load();
}

frmThumbNailSettings::~frmThumbNailSettings() = default;

bool frmThumbNailSettings::ShowForm(bool &bSettingsChanged)
{
    exec();
    bSettingsChanged = m_settingsChanged;
    return !Cancelled;
}

void frmThumbNailSettings::Form_Load()
{
    const QRect shape = Shape1->geometry();
    EditRect = shape;
    // The lists must have their entries before ReloadThumbSettings can select among them.
    ignoreErrors([&] { modSubMain::FillCompFactorsList(cmbCompressLevel, gApp->clsOptions().CompFactors()); });
    ignoreErrors([&] { modSubMain::FillCompressModeList(cmbCompSubSampling); });
    ThumbSettings = std::make_unique<clsImageSettings>();
    ReloadThumbSettings();
}

void frmThumbNailSettings::ReloadThumbSettings()
{
    // If reading fails, the controls show whatever ThumbSettings holds at that point.
    ignoreErrors([&] { ThumbSettings->GetSettings(); });
    ThumbSettingsToControls(*ThumbSettings);
}

// Serves both the stored values and the built-in ones of ResetThumbSettings, and changes nothing
// but the controls.
void frmThumbNailSettings::ThumbSettingsToControls(abiImageSettings &settings)
{
    ignoreErrors([&] { clsUtilityTool::SetComboIndex(cmbCompressLevel, settings.ThumbNailCompIdx(), true, false); });
    ignoreErrors([&] { clsUtilityTool::SetComboIndex(cmbCompSubSampling, settings.ThumbNailSubSample(), true, false); });
    chkTNProgressive->setChecked(settings.ThumbNailProgressive());
}

bool frmThumbNailSettings::SettingsDiffer() const
{
    return clsUtilityTool::GetComboIndex(cmbCompressLevel, true, 0, false) != ThumbSettings->ThumbNailCompIdx()
        || clsUtilityTool::GetComboIndex(cmbCompSubSampling, true, 0, false) != ThumbSettings->ThumbNailSubSample()
        || chkTNProgressive->isChecked() != ThumbSettings->ThumbNailProgressive();
}

void frmThumbNailSettings::StoreThumbSettings()
{
    ThumbSettings->setIsDefault(true);
    ThumbSettings->setThumbNailCompIdx(qint16(clsUtilityTool::GetComboIndex(cmbCompressLevel, true, 0, false)));
    ThumbSettings->setThumbNailSubSample(qint16(clsUtilityTool::GetComboIndex(cmbCompSubSampling, true, 0, false)));
    ThumbSettings->setThumbNailProgressive(chkTNProgressive->isChecked());
    // When this throws, the lines below are not reached and the shared defaults keep their values.
    ThumbSettings->SaveSettings();
    // The shared defaults are stored whole by the settings panel's next Apply: they must hold what
    // was stored here, or the old values would come back.
    abiImageSettings &shared = gApp->clsOptions().UserDefSettings();
    shared.setThumbNailCompIdx(ThumbSettings->ThumbNailCompIdx());
    shared.setThumbNailSubSample(ThumbSettings->ThumbNailSubSample());
    shared.setThumbNailProgressive(ThumbSettings->ThumbNailProgressive());
}

void frmThumbNailSettings::ResetThumbSettings()
{
    // No GetSettings here: a newly made object carries the built-in values. Only the controls
    // change, so Cancel still drops the reset and Ok still compares with the values read at the
    // start.
    clsImageSettings builtIn;
    ThumbSettingsToControls(builtIn);
}

void frmThumbNailSettings::cmdOk_Click()
{
    // Has to come before the store: StoreThumbSettings copies the controls into ThumbSettings,
    // after which SettingsDiffer would find them equal.
    m_settingsChanged = SettingsDiffer();
    ignoreErrors([&] { StoreThumbSettings(); });
    Cancelled = false;
    done(Accepted);
}

void frmThumbNailSettings::cmdCancel_Click()
{
    Cancelled = true;
    m_settingsChanged = false;
    // Calls done and not reject, because reject is overridden to call this method and the two
    // would call each other without end.
    done(Rejected);
}

void frmThumbNailSettings::reject()
{
    // Esc and the close box.
    cmdCancel_Click();
}

void frmThumbNailSettings::closeEvent(QCloseEvent *e)
{
    // QDialog's handler calls reject on a visible dialog, which sets the same flags; setting them
    // here covers a dialog that is already hidden.
    Cancelled = true;
    m_settingsChanged = false;
    QDialog::closeEvent(e);
}

void frmThumbNailSettings::cmdReset_Click()
{
    const QString prompt = u"This will reset the thumbnail settings\r\nto their original default values.\r\n\r\n"
                           "Are you sure you want to continue?"_s;
    // Any answer but Yes leaves the edit as it is.
    if (MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation, windowTitle(), {}, 0, this)
        == MsgBox::vbYes)
        ResetThumbSettings();
}

void frmThumbNailSettings::cmdHelp_Click()
{
    clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), helpContextId);
}

void frmThumbNailSettings::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // An etched edge: a dark line with a light one beside it.
    QPainter p(this);
    // The edge stays inside EditRect: at 96 dpi that is 193 by 137 pixels, r is 191 by 135, and
    // drawRect covers one pixel more each way, 192 by 136. The light line, moved by one, ends at
    // the rectangle's last column and row.
    const QRect r = EditRect.adjusted(0, 0, -2, -2);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(r.translated(1, 1));
}
