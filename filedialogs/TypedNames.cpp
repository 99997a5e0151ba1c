/*
 * Reads a name typed into a dialog's name box and tests it for opening or saving. The caller
 * splits the text with splitTypedName, makes the folder part absolute with resolveFolder, then has
 * the name judged by checkOpenFile, or by completeSaveName and checkSaveName. No state is kept
 * between calls, so a result depends on the arguments and the disk. Refusals leave as raised
 * errors, while blank text and a missing extension come back as values.
 */
#include "filedialogs/TypedNames.h"

#include <QDir>
#include <QStringList>

#include "filectls/FolderView.h"
#include "filedialogs/FileDialogEnums.h"
#include "filedialogs/FileDialogServices.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
namespace svc = FileDialogServices;

namespace TypedNames {

bool fmtIsSupported(const QString &ext, const QString &extensionList)
{
    return FolderView::FmtIsSupported(ext, extensionList);
}

QString resolveFolder(const QString &currentFolder, const QString &dir)
{
    // No folder typed means the folder already shown.
    if (dir.isEmpty())
        return clsFileTool::PreparePath(currentFolder);
    // An absolute dir replaces currentFolder. From "/a/b/", "../c/" gives "/a/c"; cleanPath drops
    // the end slash, which PreparePath puts back.
    const QString abs = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(dir));
    return clsFileTool::PreparePath(abs);
}

std::optional<Split> splitTypedName(const QString &text, const QString &currentFolder)
{
    QString t = text;
    if (t.trimmed().isEmpty())
        return std::nullopt;
    // Only t gains the slash, not the absolute path, so the split keeps the folder as typed.
    if (clsFileTool::DirExists(QDir(currentFolder).absoluteFilePath(t)))
        t = clsFileTool::PreparePath(t);
    else if (t.endsWith(u'/'))
        throw ZxError(RuntimeErrors::PathNotFound, u"TypedNames.splitTypedName"_s);
    const svc::PathSpec s = svc::parsePath(t);
    return Split{s.Dir, s.FName, s.FExt};
}

void checkOpenFile(const QString &folder, const QString &file, const QString &ext, const QString &allSupportedFmts,
                   bool mustExist)
{
    if (mustExist && !clsFileTool::FileExists(folder + file))
        throw ZxError(RuntimeErrors::FileNotFound, u"TypedNames.checkOpenFile"_s);
    if (!fmtIsSupported(ext, allSupportedFmts))
        modErrors::RaiseObjErrorEx(enuobeUnsupportedPicFmt, u"TypedNames.checkOpenFile"_s,
                                   u"Unsupported image format."_s);
}

SaveName completeSaveName(const QString &file, const QString &ext, const QString &selSaveType, bool typed)
{
    if (typed && !clsFileTool::PathNameIsValid(file, true))
        throw ZxError(RuntimeErrors::BadFileNameOrNumber, u"TypedNames.completeSaveName"_s);
    SaveName r{file, ext, false};
    if (r.ext.isEmpty()) {
        // "photo" with type "PNG" becomes "photo.PNG"; the type must come without a dot.
        r.ext = selSaveType;
        if (!r.ext.isEmpty())
            r.file += u'.' + r.ext;
        else
            r.askNoExtension = true;
    }
    return r;
}

void checkSaveName(const QString &folder, const QString &file, const QString &ext, const QString &allSupportedFmts)
{
    if (clsFileTool::PathIsTooLong(folder + file))
        modErrors::RaiseObjErrorEx(enuobePathIsTooLong, u"TypedNames.checkSaveName"_s,
                                   u"The path name is too long."_s);
    // A blank extension passes, or a name accepted without one would be refused here.
    if (!ext.trimmed().isEmpty() && !fmtIsSupported(ext, allSupportedFmts))
        modErrors::RaiseObjErrorEx(enuobeUnsupportedPicFmt, u"TypedNames.checkSaveName"_s,
                                   u"Unsupported image format."_s);
}

QString nameListText(const QStringList &names)
{
    QString s;
    for (const QString &n : names)
        s += u'|' + n;
    return s;
}

} // namespace TypedNames
