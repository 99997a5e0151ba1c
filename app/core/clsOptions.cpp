#include "app/core/clsOptions.h"

#include "app/core/clsPreferences.h"
#include "app/model/clsCompFactors.h"

clsOptions::clsOptions()
{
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
    if (m_Preferences)
        m_Preferences->setCompFactors(nullptr);
    m_Preferences.reset();
    m_CompFactors.reset();
}

std::shared_ptr<abiPreferences> clsOptions::Preferences() const
{
    return m_Preferences;
}

clsCompFactors &clsOptions::CompFactors() const
{
    return *m_CompFactors;
}
