// Playing a recorded macro on the program's own application object: 1,000 characters typed into
// the worksheet (in lines of 50, each line one insert step and a Return) and 50 steps of a diagram
// with three graphs of 1,000 points (zoom boxes and graph selections, alternating), recorded as the
// windows record them and played through the view as "Play macro..." plays them, each step posted
// on its own with the repaints in between. The counter "steps_per_s" is the aim: at least 200, so
// that a step does not repaint the whole worksheet; "chars_per_s" counts the typed characters.
//
// Needs a display: run under xvfb-run when there is none (./bench.sh does). Without one, or when
// another benchmark of this run has started the toolkit without the program, it is skipped.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/xrc/xmlres.h>

#include "app/macroobj.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "benchsetup.h"
#include "benchtoolkit.h"
#include "controls/macrorecorder.h"
#include "core/sharednames.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "view/trvview.h"
#include "xml/xmltree.h"

namespace {

constexpr int kCharacters = 1000;
constexpr int kLineLength = 50;
constexpr int kDiagramSteps = 50;
constexpr int kPoints = 1000;

struct Sheet {
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    TRVGraphControl* diagram = nullptr;
    wxString macroFile;
    int steps = 0;
};

GraphDataObj MakeGraph(int n)
{
    GraphDataObj g;
    g.SetName((L"g" + std::to_wstring(n)).c_str());
    g.SetCount(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double x = 10.0 * i / (kPoints - 1);
        g.SetX(i, x);
        g.SetY(i, Cpx(5.0 + 4.0 * std::sin(x * (n + 1)), 0));
    }
    g.Flags = GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2;
    return g;
}

// Starts the program once on a fresh configuration, records the macro into a temporary file and
// returns the worksheet with the text typed taken away again. Null without a display.
Sheet* Build()
{
    static std::unique_ptr<Sheet> sheet = []() -> std::unique_ptr<Sheet> {
        if (!rv::bench::StartProgram())
            return nullptr;
        auto out = std::make_unique<Sheet>();
        out->view = dynamic_cast<TRVView*>(wxGetApp().GetDocManager()->GetCurrentView());
        out->editor = out->view != nullptr ? out->view->GetEditor() : nullptr;
        if (out->editor == nullptr)
            return nullptr;
        DiagDataObj data;
        data.AutoMode = 0;
        data.Settings[0].XAxes.Slot(0).Min = 0;
        data.Settings[0].XAxes.Slot(0).Max = 10;
        data.Settings[0].YAxes.Slot(0).Min = 0;
        data.Settings[0].YAxes.Slot(0).Max = 10;
        for (int g = 0; g < 3; ++g)
            data.Graphs.AppendGraph(MakeGraph(g), 1);
        out->diagram
            = new TRVGraphControl(out->editor, 4100, data, ZahlFormatObj(), wxPoint(10, 300), wxSize(378, 267));
        rv::bench::Pump();

        MacroObj& macro = MacroObj::Current();
        macro.StartRecording();
        out->editor->SetFocus();
        for (int i = 0; i < kCharacters; ++i) {
            rv::bench::TypeChar(*out->editor, static_cast<wchar_t>(L'a' + i % 26));
            if (i % kLineLength == kLineLength - 1)
                rv::bench::PressKey(*out->editor, WXK_RETURN);
        }
        TRVGraphControl& diagram = *out->diagram;
        for (int i = 0; i < kDiagramSteps; ++i) {
            if (i % 2 == 0) {
                // A zoom box's step: the ranges written against the diagram before it.
                DiagDataObj before;
                static_cast<DiagramOptions&>(before) = diagram.Data;
                DiagDataObj zoomed;
                static_cast<DiagramOptions&>(zoomed) = diagram.Data;
                zoomed.Settings[0].XAxes.Slot(0).Min = i % 4 == 0 ? 2 : 0;
                zoomed.Settings[0].XAxes.Slot(0).Max = i % 4 == 0 ? 6 : 10;
                rv::RecordMacroCommand("CMD_MODIFYDIAGRAM", diagram.GetId());
                if (XmlNodeObj* step = rv::GetCurrentMacroStep())
                    rv::WriteDiagramSettingsXml(zoomed, step, &before);
                static_cast<DiagramOptions&>(diagram.Data) = zoomed;
            } else {
                diagram.SelectGraph(1 + (i / 2) % 3);
                diagram.Data.AkGraph = diagram.Data.Graphs.GetCurrentNumber();
            }
        }
        for (const XmlNodeObj* step = macro.GetDocument().GetRoot()->GetChildren(); step != nullptr;
             step = step->GetNext())
            ++out->steps;
        out->macroFile = wxFileName::CreateTempFileName(wxT("rvmacro"));
        if (!macro.Finish(out->macroFile))
            return nullptr;
        return out;
    }();
    return sheet.get();
}

// Plays the macro once on an empty worksheet text and a diagram as it was before the recording.
void PlayOnce(Sheet& sheet)
{
    sheet.editor->SetSelectionOffsets(0, sheet.editor->GetTextLength(), false);
    sheet.editor->DeleteSelection();
    AxisRec& x = sheet.diagram->Data.Settings[0].XAxes.Slot(0);
    x.Min = 0;
    x.Max = 10;
    MacroObj& macro = MacroObj::Current();
    if (!macro.Load(sheet.macroFile))
        return;
    wxQueueEvent(sheet.view, new wxCommandEvent(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kMacro)));
    while (MacroObj::Current().IsPlaying())
        rv::bench::Pump();
}

void BM_MacroPlay(benchmark::State& state)
{
    Sheet* sheet = Build();
    if (sheet == nullptr) {
        state.SkipWithError("no display, or the toolkit was started without the program");
        return;
    }
    for (auto _ : state)
        PlayOnce(*sheet);
    if (sheet->editor->GetTextLength() < kCharacters)
        state.SkipWithError("the macro did not type its text");
    // The last zoom box of the recording set 2..6.
    if (sheet->diagram->Data.Settings[0].XAxes.Slot(0).Max != 6)
        state.SkipWithError("the macro did not replay the diagram's steps");
    state.counters["steps"] = sheet->steps;
    state.counters["steps_per_s"]
        = benchmark::Counter(static_cast<double>(sheet->steps), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["chars_per_s"]
        = benchmark::Counter(static_cast<double>(kCharacters), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MacroPlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
