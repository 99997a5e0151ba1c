/*
 * Keeps the optional batch list window in step with the open batch. A checkable menu item creates,
 * shows and closes the list, and further methods pass refills, selections and marks on to it. The
 * shared state is mfrmBatchFileList: null means that no list is open, and the forwarding methods
 * then do nothing to it. Control also runs the other way, since a selection in the list moves the
 * main window to that image.
 */
#include <QAction>
#include <QApplication>

#include "app/batch/clsBatch.h"
#include "app/batch/frmBatchFileList.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "platform/StepRunner.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::wireBatchList()
{
    connect(Item(u"mnuViewBatchFileList"_s), &QAction::triggered, this,
            [this](bool checked) { ignoreErrors([&] { mnuViewBatchFileList_Click(checked); }); });
}

frmBatchFileList *frmBatchStudio::BatchFileList() const
{
    return mfrmBatchFileList;
}

void frmBatchStudio::mnuViewBatchFileList_Click(bool checked)
{
    if (!checked) {
        if (mfrmBatchFileList)
            mfrmBatchFileList->close(); // its Unloading drops the reference
        return;
    }
    // An existing list is reused, so its signals are connected once; connecting again would run
    // each slot twice.
    if (!mfrmBatchFileList) {
        mfrmBatchFileList = new frmBatchFileList(this);
        // Qt deletes the widget once it has closed, so the Unloading handler must clear the
        // pointer or it would dangle.
        mfrmBatchFileList->setAttribute(Qt::WA_DeleteOnClose);
        connect(mfrmBatchFileList, &frmBatchFileList::Unloading, this, &frmBatchStudio::mfrmBatchFileList_Unloading);
        connect(mfrmBatchFileList, &frmBatchFileList::ItemSelected, this,
                &frmBatchStudio::mfrmBatchFileList_ItemSelected);
    }
    if (m_clsBatch)
        mfrmBatchFileList->setImageNumAtLoad(m_clsBatch->Images().ImageNo());
    mfrmBatchFileList->show();
}

void frmBatchStudio::mfrmBatchFileList_Unloading()
{
    // setChecked() emits toggled but not triggered, so this does not re-enter
    // mnuViewBatchFileList_Click.
    Item(u"mnuViewBatchFileList"_s)->setChecked(false);
    mfrmBatchFileList = nullptr;
}

void frmBatchStudio::mfrmBatchFileList_ItemSelected(qint16 ImageNo)
{
    try {
        if (!m_clsBatch || EditorIsBusy())
            return;
        if (mclsImageEditor)
            mclsImageEditor->EndCropAndResizeMode();
        // As every other move: a changed image is saved or offered for saving first. The list shows
        // the selection already.
        if (m_CurrImage && !SaveCurrentImageIfNeeded(false))
            return;
        MoveToImage(m_clsBatch->Images(), NavImageNo, ImageNo);
    } catch (...) {
    }
}

void frmBatchStudio::ClearBatchList()
{
    if (mfrmBatchFileList)
        ignoreErrors([&] { mfrmBatchFileList->ClearBatchList(); });
}

void frmBatchStudio::ShowBatchList(bool bVisible)
{
    if (!mfrmBatchFileList)
        return;
    ignoreErrors([&] {
        mfrmBatchFileList->setVisible(bVisible);
        QCoreApplication::processEvents();
    });
}

void frmBatchStudio::RefreshBatchList(bool bSelectCurrImage)
{
    if (mfrmBatchFileList)
        ignoreErrors([&] {
            mfrmBatchFileList->FillBatchList();
            mfrmBatchFileList->show();
            QCoreApplication::processEvents();
            // Selecting comes after the refill, because the item must be in the list by then.
            if (bSelectCurrImage && m_clsBatch)
                mfrmBatchFileList->SelectBatchItem(m_clsBatch->Images().ImageNo());
        });
    // Runs whether or not a list is open.
    unsetCursor();
}

void frmBatchStudio::SelectBatchListItem(qint16 n)
{
    if (mfrmBatchFileList)
        ignoreErrors([&] { mfrmBatchFileList->SelectBatchItem(n); });
}

void frmBatchStudio::SetBatchListItemState(qint32 State)
{
    if (mfrmBatchFileList && m_clsBatch)
        ignoreErrors([&] { mfrmBatchFileList->SetItemMark(m_clsBatch->Images().ImageNo(), State); });
}
