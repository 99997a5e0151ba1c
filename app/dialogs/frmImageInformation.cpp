/*
 * Builds a window of caption and value labels from one table and fills it from an image. Load
 * takes the unit and modem speed from the preferences, blanks the values and runs the three Fill
 * methods, each writing figures or a status text for its file. FitWidth then measures the names
 * and widens the window. ShowForm centres it after that, because centring needs the final size.
 */
#include "app/dialogs/frmImageInformation.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

#include "app/core/NumberFormat.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "filedialogs/DialogLayout.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using DialogLayout::placeAutoTw;
using DialogLayout::placeTw;

namespace {

constexpr double valueLeft = 1320;

// Draws diagonal strokes across one bottom corner, four pixels apart. With side 16, d takes 3, 7,
// 11 and 15, and for the right grip d = 3 joins (15, 12) to (12, 15); the left grip mirrors this.
// The rest stays transparent so the window shows through.
QPixmap gripPixmap(bool right)
{
    const int side = Twips::toPixelsX(240);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (int d = 3; d < side; d += 4) {
        if (right)
            p.drawLine(side - 1, side - 1 - d, side - 1 - d, side - 1);
        else
            p.drawLine(0, side - 1 - d, d, side - 1);
    }
    return pm;
}

QString nameOnly(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

frmImageInformation::frmImageInformation(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmImageInformation"_s);
    setWindowTitle(u"Image Information"_s);
    setSizeGripEnabled(false);
    // The window is still hidden, so Qt holds the resize event back until it is shown; Form_Resize
    // therefore does not run before the button and grips it moves exist.
    resize(Twips::toPixels(QRectF(0, 0, 3300, 4995)).size());

    struct Row
    {
        double top;
        QString text;
        QLabel **valueLabel; // null for a heading
        const char *name;
        bool highlighted;
    };
    // Each value row carries the address of the member that receives its label. Those members have
    // no initial value and Load clears each of them, so a row dropped from this table would leave
    // Load using an unset pointer.
    const Row rows[] = {
        {120, u"Input File:"_s, nullptr, nullptr, false},
        {360, u"File Name:"_s, &lblInFName, "lblInFName", false},
        {600, u"File Size:"_s, &lblInFileSize, "lblInFileSize", false},
        {840, u"Load Time:"_s, &lblInFileLoadTime, "lblInFileLoadTime", false},
        {1080, u"Image Size:"_s, &lblInImageSize, "lblInImageSize", false},
        {1440, u"Output File:"_s, nullptr, nullptr, false},
        {1680, u"File Name:"_s, &lblOutFName, "lblOutFName", false},
        {1920, u"File Size:"_s, &lblOutFileSize, "lblOutFileSize", false},
        {2160, u"Savings:"_s, &lblOutFileSavings, "lblOutFileSavings", true},
        {2400, u"Load Time:"_s, &lblOutFileLoadTime, "lblOutFileLoadTime", true},
        {2640, u"Image Size:"_s, &lblOutImageSize, "lblOutImageSize", false},
        {3000, u"Thumbnail File:"_s, nullptr, nullptr, false},
        {3240, u"File Name:"_s, &lblTNFName, "lblTNFName", false},
        {3480, u"File Size:"_s, &lblTNFileSize, "lblTNFileSize", false},
        {3720, u"Savings:"_s, &lblTNFileSavings, "lblTNFileSavings", true},
        {3960, u"Load Time:"_s, &lblTNFileLoadTime, "lblTNFileLoadTime", true},
        {4200, u"Image Size:"_s, &lblTNImageSize, "lblTNImageSize", false},
    };
    const QColor blue = OleColor::toQColor(HighlightColor);
    auto highlight = [&](QLabel *l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, blue);
        l->setPalette(p);
    };
    // The values start at the design's left edge, or further right when a caption in this font would
    // reach it.
    int captionsRight = 0;
    QList<QLabel *> values;
    for (const Row &row : rows) {
        auto *caption = new QLabel(row.text, this);
        if (!row.valueLabel) {
            QFont f = caption->font();
            f.setBold(true);
            f.setUnderline(true);
            caption->setFont(f);
            placeAutoTw(caption, 120, row.top);
            continue;
        }
        placeAutoTw(caption, 240, row.top);
        captionsRight = std::max(captionsRight, caption->x() + caption->width());
        QLabel *value = named(new QLabel(this), row.name);
        placeAutoTw(value, valueLeft, row.top);
        values << value;
        if (row.highlighted) {
            highlight(caption);
            highlight(value);
        }
        *row.valueLabel = value;
    }
    // At 15 twips per pixel the design edge is 88 and the gap 8. If the widest caption ends at 70,
    // 78 loses to 88; if it ends at 86, the values start at 94. Headings are not counted, as no
    // value stands beside them.
    const int left = std::max(Twips::toPixelsX(valueLeft), captionsRight + Twips::toPixelsX(120));
    for (QLabel *value : values)
        value->move(left, value->y());

    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    placeTw(cmdOk, 1320, 4560, 615, 375);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    imgLeftCornerGrip = named(new QLabel(this), "imgLeftCornerGrip");
    imgRightCornerGrip = named(new QLabel(this), "imgRightCornerGrip");
    imgLeftCornerGrip->setPixmap(gripPixmap(false));
    imgRightCornerGrip->setPixmap(gripPixmap(true));
    for (QLabel *g : {imgLeftCornerGrip, imgRightCornerGrip})
        placeTw(g, 0, 0, 240, 240);

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), m_HelpContextID); });
    });
}

QString frmImageInformation::sizeText(qint32 bytes) const
{
    // Units of 1024 bytes without decimals: 10240 gives "10k", 2097152 gives "2,048k", and a file
    // of 300 bytes reads "0k".
    return NumberFormat::format(bytes / 1024.0, u"###,###,##0"_s) + u"k"_s;
}

QString frmImageInformation::loadTimeText(qint32 bytes) const
{
    // No error is raised here: a time that cannot be computed (no speed) reads as 0 seconds.
    if (m_ModemSpeed > 0)
        return modSubMain::TransferTimeText(bytes, m_ModemSpeed, true);
    return u"0 secs @ 0 Kb"_s;
}

QString frmImageInformation::dimensionText(qint32 width, qint32 height) const
{
    return modSubMain::DimensionText(this, width, height, 3, qint16(m_UOM), true);
}

// prefs is read at once and must not be null; a null image leaves the values blank.
void frmImageInformation::Load(abiImage *image, abiPreferences *prefs)
{
    CurrImage = image;
    Prefs = prefs;
    m_HelpContextID = 1800;
    m_UOM = Prefs->UOM();
    m_ModemSpeed = Prefs->ModemSpeedKBps();
    // Blanked first, because the Fill methods may stop early and write just the lines that apply;
    // texts from an earlier image would otherwise remain.
    for (QLabel *l : {lblInFName, lblInFileSize, lblInFileLoadTime, lblInImageSize, lblOutFName, lblOutFileSize,
                      lblOutFileSavings, lblOutFileLoadTime, lblOutImageSize, lblTNFName, lblTNFileSize,
                      lblTNFileSavings, lblTNFileLoadTime, lblTNImageSize})
        l->clear();
    if (CurrImage) {
        // Each section has its own guard, so an error while reading one file's data does not keep
        // the other two from being filled.
        ignoreErrors([&] { FillInput(); });
        ignoreErrors([&] { FillOutput(); });
        ignoreErrors([&] { FillThumbnail(); });
    }
    // The grips are the labels with a pixmap and keep the size they were placed with; the text
    // labels take the size of their new text.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->pixmap().isNull())
            l->adjustSize();
    FitWidth();
}

void frmImageInformation::ShowForm(abiImage *image, abiPreferences *prefs)
{
    Load(image, prefs);
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    exec();
}

void frmImageInformation::FillInput()
{
    const qint32 size = CurrImage->OrigFileSize();
    bool unsupported = false;
    const bool failed = CurrImage->ErrorLoadingInput(-1, &unsupported);
    lblInFName->setText(nameOnly(CurrImage->OriginalInputFileName()));
    // A size of 0 or less counts as a failed load too. The name is set before this test, so it
    // shows in either case, while load time and image size stay blank on failure.
    if (!failed && size > 0) {
        lblInFileSize->setText(sizeText(size));
        lblInFileLoadTime->setText(loadTimeText(size));
        lblInImageSize->setText(dimensionText(CurrImage->InIWidth(), CurrImage->InIHeight()));
    } else {
        lblInFileSize->setText(unsupported ? u"Unsupporrted Image Type"_s : u"Cannot Load Input File."_s);
    }
}

void frmImageInformation::FillOutput()
{
    // An error that comes from saving does not stop here: the method goes on and shows the sizes
    // as long as the image has a width and a height.
    if (CurrImage->ImageError() != 0 && !CurrImage->IOErrorSaving()) {
        lblOutFName->setText(u"Image is Errored."_s);
        return;
    }
    const qint32 w = CurrImage->IWidth(), h = CurrImage->IHeight();
    if (w == 0 || h == 0) {
        lblOutFName->setText(u"Image Not Created Yet."_s);
        return;
    }
    bool saved = false;
    // When the check raises an error, saved stays false and the name line reads as not yet saved.
    // The figures below are asked of the image object whether or not the file was found.
    ignoreErrors([&] { saved = clsFileTool::ValidFileExists(CurrImage->OutputFName()); });
    lblOutFName->setText(saved ? CurrImage->OutputFNameRaw() : u"Image Not Yet Saved."_s);
    const qint32 size = CurrImage->NewFileSize();
    lblOutFileSize->setText(sizeText(size));
    lblOutFileSavings->setText(modSubMain::SavingsText(CurrImage->OrigFileSize(), size, true, false));
    lblOutFileLoadTime->setText(loadTimeText(size));
    lblOutImageSize->setText(dimensionText(w, h));
}

void frmImageInformation::FillThumbnail()
{
    const abiImageSettings *settings = CurrImage->ImageSettings();
    // Missing settings are treated like a thumbnail that is switched off.
    if (!settings || !settings->ThumbNail()) {
        lblTNFName->setText(u"ThumbNail Not Selected"_s);
        return;
    }
    if (CurrImage->ThumbNailError() != 0 && !CurrImage->IOErrorSavingTN()) {
        lblTNFName->setText(u"ThumbNail is Errored"_s);
        return;
    }
    const qint32 w = CurrImage->TNIWidth(), h = CurrImage->TNIHeight();
    if (w == 0 || h == 0) {
        lblTNFName->setText(u"Thumb Not Created Yet."_s);
        return;
    }
    bool saved = false;
    ignoreErrors([&] { saved = clsFileTool::ValidFileExists(CurrImage->ThumbnailFName()); });
    lblTNFName->setText(saved ? CurrImage->ThumbnailFNameRaw() : u"Image Not Yet Saved."_s);
    const qint32 size = CurrImage->TNFileSize();
    lblTNFileSize->setText(sizeText(size));
    // Measured against the input file, as in FillOutput, so both savings figures share one base.
    lblTNFileSavings->setText(modSubMain::SavingsText(CurrImage->OrigFileSize(), size, true, false));
    lblTNFileLoadTime->setText(loadTimeText(size));
    lblTNImageSize->setText(dimensionText(w, h));
}

void frmImageInformation::FitWidth()
{
    // Starting from the current width lets the window widen but not shrink. A name at x = 94 with
    // 200 pixels of text needs 294, and 100 twips are added as right margin.
    int right = width();
    for (QLabel *l : {lblInFName, lblOutFName, lblTNFName})
        right = std::max(right, l->x() + l->fontMetrics().horizontalAdvance(l->text()));
    resize(right + Twips::toPixelsX(100), height());
    Form_Resize();
}

void frmImageInformation::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmImageInformation::Form_Resize()
{
    cmdOk->move((width() - cmdOk->width()) / 2, cmdOk->y());
    imgRightCornerGrip->move(width() - imgRightCornerGrip->width(), height() - imgRightCornerGrip->height());
    imgLeftCornerGrip->move(0, height() - imgLeftCornerGrip->height());
}
