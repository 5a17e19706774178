// Registering the worksheet file type with the desktop, and removing it again: the command-line
// switches "/reg", "/regd" (with a log of failures in "debugreg.txt") and "/unreg". The rows and
// their order are those of the registry; where they land on Linux is the classes-root layer's
// business (platform/classesroot.h).
#pragma once

#include <functional>
#include <string>
#include <wx/string.h>

class XdgClassesRoot;

namespace rv {

// One registry row: key, value name (empty: the key's default value), data (null: the key is
// only created).
struct FileTypeRow {
    const wchar_t* key;
    const wchar_t* valueName;
    const wchar_t* data;
};

inline constexpr int kFileTypeRowCount = 15;
extern const FileTypeRow kFileTypeRows[kFileTypeRowCount];

// "$w": the system's program folder with a trailing slash; "$p": the program path in double
// quotes; "$P": the program path without. Other data is returned unchanged.
wxString ExpandFileTypeTemplate(const wxString& data, const wxString& programPath);

// How a failure is shown: text and title of a warning box without parent.
using RegistrationReport = std::function<void(const wxString& text, const wxString& title)>;
RegistrationReport MessageBoxReport();

// Rows 0 to 14 into `root`; with `log`, failures go to "debugreg.txt" in the current folder as
// well and every row is tried, without it registration stops at the first key that fails.
void RegisterFileTypes(XdgClassesRoot& root, const wxString& programPath, bool log, const RegistrationReport& report);
// Rows 14 down to 0; a key equal to the row's before it is deleted once; stops at the first
// failure.
void UnregisterFileTypes(XdgClassesRoot& root, const RegistrationReport& report);

// What the program does for a switch: the classes root under the user's data folder with the
// document icon; the caches refreshed afterwards.
void RegisterFileTypes(const wxString& programPath, bool log);
void UnregisterFileTypes();

// The worksheets' icon as XPM data: the worksheet windows show it, and the registration writes it
// as the document icon.
const char* const* DocumentIconXpm();

} // namespace rv
