/*
 * Runs the program from start to end and answers for the display, window placement, the help
 * file's path and the splash slogan. Main turns on the watch for failed saves, builds and starts
 * gApp, runs the event loop while a window is shown, then releases the objects and ends the watch.
 * A failed save only sets flags in the shared SettingsWarning; the message comes later, from the
 * event loop or from Main's timer, and once. PlaceForm works in twips from GetWorkArea and leaves
 * a PlaceOnShow on a hidden window to repeat the placement at its first show. Static sources,
 * empty unless a test sets them, take precedence over the real display.
 */
#include "app/core/modSubMain.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/model/SettingValues.h"
#include "platform/Conversions.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// The static inside the function holds the test's replacement. An empty function means the real
// screen is asked; one that returns nothing means the screen gave no answer.
std::function<std::optional<qint32>()> &screenDepthSource()
{
    static std::function<std::optional<qint32>()> f;
    return f;
}

std::function<qint32()> &bestDepthSource()
{
    static std::function<qint32()> f;
    return f;
}

std::function<std::optional<QRect>()> &workAreaSource()
{
    static std::function<std::optional<QRect>()> f;
    return f;
}

bool anyWindowShown()
{
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible(); });
}

// The main window when it is shown (not the splash, which goes away on its own).
QWidget *shownMainWindow()
{
    // The object name identifies the window, so renaming the form would make every caller believe
    // that it is not up yet.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == u"frmBatchStudio"_s)
            return w;
    return nullptr;
}

void releaseProgramObjects()
{
    // gApp is destroyed before the release hook runs, so whatever the hook frees is still there
    // for its destructor. The hook is optional.
    gApp.reset();
    if (const ProgramObjects &objects = programObjects(); objects.release)
        objects.release();
}

// Whether the settings warning was given in this run, whether a save has failed, and whether the
// warning waits for the program to be idle.
struct SettingsWarning
{
    bool given = false;
    bool saveFailed = false;
    bool waiting = false;
};

SettingsWarning &settingsWarning()
{
    static SettingsWarning state;
    return state;
}

// Told from the event loop, never inside the save (which may run in a destructor), and not while a run
// has the window's input off (its progress window lets events through); while the program starts, the
// start's own check tells it over the main window.
void warnWhenIdle()
{
    SettingsWarning &state = settingsWarning();
    if (!state.waiting)
        return;
    // Only some other window, such as the splash, is up. The request is dropped, but saveFailed
    // stays set, so the check that Main's timer makes still finds the failure.
    if (anyWindowShown() && !shownMainWindow()) {
        state.waiting = false;
        return;
    }
    // While the main form's input is off, the check repeats every 250 ms. The waiting flag stays
    // true meanwhile, so further failed saves do not queue a second chain of timers.
    if (gApp && gApp->MainForm() && !gApp->MainForm()->UIEnabled()) {
        QTimer::singleShot(250, qApp, warnWhenIdle);
        return;
    }
    state.waiting = false;
    ignoreErrors([] { modSubMain::WarnIfSettingsCannotBeSaved(); });
}

void reportStartFailure(qint32 number, const QString &description)
{
    const QString text = description.isEmpty() ? RuntimeErrors::standardText(number) : description;
    std::fprintf(stderr, "Pelmora cannot start: %s (%d)\n", qPrintable(text), int(number));
}

// A resizable window: one whose size the user may change.
bool isSizable(const QWidget *form)
{
    return form->minimumSize() != form->maximumSize()
        && !form->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void setWindowStateNumber(QWidget *form, qint32 windowState)
{
    // Only these three state bits are cleared; others, such as the active flag, are kept. Case 0
    // therefore needs no bit of its own.
    Qt::WindowStates s = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    switch (windowState) {
    case 0: break;
    case 1: s |= Qt::WindowMinimized; break;
    case 2: s |= Qt::WindowMaximized; break;
    default: throw ZxError(RuntimeErrors::InvalidPropertyValue);
    }
    form->setWindowState(s);
}

// Raises an error when there is no screen: PlaceForm then falls back to CenterFormOnScreen, which
// ignores the same error and goes on to the window state.
QRect screenPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet);
    return screen->geometry();
}

// A window placed while hidden has no frame yet; it is placed once more when it first shows, when
// its frame is known, so that the frame (not only the inside) fits the work area.
class PlaceOnShow : public QObject
{
public:
    // The form is the parent, so a form destroyed before it is ever shown takes this object with
    // it.
    PlaceOnShow(QWidget *form, qint32 atOrigin, bool bClampSize, qint32 windowState)
        : QObject(form)
        , m_atOrigin(atOrigin)
        , m_bClampSize(bClampSize)
        , m_windowState(windowState)
    {
        setObjectName(QStringLiteral("PlaceOnShow"));
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            auto *form = static_cast<QWidget *>(watched);
            // This works once: the filter is removed before PlaceForm runs, and the object is
            // deleted later because its own members are still read below. The form already counts
            // as visible here, so PlaceForm does not install another PlaceOnShow.
            form->removeEventFilter(this);
            deleteLater();
            // A form that shows minimized, maximized or full screen is left alone, as moving and
            // sizing it would work against that state.
            if (form->windowState() == Qt::WindowNoState)
                modSubMain::PlaceForm(form, m_atOrigin, m_bClampSize, m_windowState);
        }
        // The show event still has to reach the form.
        return false;
    }

private:
    qint32 m_atOrigin;
    bool m_bClampSize;
    qint32 m_windowState;
};

// Moves the window's frame to left, top and sizes its frame to width by height (all twips).
void moveFrame(QWidget *form, double left, double top, double width, double height)
{
    // resize takes the inside of the window while move places its frame, so the frame's share is
    // subtracted first. With a frame 816 pixels wide around an inside of 800, dx is 16, and a
    // wanted frame of 1000 gives an inside of 984. The floor of 0 covers sizes smaller than the
    // frame itself.
    const QRect frame = form->frameGeometry();
    const int dx = frame.width() - form->width();
    const int dy = frame.height() - form->height();
    form->resize(std::max(0, Twips::toPixelsX(width) - dx), std::max(0, Twips::toPixelsY(height) - dy));
    form->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
}

} // namespace

namespace modSubMain {

int Main()
{
    FirstActivation = true;
    // Turned on before gApp is built, so that a save failing during the start is recorded too.
    watchSettingsSaves(true);
    try {
        gApp = std::make_unique<clsApplication>();
        gApp->StartStandAlone();
    } catch (const ZxError &e) {
        reportStartFailure(e.number(), e.description());
        releaseProgramObjects();
        watchSettingsSaves(false);
        return 1;
    } catch (const std::exception &e) {
        // A standard exception carries no error number, so a fixed one is reported with its text.
        reportStartFailure(RuntimeErrors::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
        releaseProgramObjects();
        watchSettingsSaves(false);
        return 1;
    }
    // Without a window (too few colours, or no window could be made) the program ends here.
    int rc = 0;
    if (anyWindowShown()) {
        // Once the main window is up (it follows the splash), so that the message shows over it.
        auto *wait = new QTimer(qApp);
        wait->setInterval(100);
        // The check runs every 100 ms until the main window is shown, at most 300 times, about 30
        // seconds. After that the settings are checked anyway, and a message then has no parent
        // window.
        QObject::connect(wait, &QTimer::timeout, [wait, tries = 0]() mutable {
            if (!shownMainWindow() && ++tries < 300)
                return;
            wait->stop();
            wait->deleteLater();
            WarnIfSettingsCannotBeSaved();
        });
        wait->start();
        rc = QApplication::exec();
    }
    // The watch ends only after the release, since destroying the objects may still save settings.
    releaseProgramObjects();
    watchSettingsSaves(false);
    return rc;
}

void WarnIfSettingsCannotBeSaved()
{
    SettingsWarning &state = settingsWarning();
    if (state.given)
        return;
    const bool readOnly = !SettingsStore::isWritable();
    // Nothing is marked when all is well, so a save that fails later can still bring the warning.
    if (!readOnly && !state.saveFailed)
        return;
    // Set before the box opens, so that a call arriving while it is up returns at once instead of
    // opening a second one.
    state.given = true;
    const QString file = SettingsStore::fileName(SettingsStore::programTitle());
    const QString text = readOnly
        ? u"Pelmora cannot save its settings: "_s + file + u" cannot be written."_s + u"\r\n\r\n"_s
            + u"Options and defaults changed now last only until Pelmora closes."_s
        : u"Pelmora could not save its settings: writing "_s + file + u" failed (its disk may be full)."_s
            + u"\r\n\r\n"_s + u"Options and defaults changed now may last only until Pelmora closes."_s;
    MessageBoxService::msgBox(text, MsgBox::vbOKOnly | MsgBox::vbExclamation, SettingsStore::programTitle(), {}, 0,
                              shownMainWindow());
}

void watchSettingsSaves(bool bOn)
{
    if (!bOn) {
        SettingsStore::setSaveFailedHandler({});
        return;
    }
    // The handler runs inside the failing save, so it only records the failure and queues
    // warnWhenIdle with a zero timer. Several failures before the event loop runs again share one
    // queued call. Without an application object there is no loop to queue on, and only the flag
    // is set.
    SettingsStore::setSaveFailedHandler([](const QString &) {
        SettingsWarning &state = settingsWarning();
        state.saveFailed = true;
        if (state.given || state.waiting || !qApp)
            return;
        state.waiting = true;
        QTimer::singleShot(0, qApp, warnWhenIdle);
    });
}

void resetSettingsWarningForTests()
{
    // This clears the waiting flag as well, so a warnWhenIdle still queued returns at its first
    // check.
    settingsWarning() = {};
}

namespace {
QString &helpFolderForTests()
{
    static QString folder;
    return folder;
}
} // namespace

QString HelpFilePath()
{
    const QString &folder = helpFolderForTests();
    // A test's folder is joined as it stands, which is why it must already end in "/".
    return (folder.isEmpty() ? clsFileTool::PreparePath(QCoreApplication::applicationDirPath()) : folder)
           + u"Pelmora.chm"_s;
}

void setHelpFolderForTests(const QString &folder)
{
    helpFolderForTests() = folder;
}

void InitZoomLevels()
{
    // The whole table is assigned, so a repeated call does not add entries.
    ZoomLevels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300};
}

qint16 ScreenColorDepth(qint16 defaultValue)
{
    if (screenDepthSource()) {
        const auto d = screenDepthSource()();
        return d ? Conv::toInt16(qint64(*d)) : defaultValue;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? Conv::toInt16(qint64(screen->depth())) : defaultValue;
}

qint32 BestColorDepth()
{
    if (bestDepthSource())
        return bestDepthSource()();
    // Starting from 0 gives the documented result when there is no screen.
    qint32 best = 0;
    for (const QScreen *screen : QGuiApplication::screens())
        best = std::max<qint32>(best, screen->depth());
    return best;
}

void setColorDepthSourcesForTests(std::function<std::optional<qint32>()> screenDepth,
                                  std::function<qint32()> bestDepth)
{
    screenDepthSource() = std::move(screenDepth);
    bestDepthSource() = std::move(bestDepth);
}

void GetWorkArea(qint32 &left, qint32 &top, qint32 &width, qint32 &height)
{
    // An area that is missing or empty leads to the whole screen below. A test source that returns
    // nothing takes that path too; the screen's available area is not asked in that case.
    std::optional<QRect> area;
    if (workAreaSource()) {
        area = workAreaSource()();
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area && area->isValid()) {
        // Right and bottom are the first pixel outside the area.
        left = Conv::toInt32(Twips::fromPixelsX(area->left()));
        top = Conv::toInt32(Twips::fromPixelsY(area->top()));
        // Both edges are converted and then subtracted, so left + width is exactly the converted
        // right edge however the single values round.
        width = Conv::toInt32(Twips::fromPixelsX(area->left() + area->width())) - left;
        height = Conv::toInt32(Twips::fromPixelsY(area->top() + area->height())) - top;
        return;
    }
    const QRect screen = screenPixels();
    left = 0;
    top = 0;
    width = Conv::toInt32(Twips::fromPixelsX(screen.width()));
    height = Conv::toInt32(Twips::fromPixelsY(screen.height()));
}

void setWorkAreaSourceForTests(std::function<std::optional<QRect>()> source)
{
    workAreaSource() = std::move(source);
}

void PlaceForm(QWidget *form, qint32 atOrigin, bool bClampSize, qint32 windowState)
{
    double left = 0, top = 0, width = 0, height = 0;
    // Everything that can fail before the form is touched stands in this block. A null form ends
    // here as well, since CenterFormOnScreen returns at once for it.
    try {
        if (!form)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        qint32 workLeft = 0, workTop = 0, workWidth = 0, workHeight = 0;
        GetWorkArea(workLeft, workTop, workWidth, workHeight);
        const QRect frame = form->frameGeometry();
        width = Twips::fromPixelsX(frame.width());
        height = Twips::fromPixelsY(frame.height());
        // A form of fixed size keeps its size even when it is larger than the work area.
        if (bClampSize && isSizable(form)) {
            width = std::min<double>(width, workWidth);
            height = std::min<double>(height, workHeight);
        }
        if (atOrigin != 0) {
            left = workLeft;
            top = workTop;
        } else {
            // For a work area from 0 to 28800 and a form 12000 wide, left is (28800 - 12000) / 2 =
            // 8400. A form 30000 wide would give -600, and the negative value is replaced by the
            // work area's own edge, so the overhang falls on the right.
            left = Conv::roundHalfEven(workLeft + (workWidth - width) / 2);
            top = Conv::roundHalfEven(workTop + (workHeight - height) / 2);
            if (left < 0)
                left = workLeft;
            if (top < 0)
                top = workTop;
        }
    } catch (...) {
        CenterFormOnScreen(form);
        return;
    }
    // Each step ignores its own errors, so an invalid windowState, for example, still leaves the
    // form moved and the repeat at first show installed.
    ignoreErrors([&] { moveFrame(form, left, top, width, height); });
    ignoreErrors([&] { setWindowStateNumber(form, windowState); });
    ignoreErrors([&] {
        if (!form->isVisible() && form->isWindow()) {
            // The list is copied because deleting a child changes the form's own list. Earlier
            // PlaceOnShow objects are removed so that only the latest request is repeated when the
            // form shows.
            const QObjectList children = form->children();
            for (QObject *child : children) {
                if (dynamic_cast<PlaceOnShow *>(child))
                    delete child;
            }
            new PlaceOnShow(form, atOrigin, bClampSize, windowState);
        }
    });
}

void CenterFormOnScreen(QWidget *form)
{
    if (!form)
        return;
    ignoreErrors([&] {
        const QRect screen = screenPixels();
        const QRect frame = form->frameGeometry();
        const double width = Twips::fromPixelsX(frame.width());
        const double height = Twips::fromPixelsY(frame.height());
        // The floor of 0 keeps the top left corner on the screen when the form is larger than it.
        const double left = std::max(0.0, Conv::roundHalfEven((Twips::fromPixelsX(screen.width()) - width) / 2));
        const double top = std::max(0.0, Conv::roundHalfEven((Twips::fromPixelsY(screen.height()) - height) / 2));
        form->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
    });
    // Stands apart from the move, so the form is maximized even when no screen could be measured.
    ignoreErrors([&] { setWindowStateNumber(form, 2); });
}

QString NextLogoMsg(qint16 &index)
{
    static const QString slogans[] = {u"Super Fast Web Images"_s, u"High Volume Batch Imaging"_s,
                                      u"Optimized For Auctions && Catalogs"_s};
    const QString section = u"StartUp"_s;
    const QString key = u"LogoMsg"_s;
    // Noted before the read, which changes index. A caller that passes 0 or more steps through the
    // slogans without touching the stored value.
    const bool fromStore = index < 0;
    if (fromStore)
        ignoreErrors([&] { SettingsReader(section).readInt16(key, index, 0); });
    QString slogan;
    // With -1 passed and 1 stored, the second slogan is returned and both index and the stored
    // value become 2. After the third slogan the count returns to 0. An index outside 0 to 2, also
    // one left negative by a failed read, gives the first slogan and 0.
    switch (index) {
    case 0: slogan = slogans[0]; index = 1; break;
    case 1: slogan = slogans[1]; index = 2; break;
    case 2: slogan = slogans[2]; index = 0; break;
    default: slogan = slogans[0]; index = 0; break;
    }
    if (fromStore)
        ignoreErrors([&] { SettingsWriter(section).writeInt16(key, index); });
    return slogan;
}

} // namespace modSubMain
