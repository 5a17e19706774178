// The worksheet the program opens at start, as the function-reading and calculation tests use it:
// its view, its editor with the text a test types, and its diagram.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "../app/apptest.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "view/trvview.h"

namespace rv::test {

class WorksheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = dynamic_cast<TRVView*>(wxGetApp().GetDocManager()->GetCurrentView());
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        ASSERT_NE(editor, nullptr);
        // Every test has a diagram of the default kind of its own: the worksheet lives on from
        // test to test, and graphs a test left in a diagram must not meet the next one.
        DiagDataObj data;
        view->SetActiveDiagram(
            new TRVGraphControl(editor, wxID_ANY, data, ZahlFormatObj(), wxPoint(10, 100), wxSize(378, 267)));
        diagram = view->GetActiveDiagram();
        ASSERT_NE(diagram, nullptr);
        Settle();
    }

    // Closing the program must not ask to save the worksheet.
    void TearDown() override
    {
        // The diagram stays, out of the way of the automatic update of the next tests.
        if (diagram != nullptr) {
            diagram->Data.AutoUpdate = 0;
            diagram->Hide();
        }
        if (view != nullptr && view->GetRVDocument() != nullptr && editor != nullptr) {
            editor->DiscardEdits();
            view->GetRVDocument()->Modify(false);
        }
    }

    // The editor's whole text becomes `text`; the caret goes to the start of line `caretLine`.
    void Type(const wchar_t* text, int caretLine = 0)
    {
        editor->SetSelectionOffsets(0, editor->GetTextLength(), false);
        editor->InsertText(text, false, false, false);
        const int offset = editor->GetLineStartOffset(caretLine);
        editor->SetSelectionOffsets(offset, offset, false);
    }

    // A command from the menus, through the view's routing.
    void Command(const char* name)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        view->ProcessEvent(event);
    }

    int CaretOffset()
    {
        int from = 0;
        int to = 0;
        editor->GetSelectionOffsets(from, to);
        return to;
    }

    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    TRVGraphControl* diagram = nullptr;
};

// Answers a message box after checking that its text begins as expected.
class MessageAnswer : public wxExpectModalBase<wxMessageDialog, MessageAnswer> {
public:
    MessageAnswer(wxString start, int answer) : start_(std::move(start)), answer_(answer) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(start_)) << dialog->GetMessage();
        return answer_;
    }

private:
    wxString start_;
    int answer_;
};

} // namespace rv::test
