/*
 * Works out the names under which a batch's images and their thumbnails are saved. GetOutPath
 * keeps an image's stored output name, or has newOutName build one from the output settings and
 * freeOutName number it until it is free; GetTNOutPath then derives the thumbnail's name from the
 * result. Candidates are tested against m_names, a counted index of the paths the images hold and
 * of their input files, which refreshNameIndex must update before isReserved or isInputPicture is
 * asked. ComputeAutoNumFmt has to run before auto-numbered names are built, since it sets their
 * padding.
 */
#include "app/batch/clsBatch.h"

#include <cmath>
#include <limits>
#include <utility>

#include <sys/stat.h>

#include <QFile>

#include "app/core/FileIdentity.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/model/clsImages.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;

namespace {

const QString jpgExt = u".jpg"_s;

[[noreturn]] void raise(qint32 number, const QString &procedure)
{
    throw ZxError(number, u"clsBatch."_s + procedure, RuntimeErrors::standardText(number));
}

// The stem and the extension with its dot, split at the last dot.
std::pair<QString, QString> splitAtLastDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? std::pair{name, QString()} : std::pair{name.left(dot), name.mid(dot)};
}

// The k-th candidate of the unique-name step: name.jpg, name(2).jpg, name(3).jpg ...
QString numbered(const QString &name, qint32 k)
{
    if (k <= 1)
        return name;
    const auto [stem, ext] = splitAtLastDot(name);
    return stem + u'(' + QString::number(k) + u')' + ext;
}

// The k of a candidate of name, or 0.
qint32 numberOf(const QString &candidate, const QString &name)
{
    if (candidate == name)
        return 1;
    const auto [stem, ext] = splitAtLastDot(name);
    if (!candidate.startsWith(stem + u'(') || !candidate.endsWith(u')' + ext))
        return 0;
    bool ok = false;
    const qint32 k = candidate.mid(stem.size() + 1, candidate.size() - stem.size() - ext.size() - 2).toInt(&ok);
    // Building the name again from k rejects other spellings of a number: "a(02).jpg" converts to
    // 2 but numbered gives "a(2).jpg", so the result is 0.
    return ok && k > 1 && numbered(name, k) == candidate ? k : 0;
}

// A built name must stay inside its folder.
void requireNameInFolder(const QString &name, const QString &procedure)
{
    // An id from the settings is part of the name: a "/" in it would lead to another folder, and a
    // NUL would cut the path short where stat gets it as a C string.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        raise(RuntimeErrors::BadFileNameOrNumber, procedure);
}

// The index keys and the paths looked up in the index both go through here; a path spelled
// differently would not be found.
QString cleaned(const QString &path)
{
    return FileIdentity::cleanAbsolute(path);
}

} // namespace

// The result is a string of zeros of which FormatAutoNumber uses the length. A last number below 1
// or above the 32-bit range gives an empty string, which means no padding.
QString clsBatch::AutoNumFmtFor(qint32 startNo, qint32 count)
{
    const qint64 last = qint64(startNo) + qint64(count) - 1;
    if (last < 1 || last > std::numeric_limits<qint32>::max())
        return {};
    // std::log is the natural logarithm: startNo 1 and count 12 give last = 12, floor(2.48) + 1 =
    // 3 and so "000".
    const qint16 width = qint16(std::floor(std::log(double(last)))) + 1;
    return QString(width, u'0');
}

// The sign is set apart before the padding, so -5 with "000" becomes "-005". The absolute value is
// taken in 64 bits because that of the smallest qint32 does not fit in 32.
QString clsBatch::FormatAutoNumber(qint32 number, const QString &fmt)
{
    const QString digits = QString::number(qAbs(qint64(number))).rightJustified(fmt.size(), u'0');
    return number < 0 ? u'-' + digits : digits;
}

void clsBatch::ComputeAutoNumFmt()
{
    // Cleared first, so that no earlier padding remains. newOutName reads the string as it stands:
    // a changed start number or image count needs a new call.
    m_AutoNumFmtStr.clear();
    if (m_BatchOutputSettings->OutFNameOpt() != AutoNumber_ops)
        return;
    m_AutoNumFmtStr = AutoNumFmtFor(m_BatchOutputSettings->OutFNameAutoNumStartNo(), Images().Count());
}

qint32 clsBatch::positionOf(abiImage &img)
{
    clsImages &list = Images();
    for (qint32 i = 1; i <= list.Count(); ++i)
        if (list.Item(qint16(i)) == &img)
            return i;
    return list.ImageNo();
}

QString clsBatch::newOutName(abiImage &CurrImage)
{
    const clsBatchOutputSets &s = *m_BatchOutputSettings;
    if (s.OutFNameOpt() == AutoNumber_ops) {
        // With start number 5 the third image gets 5 + 3 - 1 = 7; 64 bits keep the sum exact until
        // the range test.
        const qint64 number = qint64(s.OutFNameAutoNumStartNo()) + positionOf(CurrImage) - 1;
        if (number > std::numeric_limits<qint32>::max() || number < std::numeric_limits<qint32>::min())
            raise(RuntimeErrors::Overflow, u"GetOutPath"_s);
        const QString text = FormatAutoNumber(qint32(number), m_AutoNumFmtStr);
        // Here Suffix_ops places the number behind the id, as in "Image007.jpg", whereas for
        // OutFNameIdPosOpt it places the id behind the name, as in "holiday(PX).jpg".
        return (s.OutFNameAutoNumIdPosOpt() == Suffix_ops ? s.OutFNameAutoNumId() + text
                                                          : text + s.OutFNameAutoNumId())
               + jpgExt;
    }
    const QString base = clsFileTool::parsePath(CurrImage.OriginalInputFileName(false)).FNameNoExt;
    QString id = s.OutFNameId();
    // The id is dropped where the output goes to a folder other than the input's; with
    // SameAsInputFolder_ops it stays and keeps the two names apart.
    if (s.UseOrigFNameIfPossible()
        && (s.OutFolderOpt() == CreateOutSubFolder_ops
            || (s.OutFolderOpt() == Specify_ops && !FileIdentity::isSameFile(m_OutPutFolder, m_InputFolder))))
        id.clear();
    return (s.OutFNameIdPosOpt() == Suffix_ops ? base + id : id + base) + jpgExt;
}

QString clsBatch::tnFolderFor(const QString &outFolder)
{
    // Passing this applies the one-image override of OutFolderSaveMode; on a manual save the
    // thumbnail follows the output picture's folder.
    if (m_BatchOutputSettings->OutFolderSaveMode(this) == ManualSave_ops)
        return outFolder.isEmpty() ? m_OutPutFolder : outFolder;
    return m_TNOutPutFolder;
}

QString clsBatch::plainTNName(const QString &outName)
{
    const clsBatchOutputSets &s = *m_BatchOutputSettings;
    const QString base = clsFileTool::parsePath(outName).FNameNoExt;
    return (s.TNFNameIdPosOpt() == Suffix_ops ? base + s.TNFNameId() : s.TNFNameId() + base) + jpgExt;
}

// Empty until the image has a stored output name. A path occurs twice when the stored thumbnail
// name equals the derived one, and isReserved subtracts both entries.
QStringList clsBatch::reservedPathsOf(abiImage &img)
{
    QStringList paths;
    const QString stored = img.OutputFName(m_OutPutFolder);
    if (stored.trimmed().isEmpty())
        return paths;
    const TPath_Spec spec = clsFileTool::parsePath(stored);
    paths << cleaned(stored) << cleaned(tnFolderFor(spec.Dir) + plainTNName(spec.FName));
    const QString storedTN = img.ThumbnailFName(m_TNOutPutFolder);
    if (!storedTN.trimmed().isEmpty())
        paths << cleaned(storedTN);
    return paths;
}

namespace {
// An entry exists only while its count is above 0, so contains and value tell directly whether a
// path is held; taking away from a missing key does nothing.
template <typename Key> void addCount(QHash<Key, qint32> &counts, const Key &key, qint32 by)
{
    auto it = counts.find(key);
    if (it == counts.end()) {
        if (by > 0)
            counts.insert(key, by);
        return;
    }
    *it += by;
    if (*it <= 0)
        counts.erase(it);
}
} // namespace

// Indexes the changed records again, or the whole list when a folder, the save mode or a thumbnail
// setting differs from madeFor.
void clsBatch::refreshNameIndex()
{
    NameIndex &n = m_names;
    const clsBatchOutputSets &s = *m_BatchOutputSettings;
    // What the derived thumbnail names and the resolved names depend on besides the records.
    const QString madeFor = QStringList{m_InputFolder, m_OutPutFolder, m_TNOutPutFolder,
                                        QString::number(qint32(s.OutFolderSaveMode(this))), s.TNFNameId(),
                                        QString::number(qint32(s.TNFNameIdPosOpt()))}
                                .join(QChar(0));
    clsImages::NameChanges changes = Images().takeNameChanges();
    if (madeFor != n.madeFor) {
        changes.all = true;
        // Set before the indexing, so the catch below must clear it: the changes are already taken
        // by then, and an empty key, which no joined key equals, forces a full rebuild.
        n.madeFor = madeFor;
    }
    // Takes back what was counted for this image from the saved copies; its names may have changed
    // since, so deriving them again could subtract other paths.
    const auto forget = [&](const abiImage *img) {
        if (auto it = n.reservedBy.find(img); it != n.reservedBy.end()) {
            for (const QString &path : *it)
                addCount(n.reserved, path, -1);
            n.reservedBy.erase(it);
        }
        if (auto it = n.inputOf.find(img); it != n.inputOf.end()) {
            addCount(n.inputPaths, it->path, -1);
            if (it->exists)
                addCount(n.inputIds, it->id, -1);
            n.inputOf.erase(it);
        }
    };
    const auto index = [&](abiImage &img) {
        forget(&img);
        const QStringList paths = reservedPathsOf(img);
        const QString input = m_InputFolder + img.OriginalInputFileName(false);
        for (const QString &path : paths)
            addCount(n.reserved, path, 1);
        n.reservedBy.insert(&img, paths);
        if (input.isEmpty())
            return;
        NameIndex::Input in;
        in.path = cleaned(input);
        struct stat st {};
        in.exists = ::stat(QFile::encodeName(input).constData(), &st) == 0;
        in.id = {quint64(st.st_dev), quint64(st.st_ino)};
        addCount(n.inputPaths, in.path, 1);
        if (in.exists)
            addCount(n.inputIds, in.id, 1);
        n.inputOf.insert(&img, in);
    };
    try {
        if (changes.all) {
            n.reserved.clear();
            n.reservedBy.clear();
            n.inputPaths.clear();
            n.inputIds.clear();
            n.inputOf.clear();
            for (clsImage &img : Images())
                index(img);
            return;
        }
        for (const clsImage *record : changes.records)
            index(*const_cast<clsImage *>(record));
    } catch (...) {
        n.madeFor.clear();   // made again in full next time
        throw;
    }
}

// True when an image other than CurrImage holds the path: a total of 3 with 2 of its own leaves 1
// held elsewhere.
bool clsBatch::isReserved(const QString &cleanedPath, abiImage &CurrImage)
{
    const qint32 all = m_names.reserved.value(cleanedPath);
    if (all == 0)
        return false;
    const auto own = m_names.reservedBy.constFind(&CurrImage);
    return all > (own == m_names.reservedBy.constEnd() ? 0 : qint32(own->count(cleanedPath)));
}

bool clsBatch::isInputPicture(const QString &path)
{
    // A name that does not exist yet replaces nothing; only then are the inputs asked. An input
    // reached by another name is found by its device and inode; one replaced since it was indexed
    // by its name.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // CurrImage is not excepted here, unlike in isReserved: its own input counts too.
    return m_names.inputIds.contains({quint64(st.st_dev), quint64(st.st_ino)})
           || m_names.inputPaths.contains(cleaned(path));
}

// Finds the first numbered name whose output path and thumbnail path are both neither held by
// another image nor an input picture. In overwrite mode that is enough; otherwise the name must
// also be free on disk.
QString clsBatch::freeOutName(abiImage &CurrImage, const QString &name, const QString &folder)
{
    refreshNameIndex();
    const QString tnFolder = tnFolderFor(folder);
    const auto isTaken = [&](const QString &candidate) {
        const QString out = folder + candidate;
        const QString tn = tnFolder + plainTNName(candidate);
        return isReserved(cleaned(out), CurrImage) || isReserved(cleaned(tn), CurrImage) || isInputPicture(out)
               || isInputPicture(tn);
    };
    const bool unique = m_BatchOutputSettings->FileOverWriteMode() == NoOverWriteUseSeqNum_ops;
    const bool askNobody = gApp && gApp->MainForm() && !gApp->MainForm()->UIEnabled();
    QString caption = u"Output File"_s;
    for (qint32 k = 1; k < std::numeric_limits<qint32>::max(); ++k) {
        const QString candidate = numbered(name, k);
        requireNameInFolder(candidate, u"GetOutPath"_s);
        if (isTaken(candidate))
            continue;
        if (!unique)
            return candidate;
        // While a run has the main window's user interface disabled nobody may be asked: the error
        // itself goes to the caller, which records it for the image.
        const QString free =
            askNobody ? clsFileTool::GetUniqueName(candidate, folder, true)
                      : clsVisiFileTool::instance().GetUniqueNameVisi(candidate, folder, true, &caption, false);
        if (free.isEmpty())
            raise(RuntimeErrors::CancelSelected, u"GetOutPath"_s);
        if (free == candidate)
            return candidate;
        // The first answer is already the first name of the sequence free on disk.
        if (const qint32 j = numberOf(free, name); k == 1 && j > 1) {
            if (!isTaken(free))
                return free;
            // An answer "a(3).jpg" that is taken sets k to 3, and the loop goes on with
            // "a(4).jpg".
            k = j;
        }
    }
    raise(RuntimeErrors::Overflow, u"GetOutPath"_s);
}

// The results are built in locals and handed out at the end, so after an error the caller's
// strings stay empty.
void clsBatch::GetOutPath(abiImage &CurrImage, QString &OutFname, QString &OutFolder, QString *TNOutFName,
                          QString *TNOutFolder)
{
    OutFname.clear();
    OutFolder.clear();
    if (TNOutFName)
        TNOutFName->clear();
    if (TNOutFolder)
        TNOutFolder->clear();

    QString name;
    QString folder;
    const QString stored = CurrImage.OutputFName(m_OutPutFolder);
    // A stored name is kept as it is, without a search for a free one, so the image goes on using
    // the same file.
    if (!stored.trimmed().isEmpty()) {
        const TPath_Spec spec = clsFileTool::parsePath(stored);
        name = spec.FName;
        folder = spec.Dir;
    } else {
        folder = m_OutPutFolder;
        name = freeOutName(CurrImage, newOutName(CurrImage), folder);
    }
    QString tnName;
    QString tnFolder;
    GetTNOutPath(CurrImage, tnName, tnFolder, &name, &folder);
    OutFname = name;
    OutFolder = folder;
    if (TNOutFName)
        *TNOutFName = tnName;
    if (TNOutFolder)
        *TNOutFolder = tnFolder;
}

void clsBatch::GetTNOutPath(abiImage &CurrImage, QString &TNOutFName, QString &TNOutFolder, QString *OutFname,
                            QString *OutFolder)
{
    TNOutFName.clear();
    TNOutFolder.clear();
    QString outName = OutFname ? *OutFname : QString();
    QString outFolder = OutFolder ? *OutFolder : QString();
    // "-1" in either argument asks for the stored output name, which is also written back to the
    // caller; null pointers count as empty strings.
    if (outName == u"-1"_s || outFolder == u"-1"_s) {
        const TPath_Spec spec = clsFileTool::parsePath(CurrImage.OutputFName(m_OutPutFolder));
        outName = spec.FName;
        outFolder = spec.Dir;
        if (OutFname)
            *OutFname = outName;
        if (OutFolder)
            *OutFolder = outFolder;
    }
    const QString folder = tnFolderFor(outFolder);
    const QString name = plainTNName(outName);
    refreshNameIndex();
    // The output path is compared separately because isReserved leaves out this image's own
    // entries, and a name just built is not in the index yet.
    const QString own = cleaned(outFolder + outName);
    for (qint32 k = 1; k < std::numeric_limits<qint32>::max(); ++k) {
        const QString candidate = numbered(name, k);
        requireNameInFolder(candidate, u"GetTNOutPath"_s);
        const QString path = cleaned(folder + candidate);
        if (isReserved(path, CurrImage) || path == own || isInputPicture(folder + candidate))
            continue;
        TNOutFName = candidate;
        TNOutFolder = folder;
        return;
    }
    raise(RuntimeErrors::Overflow, u"GetTNOutPath"_s);
}
