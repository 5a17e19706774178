/*
 * Turns a fixed table of registry rows into desktop registrations through a classes-root object.
 * Registration walks the rows forward, creating each key and setting its value after expanding
 * placeholders, and removal walks them backward, deleting keys. Rows with no desktop counterpart
 * are skipped either way, except the "New" row on removal. Failures go to a report callback, by
 * default a warning box, and optionally to a log file. The convenience overloads build the classes
 * root under the user's data folder, with the document icon converted to PNG when registering, and
 * refresh the desktop caches after the pass.
 */
#include "app/filetypes.h"

#include <cstdio>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include "platform/classesroot.h"
#include "platform/messagebox.h"
#include "res/doc_icon_rv.xpm"

namespace rv {

const FileTypeRow kFileTypeRows[kFileTypeRowCount] = {
    { L"RaveloVektis.Document.6", L"", L"RaveloVektis Arbeitsblatt" },
    { L"RaveloVektis.Document.6\\protocol", L"", nullptr },
    { L"RaveloVektis.Document.6\\protocol\\StdFileEditing", L"", nullptr },
    { L"RaveloVektis.Document.6\\protocol\\StdFileEditing\\verb", L"", nullptr },
    { L"RaveloVektis.Document.6\\protocol\\StdFileEditing\\verb\\0", L"", L"&Bearbeiten" },
    { L"RaveloVektis.Document.6\\protocol\\StdFileEditing\\verb\\1", L"", L"&Open" },
    { L"RaveloVektis.Document.6\\Shell", L"", nullptr },
    { L"RaveloVektis.Document.6\\Shell\\Bearbeiten", L"", nullptr },
    { L"RaveloVektis.Document.6\\Shell\\Bearbeiten\\Command", L"", L"$wnotepad.exe \"%1\"" },
    { L"RaveloVektis.Document.6\\Shell\\Open", L"", nullptr },
    { L"RaveloVektis.Document.6\\Shell\\Open\\Command", L"", L"$p \"%1\"" },
    { L"RaveloVektis.Document.6\\DefaultIcon", L"", L"$P,1" },
    { L".kvx", L"", L"RaveloVektis.Document.6" },
    { L".kvx", L"Content Type", L"application/RaveloVektis" },
    { L".kvx\\ShellNew", L"NullFile", L"" },
};

namespace {

// The rows of the editing verbs and the "New" menu entry: the Linux desktop has nothing they
// could become, so they write nothing and count as written.
bool HasDesktopCounterpart(int row) { return !(row >= 1 && row <= 5) && row != 14; }

// The system's program folder takes the place of the Windows folder.
constexpr const wchar_t* kSystemProgramFolder = L"/usr/bin/";

// Converts the worksheet icon from XPM to PNG bytes in memory, registering the PNG handler on
// first use; an empty string means the conversion failed.
std::string DocumentIconPng()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage image(doc_icon_rv_xpm);
    wxMemoryOutputStream stream;
    if (!image.IsOk() || !image.SaveFile(stream, wxBITMAP_TYPE_PNG))
        return std::string();
    std::string bytes(stream.GetSize(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

class LogFile {
public:
    // Opens "debugreg.txt" in the current folder, truncating it, only when logging is on; a failed
    // open turns every write into a no-op.
    explicit LogFile(bool on) : file_(on ? std::fopen("debugreg.txt", "w") : nullptr) { }
    ~LogFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    void Write(const wxString& line)
    {
        if (file_ != nullptr)
            std::fputs(line.utf8_str().data(), file_);
    }

private:
    std::FILE* file_;
};

} // namespace

wxString ExpandFileTypeTemplate(const wxString& data, const wxString& programPath)
{
    // Data that does not start with '$' followed by a letter comes back unchanged. With the
    // program at /opt/rv/rv, "$P,1" gives /opt/rv/rv,1, "$p" puts the path in double quotes before
    // the rest, and "$wnotepad.exe" gives /usr/bin/notepad.exe.
    if (data.length() < 2 || data[0] != '$')
        return data;
    const wxString rest = data.Mid(2);
    switch (static_cast<wchar_t>(data[1].GetValue())) {
    case 'w':
        return kSystemProgramFolder + rest;
    case 'p':
        return "\"" + programPath + "\"" + rest;
    case 'P':
        return programPath + rest;
    default:
        return data;
    }
}

RegistrationReport MessageBoxReport()
{
    return [](const wxString& text, const wxString& title) {
        // The key or value concerned goes below the message; the box is titled with the program.
        ShowMessageBox(title.empty() ? text : text + "\n\n" + title, wxOK | wxICON_WARNING | wxCENTRE, nullptr);
    };
}

void RegisterFileTypes(XdgClassesRoot& root, const wxString& programPath, bool log, const RegistrationReport& report)
{
    LogFile logFile(log);
    for (int row = 0; row < kFileTypeRowCount; ++row) {
        const FileTypeRow& entry = kFileTypeRows[row];
        if (!HasDesktopCounterpart(row))
            continue;
        if (const int error = root.CreateKey(entry.key); error != 0) {
            report(wxString::Format(_("Error %i creating key"), error), entry.key);
            // Without logging, a key that cannot be created ends the whole pass; with logging, the
            // row is logged and the next row is tried.
            if (!log)
                return;
            logFile.Write(wxString::Format("Failed to create key %s.\n", entry.key));
            continue;
        }
        // Rows with null data, such as the Shell and Open keys, only need the key to exist.
        if (entry.data == nullptr)
            continue;
        const wxString data = ExpandFileTypeTemplate(entry.data, programPath);
        if (const int error = root.SetValue(entry.key, entry.valueName, data); error != 0) {
            // A failed value is reported but never stops the pass, logged or not.
            report(wxString::Format(_("Error %i setting key %s"), error, entry.key), entry.valueName);
            logFile.Write(wxString::Format("Failed to set value %s to key %s.\n", entry.valueName, entry.key));
        }
    }
}

void UnregisterFileTypes(XdgClassesRoot& root, const RegistrationReport& report)
{
    const wchar_t* previous = nullptr;
    for (int row = kFileTypeRowCount - 1; row >= 0; --row) {
        const FileTypeRow& entry = kFileTypeRows[row];
        // Rows 13 and 12 share the key ".kvx", so only the first of them met on the way down is
        // deleted.
        if (previous != nullptr && wxString(previous) == entry.key)
            continue;
        previous = entry.key;
        // Rows 1 to 5 are skipped; row 14 passes although it has no desktop counterpart.
        if (!HasDesktopCounterpart(row) && row != 14)
            continue;
        // The "New" entry has nothing of its own, but it is the first key deleted: its file says
        // whether the type was registered at all.
        if (const int error = root.DeleteKey(entry.key); error != 0) {
            report(wxString::Format(_("Error %i removing key"), error), entry.key);
            return;
        }
    }
}

void RegisterFileTypes(const wxString& programPath, bool log)
{
    XdgClassesRoot root(XdgClassesRoot::DataHome(), DocumentIconPng());
    RegisterFileTypes(root, programPath, log, MessageBoxReport());
    // The caches are refreshed even when the pass stopped early.
    root.RefreshCaches();
}

void UnregisterFileTypes()
{
    XdgClassesRoot root(XdgClassesRoot::DataHome(), std::string());
    UnregisterFileTypes(root, MessageBoxReport());
    root.RefreshCaches();
}

const char* const* DocumentIconXpm() { return doc_icon_rv_xpm; }

} // namespace rv
