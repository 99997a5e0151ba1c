#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class abiImageSettings;
class clsOptions;
class QWidget;

// The events of the image settings panel, raised by whoever implements the panel.
class SettingsPanelEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void SettingChange(abiImageSettings &Settings, qint32 SettingID);
    void Peek(qint16 PeekID, bool bPeeking);
    void HideChanged(bool bHidden);
    void SettingValuesChangedMsg(const QString &sCaption, bool &bExecuteChanges);
    void EditCompFactors();
    void WhatsThisMode();
    void ThumbNailPreview();
    void ThumbNailDefaults();
    void UndoUnsavedChanges();
    void UndoEnabled(bool bEnabled);
    void ResetDefaults(qint16 SettingsType);
    void GotFocus();
};

// The image settings panel docked on the main window, as the window reaches it. installMainWindowParts()
// installs the panel; without it the window docks a blank stand-in of the panel's width that records
// what the window asks of it.
class SettingsPanelLink
{
public:
    using Factory = std::function<std::unique_ptr<SettingsPanelLink>(QWidget *parent)>;
    static void setFactory(Factory factory);
    // The installed panel, or the stand-in.
    static std::unique_ptr<SettingsPanelLink> create(QWidget *parent);

    virtual ~SettingsPanelLink() = default;
    // The docked widget (object name "ctlBatchSettings"); owned by its Qt parent.
    virtual QWidget *widget() const = 0;
    virtual SettingsPanelEvents &events() = 0;

    virtual void setClsOptions(clsOptions *options) = 0;
    // The live settings of the current image; null when the panel has none.
    virtual abiImageSettings *CurrentSettings() = 0;
    virtual void SettingsForNewImage(abiImageSettings &Settings) = 0;
    virtual bool SettingsEnabled() const = 0;
    virtual void setSettingsEnabled(bool v) = 0;
    virtual bool DefTabCtlsEnabled() const = 0;
    virtual void setDefTabCtlsEnabled(bool v) = 0;
    virtual bool EnableApplyAndCancel() const = 0;
    virtual void setEnableApplyAndCancel(bool v) = 0;
    virtual bool EnableApplyAndCancelDef() const = 0;
    virtual void setEnableApplyAndCancelDef(bool v) = 0;
    virtual bool DefaultsAreDirty() const = 0;
    virtual bool EnableTNPreview() const = 0;
    virtual void setEnableTNPreview(bool v) = 0;
    virtual void setSelectedTab(qint16 index) = 0;
    virtual bool PeekEnabled() const = 0;
    virtual void setPeekEnabled(bool v) = 0;
    virtual bool Hide() const = 0;
    virtual void setHide(bool v) = 0;
    // ---- ViewMenu (frmBatchStudio_ViewMenu.cpp) ----
    // The panel follows new preferences, stored defaults or a new compression table; a panel
    // without them ignores the calls.
    virtual void UomChange() {}
    virtual void ReloadDefSettingsAndSettingValues() {}
    virtual void SetScrollAction() {}
    virtual void SetUIColorCodes() {}
    virtual void UpdateCompFactorsInUI() {}
    // ---- end of ViewMenu ----

protected:
    SettingsPanelLink() = default;
};
