#pragma once
#include <memory>

class abiPreferences;
class clsCompFactors;
class clsPreferences;

// The options container of the application object: the user's default image settings
// (UserDefSettings), the preset values (UserDefSettingValues), the preferences with their data folders
// (Preferences) and the compression-factor table (CompFactors). The constructor creates and loads them
// in that order; each getter returns the held object, which callers share and never copy. The
// destructor releases them in the order UserDefSettings, UserDefSettingValues, Preferences,
// CompFactors. A failing load leaves the constructor with its error.
class clsOptions
{
public:
    clsOptions();
    ~clsOptions();
    clsOptions(const clsOptions &) = delete;
    clsOptions &operator=(const clsOptions &) = delete;

    // Shared with the batch log, which keeps it as long as it lives.
    std::shared_ptr<abiPreferences> Preferences() const;
    clsCompFactors &CompFactors() const;

private:
    std::shared_ptr<clsPreferences> m_Preferences;
    std::unique_ptr<clsCompFactors> m_CompFactors;
};
