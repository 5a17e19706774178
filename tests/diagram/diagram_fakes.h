// Fakes for the diagram layout tests: a text measurer with fixed advances, so that every extent is
// an exact number (each character size / 2 wide, every text size + size / 5 high), and a painter
// that records what it is asked to draw.
#pragma once

#include <string>
#include <vector>

#include "core/textmeasurer.h"
#include "diagram/diagpainter.h"

namespace rv::test {

class FakeMeasurer : public TextMeasurer {
public:
    static int Advance(const FontRec& font) { return font.Size / 2; }
    static int Height(const FontRec& font) { return font.Size + font.Size / 5; }

    TextExtent Measure(const FontRec& font, const wchar_t* text, unsigned length) override
    {
        unsigned n = 0;
        while (n < length && text[n] != 0)
            ++n;
        TextExtent e;
        e.width = static_cast<int>(n) * Advance(font);
        e.height = Height(font);
        e.descent = font.Size / 5;
        return e;
    }

    FontMetrics Metrics(const FontRec& font) override { return FontMetrics { Height(font), Advance(font) }; }
};

// A FakeMeasurer installed for the scope.
class ScopedFakeMeasurer {
public:
    ScopedFakeMeasurer() : scope_(&measurer_) { }

private:
    FakeMeasurer measurer_;
    ScopedService<TextMeasurer> scope_;
};

class RecordingPainter : public DiagramPainter {
public:
    struct Rect {
        int left, top, right, bottom, colour;
    };
    struct Line {
        int x1, y1, x2, y2;
        DiagPen pen;
    };
    struct Text {
        int x, y, colour;
        std::wstring text;
        bool vertical;
        int size;
    };

    void FillRect(int left, int top, int right, int bottom, int colour) override
    {
        fills.push_back(Rect { left, top, right, bottom, colour });
    }
    void DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen) override
    {
        lines.push_back(Line { x1, y1, x2, y2, pen });
    }
    void DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen) override
    {
        frames.push_back(Line { left, top, right, bottom, pen });
    }
    void DrawText(
        const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical) override
    {
        texts.push_back(Text { x, y, colour, std::wstring(text, length), vertical, font.Size });
    }

    // The characters drawn, in order.
    std::wstring AllText() const
    {
        std::wstring s;
        for (const Text& t : texts)
            s += t.text;
        return s;
    }

    std::vector<Rect> fills;
    std::vector<Line> lines;
    std::vector<Line> frames;
    std::vector<Text> texts;
};

} // namespace rv::test
