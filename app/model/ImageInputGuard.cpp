/*
 * Gathers the paths of input pictures and refuses to delete an output path that leads to one of
 * them. Adding only appends names; the first question after that builds an index by device and
 * inode, and FileIdentity::isSameFile decides among its candidates. Inputs have to be added before
 * deleteOutput is called, since it checks against the gathered names alone.
 */
#include "app/model/ImageInputGuard.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "app/core/FileIdentity.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/model/abiBatchFolders.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "platform/StepRunner.h"
#include "tools/clsFileTool.h"

namespace {

bool identityOf(const QString &path, std::pair<quint64, quint64> &id)
{
    struct stat st {};
    // stat follows links, so a link to an input gets the input's own identity.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

} // namespace

void ImageInputGuard::add(const abiImage &Image)
{
    for (const auto &resolve : {+[](const abiImage &i) { return i.InputFName(); },
                                +[](const abiImage &i) { return i.OriginalInputFileName(true); }}) {
        // Each name is resolved under its own ignoreErrors, so a failure of the first does not
        // lose the second.
        ignoreErrors([&] {
            const QString path = resolve(Image);
            if (!path.isEmpty())
                m_inputs.push_back(path);
        });
    }
    m_indexed = false;
}

void ImageInputGuard::addOpenBatch()
{
    if (!gApp || !gApp->MainForm() || !gApp->MainForm()->OpenBatchFolders())
        return;
    for (const clsImage &image : gApp->MainForm()->OpenBatchFolders()->Images())
        add(image);
}

void ImageInputGuard::buildIndex() const
{
    if (m_indexed)
        return;
    m_index.clear();
    std::pair<quint64, quint64> id;
    for (const QString &input : m_inputs) {
        if (identityOf(input, id))
            m_index.emplace(id, input);
    }
    m_indexed = true;
}

bool ImageInputGuard::protects(const QString &path) const
{
    buildIndex();
    std::pair<quint64, quint64> id;
    if (!identityOf(path, id))
        return false;
    // Two gathered names can lead to one file, so a pair may hold several entries; one match is
    // enough.
    const auto [first, last] = m_index.equal_range(id);
    for (auto it = first; it != last; ++it) {
        if (FileIdentity::isSameFile(path, it->second))
            return true;
    }
    return false;
}

void ImageInputGuard::deleteOutput(const QString &path) const
{
    ignoreErrors([&] {
        // A relative path would depend on the working directory, so it is left alone.
        if (!QDir::isAbsolutePath(path) || !clsFileTool::FileExists(path) || protects(path))
            return;
        QFile::remove(path);
    });
}
