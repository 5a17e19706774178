// Lines of a text that is handed to an editor whole and read a line at a time: a text held in one
// piece, or a table whose rows are written only when they are reached.
#pragma once

#include <cstdint>

#include "core/klpstr.h"

namespace rv {

// The lines 0 to GetLineCount() - 1 stand for the text of them joined by line breaks. A source is
// read from the thread that owns the editor and does not change while an editor holds its lines.
class LineSource {
public:
    virtual ~LineSource() = default;

    virtual std::uint32_t GetLineCount() const = 0;
    // Line k, with exactly its room (a million of them are made one by one).
    virtual KLPStr GetLine(std::uint32_t k) const = 0;

    // Where line k stands in a text the source holds; false for a source that writes its lines
    // when asked.
    virtual bool PeekLine([[maybe_unused]] std::uint32_t k, [[maybe_unused]] const wchar_t*& start,
        [[maybe_unused]] std::uint32_t& length) const
    {
        return false;
    }
    // A source that writes its lines knows their lengths before it writes them, and writes no
    // format codes: the plain text of a table of a million rows takes its room in one step and
    // is written straight into it. GetLength(k) is the number of units WriteLine(k, out) writes.
    virtual std::uint32_t GetLength(std::uint32_t k) const { return GetLine(k).GetLength(); }
    virtual wchar_t* WriteLine(std::uint32_t k, wchar_t* out) const
    {
        const KLPStr line = GetLine(k);
        for (unsigned i = 0; i < line.GetLength(); ++i)
            *out++ = line[i];
        return out;
    }
};

// Appends the text the lines stand for (joined by CR LF) to out, its room taken in one step; false,
// with out unchanged, when it could not be had.
bool AppendLines(const LineSource& lines, KLPStr& out);

} // namespace rv
