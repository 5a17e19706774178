// A text measurer with fixed advances, so that layouts in tests are exact numbers: every
// character is size / 2 pixels wide (one more in italics), a line of text is size + size / 5
// high with a descent of size / 5. The fonts each call asked for are counted.
#pragma once

#include <map>
#include <string>

#include "core/textmeasurer.h"

namespace rv::test {

class FakeMeasurer : public TextMeasurer {
public:
    static int Advance(const FontRec& font) { return font.Size / 2 + ((font.Style & FontRec::kItalic) ? 1 : 0); }
    static int Height(const FontRec& font) { return font.Size + font.Size / 5; }

    TextExtent Measure(const FontRec& font, const wchar_t* text, unsigned length) override
    {
        unsigned n = 0;
        while (n < length && text[n] != 0)
            ++n;
        ++calls[font.Size * 16 + font.Style];
        TextExtent e;
        e.width = static_cast<int>(n) * Advance(font);
        e.height = Height(font);
        e.descent = font.Size / 5;
        e.leading = 0;
        return e;
    }

    FontMetrics Metrics(const FontRec& font) override
    {
        FontMetrics m;
        m.charHeight = Height(font);
        m.averageWidth = font.Size / 2;
        return m;
    }

    std::map<int, int> calls;
};

} // namespace rv::test
