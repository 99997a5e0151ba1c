#pragma once
#include <memory>

#include "app/model/abiImage.h"

class PropertyBag;
class clsImages;

// The image record of a batch. Names are stored bare and resolved with "?" against the main window's
// open batch (a temporary input against the temporary data folder); resolving "?" without an open
// batch raises ObjectVariableNotSet. The plain fields are read and written without checks. The record
// owns its settings (a clsImageSettings), made with it; two records never share one.
class clsImage final : public abiImage
{
public:
    clsImage();
    ~clsImage() override;
    clsImage(const clsImage &) = delete;
    clsImage &operator=(const clsImage &) = delete;

    void ReInit() override;
    bool IsTempInput() const override { return m_IsTempInput; }
    void setIsTempInput(bool v) override { m_IsTempInput = v; }
    QString InputFNameRaw(bool *bIsTempInput = nullptr) const override;
    QString InputFName(const QString &InputFolder = QStringLiteral("?"), bool *bIsTempInput = nullptr) const override;
    void setInputFName(const QString &v, bool bIsTempInput = false) override;
    QString OriginalInputFileName(bool bFullPath = false) const override;
    void setOriginalInputFileName(const QString &v) override
    {
        m_OriginalInputFileName = v;
        namesChanged();
    }
    QString OutputFName(const QString &OutPutFolder = QStringLiteral("?")) const override;
    void setOutputFName(const QString &v) override
    {
        m_OutputFName = v;
        namesChanged();
    }
    QString OutputFNameRaw() const override { return m_OutputFName; }
    QString ThumbnailFName(const QString &ThumbNailFolder = QStringLiteral("?")) const override;
    void setThumbnailFName(const QString &v) override
    {
        m_ThumbnailFName = v;
        namesChanged();
    }
    QString ThumbnailFNameRaw() const override { return m_ThumbnailFName; }
    bool FirstTime() const override { return m_FirstTime; }
    void setFirstTime(bool v) override { m_FirstTime = v; }
    ERegistryState ImageState() const override { return m_ImageState; }
    void setImageState(ERegistryState v) override { m_ImageState = v; }
    ERegistryState ThumbNailState() const override { return m_ThumbNailState; }
    void setThumbNailState(ERegistryState v) override { m_ThumbNailState = v; }
    abiImageSettings *ImageSettings() const override { return m_ImageSettings.get(); }
    // Replaces the settings object; an empty one is refused (the record always has settings).
    void setImageSettings(std::unique_ptr<abiImageSettings> v);
    void Equals(abiImage &Image) override;
    // Nothing for an empty buffer or one of another image. With an image error: deletes the output
    // and thumbnail files and restores nothing. Otherwise (a thumbnail error deletes the thumbnail and
    // keeps its outcome) the settings, the input and the results come back from the buffer. A file
    // that is an input of this record, of the buffer or of an image of the open batch is never deleted.
    void SelectiveUndo(abiImage &ImageUndoBuff) override;
    qint32 OrigFileSize() const override { return m_OrigFileSize; }
    void setOrigFileSize(qint32 v) override { m_OrigFileSize = v; }
    qint32 NewFileSize() const override { return m_NewFileSize; }
    void setNewFileSize(qint32 v) override { m_NewFileSize = v; }
    qint32 TNFileSize() const override { return m_TNFileSize; }
    void setTNFileSize(qint32 v) override { m_TNFileSize = v; }
    qint16 ImageNo() const override { return m_ImageNo; }
    void setImageNo(qint16 v) override { m_ImageNo = v; }
    qint32 IWidth() const override { return m_IWidth; }
    void setIWidth(qint32 v) override { m_IWidth = v; }
    qint32 IHeight() const override { return m_IHeight; }
    void setIHeight(qint32 v) override { m_IHeight = v; }
    qint32 ImageError() const override { return m_ImageError; }
    void setImageError(qint32 v) override { m_ImageError = v; }
    qint32 ThumbNailError() const override { return m_ThumbNailError; }
    void setThumbNailError(qint32 v) override { m_ThumbNailError = v; }
    qint32 InIWidth() const override { return m_InIWidth; }
    void setInIWidth(qint32 v) override { m_InIWidth = v; }
    qint32 InIHeight() const override { return m_InIHeight; }
    void setInIHeight(qint32 v) override { m_InIHeight = v; }
    qint32 TNIWidth() const override { return m_TNIWidth; }
    void setTNIWidth(qint32 v) override { m_TNIWidth = v; }
    qint32 TNIHeight() const override { return m_TNIHeight; }
    void setTNIHeight(qint32 v) override { m_TNIHeight = v; }
    bool ErrorLoadingInput(qint32 ErrorToTest = -1, bool *bUnsupportedType = nullptr) const override;
    bool IOError(qint32 ErrorToTest = -1) const override;
    bool IOErrorTN(qint32 ErrorToTest = -1) const override;
    bool IOErrorSaving(qint32 ErrorToTest = -1) const override;
    bool IOErrorSavingTN(qint32 ErrorToTest = -1) const override;
    bool IsRetriableIoError(qint32 ErrorToTest) const override;
    bool AnyErrors(bool bTNErrorsOnlyIfSel = false) const override;
    qint32 TNErrorIfSel() const override;
    EInitilizationState Initialized() const override { return m_Initialized; }
    void setInitialized(EInitilizationState v) override { m_Initialized = v; }

    // The 21 fields under their names with their defaults (values equal to them left out), and the
    // settings as the nested "ImageSettings", always. Reading: a missing key gives the default, a value
    // of another type leaves the field as it was, a readable "ImageSettings" replaces the settings.
    void WriteProperties(PropertyBag &PropBag) const;
    void ReadProperties(const PropertyBag &PropBag);

private:
    friend class clsImages;
    // The list holding the record hears when a name its batch derives output names from changes.
    void namesChanged();
    clsImages *m_list = nullptr;

    // Calls visit(name, field, default) for the stored fields in their order.
    template <typename Self, typename Visit> static void visitStoredFields(Self &self, Visit &&visit);

    QString m_OriginalInputFileName;
    QString m_InputFName;
    QString m_OutputFName;
    QString m_ThumbnailFName;
    bool m_FirstTime = true;
    EInitilizationState m_Initialized = Uninitialized;
    qint32 m_OrigFileSize = 0;
    qint32 m_NewFileSize = 0;
    qint32 m_TNFileSize = 0;
    qint16 m_ImageNo = 0;
    qint32 m_IWidth = 0;
    qint32 m_IHeight = 0;
    qint32 m_InIWidth = 0;
    qint32 m_InIHeight = 0;
    qint32 m_TNIWidth = 0;
    qint32 m_TNIHeight = 0;
    ERegistryState m_ImageState = UnSaved_reg;
    ERegistryState m_ThumbNailState = UnSaved_reg;
    qint32 m_ThumbNailError = 0;
    qint32 m_ImageError = 0;
    bool m_IsTempInput = false;
    std::unique_ptr<abiImageSettings> m_ImageSettings;
};
