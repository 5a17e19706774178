// The window base of the formula editor: TRVTextCalc adds to the headless fonts, zoom and
// measuring of TextCalcObj (editor/textcalc.h) what needs a window: the caret, the screen
// resolution and the device contexts that measure and draw. While a relayout or a paint runs,
// the measuring context is installed as the text measurer, so the headless layout measures on
// the window's own device.
#pragma once

#include <memory>
#include <wx/dc.h>
#include <wx/window.h>

#include "editor/dcmeasurer.h"
#include "editor/textcalc.h"

class TRVTextCalc : public wxWindow, public TextCalcObj {
public:
    // For creation by class name: no window yet, no device contexts.
    TRVTextCalc();
    TRVTextCalc(
        wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style, const wxString& name);
    ~TRVTextCalc() override;

    // Sets the window font and takes it as the editor's base font (metrics and zoom).
    bool SetFont(const wxFont& font) override;
    // One size step up or down (rv::StepFontSize) with the base font's face and style.
    void StepFontSize(bool larger);

    // A client device context measures (and draws) until EndMeasure; format '0' is selected.
    void BeginMeasure();
    void EndMeasure();
    bool IsMeasuring() const { return measureDC != nullptr; }

    // The device's measurement; the window's own overloads stay visible beside it.
    using wxWindow::GetTextExtent;
    static void GetTextExtent(wxDC& dc, const wxString& text, int& width, int& height, int& descent, int& leading);

    // Millimetres to pixels at the resolution in use (mm x 10 x resolution / 254): the screen's,
    // or while printing that of the device that prints.
    int MillimetresToPixels(int millimetres, bool horizontal) const;
    // The resolution of a device in its logical units: a printer scaled to screen pixels counts
    // as the screen. An empty size goes back to the screen's.
    static wxSize LogicalResolution(const wxDC& dc);
    void SetDeviceResolution(const wxSize& ppi) { deviceResolution_ = ppi; }
    wxSize GetResolutionInUse() const;
    wxSize GetScreenPPI() const { return screenPPI; }

    void HideCaret();
    void ShowCaret();

    int caretX = 0;
    int caretY = 0;

protected:
    wxDC* measureDC = nullptr;
    wxSize screenPPI;

private:
    std::unique_ptr<wxDC> ownDC_;
    wxSize deviceResolution_;
    std::unique_ptr<ScopedDCMeasurer> measurer_;

    wxDECLARE_DYNAMIC_CLASS(TRVTextCalc);
};
