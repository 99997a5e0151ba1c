/*
 * Keeps the 128-entry table of luminance and chrominance factors in memory and moves it between
 * there and a 768-byte file. A load goes through readFile, whose result decides whether the table
 * is kept, the defaults are installed, an error is remembered or the file is deleted. A save goes
 * through writeFile and falls back to the defaults on failure. Both paths store the flag that
 * tells whether the table is custom, and both wrap their steps in ignoreErrors, so one failing
 * step does not stop the next. The accessors address entries by position.
 */
#include "app/model/clsCompFactors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/OwnFiles.h"
#include "app/core/clsOptions.h"
#include "app/model/SettingValues.h"
#include "platform/FileFaults.h"
#include "platform/MessageBoxService.h"
#include "platform/RegularFile.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

// The flag's writer and reader share this pair; if either text changes, a flag stored earlier is
// no longer found.
const QString factorSection = u"CompressionFactors"_s;
const QString customKey = u"CompFactorsAreCustom"_s;

} // namespace

clsCompFactors::clsCompFactors(abiPreferences *Preferences)
    : m_Preferences(Preferences)
{
}

const abiPreferences *clsCompFactors::preferences() const
{
    // The lookup runs on each call, so an object built without preferences picks up the options
    // container's once gApp is set.
    if (m_Preferences)
        return m_Preferences;
    if (gApp)
        return gApp->clsOptions().Preferences().get();
    return nullptr;
}

QString clsCompFactors::factorFileName() const
{
    // Without preferences the name is empty, which readFile answers with Absent and which
    // therefore leads to the default table.
    const abiPreferences *prefs = preferences();
    return prefs ? prefs->CompFactorsFName() : QString();
}

void clsCompFactors::Initialize(QString &sPath)
{
    GetUserCompFactors(sPath, true);
}

void clsCompFactors::GetUserCompFactors()
{
    // The resolved name lands in this local, so callers of this form do not learn which file was
    // read.
    QString path = u"-1"_s;
    GetUserCompFactors(path, true);
}

void clsCompFactors::GetUserCompFactors(QString &sPath, bool bCalledFromCode)
{
    m_CustomCompFactorErr = false;
    // Starts as Unreadable so that an exception in the lookup or the read, swallowed below, leads
    // to the defaults without deleting the file.
    ReadResult result = ReadResult::Unreadable;
    ignoreErrors([&] {
        if (sPath == u"-1"_s)
            sPath = factorFileName();
        result = readFile(sPath);
    });
    if (result == ReadResult::Ok) {
        ignoreErrors([&] { setCompFactorsAreCustom(true); });
        return;
    }
    if (result == ReadResult::Absent) {
        ignoreErrors([&] { GetDefCompFactors(); });
        return;
    }
    // Must be set before the display call, which does nothing without a pending error and clears
    // the flag. When called from code, the error stays pending until DisplayCompFactErrs or the
    // next load.
    m_CustomCompFactorErr = true;
    if (!bCalledFromCode)
        ignoreErrors([&] { DisplayCompFactErrs(nullptr, false); });
    // readFile may already have put invalid factors into the table, so the defaults have to
    // overwrite it.
    ignoreErrors([&] { GetDefCompFactors(); });
    // Only a file that is wrong goes; one that could not be read this time (permissions, a volume
    // gone, an I/O error) may still be good. And only the program's own factor file: a name from a
    // damaged settings file may be any document of the user's.
    ignoreErrors([&] {
        const abiPreferences *prefs = preferences();
        if (result == ReadResult::Invalid && prefs && prefs->isOwnDataFile(EDataFiles::CompFactors, sPath))
            QFile::remove(sPath);
    });
}

clsCompFactors::ReadResult clsCompFactors::readFile(const QString &path)
{
    if (path.isEmpty())
        return ReadResult::Absent;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat examines the name itself and not a link's target, which the S_ISLNK test below depends
    // on. A missing file or folder means there is no custom table; another failure says nothing
    // about the content.
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Absent : ReadResult::Unreadable;
    if (S_ISLNK(st.st_mode))
        return ReadResult::Invalid; // the program never makes one; it is replaced at the next save
    if (!S_ISREG(st.st_mode))
        return ReadResult::Unreadable;
    if (st.st_size == 0)
        return ReadResult::Absent;
    if (st.st_size != FileSize)
        return ReadResult::Invalid;
    if (FileFaults::check(FileFaults::Op::Read, path))
        return ReadResult::Unreadable;
    // The name may have been replaced since (by a FIFO, say): the opened file decides.
    RegularFile::Reader file(path, RegularFile::NoFollow);
    QByteArray bytes;
    // The length is tested again on the bytes read, because the file may have changed since lstat.
    // A mismatch here counts as Unreadable, so the file is kept.
    if (!file.readAll(bytes, FileSize) || bytes.size() != FileSize)
        return ReadResult::Unreadable;

    std::array<Entry, EntryCount> read{};
    for (int r = 0; r < EntryCount; ++r) {
        // Record 2, for example, starts at byte 12, with its luminance at byte 14 and its
        // chrominance at byte 16.
        const char *p = bytes.constData() + r * RecordSize;
        read[r].Index = qFromLittleEndian<qint16>(p);
        read[r].Lum = qFromLittleEndian<qint16>(p + 2);
        read[r].Chrom = qFromLittleEndian<qint16>(p + 4);
    }
    // ValidateFactors works on m_Entries, so the table is replaced before the check and the
    // previous one is gone even when the result is Invalid.
    m_Entries = read;
    // A failure (run-time error 321, invalid file format) is followed by the default table.
    return ValidateFactors() ? ReadResult::Ok : ReadResult::Invalid;
}

void clsCompFactors::GetDefCompFactors()
{
    setCompFactorsAreCustom(false);
    m_Entries[0] = {0, 0, 0};
    // Entries 1 to 126 follow one rule: entry 64 gets 128 and 130, entry 126 gets 252 and 254. For
    // entry 127 it would give a chrominance of 256, above CompFactorMax_ops, so the last entry is
    // set on its own.
    for (qint16 i = 1; i < EntryCount - 1; ++i)
        m_Entries[i] = {i, qint16(2 * i), qint16(2 * i + 2)};
    m_Entries[EntryCount - 1] = {EntryCount - 1, 253, 255};
}

bool clsCompFactors::writeFile(const QString &path) const
{
    const abiPreferences *prefs = preferences();
    if (!prefs || !prefs->isDataFileName(EDataFiles::CompFactors, path)
        || FileFaults::check(FileFaults::Op::Create, path))
        return false;
    QByteArray bytes(FileSize, '\0');
    for (int r = 0; r < EntryCount; ++r) {
        char *p = bytes.data() + r * RecordSize;
        qToLittleEndian<qint16>(m_Entries[r].Index, p);
        qToLittleEndian<qint16>(m_Entries[r].Lum, p + 2);
        qToLittleEndian<qint16>(m_Entries[r].Chrom, p + 4);
    }
    return OwnFiles::replaceContents(path, bytes);
}

void clsCompFactors::SaveUserCompFactors(bool bCalledFromCode)
{
    QString path;
    // Stays false when the lookup or the write throws, so an exception ends like a refused write:
    // the defaults replace the table, including values set since the last load.
    bool saved = false;
    ignoreErrors([&] {
        path = factorFileName();
        saved = writeFile(path);
    });
    if (saved) {
        ignoreErrors([&] { setCompFactorsAreCustom(true); });
        return;
    }
    if (!bCalledFromCode) {
        ignoreErrors([&] {
            MessageBoxService::msgBox(path + u"\r\n\r\n"_s + u"An error occured while saving the above file.\r\n"_s
                                          + u"The compression factors will be reset\r\n"_s
                                          + u"to their original default values."_s,
                                      MsgBox::vbCritical | MsgBox::vbOKOnly);
        });
    }
    ignoreErrors([&] { GetDefCompFactors(); });
}

bool clsCompFactors::CustomCompFactorErr() const
{
    return m_CustomCompFactorErr;
}

void clsCompFactors::DisplayCompFactErrs(QString *ErrorDesc, bool bQuiet)
{
    if (!m_CustomCompFactorErr) {
        if (ErrorDesc)
            ErrorDesc->clear();
        return;
    }
    // Cleared whether or not a box is shown, so each error is reported once.
    m_CustomCompFactorErr = false;
    const QString text = u"An error occured while reading the custom compression factor file.\r\n"_s
        u"The factors have been reset to their original default values."_s;
    if (ErrorDesc)
        *ErrorDesc = text;
    if (!bQuiet)
        ignoreErrors([&] { MessageBoxService::msgBox(text, MsgBox::vbCritical | MsgBox::vbOKOnly); });
}

void clsCompFactors::checkIndex(qint16 Index, const char *member) const
{
    // std::array's operator[] does not check its index, so the accessors call this first: 127
    // passes, 128 and -1 raise.
    if (Index < 0 || Index >= EntryCount)
        throw ZxError(RuntimeErrors::SubscriptOutOfRange, u"clsCompFactors."_s + QLatin1StringView(member),
                      RuntimeErrors::standardText(RuntimeErrors::SubscriptOutOfRange));
}

qint16 clsCompFactors::LumFactor(qint16 Index) const
{
    checkIndex(Index, "LumFactor");
    return m_Entries[Index].Lum;
}

void clsCompFactors::setLumFactor(qint16 Index, qint16 v)
{
    checkIndex(Index, "LumFactor");
    m_Entries[Index].Lum = v;
}

qint16 clsCompFactors::ChromFactor(qint16 Index) const
{
    checkIndex(Index, "ChromFactor");
    return m_Entries[Index].Chrom;
}

void clsCompFactors::setChromFactor(qint16 Index, qint16 v)
{
    checkIndex(Index, "ChromFactor");
    m_Entries[Index].Chrom = v;
}

qint16 clsCompFactors::UpBound() const
{
    return EntryCount - 1;
}

qint16 clsCompFactors::LowBound() const
{
    return 0;
}

void clsCompFactors::setCompFactorsAreCustom(bool v)
{
    const SettingsWriter w(factorSection);
    w.writeBool(customKey, v);
}

bool clsCompFactors::CompFactorsAreCustom() const
{
    bool v = false;
    SettingsReader(factorSection).readBool(customKey, v, false);
    return v;
}

bool clsCompFactors::ValidateFactors() const
{
    for (const Entry &e : m_Entries) {
        // The stored Index is not checked, as lookups go by position in the array.
        if (!IsValidFactor(e.Lum) || !IsValidFactor(e.Chrom))
            return false;
    }
    return true;
}

bool clsCompFactors::IsValidFactor(qint16 v)
{
    // Both limits are valid values. The lower test matters because the file's integers are signed:
    // the bytes FF FF arrive as -1.
    return v >= CompFactorMin_ops && v <= CompFactorMax_ops;
}
