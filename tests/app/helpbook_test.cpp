// The help book beside the program: every topic a dialog's Help button opens is in it, every page
// its contents name is there, and the generated page of built-in functions names the whole table.
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/helpdata.h>

#include "app/mainframe.h"
#include "diagram/diagramdialogs.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/calcprogress.h"
#include "dialogs/einzelwertpanel.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/naeherungdlg.h"
#include "dialogs/optionendlg.h"
#include "dialogs/solverdlg.h"
#include "dialogs/solverpanel.h"
#include "dialogs/submodulespanel.h"
#include "dialogs/umformendlg.h"
#include "parser/functable.h"

namespace {

wxString ProgramDir() { return wxFileName(wxString::FromUTF8(RV_PROGRAM_PATH)).GetPath(); }

wxString ReadPage(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    if (file.IsOpened()) {
        file.ReadAll(&text, wxConvUTF8);
    }
    return text;
}

wxString Html(const wchar_t* text)
{
    wxString out(text);
    out.Replace("&", "&amp;");
    out.Replace("<", "&lt;");
    out.Replace(">", "&gt;");
    return out;
}

class HelpBookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book_.AddBook(wxFileName(ProgramDir(), "rv.hhp").GetFullPath())); }

    // The page of a help URL exists and, where the URL names an anchor, the page holds it.
    static void ExpectResolves(const wxString& url)
    {
        const wxString path = url.BeforeFirst('#');
        ASSERT_TRUE(wxFileExists(path)) << url;
        if (url.Contains("#")) {
            EXPECT_TRUE(ReadPage(path).Contains("name=\"" + url.AfterFirst('#') + "\"")) << url;
        }
    }

    wxHtmlHelpData book_;
};

// Every help id a dialog or panel of the program asks for: those of the dialogs, the side panels and
// the dialogs the diagrams open. Without its page a Help button opens the book at its start.
TEST_F(HelpBookTest, EveryTopicTheDialogsOpenResolvesToAPage)
{
    const int ids[] = { TRVUmformenDlg::kHelpId, TRVSolverDlg::kHelpId, TRVFunktionsPanel::kHelpId,
        TRVBerechnenDlg::kHelpId, TRVOptionenDlg::kHelpId, TRVNaeherungDlg::kHelpId, TRVAboutDlg::kHelpId,
        TRVInteractiveSolverPanel::kHelpId, TRVLabelEntryDlg::kHelpId, TRVSubmodulesPanel::kHelpId,
        TRVEinzelwertPanel::kHelpId, TRVEinzelwertPanel::kShowAllHelpId, rv::kHelpOptions, rv::kHelpAbout,
        rv::kHelpLabelDialog, rv::kHelpGraphDialog, rv::kHelpValuesDialog, rv::kHelpDiagramDialog,
        rv::kHelpFourierDialog, rv::kHelpLoadGraphDialog, rv::kHelpSaveGraphDialog };
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const wxString url = book_.FindPageById(id);
        ASSERT_FALSE(url.empty()) << "no page for help topic " << id;
        ExpectResolves(url);
        EXPECT_TRUE(url.EndsWith(wxString::Format("#t%d", id))) << url;
    }
}

// A topic's page says what its own dialog does: the words a user finds on the dialog or in its
// command stand in its section (a section copied from another dialog, or describing one that is
// not there, misses them).
TEST_F(HelpBookTest, EachTopicNamesWhatItsDialogHas)
{
    struct Topic {
        int id;
        std::vector<const char*> words;
    };
    const Topic topics[] = {
        { TRVUmformenDlg::kHelpId, { "Solve for", "Keep together", "Definitions", "Template" } },
        { TRVSubmodulesPanel::kHelpId, { "Add ...", "Remove", "Open" } },
        { TRVEinzelwertPanel::kHelpId, { "Current function", "Calculate", "Insert", "Show all", "dB" } },
        { TRVInteractiveSolverPanel::kHelpId,
            { "* &lt;E&gt;", "/ &lt;E&gt;", "+ &lt;E&gt;", "- &lt;E&gt;", "&lt;E&gt; =", "Optimize", "Set",
                "equations window" } },
        { TRVLabelEntryDlg::kHelpId, { "Enter label...", "square brackets", "caret of the worksheet" } },
        { TRVNaeherungDlg::kHelpId,
            { "From current graph", "Polynom", "Linear", "Exponential", "Power", "Square", "three points" } },
        { TRVEinzelwertPanel::kShowAllHelpId, { "Show all" } },
    };
    const wxString page = ReadPage(wxFileName(ProgramDir(), "topics.html").GetFullPath());
    for (const Topic& topic : topics) {
        SCOPED_TRACE(topic.id);
        const int at = page.Find(wxString::Format("name=\"t%d\"", topic.id));
        ASSERT_NE(at, wxNOT_FOUND);
        const wxString rest = page.Mid(static_cast<size_t>(at));
        const int next = rest.Find("<h2>");
        const wxString text = next == wxNOT_FOUND ? rest : rest.Left(static_cast<size_t>(next));
        for (const char* word : topic.words)
            EXPECT_TRUE(text.Contains(word)) << word;
    }
}

// What a command does, on the page that describes it.
TEST_F(HelpBookTest, CommandsAreDescribedAsTheyWork)
{
    const wxString diagrams = ReadPage(wxFileName(ProgramDir(), "diagrams.html").GetFullPath());
    EXPECT_TRUE(diagrams.Contains("\"Update all graphs\" recalculates every graph of the\nactive diagram"));
    const wxString solver = ReadPage(wxFileName(ProgramDir(), "solver.html").GetFullPath());
    EXPECT_FALSE(solver.Contains("raise to a power")) << "the interactive solver has no such operation";
    EXPECT_TRUE(solver.Contains("Labels are written in\nbrackets"));
}

// How a fraction is typed, as the typesetting does it: the backslash is the fraction stroke and '/'
// stays on the line ("a division becomes a fraction" sent the user typing '/' for a fraction that
// never came), and "Fraction view" switches the typesetting, it does not write results as fractions.
TEST_F(HelpBookTest, TheWorksheetPageNamesTheBackslashAsTheFractionStroke)
{
    const wxString worksheet = ReadPage(wxFileName(ProgramDir(), "worksheet.html").GetFullPath());
    ASSERT_FALSE(worksheet.empty());
    EXPECT_TRUE(worksheet.Contains("The fraction stroke is the backslash \\")) << "the stroke is named";
    EXPECT_TRUE(worksheet.Contains("The division sign / divides the same way but stays on the line"));
    EXPECT_FALSE(worksheet.Contains("a division becomes a fraction"));
    EXPECT_FALSE(worksheet.Contains("shows results as fractions"));
    EXPECT_TRUE(worksheet.Contains("\"Fraction view\"\nin the View menu switches the typesetting off and on"));
}

TEST_F(HelpBookTest, EveryPageOfTheContentsExists)
{
    const wxHtmlHelpDataItems& contents = book_.GetContentsArray();
    ASSERT_GT(contents.size(), 10u);
    std::set<wxString> pages;
    for (size_t i = 0; i < contents.size(); ++i) {
        const wxHtmlHelpDataItem& item = contents[i];
        SCOPED_TRACE(item.name.ToStdString());
        ExpectResolves(item.GetFullPath());
        pages.insert(item.GetFullPath().BeforeFirst('#').AfterLast('/'));
        if (item.id != wxID_ANY) {
            EXPECT_EQ(book_.FindPageById(item.id), item.GetFullPath());
        }
    }
    for (const char* page : { "index.html", "worksheet.html", "functions.html", "diagrams.html", "solver.html",
             "macros.html", "topics.html" }) {
        EXPECT_EQ(pages.count(page), 1u) << page;
    }
}

// Help > Index, Show all read "0 of 0": the book named no index. It has one, made from its contents
// at build time: every topic of the contents is in it under the same name, and each entry opens a
// page that is there, at an anchor that page holds.
TEST_F(HelpBookTest, TheIndexNamesEveryTopicAndEachEntryOpensItsAnchor)
{
    const wxHtmlHelpDataItems& index = book_.GetIndexArray();
    const wxHtmlHelpDataItems& contents = book_.GetContentsArray();
    ASSERT_GE(index.size(), contents.size());
    std::set<std::pair<wxString, wxString>> entries;
    for (size_t i = 0; i < index.size(); ++i) {
        const wxHtmlHelpDataItem& item = index[i];
        SCOPED_TRACE(item.name.ToStdString());
        ExpectResolves(item.GetFullPath());
        entries.emplace(item.name, item.GetFullPath());
    }
    // The first item of the contents is the book itself, under its title.
    for (size_t i = 1; i < contents.size(); ++i) {
        const wxHtmlHelpDataItem& item = contents[i];
        EXPECT_EQ(entries.count({ item.name, item.GetFullPath() }), 1u) << item.name << " " << item.GetFullPath();
    }
    for (const char* category : { "Angular Functions", "Constants", "Operators" }) {
        bool found = false;
        for (size_t i = 0; i < index.size(); ++i)
            found = found || index[i].name == category;
        EXPECT_TRUE(found) << category;
    }
}

TEST_F(HelpBookTest, TheFunctionPageNamesEveryFunctionOfTheTable)
{
    const wxString page = ReadPage(wxFileName(ProgramDir(), "functions.html").GetFullPath());
    ASSERT_FALSE(page.empty());
    for (int row = 1; row < kFunctionRowCount; ++row) {
        const FunctionRow& f = kFunctionTable[row];
        SCOPED_TRACE(row);
        EXPECT_TRUE(page.Contains("<b>" + Html(f.name) + "</b>")) << wxString(f.name);
        EXPECT_TRUE(page.Contains(Html(f.description))) << wxString(f.name);
    }
    for (int category = 1; category < kFunctionCategoryCount; ++category) {
        if (category != 2) {
            EXPECT_TRUE(page.Contains(Html(kFunctionCategories[category].name)));
        }
    }
}

} // namespace
