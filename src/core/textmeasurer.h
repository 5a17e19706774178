// Measuring text in a font, for the layers that lay text out without drawing it.
//
// Typesetting formulas (the editor) and placing axis labels (the diagrams) need the size of a
// piece of text in a given font, but the libraries that compute those layouts must not depend on
// a device context. They ask this role instead. The window libraries install a measurer over a
// real device context while they lay out; tests install a fake with fixed advances, so a layout
// is a pure function of its text, its fonts and the measurer. With nothing installed every
// extent is zero.
#pragma once

#include "core/fixedwstr.h"
#include "core/service.h"

// The size of a piece of text in pixels, as a device reports it.
struct TextExtent {
    int width = 0;
    int height = 0;
    int descent = 0;
    int leading = 0; // external leading
};

// The metrics of a font as a whole, in pixels.
struct FontMetrics {
    int charHeight = 0;
    int averageWidth = 0;
};

// Fonts are described by FontRec: face, size in points as the device is to use it (any zoom
// already applied), style bits FontRec::kBold, kItalic, kUnderline. The colour plays no part.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The first `length` characters of `text` (fewer when the text ends before).
    virtual TextExtent Measure(const FontRec& font, const wchar_t* text, unsigned length) = 0;
    virtual FontMetrics Metrics(const FontRec& font) = 0;
};

namespace rv {

using TextMeasurerService = Service<TextMeasurer>;

inline TextExtent MeasureText(const FontRec& font, const wchar_t* text, unsigned length)
{
    TextMeasurer* measurer = TextMeasurerService::Get();
    return measurer ? measurer->Measure(font, text, length) : TextExtent();
}

inline FontMetrics MeasureFont(const FontRec& font)
{
    TextMeasurer* measurer = TextMeasurerService::Get();
    return measurer ? measurer->Metrics(font) : FontMetrics();
}

} // namespace rv
