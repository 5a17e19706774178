/*
 * Builds what the benchmarks need: worksheet text from line makers, a worksheet made through the
 * program's document manager, diagrams calculated on it, and an editor in its own frame.
 * AddCalculatedDiagram works on a view that NewWorksheet or the running program made. It reads the
 * view's function list once, calculates each chosen entry into the new diagram, then closes the
 * progress. Pump drains waiting toolkit events so that sent input has taken effect before timing
 * goes on.
 */
#include "benchsetup.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/frame.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "diagram/graphcontrol.h"
#include "dialogs/calcprogress.h"
#include "editor/edit.h"
#include "view/trvview.h"

namespace rv::bench {

std::wstring PatternLine(std::initializer_list<const wchar_t*> patterns, int i)
{
    // The number runs 1 to 97 and repeats: i = 100 gives 4.
    const std::wstring n = std::to_wstring(i % 97 + 1);
    std::wstring line;
    for (const wchar_t* c = patterns.begin()[static_cast<std::size_t>(i) % patterns.size()]; *c != 0; ++c) {
        if (*c == L'#')
            line += n;
        else
            line += *c;
    }
    return line;
}

std::wstring LineAfterFunction(int i)
{
    const std::wstring n = std::to_wstring(i);
    switch (i % 4) {
    case 1:
        return L"g" + n + L" = SQRT([f" + std::to_wstring(i - 1) + L"]^2+1)";
    case 2:
        return L" a comment line " + n;
    default:
        return L"h" + n + L"(y) = y*" + n;
    }
}

TRVView* NewWorksheet(const std::wstring& text)
{
    wxDocument* document = wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW);
    auto* view = document != nullptr ? dynamic_cast<TRVView*>(document->GetFirstView()) : nullptr;
    // Null when File New made no document, or when its first view is not a worksheet with an
    // editor.
    if (view == nullptr || view->GetEditor() == nullptr)
        return nullptr;
    view->GetEditor()->InsertText(text.c_str(), false, false, false);
    return view;
}

TRVGraphControl* AddCalculatedDiagram(
    TRVView& view, int points, const wxPoint& at, const wxSize& size, int firstEntry, int count)
{
    DiagDataObj data;
    data.Points = points;
    auto* diagram = new TRVGraphControl(view.GetEditor(), wxID_ANY, data, ZahlFormatObj(), at, size);
    view.ReadFunctions(*view.GetCalculation().GetFunctionList(), true, nullptr);
    for (int k = 0; k < count; ++k) {
        view.GetCalculation().GetFunctionList()->SetCurrent(firstEntry + k);
        view.GetCalculation().Calculate(CalcJobRec::kModeNew, true, diagram);
    }
    // As the graph command ends its calculations: a progress window left open would keep the
    // worksheet's frame disabled and without the keyboard focus.
    view.GetCalculation().EndProgress();
    return diagram;
}

FramedEditor::FramedEditor(const std::wstring& text)
    : frame(new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(800, 600))),
      edit(new TRVEdit(frame, wxID_ANY, wxPoint(0, 0), wxSize(780, 560), wxVSCROLL | wxHSCROLL, wxT("edit"),
          ZahlFormatObj(), rv::kEditModeWorksheet))
{
    edit->InsertText(text.c_str(), false, false, false);
}

FramedEditor::~FramedEditor() { frame->Destroy(); }

void Pump()
{
    // Runs every queued native event, then the events queued inside the toolkit, such as those
    // posted by handlers.
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
}

} // namespace rv::bench
