/*
 * Asks the user a question in a modal box and returns the number of the chosen answer. msgBox()
 * packs its arguments into a request for show(), where completed() first fills in what the caller
 * left open. The finished request then goes to the installed handler, or to a real QMessageBox
 * when there is none. The handler is shared by the whole program and stays until setHandler()
 * replaces it.
 */
#include "platform/MessageBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/HelpService.h"

namespace {

MessageBoxService::Handler &handler()
{
    static MessageBoxService::Handler h;
    return h;
}

QMessageBox::Icon iconOf(qint32 style)
{
    // The icon bits form one number and are not separate flags: vbExclamation (48) is vbCritical
    // (16) plus vbQuestion (32), so the whole field must be compared.
    switch (style & MsgBox::iconMask) {
    case MsgBox::vbCritical:
        return QMessageBox::Critical;
    case MsgBox::vbQuestion:
        return QMessageBox::Question;
    case MsgBox::vbExclamation:
        return QMessageBox::Warning;
    case MsgBox::vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

qint32 showReal(const MsgBoxRequest &r)
{
    QMessageBox box(r.parent);
    box.setWindowTitle(r.title);
    box.setText(r.prompt);
    box.setIcon(iconOf(r.style));
    QList<QPushButton *> buttons;
    // One role for all, so the buttons stand in the caller's order (roles would regroup them).
    for (const MsgBoxButton &b : r.buttons)
        buttons << box.addButton(b.text, QMessageBox::ActionRole);
    QPushButton *help = nullptr;
    // The Help button stays out of the list, so positions in the list still match those in
    // r.buttons.
    if (r.style & MsgBox::vbMsgBoxHelpButton)
        help = box.addButton(QMessageBox::Help);
    // An index out of range is skipped, which leaves the choice to QMessageBox.
    if (r.defaultIndex >= 0 && r.defaultIndex < buttons.size())
        box.setDefaultButton(buttons[r.defaultIndex]);
    if (r.escapeIndex >= 0 && r.escapeIndex < buttons.size())
        box.setEscapeButton(buttons[r.escapeIndex]);
    for (;;) {
        box.exec();
        QAbstractButton *clicked = box.clickedButton();
        if (help && clicked == help) {
            // The Help button shows the topic and leaves the question open.
            HelpService::show({r.helpFile, HelpService::HelpContext, r.helpContext});
            continue;
        }
        // The lookup compares addresses only. A null or unlisted button gives -1 and goes on to
        // the fallback answers below.
        const int i = buttons.indexOf(static_cast<QPushButton *>(clicked));
        if (i >= 0)
            return r.buttons[i].result;
        if (r.escapeIndex >= 0 && r.escapeIndex < r.buttons.size())
            return r.buttons[r.escapeIndex].result;
        // A box without an escape button cannot be dismissed otherwise.
        if (r.defaultIndex >= 0 && r.defaultIndex < r.buttons.size())
            return r.buttons[r.defaultIndex].result;
        return r.buttons.isEmpty() ? MsgBox::vbOK : r.buttons.first().result;
    }
}

} // namespace

QList<MsgBoxButton> MessageBoxService::standardButtons(qint32 style)
{
    using namespace MsgBox;
    switch (style & buttonsMask) {
    case vbOKCancel:
        return {{QStringLiteral("OK"), vbOK}, {QStringLiteral("Cancel"), vbCancel}};
    case vbAbortRetryIgnore:
        return {{QStringLiteral("&Abort"), vbAbort}, {QStringLiteral("&Retry"), vbRetry}, {QStringLiteral("&Ignore"), vbIgnore}};
    case vbYesNoCancel:
        return {{QStringLiteral("&Yes"), vbYes}, {QStringLiteral("&No"), vbNo}, {QStringLiteral("Cancel"), vbCancel}};
    case vbYesNo:
        return {{QStringLiteral("&Yes"), vbYes}, {QStringLiteral("&No"), vbNo}};
    case vbRetryCancel:
        return {{QStringLiteral("&Retry"), vbRetry}, {QStringLiteral("Cancel"), vbCancel}};
    default:
        return {{QStringLiteral("OK"), vbOK}};
    }
}

MsgBoxRequest MessageBoxService::completed(MsgBoxRequest r)
{
    // The buttons must come first, because both indexes below are worked out from the list.
    if (r.buttons.isEmpty())
        r.buttons = standardButtons(r.style);
    if (r.title.isEmpty())
        r.title = QCoreApplication::applicationName();
    // The mask and shift turn the style bits into an index from 0 to 3, capped at the last button.
    // For vbYesNo with vbDefaultButton3 (4 + 512) the bits give 2, but with two buttons the index
    // becomes 1, which is No.
    if (r.defaultIndex < 0)
        r.defaultIndex = qMin(int((r.style & MsgBox::defaultMask) >> 8), int(r.buttons.size()) - 1);
    // Only -2 is worked out here; a caller's -1 stays, meaning no escape button. A Yes/No box has
    // neither a Cancel nor a single button, so it also ends up with -1.
    if (r.escapeIndex == -2) {
        r.escapeIndex = -1;
        for (int i = 0; i < r.buttons.size(); ++i)
            if (r.buttons[i].result == MsgBox::vbCancel)
                r.escapeIndex = i;
        if (r.escapeIndex < 0 && r.buttons.size() == 1)
            r.escapeIndex = 0;
    }
    return r;
}

qint32 MessageBoxService::show(MsgBoxRequest request)
{
    const MsgBoxRequest r = completed(std::move(request));
    if (handler())
        return handler()(r);
    return showReal(r);
}

qint32 MessageBoxService::msgBox(const QString &prompt, qint32 style, const QString &title,
                                 const QString &helpFile, qint32 helpContext, QWidget *parent)
{
    MsgBoxRequest r;
    r.prompt = prompt;
    r.style = style;
    r.title = title;
    r.helpFile = helpFile;
    r.helpContext = helpContext;
    r.parent = parent;
    return show(std::move(r));
}

MessageBoxService::Handler MessageBoxService::setHandler(Handler h)
{
    return std::exchange(handler(), std::move(h));
}
