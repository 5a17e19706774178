/*
 * Builds the file name a graph is saved under, adding ".grd" when the part after the last '/' has
 * no dot.
 */
#include "diagram/graphfiles.h"

#include <cwchar>

namespace rv {

KLPStr GraphFileName(const wchar_t* name)
{
    KLPStr result(name != nullptr ? name : L"");
    const wchar_t* base = std::wcsrchr(result.GetData(), L'/');
    base = base != nullptr ? base + 1 : result.GetData();
    if (std::wcschr(base, L'.') == nullptr)
        result.Append(L".grd");
    return result;
}

} // namespace rv
