#include "app/core/clsOptions.h"

#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"

clsOptions::clsOptions()
{
    m_UserDefSettings = std::make_unique<clsImageSettings>();
    m_UserDefSettings->setIsDefault(true);
    m_UserDefSettings->GetSettings();

    m_UserDefSettingValues = std::make_unique<clsImageSettingValues>();
    m_UserDefSettingValues->GetSettings();
}

clsOptions::~clsOptions()
{
    m_UserDefSettings.reset();
    m_UserDefSettingValues.reset();
}

abiImageSettings &clsOptions::UserDefSettings() const
{
    return *m_UserDefSettings;
}

abiImageSettingValues &clsOptions::UserDefSettingValues() const
{
    return *m_UserDefSettingValues;
}
