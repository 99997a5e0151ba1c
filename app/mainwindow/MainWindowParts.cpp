#include "app/mainwindow/MainWindowParts.h"

#include "app/batch/frmBatchFileList.h"
#include "app/engine/LogicalPicture.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "platform/imaging/ImagingCtl.h"

namespace {

// The real panel behind the window's panel seam. The panel keeps no readable state for the four
// switches the window only sets, so they are remembered here.
class PanelLink final : public SettingsPanelLink
{
public:
    explicit PanelLink(QWidget *parent)
        : m_panel(new ctlBatchSettings(parent))
    {
        m_panel->setObjectName(QStringLiteral("ctlBatchSettings"));
        ctlBatchSettings *p = m_panel;
        // A manual width or height keeps the aspect of the picture the window shows.
        p->setPictureSizeSource([p] {
            const auto *form = qobject_cast<const frmBatchStudio *>(p->window());
            const ImagingCtl *display = form ? form->imxPrimaryImage() : nullptr;
            return display ? LogicalPicture::size(*display) : QSize();
        });
        SettingsPanelEvents *ev = &m_events;
        QObject::connect(p, &ctlBatchSettings::SettingChange, ev,
                         [ev](abiImageSettings &s, qint32 &id) { Q_EMIT ev->SettingChange(s, id); });
        QObject::connect(p, &ctlBatchSettings::Peek, ev,
                         [ev](qint32 id, bool peeking) { Q_EMIT ev->Peek(qint16(id), peeking); });
        QObject::connect(p, &ctlBatchSettings::HideChanged, ev, &SettingsPanelEvents::HideChanged);
        QObject::connect(p, &ctlBatchSettings::SettingValuesChangedMsg, ev,
                         &SettingsPanelEvents::SettingValuesChangedMsg);
        QObject::connect(p, &ctlBatchSettings::EditCompFactors, ev, &SettingsPanelEvents::EditCompFactors);
        QObject::connect(p, &ctlBatchSettings::WhatsThisMode, ev, &SettingsPanelEvents::WhatsThisMode);
        QObject::connect(p, &ctlBatchSettings::ThumbNailPreview, ev, &SettingsPanelEvents::ThumbNailPreview);
        QObject::connect(p, &ctlBatchSettings::ThumbNailDefaults, ev, &SettingsPanelEvents::ThumbNailDefaults);
        QObject::connect(p, &ctlBatchSettings::UndoUnsavedChanges, ev, &SettingsPanelEvents::UndoUnsavedChanges);
        QObject::connect(p, &ctlBatchSettings::UndoEnabled, ev, [ev](bool &b) { Q_EMIT ev->UndoEnabled(b); });
        QObject::connect(p, &ctlBatchSettings::ResetDefaults, ev,
                         [ev](qint32 &type) { Q_EMIT ev->ResetDefaults(qint16(type)); });
    }

    QWidget *widget() const override { return m_panel; }
    SettingsPanelEvents &events() override { return m_events; }
    void setClsOptions(clsOptions *options) override
    {
        if (options)
            m_panel->setclsOptions(*options);
    }
    abiImageSettings *CurrentSettings() override { return m_panel->CurrentSettings(); }
    void SettingsForNewImage(abiImageSettings &Settings) override { m_panel->SettingsForNewImage(Settings); }
    bool SettingsEnabled() const override { return m_panel->SettingsEnabled(); }
    void setSettingsEnabled(bool v) override { m_panel->setSettingsEnabled(v); }
    bool DefTabCtlsEnabled() const override { return m_DefTabCtlsEnabled; }
    void setDefTabCtlsEnabled(bool v) override
    {
        m_DefTabCtlsEnabled = v;
        m_panel->setDefTabCtlsEnabled(v);
    }
    bool EnableApplyAndCancel() const override { return m_panel->EnableApplyAndCancel(); }
    void setEnableApplyAndCancel(bool v) override { m_panel->setEnableApplyAndCancel(v); }
    bool EnableApplyAndCancelDef() const override { return m_EnableApplyAndCancelDef; }
    void setEnableApplyAndCancelDef(bool v) override
    {
        m_EnableApplyAndCancelDef = v;
        m_panel->setEnableApplyAndCancelDef(v);
    }
    bool DefaultsAreDirty() const override { return m_panel->DefaultsAreDirty(); }
    bool EnableTNPreview() const override { return m_EnableTNPreview; }
    void setEnableTNPreview(bool v) override
    {
        m_EnableTNPreview = v;
        m_panel->setEnableTNPreview(v);
    }
    void setSelectedTab(qint16 index) override { m_panel->setSelectedTab(index); }
    bool PeekEnabled() const override { return m_PeekEnabled; }
    void setPeekEnabled(bool v) override
    {
        m_PeekEnabled = v;
        m_panel->setPeekEnabled(v);
    }
    bool Hide() const override { return m_panel->Hide(); }
    void setHide(bool v) override { m_panel->setHide(v); }
    // ---- ViewMenu (frmBatchStudio_ViewMenu.cpp) ----
    void UomChange() override { m_panel->UomChange(); }
    void ReloadDefSettingsAndSettingValues() override { m_panel->ReloadDefSettingsAndSettingValues(); }
    void SetScrollAction() override { m_panel->SetScrollAction(); }
    void SetUIColorCodes() override { m_panel->SetUIColorCodes(); }
    void UpdateCompFactorsInUI() override { m_panel->UpdateCompFactorsInUI(); }
    // ---- end of ViewMenu ----

private:
    ctlBatchSettings *m_panel;
    SettingsPanelEvents m_events;
    bool m_DefTabCtlsEnabled = true;
    bool m_EnableApplyAndCancelDef = false;
    bool m_EnableTNPreview = true;
    bool m_PeekEnabled = false;
};

} // namespace

std::optional<QImage> engineDecodedInput(const QString &path)
{
    const frmBatchStudio *form = MainWindow();
    clsImageEditor *engine = form ? form->clsImageEditor() : nullptr;
    if (!engine)
        return std::nullopt;
    // Only a picture of that very file: the identity (device, inode, size, time) must match. The
    // smallest one held: a first visit fitted into a box decodes the input reduced.
    const DecodedInputMemo::Identity id = DecodedInputMemo::identityOf(path);
    if (!id.valid())
        return std::nullopt;
    if (auto entry = engine->memo().find(id, 3))
        return entry->picture;
    return std::nullopt;
}

void installMainWindowParts()
{
    SettingsPanelLink::setFactory([](QWidget *parent) { return std::make_unique<PanelLink>(parent); });
    frmBatchFileList::setDecodedInputSource(&engineDecodedInput);
}
