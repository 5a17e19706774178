// "New graph" works only from the worksheet editor, so these tests follow the keyboard focus, which
// belongs to the whole display: they run alone.
#include <cmath>
#include <wx/textdlg.h>

#include "calcfixture.h"
#include "diagram/graphmanager.h"

namespace rv::test {
namespace {

// Answers the question for another graph name.
class NameAnswer : public wxExpectModalBase<wxTextEntryDialog, NameAnswer> {
public:
    explicit NameAnswer(wxString name) : name_(std::move(name)) { }

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(name_);
        return wxID_OK;
    }

private:
    wxString name_;
};

class NewGraphTest : public WorksheetTest {
protected:
    GraphDataObj* Graph(const wchar_t* name) { return diagram->Data.Graphs.FindGraph(name); }

    void FocusEditor()
    {
        editor->SetFocus();
        Settle();
        ASSERT_EQ(wxWindow::FindFocus(), editor);
    }
};

TEST_F(NewGraphTest, ANewGraphAsksForAnotherNameWhenItsNameIsTaken)
{
    Type(L"f = X^2");
    FocusEditor();
    Command("CMD_NEWGRAPH");
    ASSERT_NE(Graph(L"f"), nullptr);
    // The new graph's diagram took the focus.
    FocusEditor();
    wxTEST_DIALOG(Command("CMD_NEWGRAPH"), NameAnswer("f2"));
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
    ASSERT_NE(Graph(L"f2"), nullptr);
    EXPECT_DOUBLE_EQ(Graph(L"f2")->GetY(1).re, std::pow(Graph(L"f2")->GetX(1), 2));
}

TEST_F(NewGraphTest, NewGraphOnlyFromTheWorksheetEditor)
{
    Type(L"f = X");
    diagram->SetFocus();
    Settle();
    ASSERT_EQ(wxWindow::FindFocus(), diagram);
    wxTEST_DIALOG(Command("CMD_NEWGRAPH"), MessageAnswer("Can only calculate graphs in function window !", wxID_OK));
    EXPECT_FALSE(diagram->Data.Graphs.HasGraphs());
}

} // namespace
} // namespace rv::test
