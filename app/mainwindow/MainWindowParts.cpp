#include "app/mainwindow/MainWindowParts.h"

#include "app/batch/frmBatchFileList.h"
#include "app/dialogs/enginedialogs/EngineDialogs.h"
#include "app/engine/LogicalPicture.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "platform/imaging/ImagingCtl.h"

namespace {

EngineLink *&liveEngine()
{
    static EngineLink *e = nullptr;
    return e;
}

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
    frmBatchFileList::setDecodedInputSource(&engineDecodedInput);
}
