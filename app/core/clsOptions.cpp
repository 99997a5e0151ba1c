/*
 * Loads the user's options and links two of them in both directions: the preferences settle the
 * data folders and name the factor file, the factor table is built on the preferences, and the
 * preferences then get a plain pointer back to the table. The load order follows from this, and
 * that back pointer must be cleared before the table goes.
 */
#include "app/core/clsOptions.h"

#include "app/core/clsPreferences.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"

clsOptions::clsOptions()
{
    m_UserDefSettings = std::make_unique<clsImageSettings>();
    m_UserDefSettings->setIsDefault(true);
    m_UserDefSettings->GetSettings();

    m_UserDefSettingValues = std::make_unique<clsImageSettingValues>();
    m_UserDefSettingValues->GetSettings();

    // The stored choices, then the folders they lead to (the choices made since take effect at the
    // next batch), then the factor file named there.
    m_Preferences = std::make_shared<clsPreferences>();
    m_Preferences->GetSettings();
    m_Preferences->UpdateCurrDataPaths(false);

    m_CompFactors = std::make_unique<clsCompFactors>(m_Preferences.get());
    QString factorFile = m_Preferences->CompFactorsFName();
    m_CompFactors->Initialize(factorFile);
    m_Preferences->setCompFactors(m_CompFactors.get());
}

clsOptions::~clsOptions()
{
    m_UserDefSettings.reset();
    m_UserDefSettingValues.reset();
    // Others may share the preferences and keep them alive after the reset below, so the pointer
    // to the table is cleared first.
    if (m_Preferences)
        m_Preferences->setCompFactors(nullptr);
    m_Preferences.reset();
    m_CompFactors.reset();
}

abiImageSettings &clsOptions::UserDefSettings() const
{
    return *m_UserDefSettings;
}

abiImageSettingValues &clsOptions::UserDefSettingValues() const
{
    return *m_UserDefSettingValues;
}

std::shared_ptr<abiPreferences> clsOptions::Preferences() const
{
    return m_Preferences;
}

clsCompFactors &clsOptions::CompFactors() const
{
    return *m_CompFactors;
}
