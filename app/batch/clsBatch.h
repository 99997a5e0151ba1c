#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "app/batch/clsBatchOutputSets.h"
#include "app/model/abiBatchFolders.h"
#include "app/model/abiImage.h"

class PropertyBag;
class clsImages;

// The open batch of the main window: its image list, its own output settings, its folders (each with
// one trailing "/"), the format of auto numbers and whether it changed since its last backup. The
// batch owns the list and the output settings. A new batch starts from the application's most recently
// used folders; a restored one is made by ReadProperties. Its folders are those its images resolve
// their names against while it is the open batch.
class clsBatch : public abiBatchFolders
{
public:
    clsBatch();
    ~clsBatch() override;
    clsBatch(const clsBatch &) = delete;
    clsBatch &operator=(const clsBatch &) = delete;

    // The list, made empty on the first read.
    clsImages &Images() override;
    // Runs the output-settings window for this batch at its opening (caption "Select Output Folder").
    // True: the folders are settled and AutoNumFmtStr computed; False: the user cancelled. Raises what
    // the window raises, and ObjectVariableNotSet when no window is installed.
    bool GetBatchOutputSettings();

    // The name and folder of the image's output picture and, when asked, of its thumbnail. The out
    // values are cleared first and are set only when every step succeeded. A stored output is reused
    // as it is. A new name never names the output or thumbnail of another image of the batch nor an
    // input picture of it (it is numbered instead, as unique names are). Raises 6 when the auto number
    // overflows, 32755 when the user gives up the unique name, 52 when the built name would not lie in
    // its folder, and what reading the image raises. While the main window's user interface is
    // disabled (a batch or print run) the unique-name step asks nobody and raises its file error.
    void GetOutPath(abiImage &CurrImage, QString &OutFname, QString &OutFolder, QString *TNOutFName = nullptr,
                    QString *TNOutFolder = nullptr);
    // The thumbnail's name and folder for an output name. When OutFname or OutFolder is "-1" both are
    // first replaced by the image's stored output name and folder. In manual save mode the thumbnail
    // goes beside the output (OutFolder; the output folder when it is not given). A name that would
    // be another image's output or thumbnail or an input picture of the batch is numbered. Raises 52
    // when the name would not lie in its folder.
    void GetTNOutPath(abiImage &CurrImage, QString &TNOutFName, QString &TNOutFolder, QString *OutFname = nullptr,
                      QString *OutFolder = nullptr);

    QString InputFolder() const override;
    void setInputFolder(const QString &v);
    QString OutPutFolder() const override;
    void setOutPutFolder(const QString &v);
    QString TNOutPutFolder() const override;
    void setTNOutPutFolder(const QString &v);

    // Internal members of the main window and the Batch List window.
    clsBatchOutputSets &BatchOutputSettings();
    QString AutoNumFmtStr() const;
    bool BackupPending() const;
    void setBackupPending(bool v);
    void RegisterImage(qint16 &ImageNo, QString &OutputFName);
    ERegistryState ImageState(qint16 ImageNo, bool &bTNError);
    // Counts the batch's outputs and thumbnails and hands the ten figures to the results window.
    void ShowResults(bool bExcludeCurrImage = false);
    void GetCounts(qint32 &SavedCnt, qint32 &TotalCnt, qint32 &ErrorCnt, qint32 &TNErrorCnt);
    // As GetCounts, one saved image less when bExcludeCurrImage and the current image is saved.
    // Failing steps are ignored (their counts stay 0).
    void GetCountsEx(bool bExcludeCurrImage, qint32 &SavedCnt, qint32 &TotalCnt, qint32 &ErrorCnt,
                     qint32 &TNErrorCnt);
    void ResetState();
    bool IsFinished();
    // Sets AutoNumFmtStr from the output settings and the number of images.
    void ComputeAutoNumFmt();

    // The batch backup. Writes "Images", "BatchOutputSettings", the three folders (always, so that a
    // restore never falls back on other folders) and "AutoNumFmtStr" (left out when empty).
    void WriteProperties(PropertyBag &bag) const;
    // The batch restored from its backup keys, or null after the message "The backup is out of date
    // and can't be restored." when any key cannot be read, the list says it is damaged, a folder is
    // empty or not absolute, or the format is not a run of "0". BackupPending starts False.
    static std::unique_ptr<clsBatch> ReadProperties(const PropertyBag &bag);

    // The format of k zeros for the last number of a batch (start + count - 1): k = whole part of its
    // natural logarithm + 1; "" when that number is below 1 or does not fit in 32 bits.
    static QString AutoNumFmtFor(qint32 startNo, qint32 count);
    // number written with at least as many digits as fmt has zeros, a minus sign before them.
    static QString FormatAutoNumber(qint32 number, const QString &fmt);

private:
    struct Restored
    {
    };
    explicit clsBatch(Restored);

    qint32 positionOf(abiImage &img);
    QString newOutName(abiImage &CurrImage);
    QString freeOutName(abiImage &CurrImage, const QString &name, const QString &folder);
    QString tnFolderFor(const QString &outFolder);
    QString plainTNName(const QString &outName);
    // The cleaned paths of the image's stored output and of its thumbnail (stored, or as its output
    // names it).
    QStringList reservedPathsOf(abiImage &img);
    // True when the cleaned path is reserved by an image other than CurrImage.
    bool isReserved(const QString &cleanedPath, abiImage &CurrImage);
    // True when path is an existing file that is also an input picture of the batch.
    bool isInputPicture(const QString &path);
    // Brings the index of the images' names up to date with the records changed since it was made.
    void refreshNameIndex();

    // The names every image reserves and the inputs, kept up to date as names change, so that naming
    // one picture costs the same in a batch of 50 as in one of 5,000.
    struct NameIndex
    {
        QString madeFor;                                   // the folders and thumbnail naming used
        QHash<QString, qint32> reserved;                   // cleaned path: how many images name it
        QHash<const abiImage *, QStringList> reservedBy;
        QHash<QString, qint32> inputPaths;                 // cleaned input path: how many images
        QHash<std::pair<quint64, quint64>, qint32> inputIds;   // device and inode of existing inputs
        struct Input
        {
            QString path;
            std::pair<quint64, quint64> id;
            bool exists = false;
        };
        QHash<const abiImage *, Input> inputOf;
    } m_names;

    std::unique_ptr<clsImages> m_Images;
    std::unique_ptr<clsBatchOutputSets> m_BatchOutputSettings;
    QString m_InputFolder;
    QString m_OutPutFolder;
    QString m_TNOutPutFolder;
    QString m_AutoNumFmtStr;
    bool m_BackupPending = false;
};
