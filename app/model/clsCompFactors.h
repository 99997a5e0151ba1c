#pragma once
#include <QString>
#include <array>

class abiPreferences;

enum ECompFactorLimits : qint16 {
    CompFactorMin_ops = 0,
    CompFactorMax_ops = 255,
};

// The JPEG compression-factor table: quality indexes 0 to 127, each with a luminance and a chrominance
// factor. The table holds zeros until Initialize (or another read) runs. The custom table lives in the
// file the preferences name (CompFactorsFName): 128 records of three little-endian 16-bit integers
// (index, luminance, chrominance), 768 bytes. Whether the table in use came from that file is kept in
// the settings store ("CompressionFactors", "CompFactorsAreCustom") and written at once.
class clsCompFactors
{
public:
    // Preferences names the factor file (not owned); null takes the options container's.
    explicit clsCompFactors(abiPreferences *Preferences = nullptr);
    clsCompFactors(const clsCompFactors &) = delete;
    clsCompFactors &operator=(const clsCompFactors &) = delete;

    // GetUserCompFactors from code: a read error is only remembered.
    void Initialize(QString &sPath);
    // Reads the custom factor file ("-1": the preferences' name, written back into sPath). A missing or
    // empty file gives the defaults and is kept. A file of another length than 768 bytes, a link or
    // a factor outside 0 to 255 is invalid: defaults, a pending error, and the file deleted when it is
    // the program's own factor file (abiPreferences::isOwnDataFile; a link never is). A file that
    // cannot be read gives the defaults for this run and is kept. Unless bCalledFromCode, a failure is
    // shown at once. Raises nothing.
    void GetUserCompFactors(QString &sPath, bool bCalledFromCode = true);
    void GetUserCompFactors();
    // Installs the default table and stores that the factors are not custom.
    void GetDefCompFactors();
    // Writes the table to the factor file through a temporary file, so a failure keeps the old file.
    // Only a name the program gives the factor file is written (abiPreferences::isDataFileName).
    // On failure (shown unless bCalledFromCode) the default table is installed. Raises nothing.
    void SaveUserCompFactors(bool bCalledFromCode = true);
    bool CustomCompFactorErr() const;
    // Reports and clears a pending read error: its text into ErrorDesc (may be null; empty when none),
    // and a message box unless bQuiet.
    void DisplayCompFactErrs(QString *ErrorDesc = nullptr, bool bQuiet = false);
    // Indexes 0 to 127; another index raises 9. The lets store without a range check.
    qint16 LumFactor(qint16 Index) const;
    void setLumFactor(qint16 Index, qint16 v);
    qint16 ChromFactor(qint16 Index) const;
    void setChromFactor(qint16 Index, qint16 v);
    qint16 UpBound() const;
    qint16 LowBound() const;
    void setCompFactorsAreCustom(bool v);
    bool CompFactorsAreCustom() const;

    static constexpr int EntryCount = 128;
    static constexpr int RecordSize = 6;
    static constexpr int FileSize = EntryCount * RecordSize;

private:
    struct Entry
    {
        qint16 Index = 0;
        qint16 Lum = 0;
        qint16 Chrom = 0;
    };
    enum class ReadResult { Ok, Absent, Invalid, Unreadable };

    ReadResult readFile(const QString &path);
    bool writeFile(const QString &path) const;
    bool ValidateFactors() const;
    static bool IsValidFactor(qint16 v);
    // Raises 9 for an index outside the table.
    void checkIndex(qint16 Index, const char *member) const;
    // The preferences that name the factor file: the own ones, else the options container's; may be null.
    const abiPreferences *preferences() const;
    QString factorFileName() const;

    abiPreferences *m_Preferences;
    std::array<Entry, EntryCount> m_Entries{};
    bool m_CustomCompFactorErr = false;
};
