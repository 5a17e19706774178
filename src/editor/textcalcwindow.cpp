#include "editor/textcalcwindow.h"

#include <cmath>
#include <wx/caret.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "core/saturate.h"
#include "editor/pages.h"
#include "platform/scrollbars.h"

wxIMPLEMENT_DYNAMIC_CLASS(TRVTextCalc, wxWindow);

TRVTextCalc::TRVTextCalc() = default;

TRVTextCalc::TRVTextCalc(
    wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, position, size, style, name)
{
    // An editor scrolls with most commands that move its caret: fading bars would redraw the whole
    // top window for seconds after each (see platform/scrollbars.h).
    rv::UseClassicScrollbars(this);
    fontInfo.faceName.Set(L"");
    wxClientDC dc(this);
    screenPPI = dc.GetPPI();
    SetCaret(new wxCaret(this, 1, 1));
    GetCaret()->Show();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    ClearBackground();
}

TRVTextCalc::~TRVTextCalc()
{
    if (measureDC != nullptr)
        EndMeasure();
}

bool TRVTextCalc::SetFont(const wxFont& wanted)
{
    wxFont font(wanted);
    if (font.IsOk() && font.GetPointSize() > rv::kLargestFontSize)
        font.SetPointSize(rv::kLargestFontSize);
    const bool changed = wxWindow::SetFont(font);
    FontRec base;
    base.Face.Set(font.GetFaceName().wc_str());
    base.Size = font.GetPointSize();
    base.Style = (font.GetStyle() == wxFONTSTYLE_ITALIC ? FontRec::kItalic : 0)
        | (font.GetWeight() >= wxFONTWEIGHT_BOLD ? FontRec::kBold : 0)
        | (font.GetUnderlined() ? FontRec::kUnderline : 0);
    // The metrics come from a client context of this window, as drawing will use.
    wxClientDC dc(this);
    ScopedDCMeasurer measurer(dc);
    SetBaseFont(base);
    return changed;
}

void TRVTextCalc::StepFontSize(bool larger)
{
    const int size = rv::StepFontSize(fontInfo.pointSize, larger);
    if (size == fontInfo.pointSize)
        return;
    // A new font from the stored face, not a copy renamed: the face may be an alias (Times New
    // Roman is Liberation Serif here) that a font object refuses to be renamed to.
    FontRec next;
    next.Face = fontInfo.faceName;
    next.Size = size;
    next.Style = fontInfo.underlined ? FontRec::kUnderline : 0;
    SetFont(rv::MakeWxFont(next));
}

void TRVTextCalc::BeginMeasure()
{
    if (measureDC != nullptr)
        EndMeasure();
    ownDC_ = std::make_unique<wxClientDC>(this);
    measureDC = ownDC_.get();
    measurer_ = std::make_unique<ScopedDCMeasurer>(*measureDC);
    SelectFormat(rv::kAttrPlain, 0, true);
    measureDC->SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}

void TRVTextCalc::EndMeasure()
{
    measurer_.reset();
    if (measureDC != nullptr)
        measureDC->SetFont(wxNullFont);
    ownDC_.reset();
    measureDC = nullptr;
    hasFonts = false;
}

void TRVTextCalc::GetTextExtent(wxDC& dc, const wxString& text, int& width, int& height, int& descent, int& leading)
{
    wxCoord w = 0, h = 0, d = 0, l = 0;
    dc.GetTextExtent(text, &w, &h, &d, &l);
    width = w;
    height = h;
    descent = d;
    leading = l;
}

wxSize TRVTextCalc::LogicalResolution(const wxDC& dc)
{
    const wxSize ppi = dc.GetPPI();
    double sx = 1.0, sy = 1.0;
    dc.GetUserScale(&sx, &sy);
    if (!(sx > 0.0) || !(sy > 0.0))
        return ppi;
    return wxSize(rv::SaturateToInt(std::round(ppi.x / sx)), rv::SaturateToInt(std::round(ppi.y / sy)));
}

wxSize TRVTextCalc::GetResolutionInUse() const
{
    return deviceResolution_.x > 0 && deviceResolution_.y > 0 ? deviceResolution_ : screenPPI;
}

int TRVTextCalc::MillimetresToPixels(int millimetres, bool horizontal) const
{
    const wxSize ppi = GetResolutionInUse();
    return rv::MillimetresToPixels(millimetres, horizontal ? ppi.x : ppi.y);
}

void TRVTextCalc::HideCaret()
{
    if (wxCaret* caret = GetCaret())
        caret->Hide();
}

void TRVTextCalc::ShowCaret()
{
    if (wxCaret* caret = GetCaret())
        caret->Show();
}
