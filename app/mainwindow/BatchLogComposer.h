#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

class abiImage;
class clsBatchLog;

// The figures of one batch run: counters and totals in kilobytes of 1024 bytes.
struct BatchRunCounts
{
    qint16 processed = 0;
    qint16 imageErrors = 0;
    qint16 thumbnails = 0;
    qint16 thumbErrors = 0;
    qint16 printed = 0;
    double inputKB = 0;
    double outputKB = 0;
    double thumbKB = 0;
    double thumbInputKB = 0;
};

// Composes every line of a batch run's log and writes it through the log (gBatchLog), which writes
// only while it is open. Lines of the details level are passed with their print flag set only at log
// level 2. The clock gives the start time (tests give a fixed one). Nothing here raises: a line that
// cannot be composed is left out.
class BatchLogComposer
{
public:
    using Clock = std::function<QDateTime()>;

    // lastPosition decides the width of the number column. The folders resolve the image's stored
    // names (input, output, thumbnail).
    BatchLogComposer(clsBatchLog &log, qint16 logLevel, qint16 lastPosition, QString inputFolder,
                     QString outputFolder, QString tnFolder, Clock clock = {});

    // "Execute / Finish Executing" ... for the options 0, 2, 3, 5; "Batch Execute" for any other.
    static QString OptionText(qint16 option);
    static QString PrintOptionText(qint16 from, qint16 to);
    static QString LevelText(qint16 logLevel);
    static QString FormatKB(double kb);
    static QString FormatAverageKB(double totalKB, qint32 count);

    void Header(const QString &optionText);
    // The input line and the output and thumbnail lines of one visited image.
    void Image(const abiImage &img, bool bAlreadySaved);
    void NotPrintedForImageError();
    void PrintFailed(const abiImage &img, qint32 errNo);
    void Printed();
    void Trailer(bool bCancelled, const BatchRunCounts &c, qint32 rangeSize);
    void PrintSummary(const BatchRunCounts &c, qint32 rangeSize);
    // At log levels 1 and 2 only.
    void Statistics(const BatchRunCounts &c);
    void BackupLine(bool bSucceeded);
    // The heading of the stage (0 to 4) and the error; nothing for another stage.
    void LogBatchError(qint32 errNo, const QString &description, qint16 stage);

    QString NumberText(qint16 imageNo) const;
    QString DashRun() const { return m_dash; }
    QString MarkRun() const { return m_mark; }

private:
    void line(const QString &text, bool bPrint = true);
    void detail(const QString &text) { line(text, m_level == 2); }
    void errorLines(const abiImage &img, qint32 errNo, bool bThumb, const QString &notSaved);

    clsBatchLog &m_log;
    qint16 m_level;
    int m_digits;
    QString m_dash;
    QString m_mark;
    QString m_inputFolder;
    QString m_outputFolder;
    QString m_tnFolder;
    Clock m_clock;
};
