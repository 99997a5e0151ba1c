#include "app/batch/clsBatch.h"

#include "app/model/clsImages.h"
#include "tools/clsFileTool.h"

clsBatch::clsBatch() = default;

clsBatch::~clsBatch() = default;

QString clsBatch::InputFolder() const
{
    return m_InputFolder;
}

void clsBatch::setInputFolder(const QString &v)
{
    m_InputFolder = clsFileTool::PreparePath(v);
}

QString clsBatch::OutPutFolder() const
{
    return m_OutPutFolder;
}

void clsBatch::setOutPutFolder(const QString &v)
{
    m_OutPutFolder = clsFileTool::PreparePath(v);
}

QString clsBatch::TNOutPutFolder() const
{
    return m_TNOutPutFolder;
}

void clsBatch::setTNOutPutFolder(const QString &v)
{
    m_TNOutPutFolder = clsFileTool::PreparePath(v);
}

clsImages &clsBatch::Images()
{
    if (!m_Images)
        m_Images = std::make_unique<clsImages>();
    return *m_Images;
}
