/*
 * Fits the preview window around whatever fills its picture area, switches that area between the
 * thumbnail and an error label, and saves or copies the thumbnail. FitFormToControl does the
 * layout for both: imxTNPreview_PictureChanged calls it for a picture, ShowErrorLabel for an error
 * text. Showing an error sets FitPending, so the next picture fits the window again.
 * SaveThumbnailAs asks for a target, has the engine write the file and passes a failure to
 * ReportSaveError, which may bring up the error label. Layout is reckoned in twips, 15 to a pixel
 * at 96 dpi.
 */
#include "app/dialogs/thumbnails/frmTNPreview.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/thumbnails/abiThumbnailEngine.h"
#include "app/model/abiImage.h"
#include "filedialogs/DialogLayout.h"
#include "filedialogs/FileDialog.h"
#include "filedialogs/FileDialogEnums.h"
#include "miscctls/MsgLabelEx.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {
// The tab strip's height with its page, as designed.
constexpr double tabStripHeight = 2520;
}

void frmTNPreview::placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(Twips::toPixels(QRectF(left, top, width, height)));
}

QRectF frmTNPreview::twipsOf(const QWidget *w) const
{
    return Twips::fromPixels(w->geometry());
}

QRectF frmTNPreview::tabClientTwips() const
{
    // Below the tabs, inside the page's frame.
    const QRect page = m_tabPanel->geometry().adjusted(2, 2, -2, -2);
    return Twips::fromPixels(page);
}

// Rebuilds the layout from ctl's current size. The steps build on each other: window size first,
// then buttons, then tabs and status bar; ctl is centred last, between edges read back from the
// others.
void frmTNPreview::FitFormToControl(QWidget *ctl)
{
    StepRunner steps;
    steps.run([&] { m_panels[0]->setFixedWidth(Twips::toPixelsX(30)); });
    if (ctl == imxTNPreview && imxTNPreview->HasPicture())
        steps.run([&] { imxTNPreview->resize(imxTNPreview->IWidth(), imxTNPreview->IHeight()); });
    const QRectF ok = twipsOf(cmdOk);
    const QRectF c = twipsOf(ctl);
    const double statusHeight = twipsOf(StatusBar1).height();
    // The title bar shows the whole caption too.
    const double minWidth = std::max({4860.0, Twips::fromPixelsX(StatusBar1->minimumSizeHint().width()),
                                      Twips::fromPixelsX(DialogLayout::widthForTitle(windowTitle()))});
    // Room for four buttons with 50 twips after each and the extra 150 above the lower group: with
    // buttons 375 high that is 425 * 4 + 150 = 1850, to which the tabs, status bar and margins are
    // added.
    const double minHeight = (ok.height() + 50) * 4 + 150 + tabStripHeight + statusHeight + 120;
    // The 180 is three gaps of 60: left of ctl, between ctl and the buttons, and right of the
    // buttons.
    const double w = std::max(c.width() + ok.width() + 180, minWidth);
    const double h = std::max(c.height() + tabStripHeight + statusHeight + 120, minHeight);
    QRectF screenTw(0, 0, 1e9, 1e9);
    steps.run([&] {
        QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        screenTw = Twips::fromPixels(s->geometry());
    });
    // A window larger than the screen starts at the screen's edge, as a negative offset would push
    // part of it out of view.
    const double left = w > screenTw.width() ? 0 : (screenTw.width() - w) / 2;
    const double top = h > screenTw.height() ? 0 : (screenTw.height() - h) / 2;
    steps.run([&] {
        const int menuHeight = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, Twips::toPixelsX(w), menuHeight);
        m_client->setGeometry(0, menuHeight, Twips::toPixelsX(w), Twips::toPixelsY(h));
        setFixedSize(m_client->width(), menuHeight + m_client->height());
        move(Twips::toPixels(QPointF(screenTw.left() + left, screenTw.top() + top)));
    });
    steps.run([&] {
        placeTwips(cmdOk, w - ok.width() - 60, 60, ok.width(), ok.height());
        const QRectF okNow = twipsOf(cmdOk);
        placeTwips(cmdCancel, okNow.left(), okNow.bottom() + 50, ok.width(), ok.height());
        const QRectF cancel = twipsOf(cmdCancel);
        // isVisibleTo asks whether the button would show with the window, so the test also works
        // before the window itself is shown. Without the button, Help moves up into its place.
        if (cmdSaveThumbnailAs->isVisibleTo(this)) {
            placeTwips(cmdSaveThumbnailAs, okNow.left(), cancel.bottom() + 50 + 150, ok.width(), ok.height());
            placeTwips(cmdHelp, okNow.left(), twipsOf(cmdSaveThumbnailAs).bottom() + 50, ok.width(), ok.height());
        } else {
            placeTwips(cmdHelp, okNow.left(), cancel.bottom() + 50 + 150, ok.width(), ok.height());
        }
    });
    steps.run([&] {
        const double barHeight = Twips::fromPixelsY(TabStrip1->sizeHint().height());
        const double tabTop = h - (statusHeight + tabStripHeight);
        placeTwips(TabStrip1, 60, tabTop, w - 120, barHeight);
        // The page starts 15 twips above the bar's end and is 15 taller, so its bottom stays at
        // tabTop + tabStripHeight, the top of the status bar. The raised bar then covers the
        // overlapped strip of the page's frame.
        placeTwips(m_tabPanel, 60, tabTop + barHeight - 15, w - 120, tabStripHeight - barHeight + 15);
        TabStrip1->raise();
        placeTwips(StatusBar1, 0, h - statusHeight, w, statusHeight);
    });
    steps.run([&] {
        const QRect client = Twips::toPixels(tabClientTwips());
        for (QFrame *f : fraTabs)
            f->setGeometry(client);
    });
    steps.run([&] { TabStrip1_Click(); });
    steps.run([&] {
        const double areaLeft = twipsOf(TabStrip1).left();
        const double areaTop = twipsOf(cmdOk).top();
        const double areaRight = twipsOf(cmdOk).left() - 60;
        ctl->hide();
        // With w at its minimum of 4860 and an Ok button 975 wide, the area runs from 60 to 3765;
        // a control 1500 wide gets 60 + (3705 - 1500) / 2 = 1162.5.
        ctl->move(Twips::toPixels(QPointF(areaLeft + ((areaRight - areaLeft) - twipsOf(ctl).width()) / 2, areaTop)));
        ctl->show();
    });
}

void frmTNPreview::imxTNPreview_PictureChanged()
{
    if (!FitPending)
        return;
    // One fit for each request: cleared before the work, so a picture change raised during it, or
    // a later one, leaves the window's size alone.
    FitPending = false;
    // The caption first: the window is made wide enough for it.
    ignoreErrors([&] {
        setWindowTitle(m_captionBase + u"      (Actual Size "_s
                       + modSubMain::DimensionText(this, imxTNPreview->IWidth(), imxTNPreview->IHeight(), 3,
                                                   qint16(Preferences->UOM()), false)
                       + u")"_s);
    });
    FitFormToControl(imxTNPreview);
}

void frmTNPreview::ShowThumbnailError(qint32 errNo)
{
    // An I/O error from saving leaves the thumbnail itself usable, so it counts as no error here
    // and even brings the picture back when an earlier error was showing.
    const bool a = errNo != 0 && !CurrImage->IOErrorSavingTN(errNo);
    if (!a && !ErrorShown)
        return;
    if (a)
        FitPending = true;
    mlbErrorLabel->hide();
    imxTNPreview->setVisible(!a);
    cmdSaveThumbnailAs->setEnabled(!a);
    modSubMain::SetStatusPanelsVisible(StatusBar1, !a);
    if (a) {
        qint32 helpId = 0;
        const QString text = u"Error while processing ThumbNail #"_s + QString::number(CurrImage->ImageNo()) + u"\r\n"_s
                           + modSubMain::ImageErrorMessage(CurrImage, errNo, false, true, {}, &helpId, true);
        ShowErrorLabel(helpId, text);
    }
    ErrorShown = a;
}

void frmTNPreview::ShowErrorLabel(qint32 helpId, const QString &sText)
{
    // ShowControlHelp reads this property from the focused control; with the focus set below, help
    // leads to the topic for this error.
    mlbErrorLabel->setProperty("HelpContextID", helpId);
    ignoreErrors([&] { mlbErrorLabel->setCaption(sText); });
    ignoreErrors([&] { FitFormToControl(mlbErrorLabel); });
    ignoreErrors([&] {
        mlbErrorLabel->show();
        mlbErrorLabel->setFocus();
    });
}

void frmTNPreview::mlbErrorLabel_MouseDown(qint16 Button)
{
    if (Button != 2)
        return;
    ignoreErrors([&] {
        mlbErrorLabel->setFocus();
        mnuError->popup(QCursor::pos());
    });
}

void frmTNPreview::ShowControlHelp()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != this) {
        cmdHelp->click();
        return;
    }
    // The nearest help id: the control's own, else its container's, else the window's.
    qint32 id = 0;
    for (QWidget *w = focused; w && id == 0; w = w->parentWidget())
        id = w->property("HelpContextID").toInt();
    clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), id);
}

bool frmTNPreview::SaveThumbnailAs()
{
    try {
        QString outName, outFolder, tnName, tnFolder;
        Batch->GetOutPath(*CurrImage, outName, outFolder, &tnName, &tnFolder);
        // Kept for putting back after the save. An error other than a saving one means there is no
        // thumbnail to save.
        const qint32 e0 = CurrImage->ThumbNailError();
        if (e0 != 0 && !CurrImage->IOErrorSavingTN(e0))
            return false;
        if (!ShowSaveThumbnailDialog(tnName, tnFolder, u"Save Thumbnail As"_s))
            return false;
        // Folder and name are joined as they stand, so tnFolder has to end with a separator.
        const qint32 e = ImageEditor->SaveThumbNail(*imxTNPreview, *CurrImage, tnFolder + tnName, false, true, false);
        if (e != 0)
            ReportSaveError(e);
        // The batch's own thumbnail bookkeeping stays as it was.
        CurrImage->setThumbNailError(e0);
        gApp->setMRUTNOutputFolder(tnFolder);
        return e == 0;
    } catch (...) {
        return false;
    }
}

bool frmTNPreview::ShowSaveThumbnailDialog(QString &sFileName, QString &sFolder, const QString &sCaption)
{
    try {
        const QString current = clsFileTool::PreparePath(QDir::currentPath());
        bool chosen = false;
        {
            FileDialog fd;
            fd.setHelpContextId(3504);
            fd.setHelpFile(modSubMain::HelpFilePath());
            fd.setCaption(sCaption);
            fd.setFilterIndex(0);
            fd.setFilter(u"Jpeg (*.jpg)|.JPG|All Files (*.*)|*.*"_s);
            fd.setInitialFolder(sFolder);
            fd.setDefaultSaveFileName(sFileName);
            fd.setFileDialogFlags(HideThumbNailCtls_ofd | UseClientHelpFile);
            fd.ShowSave();
            // sFileName and sFolder change only when a file was chosen; after Cancel they hold the
            // caller's values.
            if (!fd.Cancel()) {
                sFileName = fd.ReturnFileName();
                sFolder = clsFileTool::PreparePath(fd.ReturnFolder());
                chosen = true;
            }
        }
        // The dialog object is gone by now; this lets the windows beneath repaint, while clicks
        // and keys stay queued until later.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clsFileTool::LockFolder(current);
        return chosen;
    } catch (...) {
        return false;
    }
}

void frmTNPreview::ReportSaveError(qint32 errNo)
{
    // This one number ends without a message or error label; SaveThumbnailAs still returns false
    // for it.
    if (errNo == modSubMain::MakeAppErrNo(44, 10))
        return;
    qint32 helpId = 0;
    const QString text = u"Error saving ThumbNail #"_s + QString::number(CurrImage->ImageNo()) + u"\r\n\r\n"_s
                       + modSubMain::ImageErrorMessage(CurrImage, errNo, false, true, {}, &helpId, false);
    qint32 buttons = MsgBox::vbCritical;
    clsVisiUtilityTool::instance().HelpMsgbox(text, buttons, SettingsStore::programTitle(), modSubMain::HelpFilePath(),
                                              helpId);
    // A failed write leaves the preview as it is; any other error puts the label in the picture's
    // place.
    if (!CurrImage->IOErrorSavingTN(errNo))
        ShowThumbnailError(errNo);
}

void frmTNPreview::mnuOptionsCopyToClipboard_Click()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    ignoreErrors([&] { imxTNPreview->CopyToClipboard(); });
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}
