/*
 * Joins a LineSource's lines into one CR LF text and splits a held text into line spans.
 * AppendLines measures every line, takes the room in one step and lets each line write itself into
 * it; Own copies the text into a shared string so the spans stay usable.
 */
#include "core/linesource.h"

#include <cstddef>
#include <limits>
#include <utility>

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
    // A total within 256 of the 32-bit limit is refused like room that could not be had.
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

TextLines::TextLines(const wchar_t* text, std::shared_ptr<const KLPStr> owned) : text_(text), owned_(std::move(owned))
{
    if (text == nullptr) {
        spans_.push_back(Span { 0, 0 });
        return;
    }
    const wchar_t* start = text;
    for (const wchar_t* p = text;; ++p) {
        if (*p != 0 && *p != L'\r' && *p != L'\n')
            continue;
        // Every line end and the terminator close a span, so "a\r\nb\n" gives {0,1}, {3,1} and a
        // last empty {5,0}.
        spans_.push_back(Span { static_cast<std::uint32_t>(start - text), static_cast<std::uint32_t>(p - start) });
        if (*p == 0)
            break;
        if (*p == L'\r' && p[1] == L'\n')
            ++p;
        start = p + 1;
    }
}

KLPStr TextLines::GetLine(std::uint32_t k) const
{
    const Span& span = spans_[k];
    return span.length == 0 ? KLPStr() : KLPStr(text_ + span.start, span.length, KLPStr::ExactSize {});
}

void TextLines::Own()
{
    if (owned_ != nullptr || spans_.empty())
        return;
    const Span& end = spans_.back();
    owned_ = std::make_shared<const KLPStr>(text_, end.start + end.length, KLPStr::ExactSize {});
    text_ = owned_->GetData();
}

} // namespace rv
