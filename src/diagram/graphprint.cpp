// The diagram on a printed page: the fixed logical drawing mapped onto the page at 85 %, moved in
// by a tenth of the page, every logarithmic grid line drawn, and below it the readouts of the
// cursors that show.
#include <algorithm>
#include <wx/dcclient.h>
#include <wx/font.h>

#include "core/saturate.h"
#include "diagram/graphcontrol.h"

namespace rv {
namespace {

// The drawing takes this part of the page.
constexpr double kPrintShrink = 0.85;
// The drawing starts this part of the page in from the left and the top.
constexpr int kPrintOffsetDivisor = 10;
// The readout lines stand this part of the page above its bottom edge.
constexpr int kReadoutBottomDivisor = 50;
// The readout font's height in parts of the logical height of two diagrams (the page's height),
// with one diagram and with two.
constexpr int kReadoutFontHeight = 125;
constexpr int kReadoutFontHeightTwo = 250;

} // namespace
} // namespace rv

void TRVGraphControl::PrintTo(wxDC& dc, int width, int height)
{
    // Which cursors are on, as the user left them; the layout for the page places them anew.
    const bool cursorsOn[4]
        = { diagram1_.GetCursors().GetDataCursor().Enabled, diagram1_.GetCursors().GetReferenceCursor().Enabled,
              diagram2_.GetCursors().GetDataCursor().Enabled, diagram2_.GetCursors().GetReferenceCursor().Enabled };
    double sx = 1.0, sy = 1.0;
    dc.GetUserScale(&sx, &sy);
    const wxPoint origin = dc.GetDeviceOrigin();
    SetupScale(dc, width, height, true);
    double px = 1.0, py = 1.0;
    dc.GetUserScale(&px, &py);
    dc.SetUserScale(px * rv::kPrintShrink, py * rv::kPrintShrink);
    LayoutDiagrams(dc, true, true);

    // Every grid line of a logarithmic axis, for the printout only.
    const std::int32_t mode1 = diagram1_.GetMode();
    const std::int32_t mode2 = diagram2_.GetMode();
    constexpr std::int32_t kAllGridLines = DiagramSettings::kModeXMantissaGrid | DiagramSettings::kModeYMantissaGrid;
    diagram1_.SetMode(mode1 | kAllGridLines);
    diagram2_.SetMode(mode2 | kAllGridLines);

    dc.SetDeviceOrigin(origin.x + rv::SaturateToInt(width * sx / rv::kPrintOffsetDivisor),
        origin.y + rv::SaturateToInt(height * sx / rv::kPrintOffsetDivisor));
    DrawDiagrams(dc, false, true, false);

    // The readouts below the drawing, in page units.
    dc.SetUserScale(sx, sy);
    dc.SetDeviceOrigin(origin.x, origin.y);
    const bool second = IsSecondDiagramShown();
    // The font keeps its share of the page, whatever units the page is measured in.
    const int fontHeight = std::max(1,
        rv::SaturateToInt(static_cast<double>(second ? rv::kReadoutFontHeightTwo : rv::kReadoutFontHeight) * height
            / (2 * rv::kDiagramLogicalHeight)));
    const wxFont font(
        wxSize(0, fontHeight), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxS("Arial"));
    const wxFont previousFont = dc.GetFont();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int lineHeight = dc.GetTextExtent(wxS("Wg")).y;
    // The two lines end a fiftieth of the page above its bottom edge, so that neither is cut.
    const int y = height - height / rv::kReadoutBottomDivisor - 2 * lineHeight;
    struct Readout {
        RVDiagObj* diagram;
        const wchar_t* label;
        bool difference;
        bool on;
        int x;
        int y;
    };
    const Readout readouts[] = {
        { &diagram1_, L"Diag 1 Pos :", false, cursorsOn[0], width / 20, y },
        { &diagram1_, L"Diag 1 Del :", true, cursorsOn[1], width / 20, y + lineHeight },
        { &diagram2_, L"Diag 2 Pos :", false, cursorsOn[2] && second, width / 2, y },
        { &diagram2_, L"Diag 2 Del :", true, cursorsOn[3] && second, width / 2, y + lineHeight },
    };
    for (const Readout& r : readouts) {
        const KLPStr& text = r.difference ? r.diagram->GetDifferenceText() : r.diagram->GetReadoutText();
        if (!r.on || text.GetLength() == 0)
            continue;
        dc.DrawText(wxString(r.label) + wxString(text.GetData()), r.x, r.y);
    }
    dc.SetFont(previousFont.IsOk() ? previousFont : wxNullFont);

    diagram1_.SetMode(mode1);
    diagram2_.SetMode(mode2);
    // The window lays itself out again for the screen.
    InvalidateLayout();
    LayoutForWindow();
}
