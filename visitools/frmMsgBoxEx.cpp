/*
 * Shows a modal question with an optional icon and four fixed buttons, and turns the button
 * pressed into a number. ShowMsg stores prompt and style and blocks in exec(); the first show
 * event runs Form_Activate, which sizes the window around the prompt, unless prepare has run it
 * beforehand. Button_Click and closeEvent write m_result, which ShowMsg returns when the dialog
 * has ended. Layout is reckoned in twips and turned into pixels when a widget is sized or placed.
 */
#include "visitools/frmMsgBoxEx.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "miscctls/MsgLabelEx.h"
#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsMathTools.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by button from left to right, so the order has to match the captions in the constructor:
// button 1 gives -16.
constexpr qint32 results[4] = {6, -16, 7, 2};

QRect twipsRect(double l, double t, double w, double h)
{
    return Twips::toPixels(QRectF(l, t, w, h));
}

double roundTwips(double v)
{
    return Conv::roundHalfEven(v);
}

} // namespace

frmMsgBoxEx::frmMsgBoxEx(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmMsgBoxEx"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(Twips::toPixelsX(6300), Twips::toPixelsY(1965));
    const char *captions[4] = {"&Yes", "Yes To &All", "&No", "Cancel"};
    for (int i = 0; i < 4; ++i) {
        Button[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Button[i]->setObjectName(u"Button_%1"_s.arg(i));
        Button[i]->setProperty("Index", i);
        // The left edges start at 960, 2160, 3360 and 4560 twips. Form_Activate moves the buttons
        // later but keeps the size given here.
        Button[i]->setGeometry(twipsRect(960 + 1200 * i, 1440, 1095, 375));
        // As in a standard box, Enter presses the button that has the focus; "&Yes" otherwise.
        Button[i]->setAutoDefault(true);
        connect(Button[i], &QPushButton::clicked, this, [this, i] { Button_Click(i); });
    }
    Button[0]->setDefault(true);
    mlbPrompt = new MsgLabelEx(this);
    mlbPrompt->setObjectName(u"mlbPrompt"_s);
    mlbPrompt->InitProperties();
    mlbPrompt->setBackColor(OleColor::vbButtonFace);
    mlbPrompt->setBorder(false);
    mlbPrompt->setGeometry(twipsRect(916, 165, 4800, 1020));
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(twipsRect(240, 175, 495, 495));
}

frmMsgBoxEx::~frmMsgBoxEx() = default;

qint32 frmMsgBoxEx::ShowMsg(const QString &Prompt, qint32 Buttons, const QString &Title, const QString &, qint32)
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    m_prompt = Prompt;
    m_style = Buttons;
    setWindowTitle(Title);
    ignoreErrors([&] { exec(); });
    return m_result;
}

void frmMsgBoxEx::prepare(const QString &Prompt, qint32 Buttons)
{
    m_prompt = Prompt;
    m_style = Buttons;
    Form_Activate();
}

void frmMsgBoxEx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // prepare may have laid the window out already. A second run would give the label an empty
    // caption, because the first one clears m_prompt.
    if (!m_laidOut)
        Form_Activate();
}

void frmMsgBoxEx::Form_Activate()
{
    m_laidOut = true;
    StepRunner steps;
    steps.run([&] {
        mlbPrompt->setCaption(m_prompt);
        m_prompt.clear();
    });
    m_labelLeft = 960;
    steps.run([&] {
        Image1->setVisible(true);
        QString icon;
        // 48 contains the bit 16, so it is tested first; the other way round it would show the
        // critical icon. Styles 32 and 64 match neither test and get no icon.
        if ((m_style & 48) == 48)
            icon = u"EXCLAMATION"_s;
        else if (m_style & 16)
            icon = u"CRITICAL"_s;
        if (icon.isEmpty()) {
            Image1->setVisible(false);
            Image1->clear();
            m_labelLeft = 175;
        } else {
            QIcon ic;
            ic.addFile(u":/ZxVisiToolsV3/"_s + icon + u"_32"_s);
            ic.addFile(u":/ZxVisiToolsV3/"_s + icon + u"_16"_s);
            Image1->setPixmap(ic.pixmap(32, 32));
            Image1->setAlignment(Qt::AlignCenter);
        }
    });
    steps.run([&] { mlbPrompt->move(Twips::toPixelsX(m_labelLeft), mlbPrompt->y()); });
    steps.run([&] {
        const double L = m_labelLeft;
        const double labelWidth = Twips::fromPixelsX(mlbPrompt->width());
        const double labelHeight = Twips::fromPixelsY(mlbPrompt->height());
        const double buttonWidth = Twips::fromPixelsX(Button[0]->width());
        const double buttonHeight = Twips::fromPixelsY(Button[0]->height());
        const double labelNeed = roundTwips(labelWidth + 175);
        // Each button counts with the gap of 105 after it: at 1095 wide the row needs (1095 + 105)
        // * 4 = 4800.
        const double buttonRow = roundTwips((buttonWidth + 105) * 4);
        const double width = clsMathTools::Max(labelNeed, buttonRow) + L + 175;
        // The label's height plus 1420 for margins and buttons, but at least 2150, so a label
        // taller than 730 makes the window grow.
        const double height = qMax(labelHeight + 375 + 320 + 725, 2150.0);
        // The client area stands for the whole window here: the frame is the window system's.
        setFixedSize(Twips::toPixelsX(width), Twips::toPixelsY(height));
        // A wider label has the row centred under it: a need of 7000 against a row of 4800 shifts
        // the buttons by 1100. Otherwise the row starts at the label's left edge.
        const double offset = labelNeed > buttonRow ? roundTwips((width - L - 175 - buttonRow) / 2) : 0;
        const double top = roundTwips(height - buttonHeight - 140);
        double left = L + offset;
        for (int i = 0; i < 4; ++i) {
            Button[i]->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
            left += Twips::fromPixelsX(Button[i]->width()) + 105;
        }
    });
}

void frmMsgBoxEx::Button_Click(int Index)
{
    m_result = results[Index];
    done(m_result == 2 ? QDialog::Rejected : QDialog::Accepted);
}

void frmMsgBoxEx::reject()
{
    // QDialog::closeEvent calls reject() as well. Without this test a close from code would go
    // through Button_Click and change the result to 2.
    if (m_closing) {
        QDialog::reject();
        return;
    }
    // Escape presses Cancel.
    Button_Click(3);
}

void frmMsgBoxEx::closeEvent(QCloseEvent *e)
{
    // Only the close box answers Cancel; a close for another reason keeps the result.
    if (e->spontaneous())
        m_result = 2;
    m_closing = true;
    QDialog::closeEvent(e);
    m_closing = false;
}
