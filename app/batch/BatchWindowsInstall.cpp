/*
 * Connects the real windows to the batch's hooks: each request gets a new settings window, and a
 * results window exists only during the call that shows the figures.
 */
#include "app/batch/BatchWindowsInstall.h"

#include "app/batch/BatchWindows.h"
#include "app/batch/frmBatchOutputSettings.h"
#include "app/batch/frmBatchResults.h"

void installBatchWindows()
{
    BatchWindows::setOutputSettingsWindowFactory([] { return std::make_unique<frmBatchOutputSettings>(); });
    BatchWindows::setResultsWindow([](const BatchResults &r) {
        frmBatchResults frm;
        frm.ShowForm(r.InputSum, r.OutputSum, r.TNInputSum, r.TNSum, r.SavedCnt, r.UnSavedCnt, r.ErrorCnt,
                     r.TNSavedCnt, r.TNUnSavedCnt, r.TNErrorCnt);
    });
}
