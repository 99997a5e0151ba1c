#include "app/mainwindow/MainWindowParts.h"

#include "app/batch/frmBatchFileList.h"
#include "app/engine/clsImageEditor.h"
#include "app/mainwindow/frmBatchStudio.h"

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
    frmBatchFileList::setDecodedInputSource(&engineDecodedInput);
}
