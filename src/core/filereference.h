// A worksheet's reference to another file: the name as the worksheet stores it and the folder that
// name is relative to.
//
// A worksheet names other files (the value tables its graphs link to, the worksheets it uses as
// submodules) relative to its own folder where the user or the file gave a relative name. Such a
// name means nothing without its folder: written unchanged into a worksheet saved elsewhere, it
// reaches another file or none. So the name travels with its folder, the program opens what the
// two reach together, and a save names the file anew from the folder it saves into (NameFrom),
// all references of a worksheet by the same rule.
#pragma once

#include <cstddef>
#include <string>

namespace rv {

class FileReference {
public:
    FileReference() = default;
    // An empty folder is the working folder.
    FileReference(std::wstring name, std::wstring folder) : name_(std::move(name)), folder_(std::move(folder)) { }

    const std::wstring& Name() const { return name_; }
    const std::wstring& Folder() const { return folder_; }
    bool IsRelative() const { return !name_.empty() && name_[0] != L'/'; }

    // The full path the name reaches from its folder, with "." and ".." folded away as written
    // (the links on the way are the file system's to follow); empty for an empty name.
    std::wstring Path() const;

    // The name by which a worksheet in `folder` reaches the same file. A full path reaches the file
    // from anywhere and stays as it is, and so does any name when the two are one folder.
    // Otherwise the name is relative to `folder` when the file and that folder share a folder
    // below the root (with links in the folders resolved, so that ".." climbs where the file's
    // folder really lies), else the full path. A relative name longer than `longest` gives way to
    // the full path; the result may still be longer than that when the full path is.
    std::wstring NameFrom(const std::wstring& folder, std::size_t longest) const;

private:
    std::wstring name_;
    std::wstring folder_;
};

} // namespace rv
