// Lines of a text that is handed to an editor whole and read a line at a time: a text held in one
// piece, or a table whose rows are written only when they are reached.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    // Where line k is, unchanged, line `line` of another source (an editor's lines give the rows
    // a user never reached as the lines of the table they were handed over with): a reader that
    // knows that source can take what the line stands for from it without reading its text.
    // False for a line of the source's own.
    virtual bool GetOrigin([[maybe_unused]] std::uint32_t k, [[maybe_unused]] const LineSource*& source,
        [[maybe_unused]] std::uint32_t& line) const
    {
        return false;
    }
};

// The lines of a text held in one piece, split at CR LF, LF or CR: the text (owned, when lines may
// wait in it) and where each line stands.
class TextLines final : public LineSource {
public:
    TextLines(const wchar_t* text, std::shared_ptr<const KLPStr> owned);

    std::uint32_t GetLineCount() const override { return static_cast<std::uint32_t>(spans_.size()); }
    // A line's text, made at once with exactly its room: a table handed over whole has a million
    // lines, which as strings grown a character at a time, each with room to grow, took more time
    // and memory than the text.
    KLPStr GetLine(std::uint32_t k) const override;
    bool PeekLine(std::uint32_t k, const wchar_t*& start, std::uint32_t& length) const override
    {
        start = text_ + spans_[k].start;
        length = spans_[k].length;
        return true;
    }

    // The text becomes the source's own, so that its lines can wait in it.
    void Own();

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };

    const wchar_t* text_;
    std::shared_ptr<const KLPStr> owned_;
    std::vector<Span> spans_;
};

// Appends the text the lines stand for (joined by CR LF) to out, its room taken in one step; false,
// with out unchanged, when it could not be had.
bool AppendLines(const LineSource& lines, KLPStr& out);

} // namespace rv
