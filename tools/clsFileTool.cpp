/*
 * Takes paths apart and puts them together as text; the system is asked only for the current
 * folder, when GetFullPathApi is given a relative path. The trailing "/" on folders holds the
 * members together: PreparePath adds it and parsePath leaves it on Dir, so Dir + FName is a usable
 * path without further joining. GetFullPath walks a relative name one component at a time and
 * leans on ParentFolder for each "..", which in turn makes its own input absolute through
 * GetFullPathApi. A ZxError from ParentFolder therefore ends GetFullPath with an empty TPath_Spec.
 */
#include "tools/clsFileTool.h"

#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/ZxError.h"
#include "tools/FileToolPrivate.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

const QChar slash = u'/';

// Splits a name part into FName, FExt and FNameNoExt. A lone "." names no file.
void splitName(const QString &name, TPath_Spec &r)
{
    if (name.isEmpty() || name == u"."_s)
        return;
    // Only the last dot splits: "a.tar.gz" gives FExt "gz" and FNameNoExt "a.tar", and ".profile"
    // gives FExt "profile" with an empty FNameNoExt.
    const qsizetype q = name.lastIndexOf(u'.');
    if (q < 0) {
        r.FName = name;
        r.FNameNoExt = name;
        return;
    }
    r.FExt = name.mid(q + 1);
    r.FNameNoExt = name.left(q);
    // "photo." and "photo" are different files here, so the final dot stays in the name.
    r.FName = name;
}

} // namespace

clsFileTool &clsFileTool::instance()
{
    static clsFileTool one;
    return one;
}

QString clsFileTool::FixDoubleSlashes(QString &sPath)
{
    const QString twice = u"//"_s;
    // The search starts at 1, so a pair at the very start survives. After a removal it resumes at
    // the same position, because the slash that moved up may form a new pair: "/a///b" becomes
    // "/a//b", then "/a/b".
    qsizetype pos = sPath.indexOf(twice, 1);
    while (pos >= 0) {
        sPath.remove(pos, 1);
        pos = sPath.indexOf(twice, pos);
    }
    return sPath;
}

QString clsFileTool::FixDoubleSlashes(const QString &sPath)
{
    QString copy = sPath;
    return FixDoubleSlashes(copy);
}

QString clsFileTool::PrepareUserEnteredPath(QString &sPath)
{
    QString s = sPath.trimmed();
    // A relative entry is only trimmed, since it may be a file name that a trailing "/" would
    // spoil. " /home/x " becomes "/home/x/".
    if (IsPath(s))
        s = PreparePath(s);
    sPath = s;
    return sPath;
}

QString clsFileTool::PrepareUserEnteredPath(const QString &sPath)
{
    // The copy is a non-const lvalue, so the call picks the overload that writes back and not this
    // one again.
    QString copy = sPath;
    return PrepareUserEnteredPath(copy);
}

QString clsFileTool::PreparePath(const QString &sPath)
{
    if (sPath.isEmpty() || sPath.endsWith(slash))
        return sPath;
    return sPath + slash;
}

QString clsFileTool::UnPreparePath(const QString &sPath, bool bUnPrepareIfRoot)
{
    // The root is handled before the general cut, because only here does bUnPrepareIfRoot decide
    // between "/" and an empty text.
    if (sPath == u"/"_s)
        return bUnPrepareIfRoot ? sPath : QString();
    if (sPath.endsWith(slash))
        return sPath.left(sPath.size() - 1);
    return sPath;
}

bool clsFileTool::IsFullPath(const QString &sPath)
{
    return sPath.startsWith(slash);
}

bool clsFileTool::IsPath(const QString &sPath)
{
    return sPath.startsWith(slash);
}

QString clsFileTool::GetFileExtEx(const QString &sFile, bool bIncludeDecPt)
{
    const qsizetype q = sFile.lastIndexOf(u'.');
    if (q < 0)
        return {};
    return sFile.mid(bIncludeDecPt ? q : q + 1);
}

QString clsFileTool::GetFileExt(const QString &sFile)
{
    return GetFileExtEx(sFile, false);
}

bool clsFileTool::PathIsTooLong(const QString &sPath)
{
    return sPath.size() > TypedPathLimit;
}

bool clsFileTool::PathNameIsValid(const QString &sName, bool bFileNameOnlyTest, bool bTestAsFullPath)
{
    // The checks run on the trimmed text, so true says nothing about outer spaces; a caller has to
    // use the trimmed name itself.
    const QString s = sName.trimmed();
    if (s.isEmpty())
        return false;
    // A NUL would cut the name short on its way to the system.
    if (s.contains(QChar(0)))
        return false;
    if (bFileNameOnlyTest) {
        static const QString forbidden = u"\"*/:<>?\\|"_s;
        return std::none_of(s.begin(), s.end(), [](QChar c) { return forbidden.contains(c); });
    }
    // Unlike the file name test, a path may hold "/" as its separator and also ":".
    static const QString forbidden = u"\"*\\<>?|"_s;
    if (std::any_of(s.begin(), s.end(), [](QChar c) { return forbidden.contains(c); }))
        return false;
    if (bTestAsFullPath && !s.startsWith(slash))
        return false;
    // As in FixDoubleSlashes, a pair at the very start is accepted and any later one is refused.
    return s.indexOf(u"//"_s, 1) < 0;
}

bool clsFileTool::IsRootDirectory(const QString &sFolder)
{
    return sFolder.isEmpty() || sFolder == u"/"_s;
}

QString clsFileTool::GetFullPathApi(const QString &sPath, bool bRaiseErr)
{
    try {
        if (sPath.isEmpty() || sPath.contains(QChar(0)))
            modErrors::RaiseApiError(123);
        QString base;
        if (!sPath.startsWith(slash)) {
            char buf[SystemPathLimit + 1];
            if (!::getcwd(buf, sizeof buf))
                modErrors::RaiseErrno(errno);
            base = QFile::decodeName(buf);
        }
        // A current folder of "/" gives "//name" here, which does no harm because the split skips
        // empty parts.
        const QString whole = base.isEmpty() ? sPath : base + slash + sPath;
        QStringList parts;
        const QStringList in = whole.split(slash, Qt::SkipEmptyParts);
        for (const QString &p : in) {
            if (p == u"."_s)
                continue;
            // Each ".." drops the part before it, and at the root there is nothing to drop:
            // "/a/../../b" gives "/b". Links are not followed, so the result can differ from where
            // the system would arrive.
            if (p == u".."_s) {
                if (!parts.isEmpty())
                    parts.removeLast();
                continue;
            }
            parts.append(p);
        }
        QString out = slash + parts.join(slash);
        // The join loses the final "/", which marks a folder, so it is put back. The root already
        // ends in one and would otherwise become "//".
        if (sPath.endsWith(slash) && out != u"/"_s)
            out += slash;
        // The extra 1 makes 4095 characters the longest result that passes.
        if (out.size() + 1 > SystemPathLimit)
            modErrors::RaiseObjError(enuobePathIsTooLong);
        return StripNulls(out);
    } catch (const ZxError &) {
        if (bRaiseErr)
            throw;
        return {};
    }
}

TPath_Spec clsFileTool::GetFullPath(const QString &sCurPath, const QString &sFileName)
{
    try {
        QString folder = sCurPath;
        QString rest = sFileName;
        // Every branch that does not return shortens rest, so the loop ends. With "/a/b" and
        // "../c/d.txt", folder goes to "/a/", then "/a/c/", and "d.txt" is split as the name. The
        // "./" and "../" tests must stay ahead of the general component branch, which would
        // otherwise append them to folder as ordinary names.
        for (;;) {
            if (rest.startsWith(slash)) {
                folder = slash;
                rest.remove(0, 1);
            } else if (rest.startsWith(u"./"_s)) {
                rest.remove(0, 2);
            } else if (rest.startsWith(u"../"_s)) {
                // Going above the root makes ParentFolder raise, so the whole result is empty,
                // whereas GetFullPathApi stays at the root.
                folder = ParentFolder(folder);
                rest.remove(0, 3);
            } else if (rest == u".."_s) {
                folder = ParentFolder(folder);
                rest.clear();
            } else if (const qsizetype p = rest.indexOf(slash); p >= 0) {
                folder = PreparePath(folder) + rest.left(p + 1);
                rest.remove(0, p + 1);
            } else {
                TPath_Spec r;
                splitName(rest, r);
                r.Dir = PreparePath(folder);
                r.FullPath = r.Dir + r.FName;
                return r;
            }
        }
    } catch (const ZxError &) {
        return {};
    }
}

QString clsFileTool::ParentFolder(const QString &Path, QString *FolderName, bool bPathIsFile)
{
    // Only a relative Path is resolved; "." and ".." inside an absolute one are taken as ordinary
    // components.
    QString work = IsFullPath(Path) ? Path : GetFullPathApi(Path, true);
    if (bPathIsFile)
        work = parsePath(work).Dir;
    // "/a/b/" becomes "/a/b", so the last slash now separates the component wanted: FolderName
    // gets "b" and "/a/" is returned. The root becomes empty, fails the length test below and ends
    // in the raise, with FolderName untouched.
    work = UnPreparePath(work, false);
    const qsizetype p = work.lastIndexOf(slash);
    if (work.size() >= 2 && p >= 0) {
        if (FolderName)
            *FolderName = work.mid(p + 1);
        return work.left(p + 1);
    }
    FileToolPrivate::raise(enuvbeBadFileNameOrNumber);
}

TPath_Spec clsFileTool::parsePathAlt(QString &dirPath, const QString &filePath)
{
    TPath_Spec r = parsePath(filePath);
    dirPath = PreparePath(dirPath);
    r.Dir = dirPath;
    // parsePath built FullPath from the old folder, so it has to be rebuilt after Dir is replaced.
    r.FullPath = r.Dir + r.FName;
    return r;
}

TPath_Spec clsFileTool::parsePathAlt(const QString &dirPath, const QString &filePath)
{
    QString copy = dirPath;
    return parsePathAlt(copy, filePath);
}

TPath_Spec clsFileTool::parsePath(const QString &pathName)
{
    TPath_Spec r;
    if (pathName.isEmpty())
        return r;
    if (pathName == u".."_s) {
        r.Dir = pathName;
        r.FullPath = pathName;
        return r;
    }
    // Without a slash p is -1, so Dir is empty and the whole text is the name. A path that ends in
    // "/" yields only Dir.
    const qsizetype p = pathName.lastIndexOf(slash);
    r.Dir = pathName.left(p + 1);
    splitName(pathName.mid(p + 1), r);
    r.FullPath = r.Dir + r.FName;
    return r;
}

QString clsFileTool::StripNulls(const QString &s)
{
    const qsizetype n = s.indexOf(QChar(0));
    return n < 0 ? s : s.left(n);
}
