// What a user reads in a diagram window, as boxes of the window's last layout measured with the
// real fonts, and the checks that every text is readable and uncovered: inside the window, clear
// of the grip handles of the selected window and of the frame of the active diagram, and clear of
// every other text. Shared by the window tests and the user-way tests of the program.
#pragma once

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <wx/dcclient.h>

#include "diagram/dcdiagram.h"
#include "diagram/graphcontrol.h"

namespace rv::test {

struct TextBox {
    std::wstring what;
    wxRect rect;
};

// The box of a laid-out text at its anchor, without the blanks that pad an axis number.
inline TextBox BoxOf(const std::wstring& what, const TextAlignObj& text, DiagPoint anchor, int blank)
{
    const DiagPoint origin = text.GetOriginAt(anchor);
    const DiagSize size = text.GetSize();
    wxRect rect(origin.x, origin.y, size.width, size.height);
    const KLPStr& s = text.GetText();
    const unsigned n = s.GetLength();
    if (n > 0 && s[0] == L' ') {
        rect.x += blank;
        rect.width -= blank;
    }
    if (n > 1 && s[n - 1] == L' ')
        rect.width -= blank;
    return { what + L" \"" + std::wstring(s.GetData()) + L"\"", rect };
}

// Every text the window draws, from its last layout, measured as the paint measures it.
inline std::vector<TextBox> TextsOf(TRVGraphControl* w)
{
    std::vector<TextBox> boxes;
    wxClientDC dc(w);
    ScopedDiagramMeasurer measurer(dc);
    for (const bool second : { false, true }) {
        if (second && !w->IsSecondDiagramShown())
            continue;
        RVDiagObj& d = w->GetDiagram(second);
        const std::wstring which = second ? L"diagram 2" : L"diagram 1";
        const int blank = MeasureText(d.CreateFont(d.AxisFont), L" ", 1).width;
        if (d.Title.GetText().GetLength() > 0)
            boxes.push_back(BoxOf(which + L" title", d.Title, d.GetTitlePosition(), 0));
        if (d.XTitles.TextAt(0).GetText().GetLength() > 0)
            boxes.push_back(BoxOf(which + L" X title", d.XTitles.TextAt(0), d.GetXTitlePosition(), 0));
        if (d.YTitles.TextAt(0).GetText().GetLength() > 0) {
            // A single Y axis on the left: its title at the area's left edge.
            TextAlignObj title = d.YTitles.TextAt(0);
            title.SetAlignment(TextAlignObj::kLeft, TextAlignObj::kCentre);
            DiagPoint anchor = d.GetYTitlePosition(0);
            anchor.x += d.GetArea().left;
            boxes.push_back(BoxOf(which + L" Y title", title, anchor, 0));
        }
        for (const ScaleLayout& scale : d.LayoutScales())
            for (const AxisNumber& number : scale.numbers)
                boxes.push_back(
                    BoxOf(which + (scale.isY ? L" Y number" : L" X number"), number.text, number.anchor, blank));
    }
    if (w->Data.Graphs.GetGraphCount() > 0) {
        const FunkMenueObj& legend = w->GetLegend();
        boxes.push_back({ L"legend", wxRect(wxPoint(legend.left, legend.top), wxPoint(legend.right, legend.bottom)) });
    }
    return boxes;
}

// The grip handles of the selected window: squares of twice kHandleHalf at the corners and the
// middles of the edges.
inline std::vector<wxRect> HandlesOf(TRVGraphControl* w)
{
    const wxSize size = w->GetClientSize();
    const int half = wxResizeableControl::kHandleHalf;
    std::vector<wxRect> handles;
    for (const int x : { half, size.x / 2, size.x - half })
        for (const int y : { half, size.y / 2, size.y - half })
            if (x != size.x / 2 || y != size.y / 2)
                handles.emplace_back(x - half, y - half, 2 * half, 2 * half);
    return handles;
}

// The four lines of the active-diagram frame, each one pixel wide.
inline std::vector<wxRect> FrameLines(TRVGraphControl* w)
{
    const wxRect f = w->GetActiveDiagramFrame();
    return { wxRect(f.x, f.y, f.width, 1), wxRect(f.x, f.GetBottom(), f.width, 1), wxRect(f.x, f.y, 1, f.height),
        wxRect(f.GetRight(), f.y, 1, f.height) };
}

inline std::string Describe(const TextBox& box)
{
    std::ostringstream out;
    out << wxString(box.what).utf8_string() << " at (" << box.rect.x << ", " << box.rect.y << ") size "
        << box.rect.width << " x " << box.rect.height;
    return out.str();
}

// Axis numbers of a 7-point font are 11 pixels high; below this no one reads them.
inline constexpr int kReadableHeight = 9;

// Every text of the window's last layout is readable and uncovered.
inline void ExpectTextsReadableAndUncovered(TRVGraphControl* w)
{
    const wxRect client(wxPoint(0, 0), w->GetClientSize());
    const std::vector<TextBox> texts = TextsOf(w);
    ASSERT_GT(texts.size(), 5u);
    const std::vector<wxRect> handles = HandlesOf(w);
    const std::vector<wxRect> frame = FrameLines(w);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextBox& text = texts[i];
        EXPECT_GE(text.rect.height, kReadableHeight) << Describe(text);
        EXPECT_TRUE(client.Contains(text.rect)) << Describe(text);
        for (const wxRect& handle : handles)
            EXPECT_FALSE(handle.Intersects(text.rect)) << Describe(text) << " under a grip handle";
        for (const wxRect& line : frame)
            EXPECT_FALSE(line.Intersects(text.rect)) << Describe(text) << " crossed by the active frame";
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[j].rect.Intersects(text.rect)) << Describe(text) << " overlaps " << Describe(texts[j]);
    }
}

} // namespace rv::test
