/*
 * Renders registry-style writes for one file type as the three files the Linux desktop reads under
 * a data folder: a shared-mime-info package, a desktop entry and an icon. SetValue stores each
 * value in values_ under a lowercased "key|value name", then PlaceOf picks the file the key
 * belongs to, and that file's Write method rebuilds the whole file from every value stored so far.
 * CreateKey only makes sure the file's folder exists and is writable. DeleteKey removes a file
 * only for the key that file stands for. Errors are errno values, with 0 for success.
 */
#include "platform/classesroot.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/utils.h>

#include "core/fileio.h"
#include "platform/mail.h"

namespace {

// Paths relative to dataHome_; PackagePath, DesktopEntryPath and IconPath join them with "/".
constexpr const char* kPackageFile = "mime/packages/RaveloVektis.Document.6.xml";
constexpr const char* kDesktopFile = "applications/RaveloVektis.Document.6.desktop";
constexpr const char* kIconName = "application-x-ravelovektis-document";
constexpr const char* kIconFile = "icons/hicolor/32x32/mimetypes/application-x-ravelovektis-document.png";

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// Makes the folder and its parents; 0, or the errno of the step that failed.
int MakeFolders(const wxString& folder)
{
    const std::string path = Utf8(folder);
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        // Each prefix that ends before a '/' is checked, and so is the whole path; the leading '/'
        // is skipped so "/" is never made. Example: "/a/b" checks "/a", then "/a/b".
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            partial = path.substr(0, i);
            struct stat info { };
            if (::stat(partial.c_str(), &info) == 0) {
                if (!S_ISDIR(info.st_mode))
                    return ENOTDIR;
                continue;
            }
            // EEXIST counts as success, so a folder that appears between the stat and the mkdir
            // does not fail the call.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return errno;
        }
    }
    // An existing folder that cannot be written into or searched still fails, with the errno from
    // access.
    return ::access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int WriteWhole(const wxString& path, const std::string& bytes)
{
    // errno is cleared first, so a failed write that sets no errno reports EIO instead of an old
    // code.
    errno = 0;
    if (rv::WriteFileAtomically(Utf8(path), bytes))
        return 0;
    return errno != 0 ? errno : EIO;
}

// Both parts are lowercased, so lookups ignore case: "RaveloVektis.Document.6\\DefaultIcon" with
// an empty value name becomes "ravelovektis.document.6\\defaulticon|".
wxString KeyOf(const wxString& key, const wxString& valueName) { return key.Lower() + "|" + valueName.Lower(); }

} // namespace

namespace rv {

// Example: /opt/a$b becomes "/opt/a\$b" in the first pass, and its backslash is doubled in the
// second, giving "/opt/a\\$b" %f.
wxString DesktopExecLine(const wxString& program)
{
    wxString quoted = "\"";
    for (const wxUniChar c : program) {
        if (c == '\\' || c == '"' || c == '`' || c == '$')
            quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    wxString value;
    for (const wxUniChar c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value + " %f";
}

wxString XmlEscape(const wxString& text)
{
    wxString out;
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace rv

XdgClassesRoot::XdgClassesRoot(const wxString& dataHome, std::string iconPng)
    : dataHome_(dataHome),
      iconPng_(std::move(iconPng))
{
}

wxString XdgClassesRoot::DataHome()
{
    wxString home;
    // A relative or unset XDG_DATA_HOME falls back to the home folder.
    if (wxGetEnv("XDG_DATA_HOME", &home) && home.StartsWith("/"))
        return home;
    return wxGetHomeDir() + "/.local/share";
}

wxString XdgClassesRoot::PackagePath() const { return dataHome_ + "/" + kPackageFile; }
wxString XdgClassesRoot::DesktopEntryPath() const { return dataHome_ + "/" + kDesktopFile; }
wxString XdgClassesRoot::IconPath() const { return dataHome_ + "/" + kIconFile; }

// Matching is on the lowercased key. The exact "\\shell" test comes before the "\\shell\\open"
// prefix test, so only the bare shell key is the desktop entry's root. Keys that match nothing,
// such as ".kvx", go to the package as non-root keys.
XdgClassesRoot::KeyPlace XdgClassesRoot::PlaceOf(const wxString& key)
{
    const wxString lower = key.Lower();
    const wxString progId = "ravelovektis.document.6";
    if (lower == progId)
        return { Place::Package, true };
    if (lower == progId + "\\shell")
        return { Place::DesktopEntry, true };
    if (lower.StartsWith(progId + "\\shell\\open"))
        return { Place::DesktopEntry, false };
    if (lower == progId + "\\defaulticon")
        return { Place::Icon, true };
    // The extension, its "New" entry, the editing verbs and the second verb ("Bearbeiten", which
    // says the file is text to edit: the type's parent, XML) all live in the type's package.
    return { Place::Package, false };
}

wxString XdgClassesRoot::PathOf(Place place) const
{
    switch (place) {
    case Place::Package:
        return PackagePath();
    case Place::DesktopEntry:
        return DesktopEntryPath();
    case Place::Icon:
        return IconPath();
    case Place::None:
        break;
    }
    return wxString();
}

wxString XdgClassesRoot::Value(const wxString& key, const wxString& valueName) const
{
    const auto found = values_.find(KeyOf(key, valueName));
    return found == values_.end() ? wxString() : found->second;
}

int XdgClassesRoot::CreateKey(const wxString& key)
{
    // Every key resolves to one of the three files, so this makes the folder of that file.
    const wxString path = PathOf(PlaceOf(key).place);
    return MakeFolders(wxFileName(path).GetPath());
}

int XdgClassesRoot::SetValue(const wxString& key, const wxString& valueName, const wxString& data)
{
    // The value is stored before the file is rebuilt, so the file includes it. If the write fails,
    // the value stays stored and goes out with the next rewrite of that file.
    values_[KeyOf(key, valueName)] = data;
    switch (PlaceOf(key).place) {
    case Place::Package:
        return WritePackage();
    case Place::DesktopEntry:
        return WriteDesktopEntry();
    case Place::Icon:
        return WriteIcon();
    case Place::None:
        break;
    }
    return 0;
}

int XdgClassesRoot::DeleteKey(const wxString& key)
{
    const KeyPlace place = PlaceOf(key);
    const std::string path = Utf8(PathOf(place.place));
    struct stat info { };
    // A missing file fails even for a non-root key, with lstat's errno (ENOENT). A non-root key
    // that exists leaves its file in place.
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (!place.root)
        return 0;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int XdgClassesRoot::WritePackage() const
{
    const wxString progId = "RaveloVektis.Document.6";
    wxString type = Value(".kvx", "Content Type");
    if (type.empty())
        type = "application/RaveloVektis";
    wxString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + rv::XmlEscape(type) + "\">\n";
    const wxString comment = Value(progId, wxString());
    if (!comment.empty())
        text += "    <comment>" + rv::XmlEscape(comment) + "</comment>\n";
    // The parent type application/xml is written only once the "Bearbeiten" verb has a command.
    if (!Value(progId + "\\Shell\\Bearbeiten\\Command", wxString()).empty())
        text += "    <sub-class-of type=\"application/xml\"/>\n";
    if (!Value(progId + "\\DefaultIcon", wxString()).empty())
        text += wxString("    <icon name=\"") + kIconName + "\"/>\n";
    // The glob is written only when the extension's default value names this type, compared
    // without case.
    if (Value(".kvx", wxString()).CmpNoCase(progId) == 0)
        text += "    <glob pattern=\"*.kvx\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return WriteWhole(PackagePath(), Utf8(text));
}

int XdgClassesRoot::WriteDesktopEntry() const
{
    const wxString progId = "RaveloVektis.Document.6";
    const wxString command = Value(progId + "\\Shell\\Open\\Command", wxString());
    // The command row holds the quoted program and "%1"; the desktop entry takes the program alone.
    // The program's path may hold a quote of its own, so the row is cut at its known end.
    wxString program = command;
    // Example: "/opt/rv/bin/rv" "%1" is 21 characters long, and this suffix is 6. Mid(1, 14) keeps
    // /opt/rv/bin/rv. A command in any other shape is used whole.
    const wxString argument = "\" \"%1\"";
    // The length test rules out a command that is only the suffix, which would otherwise give a
    // negative count.
    if (program.StartsWith("\"") && program.EndsWith(argument) && program.length() > argument.length()) {
        program = program.Mid(1, program.length() - 1 - argument.length());
    }
    wxString type = Value(".kvx", "Content Type");
    if (type.empty())
        type = "application/RaveloVektis";
    wxString text = "[Desktop Entry]\nType=Application\nName=Ravelo Vektis\n";
    const wxString comment = Value(progId, wxString());
    if (!comment.empty())
        text += "Comment=" + comment + "\n";
    text += "Exec=" + rv::DesktopExecLine(program) + "\n";
    text += wxString("Icon=") + kIconName + "\n";
    text += "MimeType=" + type + ";\nTerminal=false\nCategories=Education;Science;Math;\n";
    return WriteWhole(DesktopEntryPath(), Utf8(text));
}

int XdgClassesRoot::WriteIcon() const { return WriteWhole(IconPath(), iconPng_); }

void XdgClassesRoot::RefreshCaches() const
{
    // A tool is run only when it is found on PATH and its folder exists. Each tool runs
    // synchronously, and no events are handled while it runs.
    const auto run = [](const char* tool, const wxString& folder) {
        const wxString program = rv::FindProgramOnPath(tool);
        if (program.empty() || !wxFileName::DirExists(folder))
            return;
        const wchar_t* argv[] = { program.wc_str(), folder.wc_str(), nullptr };
        wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    };
    run("update-mime-database", dataHome_ + "/mime");
    run("update-desktop-database", dataHome_ + "/applications");
}
