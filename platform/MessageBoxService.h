#pragma once
#include "platform_export.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// The message box every window uses. Styles, answers and defaults keep the values the program's
// callers were written against; tests install a handler that reads the request and answers it.
namespace MsgBox {

enum Style : qint32 {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
    vbMsgBoxHelpButton = 16384,
};

enum Result : qint32 { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

constexpr qint32 buttonsMask = 0x7;
constexpr qint32 iconMask = 0x70;
constexpr qint32 defaultMask = 0x300;

} // namespace MsgBox

struct MsgBoxButton
{
    QString text;
    qint32 result = 0;
};

struct MsgBoxRequest
{
    QString prompt;
    QString title;                // empty: the application's name
    qint32 style = MsgBox::vbOKOnly;
    // The buttons in order. Empty: the buttons of the style. A caller with buttons of its own (a
    // "Yes To &All" box) fills them and gives the default and escape indexes itself.
    QList<MsgBoxButton> buttons;
    int defaultIndex = -1;        // -1: from the style's default-button bits
    int escapeIndex = -2;         // -2: from the buttons (Cancel, or OK when alone); -1: none
    QString helpFile;             // the Help button (vbMsgBoxHelpButton) shows this topic
    qint32 helpContext = 0;
    QWidget *parent = nullptr;
};

class PLATFORM_EXPORT MessageBoxService
{
public:
    using Handler = std::function<qint32(const MsgBoxRequest &)>;

    // Shows the box modally and returns the result of the chosen button. The request handed to a
    // test handler has its buttons, title, default and escape indexes filled in.
    static qint32 show(MsgBoxRequest request);
    static qint32 msgBox(const QString &prompt, qint32 style = MsgBox::vbOKOnly, const QString &title = {},
                         const QString &helpFile = {}, qint32 helpContext = 0, QWidget *parent = nullptr);

    // Installs a handler in place of the real box; returns the previous one. Null restores the box.
    static Handler setHandler(Handler handler);

    static QList<MsgBoxButton> standardButtons(qint32 style);
    // Fills in what the request leaves to the style.
    static MsgBoxRequest completed(MsgBoxRequest request);
};
