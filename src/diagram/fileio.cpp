#include "diagram/fileio.h"

#include <wx/string.h>

namespace rv {
namespace {

std::string ToUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    return std::string(wxString(text).utf8_str());
}

} // namespace

std::string ResolvePath(const wchar_t* name, const wchar_t* baseFolder)
{
    std::string path = ToUtf8(name);
    if (path.empty() || path[0] == '/' || baseFolder == nullptr || baseFolder[0] == 0)
        return path;
    std::string folder = ToUtf8(baseFolder);
    if (folder.back() != '/')
        folder += '/';
    return folder + path;
}

} // namespace rv
