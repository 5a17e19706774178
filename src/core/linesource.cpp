#include "core/linesource.h"

#include <cstddef>
#include <limits>

namespace rv {

bool AppendLines(const LineSource& lines, KLPStr& out)
{
    const std::uint32_t count = lines.GetLineCount();
    std::size_t total = 0;
    for (std::uint32_t k = 0; k < count; ++k)
        total += lines.GetLength(k) + (k > 0 ? 2 : 0);
    if (total == 0)
        return true;
    const unsigned before = out.GetLength();
    wchar_t* o = total <= std::numeric_limits<std::uint32_t>::max() - 256 ? out.AppendRoom(static_cast<unsigned>(total))
                                                                          : nullptr;
    if (o == nullptr)
        return false;
    wchar_t* const end = o + total;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k > 0) {
            *o++ = L'\r';
            *o++ = L'\n';
        }
        // A source whose lines are not as long as it said: the text is left as it was.
        if (lines.GetLength(k) > static_cast<std::size_t>(end - o)) {
            out.Truncate(before);
            return false;
        }
        o = lines.WriteLine(k, o);
    }
    return true;
}

} // namespace rv
