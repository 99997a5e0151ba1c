// A plain image record and a fake main window for the engine's tests and its benchmark.
#pragma once
#include <QList>
#include <QString>

#include "app/engine/abiEngineHost.h"
#include "app/model/abiImage.h"
#include "app/model/clsImageSettings.h"

// An image record with plain fields; its input and output are full paths.
class TestImage : public abiImage
{
public:
    // Held by value and handed out by pointer through ImageSettings, so that pointer is valid just
    // as long as the record.
    clsImageSettings settings;
    QString input, output;
    // Where a registered temporary input lies (the preferences' temporary data folder).
    QString tmpFolder;
    // first starts true and changes when a caller clears it; the demo programs do so by hand after
    // their first EditAll.
    bool temp = false, first = true;
    // The demos show inW and inH as the input's size, iw and ih as the output's, tnW and tnH as
    // the thumbnail's.
    qint32 origSize = 0, newSize = 0, tnSize = 0, iw = 0, ih = 0, inW = 0, inH = 0, tnW = 0, tnH = 0;
    qint32 error = 0, tnError = 0;

    bool IsTempInput() const override { return temp; }
    void setInputFName(const QString &v, bool bIsTempInput = false) override
    {
        // The parts are joined without a separator, so tmpFolder must end in one: "/tmp/data/" and
        // "a.jpg" give "/tmp/data/a.jpg". With an empty tmpFolder the name is kept as given but
        // still marked temporary.
        input = bIsTempInput && !tmpFolder.isEmpty() ? tmpFolder + v : v;
        temp = bIsTempInput;
    }
    // A save's input/output errors: context 44 with the causes of a full, protected or missing medium.
    static bool savingIoError(qint32 e)
    {
        // Unsigned, because the subtraction could overflow a signed number. 0x80040000 + 4411
        // leaves 4411: context 44, cause 11, so true. With 4408 the cause 8 is not in the list, so
        // false; an error of 0 leaves a huge number whose context is not 44.
        const qint32 n = qint32(quint32(e) - 0x80040000u);
        return n / 100 == 44 && QList<qint32>{7, 10, 11, 12, 13, 21}.contains(n % 100);
    }
    // The default -1 means the error recorded in this image; another value is tested in its place.
    bool IOErrorSaving(qint32 e = -1) const override { return savingIoError(e == -1 ? error : e); }
    bool IOErrorSavingTN(qint32 e = -1) const override { return savingIoError(e == -1 ? tnError : e); }
    QString InputFName(const QString & = QStringLiteral("?"), bool *bIsTempInput = nullptr) const override
    {
        // The flag is optional and is written just when the caller passes a pointer.
        if (bIsTempInput)
            *bIsTempInput = temp;
        return input;
    }
    QString OutputFName(const QString & = QStringLiteral("?")) const override { return output; }
    bool FirstTime() const override { return first; }
    void setFirstTime(bool v) override { first = v; }
    // The interface wants a writable pointer from a const method. The cast is valid as long as the
    // record itself is not declared const.
    abiImageSettings *ImageSettings() const override { return const_cast<clsImageSettings *>(&settings); }
    qint32 OrigFileSize() const override { return origSize; }
    void setOrigFileSize(qint32 v) override { origSize = v; }
    qint32 NewFileSize() const override { return newSize; }
    void setNewFileSize(qint32 v) override { newSize = v; }
    qint32 TNFileSize() const override { return tnSize; }
    void setTNFileSize(qint32 v) override { tnSize = v; }
    qint32 IWidth() const override { return iw; }
    void setIWidth(qint32 v) override { iw = v; }
    qint32 IHeight() const override { return ih; }
    void setIHeight(qint32 v) override { ih = v; }
    qint32 ImageError() const override { return error; }
    void setImageError(qint32 v) override { error = v; }
    qint32 ThumbNailError() const override { return tnError; }
    void setThumbNailError(qint32 v) override { tnError = v; }
    qint32 InIWidth() const override { return inW; }
    void setInIWidth(qint32 v) override { inW = v; }
    qint32 InIHeight() const override { return inH; }
    void setInIHeight(qint32 v) override { inH = v; }
    qint32 TNIWidth() const override { return tnW; }
    void setTNIWidth(qint32 v) override { tnW = v; }
    qint32 TNIHeight() const override { return tnH; }
    void setTNIHeight(qint32 v) override { tnH = v; }
};

// Answers the engine without a real window. current is not owned and stays null until the test
// sets it; centring is merely counted, and DemoHost replaces that with real centring.
struct FakeHost : abiEngineHost
{
    abiImage *current = nullptr;
    int centred = 0;
    bool peekEnabled = true;
    abiImage *CurrImage() const override { return current; }
    void CenterImage() override { ++centred; }
    void setPeekEnabled(bool b) override { peekEnabled = b; }
};

