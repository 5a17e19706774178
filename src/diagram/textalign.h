// An aligned piece of text, optionally rotated to read upwards: the diagram title, the axis titles
// and the axis numbers.
//
// The text is measured character by character through the text-measurer role and drawn the same
// way, so that what the layout reserved is exactly what the drawing covers, on a window, a printer
// or a metafile alike.
#pragma once

#include <cstdint>
#include <vector>

#include "core/fixedwstr.h"
#include "core/kett.h"
#include "core/klpstr.h"
#include "diagram/diagpainter.h"

class TextAlignObj {
public:
    // Horizontal alignment: where the anchor lies on the text.
    enum : std::int32_t {
        kLeft = 1,
        kRight = 2,
        kCentre = 3, // also a vertical alignment
        kTop = 4,
        kBottom = 5,
    };

    void SetText(const wchar_t* text) { text_.Assign(text != nullptr ? text : L""); }
    const KLPStr& GetText() const { return text_; }
    void SetAlignment(std::int32_t horizontal, std::int32_t vertical)
    {
        horizontal_ = horizontal;
        vertical_ = vertical;
    }
    void SetVertical(bool vertical) { vertical_text_ = vertical; }
    bool IsVertical() const { return vertical_text_; }
    int GetWidth() const { return width_; }
    // The height of the last character measured: unchanged when an empty text is laid out.
    int GetHeight() const { return height_; }
    const std::vector<int>& GetCharWidths() const { return widths_; }

    // Measures every character in `font` (a device font, see DiagObj::CreateFont); returns width
    // by height of the unrotated text.
    DiagSize Layout(const FontRec& font);
    // The extent on the device: width and height exchanged for vertical text.
    DiagSize GetSize() const;
    // The top-left corner of the drawn text for the anchor (x, y).
    void GetOrigin(int& x, int& y) const;
    DiagPoint GetOriginAt(DiagPoint anchor) const;

    // Draws the text at the anchor, one character at a time; nothing for an empty text.
    void Draw(DiagramPainter& painter, const FontRec& font, int colour, int x, int y) const;
    void DrawAt(DiagramPainter& painter, const FontRec& font, int colour, DiagPoint anchor) const
    {
        Draw(painter, font, colour, anchor.x, anchor.y);
    }

private:
    std::int32_t horizontal_ = kLeft;
    std::int32_t vertical_ = kTop;
    KLPStr text_;
    std::vector<int> widths_;
    int width_ = 0;
    int height_ = 0;
    bool vertical_text_ = false;
};

// The title texts of a diagram frame, one per axis slot: a list with its own cursor, empty until
// filled.
class TextAlignArr : public ListObj<TextAlignObj> {
public:
    TextAlignArr() = default;
    explicit TextAlignArr(int count) { Fill(count); }
    // `count` default texts in place of the list's, the cursor on the first.
    void Fill(int count)
    {
        Clear();
        for (int i = 0; i < count; ++i)
            Append();
        MoveFirst();
    }
    // The text of entry i; an empty one where there is none.
    const TextAlignObj& TextAt(int i) const
    {
        static const TextAlignObj none;
        const TextAlignObj* text = ElementAt(i);
        return text != nullptr ? *text : none;
    }
};
