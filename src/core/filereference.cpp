#include "core/filereference.h"

#include <filesystem>
#include <system_error>

#include "core/utf8.h"

namespace rv {

namespace {

namespace fs = std::filesystem;

fs::path ToPath(const std::wstring& text)
{
    std::string bytes;
    EncodeUtf8(bytes, text);
    return fs::path(bytes);
}

// A folder as a full path, with its links resolved where it exists.
fs::path RealFolder(const std::wstring& folder)
{
    std::error_code error;
    const fs::path p = fs::absolute(ToPath(folder), error);
    const fs::path real = fs::weakly_canonical(p, error);
    return error ? p.lexically_normal() : real;
}

} // namespace

std::wstring FileReference::Path() const
{
    if (name_.empty())
        return {};
    std::error_code error;
    fs::path full = ToPath(name_);
    if (IsRelative())
        full = fs::absolute(ToPath(folder_), error) / full;
    return DecodeUtf8(full.lexically_normal().string());
}

std::wstring FileReference::NameFrom(const std::wstring& folder, std::size_t longest) const
{
    if (!IsRelative())
        return name_;
    std::error_code error;
    const fs::path from = RealFolder(folder_);
    const fs::path to = RealFolder(folder);
    if (from == to || fs::equivalent(from, to, error))
        return name_;
    const fs::path relative = ToPath(name_);
    // The folders on the way are resolved; the file's own name stays, so that a link stays the link.
    const fs::path leaf = relative.filename();
    fs::path target;
    if (leaf.empty() || leaf == "." || leaf == "..")
        target = fs::weakly_canonical(from / relative, error);
    else
        target = fs::weakly_canonical(from / relative.parent_path(), error) / leaf;
    if (error)
        target = (from / relative).lexically_normal();
    const std::wstring full = DecodeUtf8(target.string());
    // Below the root the two share nothing: the full path says the same and is read the same from
    // wherever the worksheet goes.
    auto t = target.begin();
    auto f = to.begin();
    if (t == target.end() || f == to.end() || ++t == target.end() || ++f == to.end() || *t != *f)
        return full;
    const std::wstring shorter = DecodeUtf8(target.lexically_relative(to).string());
    if (shorter.empty() || shorter.size() > longest)
        return full;
    return shorter;
}

} // namespace rv
