/*
 * Creates the program's long-lived objects in a fixed order, then either opens the main window by
 * way of the splash or explains why it cannot. The constructor makes the options first, because
 * the program-wide objects are built from their preferences, and then loads the recent folders.
 * StartStandAlone checks the colour depth and passes control to StartApp, which calls the factory
 * kept by setMainFormFactory, so that factory has to be installed beforehand. Folder changes go
 * through setMRUFolder, which keeps the member and the settings store in step.
 */
#include "app/core/clsApplication.h"

#include <QDir>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsOptions.h"
#include "app/core/frmSplash.h"
#include "app/core/modSubMain.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "tools/FileToolTypes.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

const QString settingsSection = u"ApplicationSettings"_s;
const QString colorTitle = u"Color Display Requirements"_s;

// The factory is a local static, built at the first call. It can therefore be installed before an
// application object exists, whatever the order in which other statics are initialised.
clsApplication::MainFormFactory &mainFormFactory()
{
    static clsApplication::MainFormFactory factory;
    return factory;
}

} // namespace

clsApplication::clsApplication()
{
    // The word "class" is needed here: inside this class the plain name clsOptions finds the
    // getter and hides the type.
    m_clsOptions = std::make_unique<class clsOptions>();
    if (const ProgramObjects &objects = programObjects(); objects.create)
        objects.create(m_clsOptions->Preferences());

    // A folder that is gone (or never stored) falls back to the documents folder, or to the current
    // folder when there is none.
    QString fallback = clsFileTool::PreparePath(clsFileTool::GetSpecialFolder(CSIDL_PERSONAL, 0, false));
    if (!clsFileTool::DirExists(fallback))
        fallback = QDir::currentPath();

    // Pairs each settings key with its member, so one loop can load and repair them. The keys must
    // match those the setters pass, or a saved folder would not be found at the next start.
    const struct {
        const char *key;
        QString clsApplication::*member;
    } folders[] = {
        {"MRUInputFolder", &clsApplication::m_MRUInputFolder},
        {"MRUOutputFolder", &clsApplication::m_MRUOutputFolder},
        {"MRUTNOutputFolder", &clsApplication::m_MRUTNOutputFolder},
    };
    for (const auto &f : folders) {
        const QString key = QString::fromLatin1(f.key);
        // A stored folder that exists is kept as read. Otherwise setMRUFolder puts the fallback in
        // the member and writes it back, so the next start reads the repaired value.
        this->*f.member = SettingsStore::getSetting(SettingsStore::programTitle(), settingsSection, key);
        if (!clsFileTool::DirExists(this->*f.member))
            setMRUFolder(key, this->*f.member, fallback);
    }
}

clsApplication::~clsApplication()
{
    // Left to the compiler, members would be destroyed in reverse order of declaration, the window
    // before the options. The explicit resets turn that round, so the window's destruction must
    // not call clsOptions().
    m_clsOptions.reset();
    m_MainForm.reset();
}

clsOptions &clsApplication::clsOptions() const
{
    return *m_clsOptions;
}

void clsApplication::StartStandAlone()
{
    // The preset 16 decides the outcome when the query raises an error: the check passes and the
    // program starts.
    qint16 depth = 16;
    ignoreErrors([&] { depth = modSubMain::ScreenColorDepth(16); });
    if (depth >= 16) {
        ignoreErrors([&] { StartApp(); });
        return;
    }
    // Here the preset is 0, so a failed query leads to the upgrade message. With a depth of 8 and
    // a best of 24 the user is told to change the settings; with a best of 8, to upgrade.
    qint32 best = 0;
    ignoreErrors([&] { best = modSubMain::BestColorDepth(); });
    if (best >= 16) {
        ignoreErrors([&] {
            MessageBoxService::msgBox(
                u"Your current monitor settings do not display enough colors. To run\r\n"
                u"this application, you need to increase the number of colors your\r\n"
                u"monitor displays to 65,536 or more colors (16-bit or better.)\r\n"
                u"\r\n"
                u"Click the help button to learn how."_s,
                MsgBox::vbCritical | MsgBox::vbOKOnly | MsgBox::vbMsgBoxHelpButton, colorTitle,
                modSubMain::HelpFilePath(), 1006);
        });
    } else {
        ignoreErrors([&] {
            MessageBoxService::msgBox(u"Your monitor does not display enough colors. To run this\r\n"
                                      u"application, your monitor must be able to display 65,536\r\n"
                                      u"or more colors (i.e. 16-bit or better).\r\n"
                                      u"\r\n"
                                      u"You need to upgrade your system to run this application."_s,
                                      MsgBox::vbCritical | MsgBox::vbOKOnly, colorTitle);
        });
    }
}

void clsApplication::StartApp()
{
    // Each step has its own ignoreErrors, so a factory that fails leaves m_MainForm null and the
    // splash is still made, with a null client window.
    ignoreErrors([&] {
        if (mainFormFactory())
            m_MainForm = mainFormFactory()();
    });
    // The splash deletes itself when it closes; this procedure keeps no reference to it.
    QPointer<frmSplash> splash;
    // If the constructor raises, splash stays null and the Load step is skipped. If a later call
    // in this block raises, the splash already exists and is still loaded.
    ignoreErrors([&] {
        splash = new frmSplash();
        splash->setClientForm(m_MainForm ? m_MainForm->Window() : nullptr);
        splash->setTimeOutInterval(1);
    });
    ignoreErrors([&] {
        if (splash)
            splash->Load();
    });
}

QString clsApplication::MRUInputFolder() const
{
    return m_MRUInputFolder;
}

void clsApplication::setMRUInputFolder(const QString &v)
{
    setMRUFolder(u"MRUInputFolder"_s, m_MRUInputFolder, v);
}

QString clsApplication::MRUOutputFolder() const
{
    return m_MRUOutputFolder;
}

void clsApplication::setMRUOutputFolder(const QString &v)
{
    setMRUFolder(u"MRUOutputFolder"_s, m_MRUOutputFolder, v);
}

QString clsApplication::MRUTNOutputFolder() const
{
    return m_MRUTNOutputFolder;
}

void clsApplication::setMRUTNOutputFolder(const QString &v)
{
    setMRUFolder(u"MRUTNOutputFolder"_s, m_MRUTNOutputFolder, v);
}

QString clsApplication::OutputSubFolder() const
{
    return u"PMX_Output"_s;
}

QString clsApplication::ThumbNailSubFolder() const
{
    return u"PMX_ThumbNails"_s;
}

abiMainForm *clsApplication::MainForm() const
{
    return m_MainForm.get();
}

// Destroys the window held before, so pointers obtained earlier from MainForm() become invalid.
void clsApplication::setMainFormForTests(std::unique_ptr<abiMainForm> form)
{
    m_MainForm = std::move(form);
}

void clsApplication::setMainFormFactory(MainFormFactory factory)
{
    mainFormFactory() = std::move(factory);
}

// Prepares the path first and saves the member rather than v, so memory and store receive the same
// text.
void clsApplication::setMRUFolder(const QString &key, QString &member, const QString &v)
{
    member = clsFileTool::PreparePath(v);
    // A store that refuses the write (an unwritable configuration folder) keeps the value for this run.
    SettingsStore::saveSetting(SettingsStore::programTitle(), settingsSection, key, member);
}
