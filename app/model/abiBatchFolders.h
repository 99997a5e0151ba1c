#pragma once
#include <QString>

class clsImages;

// The folders an image resolves its stored names against, and the images they belong to: the open
// batch, which the model reaches through the application object's main window (abiMainForm) without
// knowing the batch itself. Each folder carries one trailing "/".
class abiBatchFolders
{
public:
    virtual ~abiBatchFolders() = default;
    virtual QString InputFolder() const = 0;
    virtual QString OutPutFolder() const = 0;
    virtual QString TNOutPutFolder() const = 0;
    virtual clsImages &Images() = 0;

protected:
    abiBatchFolders() = default;
    abiBatchFolders(const abiBatchFolders &) = default;
    abiBatchFolders &operator=(const abiBatchFolders &) = default;
};
