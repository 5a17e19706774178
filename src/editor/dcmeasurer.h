// The real text measurer: measuring text on a wxDC for the headless layout (core/textmeasurer.h).
//
// The editor installs one over its measuring device context for each relayout and paint
// (TRVTextCalc::BeginMeasure); tests and benchmarks install one over a memory DC. Fonts are
// made from FontRec values here and kept, since a relayout measures thousands of runs in the
// same few fonts.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <wx/dc.h>
#include <wx/font.h>

#include "core/service.h"
#include "core/textmeasurer.h"
#include "platform/wxconv.h"

namespace rv {

// The toolkit shapes a text in one piece and holds about a hundred bytes a character while it does
// (a number of 15 million digits took 1.3 GB to lay out, and as much again at each paint): a run
// longer than this is measured and drawn in pieces of this many characters from its start, so
// that one measurement takes a bounded amount, and the measurer and the painter agree on where
// each piece stands.
inline constexpr unsigned kTextPieceLength = 1024;
// A piece of a longer text ends, from this many characters on, before the first character that
// repeats the one before it, else at kTextPieceLength. Where pieces end thus follows the text, not
// its distance from the run's start: a key typed near the start of a line of millions of
// characters changes the piece it falls in, and the pieces after it are found again with the
// texts they had, instead of all shifted by one character and shaped again.
inline constexpr unsigned kTextPieceLeast = kTextPieceLength / 2;

// The length of the first piece of `text` (`length` characters); `length` when it is one piece.
// Measured or drawn from a piece's start, a run cut anywhere after it has the same pieces up to
// the cut.
inline unsigned PieceLength(const wchar_t* text, unsigned length)
{
    if (length <= kTextPieceLeast)
        return length;
    const unsigned most = length < kTextPieceLength ? length : kTextPieceLength;
    for (unsigned end = kTextPieceLeast; end < most; ++end)
        if (text[end] == text[end - 1])
            return end;
    return most;
}

// Shaping is by far the dearest part of measuring: a line of 16 million digits took about ten
// seconds to shape, and its layout, the caret's place and every paint near its end measured it
// whole again (a paste took over a minute). The pieces of long runs are kept with their extents,
// by the piece's characters, the font and the kind of device, so that each piece is shaped once
// for as long as it stays the same; at most this many bytes of piece text (a byte a character for
// ASCII, five for any other) are kept, and they are let go at once when more would come.
inline constexpr std::size_t kKeptPieceBytes = std::size_t { 40 } << 20;

// What a piece's extent depends on besides its text: the kind of device `dc` is and `font`. Made
// once for all the pieces of a run: asking a window's device for its resolution asks the display
// server, and a line of millions of characters has thousands of pieces.
std::string PieceContext(wxDC& dc, const FontRec& font);
// The extent of one piece (at most kTextPieceLength characters) of a long run in the font of
// `context`, which is selected on `dc`: kept from an earlier measurement in the same context, or
// measured and kept.
TextExtent PieceExtent(wxDC& dc, const std::string& context, const wchar_t* text, unsigned length);
inline TextExtent PieceExtent(wxDC& dc, const FontRec& font, const wchar_t* text, unsigned length)
{
    return PieceExtent(dc, PieceContext(dc, font), text, length);
}
// The bytes of piece text kept, and how many pieces were shaped since the start (for tests).
std::size_t KeptPieceBytes();
std::size_t ShapedPieces();
// Lets every kept piece go.
void ForgetPieces();

} // namespace rv

class DCTextMeasurer : public TextMeasurer {
public:
    explicit DCTextMeasurer(wxDC& dc) : dc_(dc) { }

    TextExtent Measure(const FontRec& font, const wchar_t* text, unsigned length) override;
    FontMetrics Metrics(const FontRec& font) override;

private:
    void Select(const FontRec& font);

    struct FontEntry {
        wxFont font;
        // Single characters as measured in this font: a printer measures text character by
        // character, and a worksheet has few distinct characters.
        std::unordered_map<wchar_t, TextExtent> characters;
    };

    wxDC& dc_;
    std::map<std::tuple<std::wstring, int, int>, FontEntry> fonts_;
    FontEntry* selectedEntry_ = nullptr;
    FontRec selected_;
    bool hasSelected_ = false;
};

// A DCTextMeasurer installed for the lifetime of a scope.
class ScopedDCMeasurer {
public:
    explicit ScopedDCMeasurer(wxDC& dc) : measurer_(dc), scope_(&measurer_) { }

private:
    DCTextMeasurer measurer_;
    rv::ScopedService<TextMeasurer> scope_;
};
