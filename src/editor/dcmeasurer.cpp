#include "editor/dcmeasurer.h"

#include <algorithm>
#include <cwchar>

#include "core/saturate.h"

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
    unsigned n = 0;
    while (n < length && text[n] != 0)
        ++n;
    if (n == 1 && selectedEntry_ != nullptr) {
        const auto known = selectedEntry_->characters.find(text[0]);
        if (known != selectedEntry_->characters.end())
            return known->second;
    }
    TextExtent extent;
    long long total = 0;
    for (unsigned at = 0; at == 0 || at < n; at += rv::kTextPieceLength) {
        wxCoord width = 0, height = 0, descent = 0, leading = 0;
        dc_.GetTextExtent(
            wxString(text + at, std::min(rv::kTextPieceLength, n - at)), &width, &height, &descent, &leading);
        total += width;
        extent.height = std::max(extent.height, static_cast<int>(height));
        extent.descent = std::max(extent.descent, static_cast<int>(descent));
        extent.leading = std::max(extent.leading, static_cast<int>(leading));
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
