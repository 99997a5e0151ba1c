/*
 * Fills a modal window with figures handed in by the caller. The constructor makes the captions,
 * the empty value labels, the Ok button and the grips; ShowForm copies its arguments into members,
 * and Form_Load turns them into text and ends with layoutValues, which measures that text and
 * sizes the window. The order matters: the layout depends on the texts, and the centring in
 * ShowForm depends on the final size. resizeEvent places what hangs on the window's edges, so it
 * replaces the provisional positions given in the constructor.
 */
#include "app/batch/frmBatchResults.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

#include "app/core/NumberFormat.h"
#include "app/core/modSubMain.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

namespace {

// The right edge of the value column, in twips.
constexpr double valueRightTw = 3045;

// Draws diagonal pairs of a dark and a light line, four pixels apart, on a transparent ground so
// that the window's own colour shows between them. At 96 dpi 240 twips are 16 pixels, so k takes
// 3, 7, 11 and 15; in the unmirrored grip the dark line for k = 3 runs from (3, 15) to (15, 3).
QPixmap cornerGrip(bool mirrored)
{
    const QSize size = Twips::toPixels(QRectF(0, 0, 240, 240)).size();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor light = OleColor::toQColor(OleColor::vb3DHighlight);
    const QColor dark = OleColor::toQColor(OleColor::vbButtonShadow);
    const int w = size.width(), h = size.height();
    for (int k = 3; k < w; k += 4) {
        const int x1 = mirrored ? w - 1 - k : k;
        const int x2 = mirrored ? w - 1 : 0;
        p.setPen(dark);
        p.drawLine(x1, h - 1, mirrored ? x2 : w - 1, h - 1 - (w - 1 - k));
        p.setPen(light);
        p.drawLine(mirrored ? x1 + 1 : x1 - 1, h - 1, mirrored ? x2 : w - 1, h - (w - 1 - k));
    }
    return pm;
}

// Only exactly 1 is singular, so a count of 0 reads "0 images".
QString plural(qint32 n)
{
    return n == 1 ? QString() : u"s"_s;
}

} // namespace

frmBatchResults::frmBatchResults(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmBatchResults"_s);
    setWindowTitle(u"Results for Saved images"_s);
    // The flags are spelled out to keep the close button while leaving out the minimize and
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QFont heading = font();
    heading.setBold(true);
    heading.setUnderline(true);
    // The x given here also decides a caption's part in the layout: layoutValues measures only
    // captions right of 200 twips, which takes in the rows at 240 and leaves out the headings at
    // 120.
    auto caption = [&](const QString &text, double x, double y, bool isHeading) {
        auto *l = new QLabel(text, this);
        if (isHeading)
            l->setFont(heading);
        DialogLayout::placeAutoTw(l, x, y);
        m_captions << l;
    };
    caption(u"Batch Status"_s, 120, 120, true);
    caption(u"Output Files Created:"_s, 120, 960, true);
    caption(u"Images"_s, 240, 1200, false);
    caption(u"ThumbNails"_s, 240, 1440, false);
    caption(u"Total"_s, 240, 1680, false);
    caption(u"Total Input Size"_s, 120, 2040, true);
    caption(u"Input Images"_s, 240, 2280, false);
    caption(u"Total Output Size"_s, 120, 2640, true);
    caption(u"Output Images"_s, 240, 2880, false);
    caption(u"ThumbNails"_s, 240, 3120, false);
    caption(u"Total"_s, 240, 3360, false);
    caption(u"Output File Savings"_s, 120, 3720, true);
    caption(u"Output Images"_s, 240, 3960, false);
    caption(u"ThumbNails"_s, 240, 4200, false);
    caption(u"Total"_s, 240, 4440, false);
    caption(u"Avg File Size"_s, 120, 4800, true);
    caption(u"Input File"_s, 240, 5040, false);
    caption(u"Output File"_s, 240, 5280, false);
    caption(u"ThumbNail"_s, 240, 5520, false);

    // Red is just the starting colour; Form_Load sets the colour again from the counts.
    const quint32 red = OleColor::rgb(255, 0, 0);
    auto status = [&](const char *name) {
        auto *l = named(new QLabel(this), name);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, OleColor::toQColor(red));
        l->setPalette(p);
        return l;
    };
    lblBatchStatus_0 = status("lblBatchStatus_0");
    lblBatchStatus_1 = status("lblBatchStatus_1");
    lblBatchStatus_0->setProperty("Index", 0);
    lblBatchStatus_1->setProperty("Index", 1);

    // These labels get neither text nor position here. A new one must also be added to the rows
    // table in layoutValues, or it stays in the window's top left corner.
    auto value = [&](const char *name) {
        auto *l = named(new QLabel(this), name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblSavedICnt = value("lblSavedICnt");
    lblSavedTnCnt = value("lblSavedTnCnt");
    lblTotalSavedCnt = value("lblTotalSavedCnt");
    lblFileSizeInput = value("lblFileSizeInput");
    lblFileSizeOutput = value("lblFileSizeOutput");
    lblFileSizeThumbNail = value("lblFileSizeThumbNail");
    lblFileSizeTotalOutput = value("lblFileSizeTotalOutput");
    lblSavingsOutput = value("lblSavingsOutput");
    lblSavingsThumbNail = value("lblSavingsThumbNail");
    lblSavingsTotal = value("lblSavingsTotal");
    lblAvgFileSizeInput = value("lblAvgFileSizeInput");
    lblAvgFileSizeOutput = value("lblAvgFileSizeOutput");
    lblAvgFileSizeThumbNail = value("lblAvgFileSizeThumbNail");

    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);
    // The x of 0 is provisional: resizeEvent centres the button and keeps only the y.
    DialogLayout::placeTextTw(cmdOk, 0, 6000, 495, 375);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    imgLeftCornerGrip = named(new QLabel(this), "imgLeftCornerGrip");
    imgRightCornerGrip = named(new QLabel(this), "imgRightCornerGrip");
    imgLeftCornerGrip->setPixmap(cornerGrip(true));
    imgRightCornerGrip->setPixmap(cornerGrip(false));
    for (QLabel *g : {imgLeftCornerGrip, imgRightCornerGrip})
        DialogLayout::placeTw(g, 0, 6120, 240, 240);
    resize(Twips::toPixels(QRectF(0, 0, 3240, 6405)).size());
}

frmBatchResults::~frmBatchResults() = default;

// The test is written as !(x > 0) so that NaN also gives "N/A". An x of 20480.4 gives "20,480k".
QString frmBatchResults::FormatSizeK(float x)
{
    if (!(x > 0))
        return u"N/A"_s;
    return NumberFormat::format(double(x), u"###,###,###,##0"_s) + u"k"_s;
}

void frmBatchResults::ShowForm(float FileSizeInput, float FileSizeOutput, float FileSizeInputForTn,
                               float FileSizeThumbNail, qint32 SavedICnt, qint32 UnSavedICnt, qint32 ErroredICnt,
                               qint32 SavedTNCnt, qint32 UnSavedTnCnt, qint32 ErroredTnCnt)
{
    // Tested before anything is stored, so this early return leaves the members and labels as they
    // were.
    if (SavedICnt == 0) {
        MessageBoxService::msgBox(u"No images have been saved yet."_s, MsgBox::vbOKOnly, u"Batch Results"_s);
        return;
    }
    m_FileSizeInput = FileSizeInput;
    m_FileSizeOutput = FileSizeOutput;
    m_FileSizeInputForTn = FileSizeInputForTn;
    m_FileSizeThumbNail = FileSizeThumbNail;
    m_SavedICnt = SavedICnt;
    m_UnSavedICnt = UnSavedICnt;
    m_ErroredICnt = ErroredICnt;
    m_SavedTNCnt = SavedTNCnt;
    m_UnSavedTnCnt = UnSavedTnCnt;
    m_ErroredTnCnt = ErroredTnCnt;
    // Must come before the centring below, because it ends by giving the window its final size.
    Form_Load();
    // The parent is preferred, then the active window; if there is neither, or the one found is
    // hidden, the window goes to the middle of the screen. With the owner's centre at (499, 399)
    // and a window of 216 by 427 pixels, the top left corner goes to (392, 186).
    QWidget *owner = parentWidget() ? parentWidget() : QApplication::activeWindow();
    if (owner && owner->isVisible())
        move(owner->geometry().center() - rect().center());
    else
        DialogLayout::centreOnScreen(this);
    exec();
}

void frmBatchResults::Form_Load()
{
    m_HelpContextID = 1400;
    // An average whose count is 0 is not divided and stays 0, which FormatSizeK shows as "N/A".
    // For 20480.4 kilobytes and 12 saved images the input average is 1706.7, shown as "1,707k".
    float avgIn = 0, avgOut = 0, avgTn = 0;
    if (m_SavedICnt > 0) {
        avgIn = m_FileSizeInput / float(m_SavedICnt);
        avgOut = m_FileSizeOutput / float(m_SavedICnt);
    }
    if (m_SavedTNCnt > 0)
        avgTn = m_FileSizeThumbNail / float(m_SavedTNCnt);
    // Unsaved and errored items both count as left out. The sums are made in 64 bits so that two
    // large 32-bit counts cannot overflow.
    const qint64 imagesOut = qint64(m_UnSavedICnt) + m_ErroredICnt;
    const qint64 tnOut = qint64(m_UnSavedTnCnt) + m_ErroredTnCnt;
    const bool complete = imagesOut < 1 && tnOut < 1;
    const QColor c = OleColor::toQColor(complete ? quint32(OleColor::vbButtonText) : OleColor::rgb(255, 0, 0));
    for (QLabel *l : {lblBatchStatus_0, lblBatchStatus_1}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    }
    // The two status labels form one sentence over two lines; the bracket opened here is closed in
    // the second. With 2 unsaved and 1 errored image and 1 unsaved thumbnail they read "Batch
    // Incomplete (3 images and" and "1 ThumbNail excluded from results.)".
    lblBatchStatus_0->setText((complete ? u"Batch Complete"_s : u"Batch Incomplete"_s) + u" ("_s
                              + QString::number(imagesOut) + u" image"_s + plural(qint32(imagesOut)) + u" and "_s);
    lblBatchStatus_1->setText(QString::number(tnOut) + u" ThumbNail"_s + plural(qint32(tnOut))
                              + u" excluded from results.)"_s);
    lblSavedICnt->setText(QString::number(m_SavedICnt));
    lblSavedTnCnt->setText(QString::number(m_SavedTNCnt));
    lblTotalSavedCnt->setText(QString::number(qint64(m_SavedICnt) + m_SavedTNCnt));
    ignoreErrors([&] {
        lblFileSizeInput->setText(FormatSizeK(m_FileSizeInput));
        lblFileSizeOutput->setText(FormatSizeK(m_FileSizeOutput));
        lblFileSizeThumbNail->setText(FormatSizeK(m_FileSizeThumbNail));
        lblFileSizeTotalOutput->setText(FormatSizeK(m_FileSizeOutput + m_FileSizeThumbNail));
    });
    using modSubMain::SavingsText;
    lblSavingsOutput->setText(SavingsText(m_FileSizeInput, m_FileSizeOutput, true, true));
    // Thumbnails are compared with their own input size, which can differ from that of the images
    // when the two were not saved from the same pictures.
    lblSavingsThumbNail->setText(SavingsText(m_FileSizeInputForTn, m_FileSizeThumbNail, true, true));
    // Both input sizes are added, so a picture counted in both counts twice, matching its two
    // outputs. The casts make the sums in double rather than float.
    lblSavingsTotal->setText(SavingsText(double(m_FileSizeInput) + m_FileSizeInputForTn,
                                         double(m_FileSizeOutput) + m_FileSizeThumbNail, true, true));
    ignoreErrors([&] {
        lblAvgFileSizeInput->setText(FormatSizeK(avgIn));
        lblAvgFileSizeOutput->setText(FormatSizeK(avgOut));
        lblAvgFileSizeThumbNail->setText(FormatSizeK(avgTn));
    });
    // Comes last because the widths are taken from the texts set above.
    layoutValues();
}

// Each value sizes itself to its text and ends at the value column; the window grows where the fonts
// need more room than the design, so no text is cut.
void frmBatchResults::layoutValues()
{
    DialogLayout::placeAutoTw(lblBatchStatus_0, 120, 360);
    DialogLayout::placeTextTw(lblBatchStatus_1, 120, 600, 3120, 0);
    // Each y here repeats the y of the matching caption in the constructor, so a row has to be
    // moved in both places.
    const std::pair<QLabel *, double> rows[] = {
        {lblSavedICnt, 1200},        {lblSavedTnCnt, 1440},          {lblTotalSavedCnt, 1680},
        {lblFileSizeInput, 2280},    {lblFileSizeOutput, 2880},      {lblFileSizeThumbNail, 3120},
        {lblFileSizeTotalOutput, 3360}, {lblSavingsOutput, 3960},    {lblSavingsThumbNail, 4200},
        {lblSavingsTotal, 4440},     {lblAvgFileSizeInput, 5040},    {lblAvgFileSizeOutput, 5280},
        {lblAvgFileSizeThumbNail, 5520},
    };
    // Headings are left out because no value stands beside them, so a long heading need not push
    // the value column to the right.
    int captionRight = 0;
    for (QLabel *c : m_captions)
        if (c->x() > Twips::toPixelsX(200))
            captionRight = qMax(captionRight, c->geometry().right());
    int valueWidth = 0;
    for (auto [l, y] : rows) {
        l->adjustSize();
        valueWidth = qMax(valueWidth, l->width());
    }
    // The column keeps its design edge unless the widest value would come closer than 120 twips to
    // the longest row caption. At 96 dpi the design edge is 203 pixels: with captions ending at
    // 100, a widest value of 60 needs 168 and the edge stays at 203, while one of 120 moves it to
    // 228.
    const int right = qMax(Twips::toPixelsX(valueRightTw), captionRight + Twips::toPixelsX(120) + valueWidth);
    for (auto [l, y] : rows)
        l->move(right - l->width(), Twips::toPixelsY(y));
    // 195 twips is the design's right margin, 3240 less 3045, and it is kept when the column
    // moves. The status lines and the title can widen the window further.
    int width = qMax(Twips::toPixelsX(3240), right + Twips::toPixelsX(195));
    width = qMax(width, lblBatchStatus_0->geometry().right() + Twips::toPixelsX(120));
    width = qMax(width, lblBatchStatus_1->geometry().right() + Twips::toPixelsX(120));
    width = qMax(width, DialogLayout::widthForTitle(windowTitle()));
    const QSize design(width, Twips::toPixelsY(6405));
    setMinimumSize(design);
    // Takes the larger of the needed and the present size in each direction, so a window that is
    // already bigger is not shrunk.
    resize(design.expandedTo(size()));
}

// Keeps the button centred and the grips in the bottom corners. Qt also sends this event before a
// resized window is first shown, so the provisional positions are replaced by then. A 33-pixel
// button in a 216-pixel window goes to x = 91.
void frmBatchResults::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    const int w = width(), h = height();
    cmdOk->move((w - cmdOk->width()) / 2, cmdOk->y());
    imgRightCornerGrip->move(w - imgRightCornerGrip->width(), h - imgRightCornerGrip->height());
    imgLeftCornerGrip->move(0, h - imgLeftCornerGrip->height());
}
