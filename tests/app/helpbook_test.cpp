// The help book beside the program: every topic a dialog's Help button opens is in it, every page
// its contents name is there, and the generated page of built-in functions names the whole table.
#include <gtest/gtest.h>
#include <set>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/helpdata.h>

#include "app/mainframe.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/calcprogress.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/naeherungdlg.h"
#include "dialogs/optionendlg.h"
#include "dialogs/solverdlg.h"
#include "dialogs/solverpanel.h"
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

TEST_F(HelpBookTest, EveryTopicTheDialogsOpenResolvesToAPage)
{
    const int ids[] = { TRVUmformenDlg::kHelpId, TRVSolverDlg::kHelpId, TRVFunktionsPanel::kHelpId,
        TRVBerechnenDlg::kHelpId, TRVOptionenDlg::kHelpId, TRVNaeherungDlg::kHelpId, TRVAboutDlg::kHelpId,
        TRVInteractiveSolverPanel::kHelpId, TRVLabelEntryDlg::kHelpId, rv::kHelpOptions, rv::kHelpAbout };
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const wxString url = book_.FindPageById(id);
        ASSERT_FALSE(url.empty()) << "no page for help topic " << id;
        ExpectResolves(url);
    }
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
