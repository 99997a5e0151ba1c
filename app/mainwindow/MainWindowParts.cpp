#include "app/mainwindow/MainWindowParts.h"

#include "app/batch/frmBatchFileList.h"
#include "app/dialogs/enginedialogs/EngineDialogs.h"
#include "app/engine/LogicalPicture.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "platform/imaging/ImagingCtl.h"

namespace {

EngineLink *&liveEngine()
{
    static EngineLink *e = nullptr;
    return e;
}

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

EngineLink::EngineLink()
{
    liveEngine() = this;
    connect(&m_editor, &clsImageEditor::SettingChange, this, &ImageEditorLink::SettingChange);
    connect(&m_editor, &clsImageEditor::ZoomResult, this, &ImageEditorLink::ZoomResult);
    connect(&m_editor, &clsImageEditor::EditComplete, this,
            [this](abiImage &img, bool dirty, bool saving, bool thumb, bool reload) {
                Q_EMIT EditComplete(&img, dirty, saving, thumb, reload);
            });
    connect(&m_editor, &clsImageEditor::EndCroppingAndResizingComplete, this,
            &ImageEditorLink::EndCroppingAndResizingComplete);
    connect(&m_editor, &clsImageEditor::ErrInManualSizeChange, this, &ImageEditorLink::ErrInManualSizeChange);
    connect(&m_info, &clsPictureInfo::PictureInfo, this, [this](abiImage &img) {
        if (m_link)
            m_link->BroadCastInfo(&img, false);
    });
    connect(&m_info, &clsPictureInfo::ThumbNailInfo, this, [this](abiImage &img) {
        if (m_link)
            m_link->BroadCastInfo(&img, true);
    });
}

EngineLink::~EngineLink()
{
    if (liveEngine() == this)
        liveEngine() = nullptr;
}

EngineLink *EngineLink::live()
{
    return liveEngine();
}

void EngineLink::InitEditor(frmBatchStudio *form, ImagingCtl *display, ImagingCtl *thumbnail, ImagingCtl *cache,
                            SelectionCtl *view, clsOptions *options)
{
    m_editor.InitEditor(form, display, thumbnail, cache, view, options);
    // The engine's launchers open the real dialogs, owned by the window.
    installEngineDialogs(m_editor, form);
}

void EngineLink::SetPictureInfo(PictureInfoLink *info)
{
    m_link = info;
    m_editor.SetPictureInfo(info ? &m_info : nullptr);
}

void EngineLink::ReleaseEditor()
{
    m_editor.ReleaseEditor();
    m_link = nullptr;
}

qint32 EngineLink::MarkEdited(abiImage &Image)
{
    m_editor.MarkEdited(Image);
    return 0;
}

qint32 EngineLink::MarkThumbnailEdited(abiImage &Image)
{
    m_editor.MarkThumbnailEdited(Image);
    return 0;
}

std::optional<QImage> engineDecodedInput(const QString &path)
{
    EngineLink *engine = EngineLink::live();
    if (!engine)
        return std::nullopt;
    // Only a picture of that very file: the identity (device, inode, size, time) must match. The
    // smallest one held: a first visit fitted into a box decodes the input reduced.
    const DecodedInputMemo::Identity id = DecodedInputMemo::identityOf(path);
    if (!id.valid())
        return std::nullopt;
    if (auto entry = engine->editor().memo().find(id, 3))
        return entry->picture;
    return std::nullopt;
}

void installMainWindowParts()
{
    ImageEditorLink::setFactory([] { return std::make_unique<EngineLink>(); });
    SettingsPanelLink::setFactory([](QWidget *parent) { return std::make_unique<PanelLink>(parent); });
    frmBatchFileList::setDecodedInputSource(&engineDecodedInput);
}
