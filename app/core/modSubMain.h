#pragma once
#include <QMetaObject>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QObject;
class abiImage;
class QStatusBar;
class QWidget;

// The program's start procedure and the small helpers the whole program shares: texts of sizes,
// savings, download times and dimensions, validations with their messages, list fillers, the zoom
// table, fit arithmetic, the display's colour depth, window placement, and the application error
// numbers. Nothing here keeps state but ZoomLevels (ProgramGlobals.h).
namespace modSubMain {

// The program's start: FirstActivation, gApp, StartStandAlone, then the event loop while a window is
// shown. Needs the QApplication. A failure while the application object is built ends the start with
// its description on standard error and no window. Releases gApp and gBatchLog before it returns.
int Main();

// Tells the user, once a run, when the settings file (or its folder) cannot be written or a save of the
// settings has failed (a full disk), so that changed options and defaults are known to last only until
// the program closes. Main calls it at the start, once the main window is shown.
void WarnIfSettingsCannotBeSaved();
// While on, every save of the settings that fails leads to WarnIfSettingsCannotBeSaved, called from the
// event loop once the running step is done. Main turns it on for the run.
void watchSettingsSaves(bool bOn);
// Forgets that the warning was given and that a save failed.
void resetSettingsWarningForTests();

// The program's folder with one trailing "/" followed by "Pelmora.chm".
QString HelpFilePath();
// Tests put the help file in a folder of their own (with one trailing "/"); empty restores the
// program's folder.
void setHelpFolderForTests(const QString &folder);
// Shows or hides every panel (widget) of the status bar.
void SetStatusPanelsVisible(QStatusBar *statusBar, bool visible);

// (before - after) / before; a failed division (before 0) raises it with bRaiseError, else gives 0.
float SavingsRatio(double before, double after, bool bRaiseError);
// "50%" or, with bShowSize, "50k (50%)" (sizes in bytes, or in kilobytes with bSizesInK); "N/A" on failure.
QString SavingsText(double before, double after, bool bShowSize, bool bSizesInK);
// The seconds the bytes take at the line speed; a failed division (speed 0) raises it with bRaiseError,
// else gives 0.
float TransferSeconds(qint32 bytes, qint32 bitsPerSecond, bool bRaiseError = false);
// "16 secs" or, with bShowSpeed, "16 secs @ 28.8 Kb"; "N/A" on failure.
QString TransferTimeText(qint32 bytes, qint32 bitsPerSecond, bool bShowSpeed);
// "640w x 480h" (with " Pixels", " Inches" or " Cm." when bShowUnit), converted from the unit fromScale
// to toScale (3 pixels, 5 inches, 7 centimetres; 1 twips also as a source); "N/A w x N/A h" on failure.
// The form is the window whose screen resolution converts; it may be null.
QString DimensionText(const QWidget *form, qint32 width, qint32 height, qint16 fromScale, qint16 toScale,
                      bool bShowUnit);
QString UnitNumberFormat(qint32 unit);
QString UnitName(qint32 unit);

// True when path is a usable absolute folder path. A title of "?" becomes the program's title (also in
// the caller's variable). prompt receives the reason; unless bQuiet it is also shown in a critical box.
// The third argument has no effect. Whether the folder exists or can be written is not tested.
bool ValidatePathEntry(const QString &path, QString &title, bool bUnused, bool bQuiet, QString &prompt);
// True when the text reads as a number in the user's locale; else "Please enter a numeric value.".
bool ValidateNumeric(const QString &text, const QString &title);
// True when the value (a number, a text, or an object whose "text" property holds it) is not empty and
// lies from min to max. A numberFormat of "-1" stands for "0.00" and is changed in the caller's
// variable. Out of range and not bQuiet: the message "Please enter a number between ...".
bool ValidateRange(const QVariant &value, float min, float max, const QString &units, const QString &title,
                   QString &numberFormat, bool bQuiet);
bool ValidateRange(const QVariant &value, float min, float max, const QString &units, const QString &title,
                   const QString &numberFormat, bool bQuiet);

// "001 {L-002 : C-004}".
QString CompFactorText(qint16 index, qint16 lum, qint16 chrom);
// Lists: a QComboBox, or any object that answers "Clear" and "AddItem" by name (SmallCombo).
void ClearList(QObject *list);
void AddListItem(QObject *list, const QString &item);
// Clears the list and adds CompFactorText of every index of the factor table (LowBound to UpBound,
// LumFactor, ChromFactor), so that the list index is the table index.
template <typename CompFactors> void FillCompFactorsList(QObject *list, const CompFactors &factors)
{
    ClearList(list);
    for (qint32 i = factors.LowBound(); i <= factors.UpBound(); ++i)
        AddListItem(list, CompFactorText(qint16(i), factors.LumFactor(i), factors.ChromFactor(i)));
}
// Adds "Favor Quality", "Balanced" and "Favor Compression" without clearing the list.
void FillCompressModeList(QObject *list);
// Fills ZoomLevels with 10, 20, ... 100, 200, 300.
void InitZoomLevels();

// h / w * newW, the default when w or h is 0.
float HeightForWidth(float w, float h, float newW, float defaultValue);
float WidthForHeight(float w, float h, float newH, float defaultValue);
// The scale that fits w by h inside maxW by maxH (bFitInside) or covers it; newW and newH are the
// scaled sizes rounded halves to even. When w or h is 0: scale 1, the sizes unchanged.
float FitScale(float w, float h, float maxW, float maxH, qint32 &newW, qint32 &newH, float &scale,
               bool bFitInside);

// The bits per pixel of the screen; the default when the screen cannot be asked.
qint16 ScreenColorDepth(qint16 defaultValue);
// The highest bits per pixel over all screens; 0 when there is none.
qint32 BestColorDepth();
// Tests replace the display's answers; a source that returns nothing means "cannot be asked". Empty
// functions restore the display.
void setColorDepthSourcesForTests(std::function<std::optional<qint32>()> screenDepth,
                                  std::function<qint32()> bestDepth);
// The desktop's work area in twips: the primary screen's available area, or the whole screen.
void GetWorkArea(qint32 &left, qint32 &top, qint32 &width, qint32 &height);
// Tests give the work area in pixels; nothing means the system does not answer. Empty restores it.
void setWorkAreaSourceForTests(std::function<std::optional<QRect>()> source);
// Places and sizes the form in the work area: at its origin when atOrigin is not 0, else centred;
// with bClampSize a resizable form is shrunk to the work area. Then the window state (0 normal,
// 1 minimized, 2 maximized). Falls back to CenterFormOnScreen.
void PlaceForm(QWidget *form, qint32 atOrigin, bool bClampSize, qint32 windowState);
// Centres the form on the whole screen and maximizes it; failures are ignored.
void CenterFormOnScreen(QWidget *form);

// The splash's slogan. A negative index reads the stored one ("StartUp", "LogoMsg") and stores the
// index of the next start's slogan; the index becomes the next one.
QString NextLogoMsg(qint16 &index);

// Application error numbers: 0x80040000 + context * 100 + detail.
// Raises 6 when the number does not fit.
qint32 MakeAppErrNo(qint32 context, qint32 detail);
// True when the plain code lies from 3000 to 4999.
bool IsAppImageError(qint32 errNo);
qint32 AppErrClass(qint32 errNo);
qint32 AppErrIndex(qint32 errNo);
// The printer errors 482, 483, 484 and 486 become the error of the context with detail 18.
qint32 MapPrinterError(qint32 errNo, qint32 context);

// The message of an image error number: the context's line, the file line and the cause, joined by an
// empty line, or with bCustomSeparator by a line break and sSeparator (then no hint); the names come
// from Image resolved against the open batch (none given: a blank image). helpContext (optional)
// receives the help topic, for image errors only; bAddHint adds "Right-Click here for Help." under a
// message with a topic of its own. 0 gives "". Never raises: a failure gives its description and code.
QString ImageErrorMessage(const abiImage *Image, qint32 errNo, bool bCustomSeparator = false, bool bThumbNail = false,
                          const QString &sSeparator = {}, qint32 *helpContext = nullptr, bool bAddHint = false);

} // namespace modSubMain
