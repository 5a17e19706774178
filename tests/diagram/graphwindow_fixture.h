// The diagram window's test fixture: a real frame with a parent window that counts the messages
// the window sends it, fake settings, host and recorder, and graphs made from a function.
#pragma once

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "core/settings.h"
#include "diagram/diagramdialogs.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"
#include "support/dialoganswer.h"
#include "support/hostframe.h"
#include "support/settle.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

// Settings fake: ReadInt answers only the number format, undo count and options paths and hands
// back the caller's default for every other path; WriteInt drops its value, so nothing a window
// writes is ever read back.
class FakeSettings : public AppSettings {
public:
    int ReadInt(const wchar_t* path, int defaultValue) const override
    {
        const std::wstring p(path);
        // The number format path ignores the default and always gets the trimmed format, so
        // readouts in tests use one fixed format.
        if (p == setting::kNumberFormat.path)
            return ZahlFormatObj::kFormatTrimmed;
        if (p == setting::kUndoCount.path)
            return undoCount;
        if (p == setting::kOptions.path)
            return options;
        return defaultValue;
    }
    void WriteInt(const wchar_t*, int) override { }
    SettingsSeparators GetSeparators() const override { return {}; }
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return {}; }

    // Public so a test can change them before creating the window; ReadInt reads them on each
    // call, so a change is seen by the next read.
    int undoCount = 20;
    int options = setting::kOptions.defaultValue;
};

class FakeHost : public DiagramHost {
public:
    // Only the last text and field are kept; lastField stays -1 until the window writes a status.
    void SetStatusText(const wxString& text, int field) override
    {
        status = text;
        lastField = field;
    }
    bool IsZoomInToolChecked() const override { return zoomIn; }

    wxString status;
    int lastField = -1;
    bool zoomIn = false;
};

// A host with context menus shaped like the program's: the diagram menu with its "_Graph" and
// "_Label" submenus, and the label menu.
class MenuHost : public FakeHost {
public:
    // Each call builds a new menu for the caller; the submenus belong to it once appended. With
    // withEditItems, Copy and a separator come first, ahead of the delete item.
    wxMenu* CreateDiagramMenu(bool withEditItems) override
    {
        auto* menu = new wxMenu;
        if (withEditItems) {
            menu->Append(wxID_COPY, "Copy");
            menu->AppendSeparator();
        }
        menu->Append(XRCID("ICM_DELDIAG"), "Delete _diagram window");
        auto* graph = new wxMenu;
        // These items are labelled with their own resource names, so a test can find an item by
        // the same string it passes to XRCID.
        for (const char* name : { "ICM_GRAPHOPTIONS", "CMD_DELETEGRAPH", "CMD_DELETEALLGRAPHS", "ICM_MOVELEGEND" })
            graph->Append(XRCID(name), name);
        menu->AppendSubMenu(graph, "_Graph");
        auto* marks = new wxMenu;
        marks->Append(XRCID("CMD_MARK"), "Helper mar_k");
        menu->Append(XRCID("CMD_MARKMENU"), "_Mark", marks);
        auto* props = new wxMenu;
        props->Append(XRCID("CMD_AUTOX"), "_X automatic");
        menu->Append(XRCID("CMD_DIAGPROPMENU"), "Window _properties", props);
        return menu;
    }
    wxMenu* CreateLabelMenu() override
    {
        auto* menu = new wxMenu;
        menu->Append(XRCID("ICM_LABELOPTIONS"), "Label options");
        menu->Append(XRCID("CMD_DELLABEL"), "Delete label");
        return menu;
    }
};

// The label dialog answered by a function of the test.
class FakeDialogs : public DiagramDialogs {
public:
    // Counts each opening and keeps the help id and title. With no answer set it returns
    // kDialogCancel, so a test that sets nothing sees the dialog cancelled.
    int EditLabel(wxWindow*, LabelObj& label, int helpId, const wxString& title) override
    {
        ++opened;
        lastHelpId = helpId;
        lastTitle = title;
        return answer ? answer(label) : kDialogCancel;
    }
    std::function<int(LabelObj&)> answer;
    int opened = 0;
    int lastHelpId = 0;
    wxString lastTitle;
};

class FakeRecorder : public MacroRecorder {
public:
    // Always reports recording and never playing, so the window records every command it runs.
    bool IsRecording() const override { return true; }
    bool IsPlaying() const override { return false; }
    void RecordEvent(const wxEvent&, int) override { }
    void RecordCommand(const wxString& name, int windowId) override
    {
        // Each command becomes a new element named after it; GetCurrentStep returns the newest, so
        // details the window adds to the current step land on that command's node.
        steps.push_back(std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, KLPStr(name.wc_str())));
        lastWindow = windowId;
    }
    // Null until the first command has been recorded.
    XmlNodeObj* GetCurrentStep() override { return steps.empty() ? nullptr : steps.back().get(); }

    std::vector<std::unique_ptr<XmlNodeObj>> steps;
    int lastWindow = 0;
};

// The parent: counts the messages the window sends it.
class Parent : public wxWindow {
public:
    explicit Parent(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(900, 700))
    {
        // One counter per menu id the window sends to its parent; a test compares a counter before
        // and after an action.
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++modified; }, wxXmlResource::GetXRCID(rv::icm::kSetModified));
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++functions; }, wxXmlResource::GetXRCID(rv::icm::kGetFunktions));
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++activeDiagram; }, wxXmlResource::GetXRCID(rv::icm::kSetAkDiag));
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++diagramModified; },
            wxXmlResource::GetXRCID(rv::icm::kSetDiagModified));
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++deleteRequests; }, wxXmlResource::GetXRCID(rv::icm::kDelWindow));
    }
    int modified = 0;
    int functions = 0;
    int activeDiagram = 0;
    int diagramModified = 0;
    int deleteRequests = 0;
};

// Colours are 0x00BBGGRR, so red sits in the low byte and blue in the high one.
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;

// Places n samples evenly from x0 to x1, both ends included. For example, n = 3 over 0..10 gives x
// = 0, 5, 10. It needs n of at least 2, since the step divides by n - 1. Each y is f(x) as a
// complex value with a zero imaginary part.
GraphDataObj MakeGraph(const wchar_t* name, int n, double x0, double x1, double (*f)(double), int colour)
{
    GraphDataObj g;
    g.SetName(name);
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        const double x = x0 + (x1 - x0) * i / (n - 1);
        g.SetX(i, x);
        g.SetY(i, Cpx(f(x), 0));
    }
    g.Colour = colour;
    g.Flags = GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagThick | GraphDataObj::kFlagDiagram2;
    g.Style = 1;
    g.Symbol = 1;
    return g;
}

class GraphControlTest : public testing::Test {
protected:
    // The parent is created before the frame is shown. Both axes get 0..10, and AutoMode 0 stops
    // the window from rescaling them, so pixel positions in tests follow from these ranges.
    void SetUp() override
    {
        parent = new Parent(frame);
        frame.ShowAndSettle();
        stored.Settings[0].XAxes.Slot(0).Min = 0;
        stored.Settings[0].XAxes.Slot(0).Max = 10;
        stored.Settings[0].YAxes.Slot(0).Min = 0;
        stored.Settings[0].YAxes.Slot(0).Max = 10;
        stored.AutoMode = 0; // keep the ranges as given
    }

    void TearDown() override { frame.Destroy(); }

    static void Settle() { test::Settle(); }

    // The window gets id 100 and the fixture's stored data. Settle lets its pending events run
    // before the test looks at it.
    TRVGraphControl* Make(wxSize size = wxSize(600, 424))
    {
        auto* w = new TRVGraphControl(parent, 100, stored, ZahlFormatObj(), wxPoint(10, 10), size);
        Settle();
        return w;
    }

    // The window drawn into a bitmap of its client size, as its paint handler draws it.
    wxImage Draw(TRVGraphControl* w)
    {
        const wxSize size = w->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        w->DrawContents(dc, false, size);
        // The bitmap is released from the DC before it is converted, so the image holds everything
        // drawn.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // True when the pixel, or one next to it, is mostly the colour (0x00BBGGRR).
    static bool Near(const wxImage& image, int x, int y, int colour)
    {
        // Splits the colour into its channels. A match needs every channel within 59 at the pixel
        // or one of its eight neighbours; neighbours outside the image are skipped. For example,
        // kBlue gives r=0, g=0, b=255, so a pixel of (10, 20, 230) matches.
        const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight())
                    continue;
                if (std::abs(image.GetRed(px, py) - r) < 60 && std::abs(image.GetGreen(px, py) - g) < 60
                    && std::abs(image.GetBlue(px, py) - b) < 60)
                    return true;
            }
        return false;
    }

    // The fakes are declared before the scopes that register them, and both before the frame. Each
    // fake is therefore registered before any window exists, and members are destroyed in reverse
    // order.
    FakeSettings settings;
    ScopedService<AppSettings> settingsScope { &settings };
    FakeHost host;
    ScopedService<DiagramHost> hostScope { &host };
    test::HostFrame frame { "diagram", wxSize(900, 700) };
    Parent* parent = nullptr;
    DiagDataObj stored;
};

// The question for a graph name, answered with `name` and the button `button`.
inline test::DialogAnswer<wxTextEntryDialog> NameAnswer(const wxString& name, int button = wxID_OK)
{
    // The returned answer types the name into the dialog and closes it with the given button; the
    // string describes the expected dialog.
    return { [name, button](wxTextEntryDialog& dialog) {
                dialog.SetValue(name);
                return button;
            },
        "the question for a graph name" };
}

} // namespace
} // namespace rv
