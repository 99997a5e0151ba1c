#pragma once
#include <memory>

class abiImageSettings;
class abiImageSettingValues;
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

    // The user's default image settings (IsDefault true, loaded from "UserImageSettings").
    abiImageSettings &UserDefSettings() const;
    // The preset values shared by all images (loaded from "UserImageSettingValues").
    abiImageSettingValues &UserDefSettingValues() const;
    // Shared with the batch log, which keeps it as long as it lives.
    std::shared_ptr<abiPreferences> Preferences() const;
    clsCompFactors &CompFactors() const;

private:
    std::unique_ptr<abiImageSettings> m_UserDefSettings;
    std::unique_ptr<abiImageSettingValues> m_UserDefSettingValues;
    std::shared_ptr<clsPreferences> m_Preferences;
    std::unique_ptr<clsCompFactors> m_CompFactors;
};
