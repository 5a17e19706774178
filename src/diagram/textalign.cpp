/*
 * Measures a text one character at a time, keeps each width, and uses those widths to place and
 * draw the characters. GetSize, GetOrigin and Draw read the width and height stored by Layout, so
 * Layout must run first.
 */
#include "diagram/textalign.h"

#include "core/textmeasurer.h"
#include "diagram/diagpainter.h"

DiagSize TextAlignObj::Layout(const FontRec& font)
{
    widths_.clear();
    width_ = 0;
    const unsigned n = text_.GetLength();
    for (unsigned i = 0; i < n; ++i) {
        const TextExtent e = rv::MeasureText(font, text_.GetData() + i, 1);
        widths_.push_back(e.width);
        width_ += e.width;
        height_ = e.height;
    }
    return DiagSize { width_, height_ };
}

DiagSize TextAlignObj::GetSize() const
{
    // Vertical text swaps the extents: a text 60 wide and 12 high covers 12 across and 60 down.
    return vertical_text_ ? DiagSize { height_, width_ } : DiagSize { width_, height_ };
}

void TextAlignObj::GetOrigin(int& x, int& y) const
{
    const DiagSize size = GetSize();
    // GetOrigin uses the rotated size, so for vertical text a right alignment moves the origin by
    // the height.
    if (horizontal_ == kRight)
        x -= size.width;
    else if (horizontal_ == kCentre)
        x -= size.width / 2;
    if (vertical_ == kCentre)
        y -= size.height / 2;
    else if (vertical_ == kBottom)
        y -= size.height;
}

DiagPoint TextAlignObj::GetOriginAt(DiagPoint anchor) const
{
    GetOrigin(anchor.x, anchor.y);
    return anchor;
}

void TextAlignObj::Draw(DiagramPainter& painter, const FontRec& font, int colour, int x, int y) const
{
    const unsigned n = text_.GetLength();
    if (n == 0)
        return;
    const int across = vertical_text_ ? height_ : width_;
    if (horizontal_ == kRight)
        x -= across;
    else if (horizontal_ == kCentre)
        x -= across / 2;
    // Vertical text is drawn upward from its start, so a top anchor moves the start down by the
    // text's length.
    if (vertical_ == kTop)
        y += vertical_text_ ? width_ : 0;
    else if (vertical_ == kBottom)
        y += vertical_text_ ? 0 : -height_;
    else if (vertical_ == kCentre)
        y += vertical_text_ ? width_ / 2 : -height_ / 2;
    // A text laid out before it was changed has fewer widths than characters; those draw in place.
    for (unsigned i = 0; i < n; ++i) {
        const int w = i < widths_.size() ? widths_[i] : 0;
        painter.DrawText(font, colour, x, y, text_.GetData() + i, 1, vertical_text_);
        if (vertical_text_)
            y -= w;
        else
            x += w;
    }
}
