// The program's stored colours and fonts as wxWidgets objects. Colours are kept everywhere in the
// Windows colour-word layout 0x00BBGGRR (records, files, metafiles, settings) and fonts as FontRec;
// every window library draws them through these conversions, so the byte order and the font rules
// (default family, face only when named, at least 1 point) live in one place.
#pragma once

#include <cstdint>
#include <wx/colour.h>
#include <wx/font.h>

#include "core/fixedwstr.h"

namespace rv {

wxColour ColourFromRef(std::uint32_t ref);
std::uint32_t ColourToRef(const wxColour& colour);

// The wxFont of a FontRec: the default family, the face when one is named, the size in points
// (at least 1) and the style bits. The record's colour is not part of a font.
wxFont MakeWxFont(const FontRec& font);

} // namespace rv
