// Where the settings live on Linux. The registry keys of the original design become two files
// under the XDG configuration folder, named after the application names "Ravelo Vektis 6" and
// "Ravelo Vektis 6 defaults", holding the same key paths ("/Formats/Numberformat" is the entry
// Numberformat of the group Formats). As the registry falls back from the user's key to the
// machine's key, a value missing in the user's file is looked up in the file of the same name in
// the first XDG system configuration folder; writes go to the user's file only.
//
// The files are read once into memory and written back whole through a sibling temporary file,
// so neither the toolkit's file handling nor a crash can leave a damaged configuration behind.
#pragma once

#include <memory>
#include <wx/fileconf.h>
#include <wx/string.h>

namespace rv {

inline constexpr const wchar_t* kConfigAppName = L"Ravelo Vektis 6";
inline constexpr const wchar_t* kConfigDefaultsAppName = L"Ravelo Vektis 6 defaults";

// $XDG_CONFIG_HOME/<appName> ($HOME/.config when the variable is unset or not absolute).
wxString UserConfigFile(const wxString& appName);
// <first folder of $XDG_CONFIG_DIRS>/<appName> (/etc/xdg when unset).
wxString SystemConfigFile(const wxString& appName);

} // namespace rv

// One configuration store: the user's file of an application name over the system's file.
class ConfigStore {
public:
    explicit ConfigStore(const wxString& appName);
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;
    ~ConfigStore();

    // False (out untouched) when neither file holds a readable value; numbers must fit an int.
    bool ReadInt(const wxString& path, int& out) const;
    bool ReadString(const wxString& path, wxString& out) const;
    void WriteInt(const wxString& path, int value);
    void WriteString(const wxString& path, const wxString& value);

    // The user's file as a toolkit configuration (the file history loads and saves itself there).
    wxFileConfig& User() { return *user_; }
    const wxFileConfig* System() const { return system_.get(); }

    // Writes the user's file back (creating its folder); false when that failed.
    bool Save();

private:
    wxString userPath_;
    std::unique_ptr<wxFileConfig> user_;
    std::unique_ptr<wxFileConfig> system_;
};
