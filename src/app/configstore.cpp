/*
 * Builds a store from two in-memory configurations, the user's and the system's, each loaded at
 * construction from a file found through the XDG environment variables. Reads try the user's
 * configuration and fall back to the system's, while writes and saving touch only the user's.
 * Saving serializes the user's configuration to UTF-8 text in memory, creates its folder and hands
 * the text to the atomic file writer.
 */
#include "app/configstore.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <wx/filename.h>
#include <wx/sstream.h>

#include "core/fileio.h"

namespace rv {

namespace {

// Far beyond any real configuration; a bigger file is not a configuration of ours.
constexpr std::size_t kMaxConfigBytes = std::size_t(4) << 20;

wxString EnvironmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    // Relative or unset values count as unset, so any folder returned starts with a slash.
    if (value == nullptr || value[0] != '/')
        return wxString();
    return wxString::FromUTF8(value);
}

// A missing or unreadable file is an empty configuration: every value takes its default.
std::unique_ptr<wxFileConfig> LoadConfig(const wxString& path)
{
    std::string bytes;
    if (!ReadRegularFile(std::string(path.utf8_str()), kMaxConfigBytes, bytes))
        bytes.clear();
    // Text that is not UTF-8 reads as an empty configuration.
    wxStringInputStream in(wxString::FromUTF8(bytes.data(), bytes.size()));
    auto config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    // A stored "$HOME" stays as written; the program never expands values.
    config->SetExpandEnvVars(false);
    return config;
}

bool ReadIntFrom(const wxFileConfig* config, const wxString& path, int& out)
{
    wxString text;
    if (config == nullptr || !config->Read(path, &text))
        return false;
    long value = 0;
    // Blanks on both sides are trimmed, and the range is checked because long may be wider than
    // int: " 42 " reads as 42, while "3000000000" fails where long has 64 bits.
    if (!text.Trim().Trim(false).ToLong(&value) || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

wxString UserConfigFile(const wxString& appName)
{
    wxString folder = EnvironmentFolder("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const wxString home = EnvironmentFolder("HOME");
        // Without HOME as well, the file lands under /tmp/.config.
        folder = (home.empty() ? wxString("/tmp") : home) + "/.config";
    }
    return wxFileName(folder, appName).GetFullPath();
}

wxString SystemConfigFile(const wxString& appName)
{
    wxString folders = EnvironmentFolder("XDG_CONFIG_DIRS");
    // "/etc/xdg:/usr/local/etc" gives "/etc/xdg"; a list that starts with a colon falls back just
    // like an unset one.
    wxString first = folders.BeforeFirst(':');
    if (first.empty() || !first.StartsWith("/"))
        first = "/etc/xdg";
    return wxFileName(first, appName).GetFullPath();
}

} // namespace rv

ConfigStore::ConfigStore(const wxString& appName)
    : userPath_(rv::UserConfigFile(appName)),
      user_(rv::LoadConfig(userPath_)),
      system_(rv::LoadConfig(rv::SystemConfigFile(appName)))
{
}

ConfigStore::~ConfigStore() = default;

bool ConfigStore::ReadInt(const wxString& path, int& out) const
{
    // A user value that is not a valid int falls through to the system's value instead of failing
    // the read.
    return rv::ReadIntFrom(user_.get(), path, out) || rv::ReadIntFrom(system_.get(), path, out);
}

bool ConfigStore::ReadString(const wxString& path, wxString& out) const
{
    return user_->Read(path, &out) || system_->Read(path, &out);
}

void ConfigStore::WriteInt(const wxString& path, int value) { user_->Write(path, static_cast<long>(value)); }

void ConfigStore::WriteString(const wxString& path, const wxString& value) { user_->Write(path, value); }

bool ConfigStore::Save()
{
    wxString text;
    wxStringOutputStream out(&text, wxConvUTF8);
    if (!user_->Save(out, wxConvUTF8))
        return false;
    const wxFileName file(userPath_);
    if (!wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return rv::WriteFileAtomically(std::string(userPath_.utf8_str()), std::string_view(utf8.data(), utf8.length()));
}
