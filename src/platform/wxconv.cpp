/*
 * Converts between the 0x00BBGGRR colour word and wxColour, and builds a wxFont from a FontRec's
 * face, size and style bits.
 */
#include "platform/wxconv.h"

#include <algorithm>

namespace rv {

wxColour ColourFromRef(std::uint32_t ref)
{
    // Red is the low byte, so 0x00336699 gives red 0x99, green 0x66 and blue 0x33; ColourToRef
    // packs the bytes back the same way.
    return wxColour(static_cast<unsigned char>(ref & 0xFF), static_cast<unsigned char>(ref >> 8 & 0xFF),
        static_cast<unsigned char>(ref >> 16 & 0xFF));
}

std::uint32_t ColourToRef(const wxColour& colour)
{
    return std::uint32_t(colour.Red()) | std::uint32_t(colour.Green()) << 8 | std::uint32_t(colour.Blue()) << 16;
}

wxFont MakeWxFont(const FontRec& font)
{
    // The size is cut to a whole number and raised to at least 1, so 0.5 points gives 1.
    wxFontInfo info(std::max(1, static_cast<int>(font.Size)));
    info.Family(wxFONTFAMILY_DEFAULT);
    if (font.Face.GetLength() > 0)
        info.FaceName(wxString(font.Face.GetText()));
    info.Italic((font.Style & FontRec::kItalic) != 0);
    info.Bold((font.Style & FontRec::kBold) != 0);
    info.Underlined((font.Style & FontRec::kUnderline) != 0);
    return wxFont(info);
}

} // namespace rv
