#pragma once
#include <QString>
#include <memory>

class clsImages;

// The open batch of the main window: its folders (each with one trailing "/").
class clsBatch
{
public:
    clsBatch();
    ~clsBatch();
    clsBatch(const clsBatch &) = delete;
    clsBatch &operator=(const clsBatch &) = delete;

    // Each let stores its value with one trailing "/" (an empty value stays empty).
    QString InputFolder() const;
    void setInputFolder(const QString &v);
    QString OutPutFolder() const;
    void setOutPutFolder(const QString &v);
    QString TNOutPutFolder() const;
    void setTNOutPutFolder(const QString &v);
    // The batch's image list, made on first use; the batch owns it.
    clsImages &Images();

private:
    QString m_InputFolder;
    QString m_OutPutFolder;
    QString m_TNOutPutFolder;
    std::unique_ptr<clsImages> m_Images;
};
