#include "editor/dcmeasurer.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_map>
#include <wx/dc.h>

#include "core/saturate.h"

namespace {

// The pieces of long runs measured so far: by device kind and font, then by the piece's text.
struct PieceStore {
    std::unordered_map<std::string, std::unordered_map<std::string, TextExtent>> tables;
    std::size_t bytes = 0;
    std::size_t shaped = 0;
};

PieceStore& Pieces()
{
    static PieceStore store;
    return store;
}

} // namespace

namespace rv {

// The device's kind and resolution count: a printer, a bitmap and the screen may measure one text
// differently.
std::string PieceContext(wxDC& dc, const FontRec& font)
{
    const wxDCImpl* impl = dc.GetImpl();
    const wxClassInfo* kind = impl != nullptr ? impl->GetClassInfo() : nullptr;
    double scaleX = 1.0;
    double scaleY = 1.0;
    dc.GetUserScale(&scaleX, &scaleY);
    const wxSize ppi = dc.GetPPI();
    const wxString key
        = wxString::Format(wxT("%s|%d|%d|%g|%g|%g|%d|%d|"), kind != nullptr ? kind->GetClassName() : wxT(""), ppi.x,
            ppi.y, scaleX, scaleY, dc.GetContentScaleFactor(), static_cast<int>(font.Size),
            static_cast<int>(font.Style & (FontRec::kBold | FontRec::kItalic | FontRec::kUnderline)));
    return std::string(key.utf8_str()) + std::string(wxString(font.Face.GetText()).utf8_str());
}

} // namespace rv

namespace {

// The piece's characters as bytes that tell every text apart: one byte for a character below
// 0x80, five (a lead byte of 0x80 and the four bytes of the unit) for any other.
void PieceKey(const wchar_t* text, unsigned length, std::string& key)
{
    key.clear();
    std::uint32_t any = 0;
    for (unsigned i = 0; i < length; ++i)
        any |= static_cast<std::uint32_t>(text[i]);
    if (any < 0x80) {
        key.resize(length);
        char* out = key.data();
        for (unsigned i = 0; i < length; ++i)
            out[i] = static_cast<char>(text[i]);
        return;
    }
    key.reserve(length);
    for (unsigned i = 0; i < length; ++i) {
        const auto unit = static_cast<std::uint32_t>(text[i]);
        if (unit < 0x80) {
            key.push_back(static_cast<char>(unit));
            continue;
        }
        key.push_back(static_cast<char>(0x80));
        for (int shift = 0; shift < 32; shift += 8)
            key.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

} // namespace

namespace rv {

TextExtent PieceExtent(wxDC& dc, const std::string& context, const wchar_t* text, unsigned length)
{
    PieceStore& store = Pieces();
    // One key buffer for every look-up: a line of millions of characters is thousands of them.
    static std::string key;
    PieceKey(text, length, key);
    if (const auto table = store.tables.find(context); table != store.tables.end())
        if (const auto known = table->second.find(key); known != table->second.end())
            return known->second;
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    dc.GetTextExtent(wxString(text, length), &width, &height, &descent, &leading);
    ++store.shaped;
    const TextExtent extent { static_cast<int>(width), static_cast<int>(height), static_cast<int>(descent),
        static_cast<int>(leading) };
    // Let go whole: what one text of the longest line needs fits, and what is kept of others is
    // measured again when it is asked for.
    if (store.bytes + key.size() > kKeptPieceBytes)
        ForgetPieces();
    store.bytes += key.size();
    store.tables[context].emplace(key, extent);
    return extent;
}

std::size_t KeptPieceBytes() { return Pieces().bytes; }

std::size_t ShapedPieces() { return Pieces().shaped; }

void ForgetPieces()
{
    Pieces().tables.clear();
    Pieces().bytes = 0;
}

} // namespace rv

void DCTextMeasurer::Select(const FontRec& font)
{
    if (hasSelected_ && !(font != selected_))
        return;
    const auto key = std::make_tuple(std::wstring(font.Face.GetText()), static_cast<int>(font.Size),
        static_cast<int>(font.Style & (FontRec::kBold | FontRec::kItalic | FontRec::kUnderline)));
    auto found = fonts_.find(key);
    if (found == fonts_.end())
        found = fonts_.emplace(key, FontEntry { rv::MakeWxFont(font), {} }).first;
    dc_.SetFont(found->second.font);
    selectedEntry_ = &found->second;
    selected_ = font;
    selected_.Colour = 0;
    hasSelected_ = true;
}

TextExtent DCTextMeasurer::Measure(const FontRec& font, const wchar_t* text, unsigned length)
{
    FontRec plain = font;
    plain.Colour = 0;
    Select(plain);
    // Up to a zero unit, found with the library's scan: a line of millions of characters is
    // measured several times for each key.
    const wchar_t* zero = length > 0 ? std::wmemchr(text, L'\0', length) : nullptr;
    const unsigned n = zero == nullptr ? length : static_cast<unsigned>(zero - text);
    if (n == 1 && selectedEntry_ != nullptr) {
        const auto known = selectedEntry_->characters.find(text[0]);
        if (known != selectedEntry_->characters.end())
            return known->second;
    }
    TextExtent extent;
    long long total = 0;
    // A text that may be one piece of a longer run is kept as well: the search for the mouse's
    // column measures the pieces one by one.
    const bool inPieces = n > rv::kTextPieceLeast;
    const std::string context = inPieces ? rv::PieceContext(dc_, plain) : std::string();
    unsigned pieceLength = 0;
    for (unsigned at = 0; at == 0 || at < n; at += std::max(pieceLength, 1u)) {
        pieceLength = rv::PieceLength(text + at, n - at);
        TextExtent piece;
        if (inPieces) {
            piece = rv::PieceExtent(dc_, context, text + at, pieceLength);
        } else {
            wxCoord width = 0, height = 0, descent = 0, leading = 0;
            dc_.GetTextExtent(wxString(text + at, pieceLength), &width, &height, &descent, &leading);
            piece = TextExtent { static_cast<int>(width), static_cast<int>(height), static_cast<int>(descent),
                static_cast<int>(leading) };
        }
        total += piece.width;
        extent.height = std::max(extent.height, piece.height);
        extent.descent = std::max(extent.descent, piece.descent);
        extent.leading = std::max(extent.leading, piece.leading);
    }
    extent.width = rv::SaturateToInt(static_cast<double>(total));
    if (n == 1 && selectedEntry_ != nullptr)
        selectedEntry_->characters.emplace(text[0], extent);
    return extent;
}

FontMetrics DCTextMeasurer::Metrics(const FontRec& font)
{
    FontRec plain = font;
    plain.Colour = 0;
    Select(plain);
    FontMetrics metrics;
    metrics.charHeight = dc_.GetCharHeight();
    metrics.averageWidth = dc_.GetCharWidth();
    return metrics;
}
