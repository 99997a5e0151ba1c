// filectls/FolderListing.h
#pragma once
#include "zxfilectlsv3_export.h"

#include <QString>
#include <vector>

// One listed entry of a folder, with the texts the folder list shows for it.
struct ZXFILECTLSV3_EXPORT FolderEntry
{
    QString name;          // the entry's name as on disk
    bool isFolder = false;
    qint64 size = 0;       // bytes; 0 for a folder
    qint64 modified = 0;   // seconds since the epoch
    bool readOnly = false;
    int icon = 1;          // 1 folder, 2 other file, 3 to 13 the picture formats
    QString text;          // " " + name for a folder, the name for a file
    QString sizeText;      // " " or "###,###,##0KB"
    QString typeText;      // "Folder", "Image File" or "File"
    QString modifiedText;  // "mm/dd/yy hh:mm AM/PM"
    QString attrText;      // " " followed by the attribute letters
};

// Reads a folder into entries in one pass and sorts them. Names that begin with "." are never
// listed; names that hold "|", CR or LF, or that are not valid UTF-8, are left out too, because the
// selection lists built from these names use those characters as separators. Folders are always
// listed; files only when their padded, upper-case extension occurs in the filter ("*.*": all).
// leftOut, when given, receives the number of names left out for their characters that would
// otherwise have been listed.
class ZXFILECTLSV3_EXPORT FolderListing
{
public:
    enum SortKey : int { ByName = 0, BySize = 1, ByType = 2, ByModified = 3, ByAttributes = 4 };

    // Throws ZxError with the mapped system error when the folder cannot be opened.
    static std::vector<FolderEntry> read(const QString &folder, const QString &filter, qint32 attrExclusionMask,
                                         int *leftOut = nullptr);
    // Ascending by name puts folders (their text starts with a space) before files.
    static void sort(std::vector<FolderEntry> &entries, int key, bool descending);
    static bool lessThan(const FolderEntry &a, const FolderEntry &b, int key);

    // ".JP " for "x.jp", ". " for a name without a dot, upper case, padded to 4 characters.
    static QString paddedExt(const QString &name);
    // Icon number of a padded extension; 2 when it is no picture format.
    static int iconFor(const QString &paddedExt);
    static QString sizeText(qint64 bytes);
    // Local time, "MM/dd/yy hh:mm AM"; the seconds are dropped.
    static QString modifiedText(qint64 secsSinceEpoch);
    static QString attributeText(bool readOnly);
};
