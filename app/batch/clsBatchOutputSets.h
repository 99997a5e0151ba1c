#pragma once
#include <QString>

class PropertyBag;
class clsBatch;

// The values as stored (settings store and batch backup).
enum EOutFolderSaveMode : qint32 { AutoSave_ops = 0, ManualSave_ops = 1 };
enum EOutFolderOptConstants : qint32 { Specify_ops = 0, SameAsInputFolder_ops = 1, CreateOutSubFolder_ops = 2 };
enum ETNFolderOptConstants : qint32 { SameAsOutFolder_ops = 0, CreateTNSubFolder_ops = 1 };
enum EOverWriteModeConstants : qint32 { OverWrite_ops = 0, NoOverWriteUseSeqNum_ops = 1 };
enum EFNameOptConstants : qint32 { NamePlusId_ops = 0, AutoNumber_ops = 1 };
enum EFNameIdPosOptConstants : qint32 { Prefix_ops = 0, Suffix_ops = 1 };

// The nineteen output settings of a batch, or of the user's defaults for new batches (settings-store
// section "BatchOutputSettings"). A new object holds the defaults below; the program's folder of
// OutFolderSpecified is the user's pictures folder, since the program's own folder is not writable.
// A batch owns its instance, which travels in the batch backup; the defaults are a fresh instance.
class clsBatchOutputSets
{
public:
    clsBatchOutputSets();
    clsBatchOutputSets(const clsBatchOutputSets &) = default;
    clsBatchOutputSets &operator=(const clsBatchOutputSets &) = default;

    // Reads the section key by key: a missing key gives the default; a text that does not convert (also
    // a number outside its enumeration) leaves the value as it was; an id that is no plain name part
    // (IdIsPlainName) reads as its default. Never fails.
    void GetSettings();
    // Writes all nineteen keys in one write of the store; a refused write is not reported.
    void SaveSettings() const;

    // Default True. An assignment (the user's choice) also writes this one key to the store at once.
    bool ManualSaveBatchesOfOne() const;
    void setManualSaveBatchesOfOne(bool v);
    // With a batch of exactly one image and ManualSaveBatchesOfOne, ManualSave_ops; else (and always
    // without a batch) the stored value. The override is never stored.
    EOutFolderSaveMode OutFolderSaveMode(clsBatch *batch = nullptr) const;
    void setOutFolderSaveMode(EOutFolderSaveMode v);
    bool MoveNextAfterSave() const;
    void setMoveNextAfterSave(bool v);
    EOutFolderOptConstants OutFolderOpt() const;
    void setOutFolderOpt(EOutFolderOptConstants v);
    // An empty stored text is replaced, in the object, by the program's folder; the result carries one
    // trailing "/".
    QString OutFolderSpecified() const;
    void setOutFolderSpecified(const QString &v);
    EOverWriteModeConstants OutFolderOverWriteMode() const;
    void setOutFolderOverWriteMode(EOverWriteModeConstants v);
    ETNFolderOptConstants TNFolderOpt() const;
    void setTNFolderOpt(ETNFolderOptConstants v);
    EOverWriteModeConstants TNFolderOverWriteMode() const;
    void setTNFolderOverWriteMode(EOverWriteModeConstants v);
    bool OutFolderPromptBeforeOverWrite() const;
    void setOutFolderPromptBeforeOverWrite(bool v);
    EFNameOptConstants OutFNameOpt() const;
    void setOutFNameOpt(EFNameOptConstants v);
    // The three ids: an empty stored text is replaced, in the object, by "(PX)", "Image" or "(TN)".
    QString OutFNameId() const;
    void setOutFNameId(const QString &v);
    EFNameIdPosOptConstants OutFNameIdPosOpt() const;
    void setOutFNameIdPosOpt(EFNameIdPosOptConstants v);
    QString OutFNameAutoNumId() const;
    void setOutFNameAutoNumId(const QString &v);
    EFNameIdPosOptConstants OutFNameAutoNumIdPosOpt() const;
    void setOutFNameAutoNumIdPosOpt(EFNameIdPosOptConstants v);
    qint32 OutFNameAutoNumStartNo() const;
    void setOutFNameAutoNumStartNo(qint32 v);
    QString TNFNameId() const;
    void setTNFNameId(const QString &v);
    EFNameIdPosOptConstants TNFNameIdPosOpt() const;
    void setTNFNameIdPosOpt(EFNameIdPosOptConstants v);
    EOverWriteModeConstants FileOverWriteMode() const;
    void setFileOverWriteMode(EOverWriteModeConstants v);
    bool UseOrigFNameIfPossible() const;
    void setUseOrigFNameIfPossible(bool v);

    // The batch backup: every value under its own key, a value equal to its default left out.
    void WriteProperties(PropertyBag &bag) const;
    // A missing key reads as its default, an id that is no plain name part as its default. A value of
    // the wrong kind or an enumeration outside its values raises ZxError (13, 380) to the reading batch;
    // the values read before it keep what was read. Writes nothing to the settings store.
    void ReadProperties(const PropertyBag &bag);

    // The program's folder with its "/" (the default of OutFolderSpecified).
    QString ProgramFolder() const { return m_ProgramFolder; }
    // True when a stored id may take part in a file name: empty, or a plain name part without "/", ".."
    // or a character that file names may not hold.
    static bool IdIsPlainName(const QString &id);

private:
    // Calls the visitor for the nineteen values in their stored order.
    template <typename Self, typename Visitor> static void visitValues(Self &self, Visitor &&v);

    QString m_AppTitle;
    QString m_Section;
    QString m_ProgramFolder;

    bool m_ManualSaveBatchesOfOne = true;
    EOutFolderSaveMode m_OutFolderSaveMode = AutoSave_ops;
    bool m_MoveNextAfterSave = true;
    EOutFolderOptConstants m_OutFolderOpt = CreateOutSubFolder_ops;
    mutable QString m_OutFolderSpecified;
    EOverWriteModeConstants m_OutFolderOverWriteMode = OverWrite_ops;
    ETNFolderOptConstants m_TNFolderOpt = SameAsOutFolder_ops;
    EOverWriteModeConstants m_TNFolderOverWriteMode = OverWrite_ops;
    bool m_OutFolderPromptBeforeOverWrite = true;
    EFNameOptConstants m_OutFNameOpt = NamePlusId_ops;
    mutable QString m_OutFNameId;
    EFNameIdPosOptConstants m_OutFNameIdPosOpt = Suffix_ops;
    mutable QString m_OutFNameAutoNumId;
    EFNameIdPosOptConstants m_OutFNameAutoNumIdPosOpt = Suffix_ops;
    qint32 m_OutFNameAutoNumStartNo = 1;
    mutable QString m_TNFNameId;
    EFNameIdPosOptConstants m_TNFNameIdPosOpt = Suffix_ops;
    EOverWriteModeConstants m_FileOverWriteMode = OverWrite_ops;
    bool m_UseOrigFNameIfPossible = true;
};
