// The solve dialogs and the diagram window's dialogs on the bare test application, with the
// program's embedded layouts loaded before the first test: opening a dialog on a record, running
// it modally with a driver that presses its buttons as the dialog's state allows, and reading the
// solve dialog's protocol back.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <wx/button.h>
#include <wx/timer.h>

#include "dialogs/programresources.h"
#include "dialogs/solverdlg.h"
#include "editor/edit.h"
#include "parser/cpxobj.h"
#include "parser/parser.h"
#include "support/buttons.h"
#include "support/dialogguard.h"
#include "support/settle.h"
#include "support/support.h"

namespace rv::test {

// Every suite of these programs opens the program's dialogs on their layouts.
inline testing::Environment* const kProgramLayouts = testing::AddGlobalTestEnvironment(new ProgramResources);

// Runs a dialog modally; every few milliseconds `step` is asked what to do and returns false
// once it has ended the loop (or pressed the button that ends it).
inline int RunModalDriven(wxDialog* dialog, std::function<bool()> step)
{
    wxTimer timer;
    bool going = true;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (going && dialog->IsModal())
            going = step();
    });
    timer.Start(5);
    const RealModalLoop loop;
    const int result = dialog->ShowModal();
    timer.Stop();
    return result;
}

inline std::wstring Protocol(TRVEditDlg& dialog) { return std::wstring(dialog.GetEditor()->GetPlainText()); }

// Equations in the solver's form: bracketed labels, "label = term" split.
inline void FillEquations(FunctionArrObj& list, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> items)
{
    list.Clear(true);
    for (const auto& [label, term] : items) {
        list.Append();
        list.GetCurrent()->label = label;
        list.GetCurrent()->term = term;
    }
}

} // namespace rv::test
