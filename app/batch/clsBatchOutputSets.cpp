/*
 * Keeps the output settings of a batch and moves them between memory, the settings store and a
 * backup bag. One table, visitValues, lists the keys, members, defaults and highest values, and
 * four small visitors walk it, so loading and saving cover the same settings in both places. The
 * store reader tolerates bad values, while the bag reader raises on most of them. Setters change
 * memory alone, except the one for ManualSaveBatchesOfOne, which also writes to the store at once.
 */
#include "app/batch/clsBatchOutputSets.h"

#include "app/batch/clsBatch.h"
#include "app/model/clsImages.h"
#include "app/model/SettingValues.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "tools/FileToolTypes.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// These three texts serve as start values in the constructor, as defaults in visitValues and as
// replacements for empty texts in the getters.
const QString defOutFNameId = u"(PX)"_s;
const QString defOutFNameAutoNumId = u"Image"_s;
const QString defTNFNameId = u"(TN)"_s;

// Both ends count: with a last of 2, the values 0, 1 and 2 pass while -1 and 3 fail. An enumerator
// added after the last one is refused until visitValues names it as the highest.
bool inRange(qint32 v, qint32 last)
{
    return v >= 0 && v <= last;
}

// The settings store: a missing key gives the default, a text that does not convert keeps the value.
struct StoreReader
{
    SettingsReader r;
    void flag(const QString &key, bool &m, bool def) { r.readBool(key, m, def); }
    void number(const QString &key, qint32 &m, qint32 def) { r.readInt32(key, m, def); }
    template <typename E> void choice(const QString &key, E &m, E def, E last)
    {
        // Starts from the present value, so a text that does not convert, or a number out of
        // range, leaves the setting unchanged.
        qint32 v = m;
        r.readInt32(key, v, def);
        if (inRange(v, last))
            m = E(v);
    }
    void text(const QString &key, QString &m, const QString &def, bool isId)
    {
        r.readText(key, m, def);
        // A refused id falls back to the default, not to the value held before, unlike a refused
        // choice.
        if (isId && !clsBatchOutputSets::IdIsPlainName(m))
            m = def;
    }
};

// Takes the same arguments as the readers so that visitValues can call it, but ignores defaults
// and limits: a value equal to its default is written too.
struct StoreWriter
{
    SettingsWriter w;
    void flag(const QString &key, bool m, bool) { w.writeBool(key, m); }
    void number(const QString &key, qint32 m, qint32) { w.writeInt32(key, m); }
    template <typename E> void choice(const QString &key, E m, E, E) { w.writeInt32(key, m); }
    void text(const QString &key, const QString &m, const QString &, bool) { w.writeText(key, m); }
};

// Hands the default to the bag along with the value, so the bag can leave out a value equal to it.
// Reading must then supply the same default, which the shared table ensures.
struct BagWriter
{
    PropertyBag &bag;
    void flag(const QString &key, bool m, bool def) { bag.WriteProperty(key, m, def); }
    void number(const QString &key, qint32 m, qint32 def) { bag.WriteProperty(key, m, def); }
    template <typename E> void choice(const QString &key, E m, E def, E)
    {
        // Written as a plain 32-bit number because BagReader reads it back with toInt32.
        bag.WriteProperty(key, qint32(m), qint32(def));
    }
    void text(const QString &key, const QString &m, const QString &def, bool) { bag.WriteProperty(key, m, def); }
};

// The backup: a value of the wrong kind raises 13, an enumeration outside its values 380.
struct BagReader
{
    const PropertyBag &bag;
    void flag(const QString &key, bool &m, bool def) { m = bag.ReadProperty(key, def).toBool(); }
    void number(const QString &key, qint32 &m, qint32 def) { m = bag.ReadProperty(key, def).toInt32(); }
    template <typename E> void choice(const QString &key, E &m, E def, E last)
    {
        const qint32 v = bag.ReadProperty(key, qint32(def)).toInt32();
        // Tested before the assignment, so a bad number never becomes an enumeration value.
        if (!inRange(v, last))
            throw ZxError(RuntimeErrors::InvalidPropertyValue, u"clsBatchOutputSets.ReadProperties"_s,
                          RuntimeErrors::standardText(RuntimeErrors::InvalidPropertyValue));
        m = E(v);
    }
    void text(const QString &key, QString &m, const QString &def, bool isId)
    {
        m = bag.ReadProperty(key, def).toText();
        // A refused id does not fail the restore as a bad enumeration does; the default takes its
        // place.
        if (isId && !clsBatchOutputSets::IdIsPlainName(m))
            m = def;
    }
};

} // namespace

// Self is const for the writers and not const for the readers, so one list serves both directions.
// A key is the name a value is stored under, so renaming one cuts existing stores and backups off
// from their value. In a choice the last two arguments are the default and the highest value
// allowed.
template <typename Self, typename Visitor> void clsBatchOutputSets::visitValues(Self &s, Visitor &&v)
{
    v.choice(u"OutFolderSaveMode"_s, s.m_OutFolderSaveMode, AutoSave_ops, ManualSave_ops);
    v.flag(u"MoveNextAfterSave"_s, s.m_MoveNextAfterSave, true);
    v.choice(u"OutFolderOpt"_s, s.m_OutFolderOpt, CreateOutSubFolder_ops, CreateOutSubFolder_ops);
    // A folder is not an id, so it skips the plain-name check. Its default is the folder found at
    // construction, not a constant.
    v.text(u"OutFolderSpecified"_s, s.m_OutFolderSpecified, s.m_ProgramFolder, false);
    v.choice(u"OutFolderOverWriteMode"_s, s.m_OutFolderOverWriteMode, OverWrite_ops, NoOverWriteUseSeqNum_ops);
    v.flag(u"OutFolderPromptBeforeOverWrite"_s, s.m_OutFolderPromptBeforeOverWrite, true);
    v.choice(u"TNFolderOpt"_s, s.m_TNFolderOpt, SameAsOutFolder_ops, CreateTNSubFolder_ops);
    v.choice(u"TNFolderOverWriteMode"_s, s.m_TNFolderOverWriteMode, OverWrite_ops, NoOverWriteUseSeqNum_ops);
    v.choice(u"OutFNameOpt"_s, s.m_OutFNameOpt, NamePlusId_ops, AutoNumber_ops);
    v.text(u"OutFNameId"_s, s.m_OutFNameId, defOutFNameId, true);
    v.choice(u"OutFNameIdPosOpt"_s, s.m_OutFNameIdPosOpt, Suffix_ops, Suffix_ops);
    v.text(u"OutFNameAutoNumId"_s, s.m_OutFNameAutoNumId, defOutFNameAutoNumId, true);
    v.choice(u"OutFNameAutoNumIdPosOpt"_s, s.m_OutFNameAutoNumIdPosOpt, Suffix_ops, Suffix_ops);
    // Any 32-bit number is taken. A start of -5 with 3 images ends at -3, for which AutoNumFmtFor
    // gives an empty format.
    v.number(u"OutFNameAutoNumStartNo"_s, s.m_OutFNameAutoNumStartNo, 1);
    v.text(u"TNFNameId"_s, s.m_TNFNameId, defTNFNameId, true);
    v.choice(u"TNFNameIdPosOpt"_s, s.m_TNFNameIdPosOpt, Suffix_ops, Suffix_ops);
    v.choice(u"FileOverWriteMode"_s, s.m_FileOverWriteMode, OverWrite_ops, NoOverWriteUseSeqNum_ops);
    v.flag(u"UseOrigFNameIfPossible"_s, s.m_UseOrigFNameIfPossible, true);
    v.flag(u"ManualSaveBatchesOfOne"_s, s.m_ManualSaveBatchesOfOne, true);
}

// Members are initialised in the order the class declares them, so m_ProgramFolder must be
// declared before m_OutFolderSpecified, which copies it. Nothing is loaded from the store here;
// that takes a call of GetSettings.
clsBatchOutputSets::clsBatchOutputSets()
    : m_AppTitle(SettingsStore::programTitle())
    , m_Section(u"BatchOutputSettings"_s)
    , m_ProgramFolder(clsFileTool::PreparePath(clsFileTool::GetSpecialFolder(CSIDL_MYPICTURES)))
    , m_OutFolderSpecified(m_ProgramFolder)
    , m_OutFNameId(defOutFNameId)
    , m_OutFNameAutoNumId(defOutFNameAutoNumId)
    , m_TNFNameId(defTNFNameId)
{
}

// A key missing from the store sets its member back to the default, so changes not yet saved can
// be lost.
void clsBatchOutputSets::GetSettings()
{
    visitValues(*this, StoreReader{SettingsReader(m_Section, m_AppTitle)});
}

void clsBatchOutputSets::SaveSettings() const
{
    visitValues(*this, StoreWriter{SettingsWriter(m_Section, m_AppTitle)});
}

void clsBatchOutputSets::WriteProperties(PropertyBag &bag) const
{
    visitValues(*this, BagWriter{bag});
}

// A raise part way leaves the settings visited before it already changed. The caller must then
// discard the object, as clsBatch::ReadProperties does with its whole batch.
void clsBatchOutputSets::ReadProperties(const PropertyBag &bag)
{
    visitValues(*this, BagReader{bag});
}

// Empty passes because the getters turn an empty id into its default. Two dots in a row are
// refused anywhere, so "a..b" fails even without a slash.
bool clsBatchOutputSets::IdIsPlainName(const QString &id)
{
    return id.isEmpty() || (clsFileTool::PathNameIsValid(id, true) && !id.contains(u".."_s));
}

bool clsBatchOutputSets::ManualSaveBatchesOfOne() const
{
    return m_ManualSaveBatchesOfOne;
}

// Saves this one key immediately; the other settings wait for SaveSettings.
void clsBatchOutputSets::setManualSaveBatchesOfOne(bool v)
{
    m_ManualSaveBatchesOfOne = v;
    SettingsWriter(m_Section, m_AppTitle).writeBool(u"ManualSaveBatchesOfOne"_s, v);
}

// Gives the mode in force for a batch, which can differ from the stored one. With AutoSave_ops
// stored and the option on, a batch of 1 image gives ManualSave_ops and a batch of 2 gives
// AutoSave_ops. A null batch gives the stored mode. The batch is not const because Images() may
// create its list.
EOutFolderSaveMode clsBatchOutputSets::OutFolderSaveMode(clsBatch *batch) const
{
    if (batch && m_ManualSaveBatchesOfOne && batch->Images().Count() == 1)
        return ManualSave_ops;
    return m_OutFolderSaveMode;
}

void clsBatchOutputSets::setOutFolderSaveMode(EOutFolderSaveMode v)
{
    m_OutFolderSaveMode = v;
}

bool clsBatchOutputSets::MoveNextAfterSave() const
{
    return m_MoveNextAfterSave;
}

void clsBatchOutputSets::setMoveNextAfterSave(bool v)
{
    m_MoveNextAfterSave = v;
}

EOutFolderOptConstants clsBatchOutputSets::OutFolderOpt() const
{
    return m_OutFolderOpt;
}

void clsBatchOutputSets::setOutFolderOpt(EOutFolderOptConstants v)
{
    m_OutFolderOpt = v;
}

// Fills an empty member although the method is const, so a later save writes the folder and not
// the empty text. PreparePath runs on each read because the setter keeps the text as given.
QString clsBatchOutputSets::OutFolderSpecified() const
{
    if (m_OutFolderSpecified.isEmpty())
        m_OutFolderSpecified = m_ProgramFolder;
    return clsFileTool::PreparePath(m_OutFolderSpecified);
}

void clsBatchOutputSets::setOutFolderSpecified(const QString &v)
{
    m_OutFolderSpecified = v;
}

EOverWriteModeConstants clsBatchOutputSets::OutFolderOverWriteMode() const
{
    return m_OutFolderOverWriteMode;
}

void clsBatchOutputSets::setOutFolderOverWriteMode(EOverWriteModeConstants v)
{
    m_OutFolderOverWriteMode = v;
}

ETNFolderOptConstants clsBatchOutputSets::TNFolderOpt() const
{
    return m_TNFolderOpt;
}

void clsBatchOutputSets::setTNFolderOpt(ETNFolderOptConstants v)
{
    m_TNFolderOpt = v;
}

EOverWriteModeConstants clsBatchOutputSets::TNFolderOverWriteMode() const
{
    return m_TNFolderOverWriteMode;
}

void clsBatchOutputSets::setTNFolderOverWriteMode(EOverWriteModeConstants v)
{
    m_TNFolderOverWriteMode = v;
}

bool clsBatchOutputSets::OutFolderPromptBeforeOverWrite() const
{
    return m_OutFolderPromptBeforeOverWrite;
}

void clsBatchOutputSets::setOutFolderPromptBeforeOverWrite(bool v)
{
    m_OutFolderPromptBeforeOverWrite = v;
}

EFNameOptConstants clsBatchOutputSets::OutFNameOpt() const
{
    return m_OutFNameOpt;
}

void clsBatchOutputSets::setOutFNameOpt(EFNameOptConstants v)
{
    m_OutFNameOpt = v;
}

// The replacement stays in the member, so what a save writes after clearing the id depends on
// whether this was called in between.
QString clsBatchOutputSets::OutFNameId() const
{
    if (m_OutFNameId.isEmpty())
        m_OutFNameId = defOutFNameId;
    return m_OutFNameId;
}

// Stores the text as given; IdIsPlainName is applied when an id is read from the store or a bag,
// not here.
void clsBatchOutputSets::setOutFNameId(const QString &v)
{
    m_OutFNameId = v;
}

EFNameIdPosOptConstants clsBatchOutputSets::OutFNameIdPosOpt() const
{
    return m_OutFNameIdPosOpt;
}

void clsBatchOutputSets::setOutFNameIdPosOpt(EFNameIdPosOptConstants v)
{
    m_OutFNameIdPosOpt = v;
}

// Handles an empty text as OutFNameId does, with its own default.
QString clsBatchOutputSets::OutFNameAutoNumId() const
{
    if (m_OutFNameAutoNumId.isEmpty())
        m_OutFNameAutoNumId = defOutFNameAutoNumId;
    return m_OutFNameAutoNumId;
}

void clsBatchOutputSets::setOutFNameAutoNumId(const QString &v)
{
    m_OutFNameAutoNumId = v;
}

EFNameIdPosOptConstants clsBatchOutputSets::OutFNameAutoNumIdPosOpt() const
{
    return m_OutFNameAutoNumIdPosOpt;
}

void clsBatchOutputSets::setOutFNameAutoNumIdPosOpt(EFNameIdPosOptConstants v)
{
    m_OutFNameAutoNumIdPosOpt = v;
}

qint32 clsBatchOutputSets::OutFNameAutoNumStartNo() const
{
    return m_OutFNameAutoNumStartNo;
}

// Does not touch the batch's number format, so ComputeAutoNumFmt must run afterwards. For 50
// images a start of 1 ends at 50 and needs 4 zeros, while a start of 1000 ends at 1049 and needs
// 7.
void clsBatchOutputSets::setOutFNameAutoNumStartNo(qint32 v)
{
    m_OutFNameAutoNumStartNo = v;
}

// Replaces an empty text for good, like the other two ids.
QString clsBatchOutputSets::TNFNameId() const
{
    if (m_TNFNameId.isEmpty())
        m_TNFNameId = defTNFNameId;
    return m_TNFNameId;
}

void clsBatchOutputSets::setTNFNameId(const QString &v)
{
    m_TNFNameId = v;
}

EFNameIdPosOptConstants clsBatchOutputSets::TNFNameIdPosOpt() const
{
    return m_TNFNameIdPosOpt;
}

void clsBatchOutputSets::setTNFNameIdPosOpt(EFNameIdPosOptConstants v)
{
    m_TNFNameIdPosOpt = v;
}

EOverWriteModeConstants clsBatchOutputSets::FileOverWriteMode() const
{
    return m_FileOverWriteMode;
}

// Separate from the overwrite modes of the output and thumbnail folders: each has its own key, and
// setting one leaves the others alone.
void clsBatchOutputSets::setFileOverWriteMode(EOverWriteModeConstants v)
{
    m_FileOverWriteMode = v;
}

bool clsBatchOutputSets::UseOrigFNameIfPossible() const
{
    return m_UseOrigFNameIfPossible;
}

// Stays in memory until SaveSettings or WriteProperties carries it out.
void clsBatchOutputSets::setUseOrigFNameIfPossible(bool v)
{
    m_UseOrigFNameIfPossible = v;
}
