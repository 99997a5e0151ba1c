#pragma once
#include <QHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <QPointer>
#include <memory>

#include "app/dialogs/printing/abiPrintCommands.h"
#include "app/engine/abiEngineHost.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/mainwindow/BatchOperations.h"
#include "app/mainwindow/abiBatchWindow.h"
#include "app/settingspanel/ctlBatchSettings.h"

class abiImage;
class abiImageSettings;
class abiPreferences;
class abiBatchShell;
class clsBatch;
class clsImages;
class clsOptions;
class clsPrintDialog;
class clsSplit;
class frmBatchFileList;
class DynaPic;
class ImagingCtl;
class MsgLabelEx;
class QAction;
class QLabel;
class QMenu;
class QMouseEvent;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;
class RubberBandOverlay;
class SelectionCtl;
class SelectionRect;
class StatusPanel;
class ToggleButton;

// The program's main window. StartApp creates it unloaded; the splash loads it (Load) while the
// splash shows, and shows it when the splash ends.
//
// Controls carry their given names as object names; a control array element is name_Index with an
// "Index" property; toolbar buttons are actions of Toolbar1 named by their keys; the status bar's
// panels are StatusPanel widgets named by their keys. The window owns its engine (clsImageEditor) and
// its settings panel (ctlBatchSettings) and receives their events directly. The batch operations are
// BatchOperations, which reach the window as abiBatchWindow; the Print commands reach it as
// abiPrintCommands.
class frmBatchStudio : public QMainWindow, public abiEngineHost, public abiBatchWindow, public abiPrintCommands
{
    Q_OBJECT
public:
    // Creates the window and its controls without loading it; nothing else happens.
    explicit frmBatchStudio(QWidget *parent = nullptr);
    ~frmBatchStudio() override;

    // The window's load, once; every failing step is skipped and nothing is raised. The window stays
    // hidden. Called by name by the splash.
    Q_INVOKABLE void Load();
    bool IsLoaded() const;

    // The open batch, the engine, the panel and the controls (frmBatchStudio.cpp, _Controls.cpp).
    QWidget *Window() override { return this; }
    // The open batch; null while no batch is open.
    class clsBatch *clsBatch() const override;
    abiBatchFolders *OpenBatchFolders() const override;
    // Makes the batch the open one (opening or restoring a batch); null closes it. Either way there is
    // no current image until the window moves to one.
    void setClsBatch(std::unique_ptr<class clsBatch> batch) override;
    // The window's engine; null before the load or when none could be made.
    class clsImageEditor *clsImageEditor() const override;
    // What the load makes its engine with; none installed (the program) gives the real engine.
    // Tests install a scripted one.
    using EngineFactory = std::function<std::unique_ptr<class clsImageEditor>()>;
    static void setEngineFactory(EngineFactory factory);
    // The current image; null while no batch is open.
    abiImage *CurrImage() const override;
    // The panel's PeekEnabled, for the engine.
    void setPeekEnabled(bool bEnabled) override;
    // The docked settings panel, a child of the window.
    class ctlBatchSettings *ctlBatchSettings() const;
    // Makes the panel of the windows created from now on (null: the real one), for tests that must
    // record what the window asks of it.
    static void setSettingsPanelForTests(std::function<class ctlBatchSettings *(QWidget *parent)> make);
    ImagingCtl *imxPrimaryImage() const { return m_imxPrimaryImage; }
    ImagingCtl *imxThumbNail() const { return m_imxThumbNail; }
    ImagingCtl *imxImageCache() const { return m_imxImageCache; }
    SelectionCtl *SelectionCtl1() const { return m_SelectionCtl1; }
    // A menu item or toolbar button by its name (control array elements as name_Index); null for
    // an unknown name.
    QAction *Item(const QString &name) const;
    QMenu *Menu(const QString &name) const;
    QAction *Button(const QString &key) const;
    StatusPanel *Panel(const QString &key) const;

    // The Batch List window (frmBatchStudio_BatchList.cpp).
    // Refills and shows the Batch List window when it exists (selecting the current image when asked),
    // then puts the window's mouse pointer back to the default.
    void RefreshBatchList(bool bSelectCurrImage) override;
    // The Batch List window while it is open, else null.
    frmBatchFileList *BatchFileList() const;
    // Each does nothing while the Batch List window is not open.
    void ClearBatchList() override;
    void ShowBatchList(bool bVisible) override;
    void SelectBatchListItem(qint16 n);
    // The current image's mark (0 unsaved, 1 saved, 2 errored); only while a batch is open.
    void SetBatchListItemState(qint32 State);

    // Enabling and the error notice (frmBatchStudio_Enabling.cpp).
    bool UIEnabled() const override;
    // False lets pending window messages run, then disables the top menus with every item in them (so
    // no shortcut works), the panel and the batch commands; True enables them again. Failing steps are
    // ignored.
    void setUIEnabled(bool v) override;
    void EnableBatchUI(clsImages *images) override;
    void UpdateNavigationControls(clsImages *images);
    void SetBatchPopupMode(bool bPopup);
    void ShowImageError(qint32 errNo) override;
    void EnableImageCommands(bool bEnabled);
    void ShowErrorLabel(qint32 helpContextId, const QString &text);
    bool ErrorNoticeShown() const { return m_errorNotice; }

    // Status bar and caption.
    void UpdateSaveStatus(abiImage &Image, bool bBitMapIsDirty, bool bUpdateCommands);
    void UpdateCaptionCounts(bool bBitMapIsDirty, bool bNoPrefix, bool bThumbNails);
    static QString FormatBatchCounts(class clsBatch &batch, bool bBitMapIsDirty, bool bNoPrefix, bool bThumbNails);

    // Navigation (frmBatchStudio_Navigation.cpp): the image of the NavCode (abiBatchShell), the one
    // with the number for NavImageNo.
    void NavigateCommand(qint16 code, qint16 number);
    void NavigateTo(qint16 code, qint16 number) override;
    bool MoveToImage(clsImages &images, qint16 code, qint16 number);
    // True (after telling the user) while the engine rebuilds its cache.
    bool EditorIsBusy();
    // Settings source 0 new settings, 1 the user's defaults, other values keep the image's own.
    void LoadImageIntoEditor(abiImage &Image, qint16 source, bool &bRefresh);
    // Takes the group of settings named by SettingID into the current image and runs its engine
    // operation; nothing without a current image.
    void ApplySettingChange(abiImageSettings &Settings, qint32 SettingID);

    // Zoom (frmBatchStudio_Zoom.cpp).
    void ApplyZoom(qint16 zoomIndex, bool bApplyNow);
    // The zoom button's caption for the zoom index; an index outside 0 to 14 leaves it.
    void SetZoomCaptionForIndex(qint16 zoomIndex);

    // Viewport (frmBatchStudio_Viewport.cpp; the keys' scrolling in _Keys.cpp).
    void CenterImage() override;
    void PlaceErrorLabel();
    void SizeDocument();
    // Sizes in twips (unit 1) or pixels (unit 3).
    void ViewportInnerSize(qint32 &width, qint32 &height, qint16 unit) const;
    void ViewportClientSize(qint32 &width, qint32 &height, qint16 unit) const;
    void FocusViewPort();
    void ScrollHorizontal();
    void ScrollVertical();
    bool RepositionAfterScroll() const { return m_RepositionAfterScroll; }
    bool LoadingNewImage() const override { return m_LoadingNewImage; }
    bool LeftButtonDown() const { return m_LeftButtonDown; }
    // The bars to their minima; to the picture's bottom-right corner less 600 twips, or both to their
    // maxima when that corner lies beyond either range.
    void ScrollToTopLeft();
    void ScrollToBottomRight();

    // Help (frmBatchStudio_Help.cpp; What's This in frmBatchStudio.cpp).
    // Topic 1000; the topic of the focused control, walking up to its containers while it has none.
    void ShowHelpContents();
    void ShowContextHelp();
    // The panel's What's This mode; also raised by the panel's title bar.
    void ctlBatchSettings_WhatsThisMode();
    bool WhatsThisActive() const { return m_whatsThis; }

    // Toolbar (frmBatchStudio_Toolbar.cpp).
    // The help id the toolbar's "Help" pop-up opens: the element right-clicked last.
    qint32 ToolbarHelpId() const { return m_ToolbarHelpId; }
    // True while one toolbar click is handled; clicks meanwhile are dropped.
    bool ToolbarClickActive() const { return m_toolbarClickGuard; }

    // Batches: each member goes to the window's BatchOperations (frmBatchStudio_BatchOperations.cpp),
    // which open and close (BatchOperations_Open.cpp), back up and restore (_Backup.cpp), run
    // (_Execute.cpp) and save (_Save.cpp).
    void OpenBatch();
    // The open dialog with the caption; True when a new batch was made the open batch.
    bool OpenBatchDialog(QString &Caption);
    void CloseBatch();
    // What the batch operations reach of the rest of the window: the window itself unless replaced;
    // not owned, may be null (then the steps that need it are skipped).
    void setBatchShell(abiBatchShell *shell);
    // Backs the open batch up on opening, closing, exit, the Backup command or after a run.
    using BackupMode = BatchOperations::BackupMode;
    using enum BatchOperations::BackupMode;
    // An empty Title becomes the application title and is written back. True: the caller may go on.
    bool BackupBatch(qint16 Mode, QString &Title);
    void RestoreBatch();
    // The batch of the backup file, checked against the files on disk, or null after its message.
    std::unique_ptr<class clsBatch> ReadBatchBackup();
    // True when the restored batch may be used; missing inputs are marked as image errors, and an
    // output or thumbnail name that lies outside the batch's own folders (or names an input) is
    // dropped and counted as missing.
    bool ValidateRestoredBatch(std::unique_ptr<class clsBatch> &RestoredBatch);
    // Runs the batch with the execute option (0 Execute / Finish, 2 Re-execute Previous, 3 Re-execute
    // All, 5 Reset All to Defaults, 7 Display Log), printing each image with bPrint. True when the run
    // went to its end without Cancel (and for option 7).
    bool ExecuteBatch(qint16 Option, bool bPrint = false) override;
    // True while a run writes its log and runs its image loop.
    bool BatchRunning() const;
    // Tests: the clock of the log's start time; empty for the real one.
    void setBatchLogClockForTests(std::function<QDateTime()> clock);

    // Saving. Each returns "go on": True lets the caller proceed.
    // Asks before the open batch is left with unfinished work; sAction names what the user asked for.
    bool ConfirmLeaveBatch(QString &sAction, bool bProceedAfterFinish = false);
    bool SaveCurrentImageIfNeeded(bool bReload);
    bool AskSaveChangedImage(bool bAutoSave, bool bReload);
    // Saves the current image under the batch's automatic names. With bBatch errors are left to the run.
    bool SaveImageAuto(bool bReload, bool bBatch);
    bool ReportSaveError(qint32 errImage, qint32 errThumbNail, bool bReload);
    // The manual save: to the stored output path, or through Save As when that file is gone.
    bool SaveImageManual(bool bReload);
    bool SaveImageAs(bool bReload);
    // The save dialog; True when the user confirmed, with the choice in sOutFname and sOutFolder.
    bool SaveDialog(QString &sOutFname, QString &sOutFolder, const QString &sCaption);
    // File > Save Image.
    void SaveImageCommand();

    // What the batch operations ask of the window beyond its members above (abiBatchShell;
    // frmBatchStudio_BatchShell.cpp, the printing's in frmBatchStudio_Print.cpp). Each runs its
    // steps with their errors ignored.
    void SetSelectionMode(bool bOn) override;
    void SelectFirstSettingsTab() override;
    void StartNewBatch(qint16 NavCode) override;
    void ClearView() override;
    void setCurrImage(abiImage *img) override;
    bool GetBitmapDirty() override;
    qint32 SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty) override;
    qint32 SaveThumbNail(abiImage &img, const QString &TNPath, bool bReload, bool bQuiet) override;
    qint32 ReprocessImage(abiImage &img) override;
    QString FormatBatchCounts(bool bExcludeCurrImage, bool bNoPrefix, bool bThumbNails) override;
    void UpdateSaveStatus(bool bBitmapDirty) override;
    void SettingsForNewImage() override;
    void ShowBatchLog() override;
    bool PrintRange(qint16 &FromPage, qint16 &ToPage) override;
    qint32 LoadSavedImage(abiImage &img) override;
    qint32 PrintImage(abiImage &img, bool bLastPage) override;
    void EndPrintJob() override;

    // What the Print and Page Setup commands ask of the window (abiPrintCommands;
    // frmBatchStudio_Print.cpp) beyond its own Window, clsBatch, CurrImage, ExecuteBatch and
    // ResetMousePointer.
    std::unique_ptr<clsPrintDialog> &PrintOptions() override;
    qint32 PrintImage(abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                      const QString &sOutName) override;

    // File menu (frmBatchStudio_FileMenu.cpp).
    // Shows the first image, from the first or after the current one, whose state is State (2
    // errored, also a failed thumbnail; 0 unsaved), asking to search again from the start.
    void FindImage(bool bFromNext, qint16 State);
    // Lets the user rename the current image's output (and its thumbnail) in its folder.
    void RenameOutput();
    // Starts the current image again: 0 with new settings, 1 with the user's defaults, 2 with its own
    // (the user's defaults when it never loaded).
    void ReloadCurrentImage(qint16 SettingsType);

    // Selection (frmBatchStudio_Selection.cpp).
    // The short Edit menu of the selection's pop-up (True) or the full one.
    void SetEditPopupMode(bool bPopup);
    // Makes the selection the current image's manual crop and size, added to a manual crop in force.
    void CropToSelection();

    // View menu (frmBatchStudio_ViewMenu.cpp).
    // View > Batch Log; also the batch run's "Display Log...", which opens the log even while the
    // (hidden) menu item is disabled.
    void mnuViewBatchLog_Click();

    // Image menu (frmBatchStudio_ImageMenu.cpp).
    // The Image menu's check marks from the settings: all of them, or one option array each.
    void SyncImageMenus(abiImageSettings &Settings);
    void SyncCropTypeMenu(abiImageSettings &Settings);
    void SyncResizeMenu(abiImageSettings &Settings);
    void SyncThumbNailMenu(abiImageSettings &Settings);
    void SyncCompressionMenu(abiImageSettings &Settings);
    void SyncSubSampleMenu(abiImageSettings &Settings);
    void SyncRotateMenu(abiImageSettings &Settings);
    // The launchers, also for the toolbar's "CreateThumbNail", "Rotate" and "Brightness" buttons,
    // which open them whatever the menu items' state.
    void mnuImageThumbNailPreview_Click();
    void mnuImageRotateFree_Click();
    void mnuImageBrightnessContrastColor_Click();

    // The order in which the close released the members, for the close's tests.
    const QStringList &releaseLog() const { return m_releaseLog; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class ClientArea;

    // Construction (frmBatchStudio_Controls.cpp).
    void createControls();
    void createMenus();
    void createToolbar();
    void createStatusBar();
    void createViewport();
    QAction *addItem(const QString &name, QAction *a);

    // The load, the window's own events and the engine's small ones (frmBatchStudio.cpp).
    void Form_Load();
    void Form_Activate();
    bool Form_QueryUnload();
    void Form_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void Form_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void Form_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void mclsImageEditor_EndCroppingAndResizingComplete(bool Success);
    bool bitmapDirty() const;

    // Help (frmBatchStudio_Help.cpp).
    // Gives the window, its view controls, the panel, the toolbar and every menu item their help topic
    // ("HelpContextID"); the toolbar buttons carry theirs in "Tag" from their table.
    void AssignHelpContextIds();
    void wireHelp();
    bool menuHelpKey(QMenu *menu, QEvent *e);
    void showHelpTopic(qint32 topic);
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    // The window's own pointer back to the default; the screen-wide busy pointer is left alone.
    void ResetMousePointer() override;

    // The Batch List window (frmBatchStudio_BatchList.cpp).
    void wireBatchList();
    void mnuViewBatchFileList_Click(bool checked);
    void mfrmBatchFileList_Unloading();
    void mfrmBatchFileList_ItemSelected(qint16 ImageNo);

    // Enabling, the panel's events and the picture's information (frmBatchStudio_Enabling.cpp).
    void ctlBatchSettings_HideChanged(bool bHidden);
    void ctlBatchSettings_Peek(qint16 PeekID, bool bPeeking);
    void ctlBatchSettings_GotFocus();
    void ctlBatchSettings_SettingValuesChangedMsg(const QString &sCaption, bool &bExecuteChanges);
    void mlbErrorLabel_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void mclsCurrPicInfo_PictureInfo(abiImage &Image);
    void pictureInfoPanels(abiImage &Image);
    void setItemEnabled(const QString &name, bool v);
    void setButtonEnabled(const QString &key, bool v);

    // Navigation and the engine's events (frmBatchStudio_Navigation.cpp).
    void mclsImageEditor_EditComplete(abiImage &Image, bool bBitMapIsDirty, bool bSaving, bool bProcessingThumbNail,
                                      bool bReload);
    void mclsImageEditor_SettingChange(abiImageSettings &Settings, qint32 SettingID);
    void mclsImageEditor_ErrInManualSizeChange(qint32 ErrorNo, const QString &ErrorSource,
                                               const QString &ErrorDescription);
    // Has the engine decode the following image's input while the current one is looked at, when
    // that image was never shown (its first visit decodes the input).
    void PrefetchNextInput();
    // ApplySettingChange's menu marks and engine operation of the group, once the image has taken
    // it; the engine's result (0 without one). The operation runs only with bProcess; prevRotate and
    // prevAngle are the image's rotation before it took the group.
    qint32 applySettingGroup(abiImage &image, abiImageSettings &Settings, qint32 SettingID, bool bProcess,
                             bool prevRotate, qint16 prevAngle);

    // Zoom (frmBatchStudio_Zoom.cpp).
    void ApplyDefaultZoom();
    void SetZoomCaption(qint32 percent);
    void ClearZoomMenuChecks();
    void CheckZoomMenu(bool bPreparedZoomToFit);
    void mclsImageEditor_ZoomResult(float ZoomFactor, bool bPreparedZoomToFit);
    void tglZoom_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void tglZoom_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void mnuViewZoomOpt_Click(qint16 Index);
    void mnuViewZoomLock_Click(bool checked);

    // Viewport (frmBatchStudio_Viewport.cpp).
    void Form_Resize();
    void picViewPort_Resize();
    void picScrollBarFiller_DblClick();
    void picDocument_Mouse(const QMouseEvent &m);
    void mnuViewPortScrollActionOpt_Click(qint16 Index);
    void wirePictureControls();

    // While one lives (a navigation, an edit) the quiet backup after a save waits.
    struct QuietBackupHold : BatchOperations::QuietBackupHold
    {
        explicit QuietBackupHold(frmBatchStudio &w) : BatchOperations::QuietBackupHold(*w.m_batchOps) {}
    };

    // Printing (frmBatchStudio_Print.cpp).
    void wirePrinting();
    void mnuFilePrintSetup_Click();
    void mnuFilePrint_Click();

    // Toolbar (frmBatchStudio_Toolbar.cpp).
    void wireToolbar();
    void Toolbar1_ButtonClick(QAction *Button);
    // The right button on the toolbar: the help pop-up of the button under (x, y), toolbar pixels.
    bool Toolbar1_MouseDown(qint16 Button, const QPoint &pos);
    void showToolbarHelpMenu(qint32 helpId);
    // Runs the menu with its top-left corner 37 twips below the widget's bottom-left corner.
    void popupBelow(QMenu *menu, QWidget *anchor);
    void mnuToolBarHelp_Click();

    // Keys (frmBatchStudio_Keys.cpp).
    void wireKeys();
    // The application's key events, seen before the focused control of this window gets them.
    bool keyPreview(QObject *receiver, QEvent *e);
    void Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Form_KeyUp(int key);

    // Edit menu, the error pop-up and the status bar's double click (frmBatchStudio_EditMenu.cpp).
    void wireEditMenu();
    void mnuEdit_Click();
    void mnuEditCopy_Click();
    void mnuEditNavigateTo_Click(qint16 Index);
    void mnuErrorOpt_Click(qint16 Index);
    void mnuImageCompSideBySide_Click();
    void tmrSideBySideLauncher_Timer();
    void StatusBar1_PanelDblClick(StatusPanel *Panel);
    void mnuViewBatchInformation_Click();
    bool currentImageBlocked() const;

    // File menu (frmBatchStudio_FileMenu.cpp).
    void wireFileMenu();
    void mnuFile_Click();
    bool executeOptionAllowed(qint16 option) const;
    void mnuEditFind_Click();
    void mnuEditUndoUnsaved_Click();
    void ctlBatchSettings_UndoEnabled(bool bEnabled);
    void mnuFileRestoreOriginal_Click();
    // Renames the file (or, when it does not exist, marks the image changed); False when the name
    // did not change or the rename failed, so that the stored name stays.
    bool renameOutputFile(const QString &oldPath, const QString &newPath);

    // Selection (frmBatchStudio_Selection.cpp).
    void wireSelection();
    void mnuEditSelectAll_Click();
    void mnuResizeActionOpt_Click(qint16 Index);
    // Phase 0 the button went down, 1 the mouse moved, 2 the button came up.
    void SelectionCtl1_Mouse(qint16 Phase, qint16 Button, qint16 Shift, float X, float Y, qint32 SelState);
    void SelectionRect1_MouseDown(qint16 Button);
    void SelectionRect1_SelectedArea(qint32 Width, qint32 Height);
    void DynaPic1_ImgSize(float Width, float Height);
    // Pops the menu up at the pointer and runs after() once it has closed (and its command has run).
    void popupThen(QMenu *menu, std::function<void()> after);
    qint16 userUnit() const;

    // View menu (frmBatchStudio_ViewMenu.cpp).
    void wireViewMenu();
    void mnuView_Click();
    void mnuViewToolBar_Click(bool checked);
    void mnuViewStatusBar_Click(bool checked);
    void mnuViewBatchSettings_Click(bool checked);
    void mnuViewEditCompFactors_Click();
    void mnuViewOutputSettings_Click();
    void mnuViewPreferences_Click();
    void mnuViewRefresh_Click();
    // A launcher's unexpected error: its description and number under the application title.
    void ShowLauncherError(const std::exception &e);

    // Image menu (frmBatchStudio_ImageMenu.cpp).
    void wireImageMenu();
    void mnuImage_Click();
    // Free rotation writes a temporary input and needs a picture: the menu's rule, also for Ctrl+F.
    bool freeRotateAllowed() const;
    // The crop type, resize, thumbnail, compression and rotation arrays by their group's SettingID.
    void mnuImageOption_Click(qint32 SettingID, qint16 Index);
    void mnuImageCompSubSampleOpt_Click(qint16 Index);
    void mnuImageProgressive_Click();
    void mnuImageMirror_Click();
    void tmrTNPreviewLauncher_Timer();
    void mnuImageInformation_Click();
    void ctlBatchSettings_ThumbNailDefaults();
    void mnuImageResetDefaults_Click();
    void mnuResizeDeselect_Click();

    // The data: they are made in this order and destroyed in the reverse one, so keep it.
    // Members of the window's lifetime.
    std::unique_ptr<class clsImageEditor> mclsImageEditor;
    std::unique_ptr<clsPictureInfo> mclsCurrPicInfo;
    std::shared_ptr<abiPreferences> m_Preferences;
    clsOptions *m_clsOptions = nullptr;
    std::unique_ptr<clsSplit> m_splitter;
    abiImage *m_CurrImage = nullptr;
    std::unique_ptr<class clsBatch> m_clsBatch;
    QPointer<class ctlBatchSettings> m_ctlBatchSettings;
    QPointer<frmBatchFileList> mfrmBatchFileList;

    // Controls.
    QWidget *m_client = nullptr;
    QWidget *picViewPort = nullptr;
    QWidget *picDocument = nullptr;
    // The part of the viewport left free by the bars; it clips the document, which is larger than
    // the view, so that no picture shows beside or under the bars.
    QWidget *m_documentClip = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QWidget *picScrollBarFiller = nullptr;
    MsgLabelEx *mlbErrorLabel = nullptr;
    ImagingCtl *m_imxPrimaryImage = nullptr;
    ImagingCtl *m_imxThumbNail = nullptr;
    ImagingCtl *m_imxImageCache = nullptr;
    DynaPic *DynaPic1 = nullptr;
    SelectionCtl *m_SelectionCtl1 = nullptr;
    SelectionRect *SelectionRect1 = nullptr;
    RubberBandOverlay *m_bandOverlay = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QWidget *picImageNumber = nullptr;
    QLabel *lblImageNumber = nullptr;
    ToggleButton *tglZoom = nullptr;
    QTimer *tmrSideBySideLauncher = nullptr;
    QTimer *tmrTNPreviewLauncher = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_buttons;
    QHash<QString, StatusPanel *> m_panels;

    bool m_loaded = false;
    bool m_UIEnabled = true;
    bool m_errorNotice = false;
    bool m_whatsThis = false;
    bool m_LeftButtonDown = false;
    bool m_LoadingNewImage = false;
    bool m_RepositionAfterScroll = true;
    bool m_ZoomLock = false;
    qint16 m_ZoomIndex = 12;
    qint16 m_DefZoomIndex = 12;
    QStringList m_releaseLog;

    // Batches.
    std::unique_ptr<BatchOperations> m_batchOps;

    // Printing.
    // The print options: made by the first Print or Page Setup, kept until the window closes.
    std::unique_ptr<clsPrintDialog> m_PrintOptions;

    // Toolbar.
    qint32 m_ToolbarHelpId = 0;
    bool m_toolbarClickGuard = false;
};

// The application object's main window as the window it is; null while there is none.
frmBatchStudio *MainWindow();
