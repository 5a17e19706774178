// The Windows classes root, where file types are registered, rendered as what the Linux desktop
// reads: a shared-mime-info package for the file type (its comment, glob, parent type and icon),
// a desktop entry with the Open command, and the icon, all under $XDG_DATA_HOME (~/.local/share
// when unset). The registration keeps the registry's rows and their order; each key of a row
// lands in one of the three files, and a key whose file is missing does not exist.
//
// Error codes are errno values, as the registry's are system error codes; 0 is success.
#pragma once

#include <map>
#include <string>
#include <wx/string.h>

// What the file type's rows have said so far, in the shape of the files they become.
class XdgClassesRoot {
public:
    // dataHome: the folder the files go under (usually DataHome()). iconPng: the document icon.
    XdgClassesRoot(const wxString& dataHome, std::string iconPng);

    // Creates or opens the key: the folder of its file must exist or be made, and be writable.
    int CreateKey(const wxString& key);
    // Sets a value of an open key and rewrites the file it lives in.
    int SetValue(const wxString& key, const wxString& valueName, const wxString& data);
    // Deletes the key: removes its file when it is the key the file stands for; ENOENT when the
    // key's file is not there.
    int DeleteKey(const wxString& key);
    // Runs update-mime-database and update-desktop-database on the folders when they exist.
    void RefreshCaches() const;

    wxString PackagePath() const;
    wxString DesktopEntryPath() const;
    wxString IconPath() const;

    // $XDG_DATA_HOME when absolute, else $HOME/.local/share.
    static wxString DataHome();

private:
    enum class Place { None, Package, DesktopEntry, Icon };
    struct KeyPlace {
        Place place;
        bool root; // the key the file stands for: deleting it removes the file
    };
    static KeyPlace PlaceOf(const wxString& key);
    wxString PathOf(Place place) const;
    int WritePackage() const;
    int WriteDesktopEntry() const;
    int WriteIcon() const;

    wxString dataHome_;
    std::string iconPng_;
    std::map<wxString, wxString> values_; // "key|value name" -> data
    wxString Value(const wxString& key, const wxString& valueName) const;
};

namespace rv {

// A value for the Exec key of a desktop entry: the program quoted by the Desktop Entry rules
// (backslash, double quote, backquote and dollar escaped inside the quotes, then every backslash
// doubled and every '%' doubled for the key's string type), followed by " %f".
wxString DesktopExecLine(const wxString& program);

// Escapes &, <, >, " for XML text and attributes.
wxString XmlEscape(const wxString& text);

} // namespace rv
