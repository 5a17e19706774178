// A run of many characters (a number of millions of digits) reaches the toolkit in pieces: the
// toolkit shapes each text it is handed in one piece and holds about a hundred bytes a character
// while it does, so that a formula of 15 million digits took 1.3 GB to lay out and as much again
// at each paint. The measurer and the painter hand it no text longer than kTextPieceLength, put
// the pieces where the measurer counted them, and the painter shapes nothing beyond what it clips.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "editor/dcmeasurer.h"
#include "editor/dcpainter.h"

namespace rv {
namespace {

// Draws into a memory DC's bitmap as the toolkit does and notes each text it is handed.
class RecordingImpl : public wxGCDCImpl {
public:
    RecordingImpl(wxDC* owner, const wxMemoryDC& target) : wxGCDCImpl(owner, target) { }

    void DoGetTextExtent(const wxString& text, wxCoord* width, wxCoord* height, wxCoord* descent, wxCoord* leading,
        const wxFont* font) const override
    {
        longestMeasured = std::max(longestMeasured, text.length());
        measured += text.length();
        wxGCDCImpl::DoGetTextExtent(text, width, height, descent, leading, font);
    }

    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override
    {
        longestDrawn = std::max(longestDrawn, text.length());
        drawnAt.push_back(x);
        wxGCDCImpl::DoDrawText(text, x, y);
    }

    mutable std::size_t longestMeasured = 0;
    mutable std::size_t measured = 0;
    std::size_t longestDrawn = 0;
    std::vector<wxCoord> drawnAt;
};

class RecordingDC : public wxDC {
public:
    explicit RecordingDC(const wxMemoryDC& target) : wxDC(new RecordingImpl(this, target)) { }
    RecordingImpl& Record() { return *static_cast<RecordingImpl*>(m_pimpl); }
};

FontRec Plain()
{
    FontRec font;
    font.Face.Set(L"Times New Roman");
    font.Size = 10;
    return font;
}

std::wstring Digits(std::size_t count)
{
    std::wstring digits(count, L'0');
    for (std::size_t i = 0; i < count; ++i)
        digits[i] = static_cast<wchar_t>(L'0' + (i * 7 + 3) % 10);
    return digits;
}

TEST(LongRunTest, ANumberOfAMillionDigitsReachesTheToolkitInPieces)
{
    wxBitmap bitmap(400, 60);
    wxMemoryDC target(bitmap);
    RecordingDC dc(target);
    const std::wstring digits = Digits(1000000);
    const FontRec font = Plain();

    DCTextMeasurer measurer(dc);
    const TextExtent whole = measurer.Measure(font, digits.c_str(), static_cast<unsigned>(digits.size()));
    EXPECT_LE(dc.Record().longestMeasured, kTextPieceLength);
    // As wide as its pieces side by side, and as high as one of them.
    const TextExtent piece = measurer.Measure(font, digits.c_str(), kTextPieceLength);
    const TextExtent rest
        = measurer.Measure(font, digits.c_str() + (digits.size() / kTextPieceLength) * kTextPieceLength,
            static_cast<unsigned>(digits.size() % kTextPieceLength));
    EXPECT_EQ(whole.width, static_cast<int>(digits.size() / kTextPieceLength) * piece.width + rest.width);
    EXPECT_EQ(whole.height, piece.height);

    // Drawn from 5 pixels left of the bitmap: only the pieces that reach into it are drawn, each
    // where the pieces before it end, and what lies beyond the right edge is never shaped.
    DCLinePainter painter(dc);
    dc.SetClippingRegion(0, 0, 400, 60);
    dc.Record().measured = 0;
    painter.DrawText(font, 0, -5, 10, digits.c_str(), static_cast<unsigned>(digits.size()));
    EXPECT_LE(dc.Record().longestDrawn, kTextPieceLength);
    EXPECT_LE(dc.Record().longestMeasured, kTextPieceLength);
    ASSERT_FALSE(dc.Record().drawnAt.empty());
    EXPECT_EQ(dc.Record().drawnAt.front(), -5);
    for (std::size_t i = 1; i < dc.Record().drawnAt.size(); ++i)
        EXPECT_EQ(dc.Record().drawnAt[i], -5 + static_cast<int>(i) * piece.width);
    EXPECT_LE(dc.Record().measured, (400 / std::max(1, piece.width) + 2) * kTextPieceLength);
}

// Digits that never repeat a piece: each piece of the line is a text of its own.
std::wstring UnrepeatedDigits(std::size_t count, std::uint64_t seed)
{
    std::wstring digits(count, L'0');
    for (wchar_t& digit : digits) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        digit = static_cast<wchar_t>(L'0' + (seed >> 33) % 10);
    }
    return digits;
}

// The layout measures a line, the caret's place measures it again, and every paint measures it and
// draws the part in view: a line of 16 million digits was shaped whole four times by a paste and
// twice more by each paint near its end. Once a long run was measured, measuring it again, a
// measurer of a later layout or paint included, and drawing it at its end shape no piece again.
TEST(LongRunTest, ALongRunMeasuredOnceIsNotShapedAgainToBeMeasuredOrDrawn)
{
    wxBitmap bitmap(400, 60);
    wxMemoryDC target(bitmap);
    RecordingDC dc(target);
    const FontRec font = Plain();
    const struct Case {
        const char* what;
        unsigned digits;
        bool draw; // else measured again
    } cases[] = {
        { "measured again", 300000, false },
        { "drawn where it ends", 300000, true },
        { "a run of a piece and a character, measured again", kTextPieceLength + 1, false },
    };
    std::uint64_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring digits = UnrepeatedDigits(c.digits, seed++);
        const auto length = static_cast<unsigned>(digits.size());
        int width = 0;
        {
            DCTextMeasurer layout(dc);
            width = layout.Measure(font, digits.c_str(), length).width;
        }
        dc.Record().measured = 0;
        dc.Record().drawnAt.clear();
        if (c.draw) {
            // The window shows the last 300 pixels of the run.
            DCLinePainter painter(dc);
            dc.SetClippingRegion(0, 0, 400, 60);
            painter.DrawText(font, 0, 300 - width, 10, digits.c_str(), length);
            dc.DestroyClippingRegion();
            EXPECT_FALSE(dc.Record().drawnAt.empty());
            // The toolkit measures what it draws on a solid background; nothing else is measured.
            EXPECT_LE(dc.Record().measured, dc.Record().drawnAt.size() * kTextPieceLength);
        } else {
            DCTextMeasurer again(dc);
            EXPECT_EQ(again.Measure(font, digits.c_str(), length).width, width);
            EXPECT_EQ(dc.Record().measured, 0u);
        }
    }
}

} // namespace
} // namespace rv
