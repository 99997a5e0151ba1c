#pragma once
#include <QString>

class abiImageSettings;

// The state of an image's output file or thumbnail; the image list is its only writer.
enum ERegistryState : qint32 {
    UnSaved_reg = 0,
    Saved_reg = 1,
    Errored_reg = 2,
};

// The outcome of an image's first initialisation.
enum EInitilizationState : qint32 {
    Uninitialized = 0,
    InitSucceeded = 1,
    InitFailed = 2,
};

// One input picture of a batch: its stored file names (bare, resolved against the open batch's
// folders with the folder argument "?"), sizes, pixel sizes, states, error numbers and settings.
// abiImage itself is a blank record that may be created: every getter answers 0, an empty text, false
// or no object, and every setter, method and out-parameter is left alone (the image-error messages use one when they
// are given no image). clsImage is the real record.
class abiImage
{
public:
    abiImage() = default;
    virtual ~abiImage() = default;

    // Clears the output and thumbnail sizes, pixel sizes and both errors.
    virtual void ReInit() {}
    virtual bool IsTempInput() const { return false; }
    virtual void setIsTempInput(bool) {}
    // The stored input name; bIsTempInput (optional) receives IsTempInput.
    virtual QString InputFNameRaw(bool *bIsTempInput = nullptr) const { (void)bIsTempInput; return {}; }
    // The full input path: a temporary input in the temporary data folder, any other in InputFolder
    // ("?": the open batch's input folder). "" stays "". bIsTempInput (optional) receives IsTempInput.
    virtual QString InputFName(const QString &InputFolder = QStringLiteral("?"), bool *bIsTempInput = nullptr) const
    {
        (void)InputFolder, (void)bIsTempInput;
        return {};
    }
    // Stores the name and whether it is a temporary input.
    virtual void setInputFName(const QString &, bool bIsTempInput = false) { (void)bIsTempInput; }
    // The name as first added; with bFullPath behind the open batch's input folder.
    virtual QString OriginalInputFileName(bool bFullPath = false) const { (void)bFullPath; return {}; }
    virtual void setOriginalInputFileName(const QString &) {}
    // The output path: a name behind OutPutFolder ("?": the open batch's output folder); "" and a
    // name that starts with "/" (a path already) unchanged.
    virtual QString OutputFName(const QString &OutPutFolder = QStringLiteral("?")) const { (void)OutPutFolder; return {}; }
    virtual void setOutputFName(const QString &) {}
    virtual QString OutputFNameRaw() const { return {}; }
    // As OutputFName, against the open batch's thumbnail folder.
    virtual QString ThumbnailFName(const QString &ThumbNailFolder = QStringLiteral("?")) const
    {
        (void)ThumbNailFolder;
        return {};
    }
    virtual void setThumbnailFName(const QString &) {}
    virtual QString ThumbnailFNameRaw() const { return {}; }
    virtual bool FirstTime() const { return false; }
    virtual void setFirstTime(bool) {}
    virtual ERegistryState ImageState() const { return UnSaved_reg; }
    virtual void setImageState(ERegistryState) {}
    virtual ERegistryState ThumbNailState() const { return UnSaved_reg; }
    virtual void setThumbNailState(ERegistryState) {}
    // The record's own settings (no object for the blank record).
    virtual abiImageSettings *ImageSettings() const { return nullptr; }
    // Copies every field of Image, then its settings values; compares nothing.
    virtual void Equals(abiImage &) {}
    // Returns the record to the undo snapshot ImageUndoBuff, except for what failed.
    virtual void SelectiveUndo(abiImage &) {}
    virtual qint32 OrigFileSize() const { return 0; }
    virtual void setOrigFileSize(qint32) {}
    virtual qint32 NewFileSize() const { return 0; }
    virtual void setNewFileSize(qint32) {}
    virtual qint32 TNFileSize() const { return 0; }
    virtual void setTNFileSize(qint32) {}
    // The running number the image list gave the record; not its position.
    virtual qint16 ImageNo() const { return 0; }
    virtual void setImageNo(qint16) {}
    virtual qint32 IWidth() const { return 0; }
    virtual void setIWidth(qint32) {}
    virtual qint32 IHeight() const { return 0; }
    virtual void setIHeight(qint32) {}
    virtual qint32 ImageError() const { return 0; }
    virtual void setImageError(qint32) {}
    virtual qint32 ThumbNailError() const { return 0; }
    virtual void setThumbNailError(qint32) {}
    virtual qint32 InIWidth() const { return 0; }
    virtual void setInIWidth(qint32) {}
    virtual qint32 InIHeight() const { return 0; }
    virtual void setInIHeight(qint32) {}
    virtual qint32 TNIWidth() const { return 0; }
    virtual void setTNIWidth(qint32) {}
    virtual qint32 TNIHeight() const { return 0; }
    virtual void setTNIHeight(qint32) {}
    // The classification queries: ErrorToTest -1 stands for the record's own error (ImageError, or
    // ThumbNailError for the ...TN queries); a number that is no image error is no error of any kind.
    // Loading the input: context 30 or 32; bUnsupportedType (optional) tells detail 1 of any context.
    virtual bool ErrorLoadingInput(qint32 ErrorToTest = -1, bool *bUnsupportedType = nullptr) const
    {
        (void)ErrorToTest, (void)bUnsupportedType;
        return false;
    }
    // Contexts 30 to 33, 44 and 45.
    virtual bool IOError(qint32 = -1) const { return false; }
    virtual bool IOErrorTN(qint32 = -1) const { return false; }
    // Saving (context 44) with detail 7, 10, 11, 12, 13 or 21.
    virtual bool IOErrorSaving(qint32 = -1) const { return false; }
    virtual bool IOErrorSavingTN(qint32 = -1) const { return false; }
    // Saving with detail 10, 11, 13 or 21: worth a retry.
    virtual bool IsRetriableIoError(qint32) const { return false; }
    // An image error, or a thumbnail error (with bTNErrorsOnlyIfSel only while a thumbnail is wanted).
    virtual bool AnyErrors(bool = false) const { return false; }
    // ThumbNailError while the settings ask for a thumbnail, else 0.
    virtual qint32 TNErrorIfSel() const { return 0; }
    virtual EInitilizationState Initialized() const { return Uninitialized; }
    virtual void setInitialized(EInitilizationState) {}

protected:
    abiImage(const abiImage &) = default;
    abiImage &operator=(const abiImage &) = default;
};
