// The label collector, the label entry dialog, the label combo box and the two side panels, each
// on a worksheet of its own kind: a fake host hands out the lines a test gives and records what
// the panels insert, what jobs they ask for and what results they hand back.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/settings.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/panelhost.h"
#include "dialogs/programresources.h"
#include "dialogs/solverpanel.h"
#include "parser/functable.h"
#include "parser/parser.h"
#include "solver/solverthread.h"
#include "solver/solvertools.h"
#include "support/buttons.h"
#include "support/hostframe.h"

namespace rv::test {
namespace {

using Lines = std::vector<std::pair<std::wstring, std::wstring>>; // label, term

// Copies the set's entries in its own iteration order, which the tests compare against code-unit
// order.
std::vector<std::wstring> Texts(const LabelSet& set)
{
    std::vector<std::wstring> texts;
    for (const KLPStr& text : set)
        texts.emplace_back(text.GetData());
    return texts;
}

class FakeHost : public PanelHostRole {
public:
    struct Insert {
        std::wstring text;
        int from;
        int to;
    };
    struct Request {
        std::wstring operand;
        wchar_t operation;
    };

    // The list is rebuilt from the lines on every call, whatever allLines says. A test that
    // changes lines between presses therefore makes the panel see the new worksheet.
    void ReadCurrentFunctions(FunctionArrObj& list, bool /*allLines*/) override
    {
        list.Clear(true);
        for (const auto& [label, term] : lines) {
            list.Append();
            list.GetCurrent()->label = label.c_str();
            list.GetCurrent()->term = term.c_str();
        }
    }
    void InsertResult(const wchar_t* text, int selFrom, int selTo) override
    {
        inserted.push_back({ text, selFrom, selTo });
    }
    // Every request is recorded, but a job is built only when solveForReal is set. Otherwise null
    // is returned and nothing runs.
    std::unique_ptr<InteractiveSolverJob> RunInteractiveSolver(const wchar_t* operand, wchar_t operation) override
    {
        requests.push_back({ operand, operation });
        if (!solveForReal)
            return nullptr;
        FunctionArrObj list;
        ReadCurrentFunctions(list, false);
        auto job = std::make_unique<InteractiveSolverJob>(list, operand, operation, L"", L"", &parser);
        // A preset error code makes the panel receive a job that has already failed before any
        // worker starts.
        if (refuseWith != 0)
            job->solver.GetErrorCode() = refuseWith;
        return job;
    }
    // Counts each result and records its error code, using 0 when no solver is passed. It then
    // rewrites written with the latest equations only.
    void InsertSolverResult(const FunctionArrObj& equations, SolverObj* solver, const wchar_t*) override
    {
        ++results;
        errors.push_back(solver != nullptr ? solver->GetErrorCode() : 0);
        // A copy, because SetCurrent moves the current position and the equations come in as
        // const.
        FunctionArrObj list = equations;
        written.clear();
        // The equations are read from index 1 through GetLastIndex inclusive.
        for (int i = 1; i <= list.GetLastIndex(); ++i) {
            list.SetCurrent(i);
            written.push_back(
                std::wstring(list.GetCurrent()->label.GetData()) + L" = " + list.GetCurrent()->term.GetData());
        }
    }

    Lines lines;
    std::vector<Insert> inserted;
    std::vector<Request> requests;
    bool solveForReal = false;
    int refuseWith = 0;
    int results = 0;
    std::vector<int> errors;
    std::vector<std::wstring> written;
    // The parser every real job is built with. It lives as long as the host, and so outlasts the
    // jobs the panel runs.
    ParserObj parser;
};

// A press of a button as the button sends it; nothing when the button is disabled, as for a user.
void Press(wxWindow* parent, int id)
{
    // A missing button stops this helper before the press, and the failure is reported.
    ASSERT_NE(parent->FindWindow(id), nullptr);
    test::PressButton(parent, id);
}

void Press(wxWindow* parent, const char* name) { Press(parent, wxXmlResource::GetXRCID(name)); }

template <typename T> T* Find(wxWindow* parent, const char* name)
{
    // Null both when the name is not in the layout and when the window is of another type.
    return dynamic_cast<T*>(parent->FindWindow(wxXmlResource::GetXRCID(name)));
}

TEST(CollectLabels, FindsEachReferenceOutsideCommentsOnceInCodeUnitOrder)
{
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> names;
        std::vector<std::wstring> references;
    } cases[] = {
        { L"[a]+\"[b]\"+[]+[c", { L"a" }, { L"[a]" } },
        { L"[b]*[B]+[a]+[b]", { L"B", L"a", L"b" }, { L"[B]", L"[a]", L"[b]" } },
        { L"[\u00e9]+[Z]+[zz]", { L"Z", L"zz", L"\u00e9" }, { L"[Z]", L"[zz]", L"[\u00e9]" } },
        { L"\"open [q]", {}, {} },
        { L"\"a\"[r]\"[s]\"[t]", { L"r", L"t" }, { L"[r]", L"[t]" } },
        { L"[long name]]", { L"long name" }, { L"[long name]" } },
        { L"", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.text));
        LabelSet names;
        LabelSet references;
        CollectLabels(c.text, names, 0);
        CollectLabels(c.text, references, 1);
        EXPECT_EQ(Texts(names), c.names);
        EXPECT_EQ(Texts(references), c.references);
    }
}

TEST(ReplaceLabelOperands, ReplacesOnlyWholeOperandsOfTheLabel)
{
    const struct {
        const wchar_t* text;
        const wchar_t* label;
        const wchar_t* expected;
        int count;
    } cases[] = {
        { L"a*a", L"a", L"(b+1)*(b+1)", 2 },
        { L"exp(x)", L"x", L"exp((b+1))", 1 },
        { L"xy+x-yx", L"x", L"xy+(b+1)-yx", 1 },
        { L"a2+a_1+a", L"a", L"a2+a_1+(b+1)", 1 },
        { L"SIN(a)^2", L"a", L"SIN((b+1))^2", 1 },
        { L"[a]+[ab]+a", L"[a]", L"(b+1)+[ab]+(b+1)", 2 },
        { L"[a]*2", L"a", L"(b+1)*2", 1 },
        { L"\"a [a]\"+a+'a'", L"a", L"\"a [a]\"+(b+1)+'a'", 1 },
        { L"f(x)+2*f(x)", L"f(x)", L"(b+1)+2*(b+1)", 2 },
        { L"c", L"a", L"c", 0 },
        { L"[a", L"a", L"[a", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.text) << " with " << wxString(c.label));
        KLPStr text(c.text);
        EXPECT_EQ(ReplaceLabelOperands(text, c.label, L"(b+1)"), c.count);
        EXPECT_EQ(std::wstring(text.GetData()), c.expected);
    }
}

// The separators a test chooses, in place of the program's settings.
class SeparatorSettings : public AppSettings {
public:
    // Reads always give the caller's default and writes are dropped, so only the separators differ
    // from a fresh user.
    int ReadInt(const wchar_t* /*path*/, int defaultValue) const override { return defaultValue; }
    void WriteInt(const wchar_t* /*path*/, int /*value*/) override { }
    SettingsSeparators GetSeparators() const override { return separators; }
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return {}; }

    SettingsSeparators separators;
};

// A parent frame for the windows under test, destroyed at the end, with the program's layouts
// and a fresh user's settings.
class PanelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { LoadProgramResources(); }

    void SetUp() override
    {
        frame.ShowAndSettle();
        // The worksheet has label [abc] twice and [f(x)] once. Its second term has a reference
        // inside quotes, which no list may show.
        host.lines = { { L"[abc]", L"2*[f(x)]" }, { L"[f(x)]", L"X \"see [hidden]\"" }, { L"[abc]", L"[abc]+1" } };
    }
    void TearDown() override { frame.Destroy(); }

    void UseListSeparator(const char* separator)
    {
        // The three fields are copied into the installed settings, where the panels read them
        // through GetSeparators.
        const ZahlFormatRec chosen(separator, ",", ZahlFormatRec::kAddLeadingZero);
        settings.separators.listSeparator = chosen.listSeparator;
        settings.separators.decimalSeparator = chosen.decimalSeparator;
        settings.separators.leadingZero = chosen.leadingZero;
    }

    TRVFunktionsPanel* Catalogue(int options)
    {
        // The order matters: the layout is loaded into the panel first, and Init runs only once
        // its controls exist.
        auto* panel = new TRVFunktionsPanel(options, &host);
        EXPECT_TRUE(wxXmlResource::Get()->LoadPanel(panel, frame, wxT("pnlFunktionen")));
        panel->Init();
        panel->Fit();
        panel->Show();
        return panel;
    }

    static std::vector<std::wstring> Items(const wxControlWithItems* list)
    {
        std::vector<std::wstring> items;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            items.push_back(list->GetString(i).ToStdWstring());
        return items;
    }

    static void Choose(wxListBox* list, const wxString& item)
    {
        const int index = list->FindString(item, true);
        ASSERT_NE(index, wxNOT_FOUND) << item;
        list->SetSelection(index);
        // SetSelection emits no event, so the selection event is sent here as the list box would
        // send it.
        wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
        select.SetEventObject(list);
        select.SetInt(index);
        list->GetEventHandler()->ProcessEvent(select);
    }

    test::HostFrame frame { "panels", wxSize(500, 600), wxPoint(20, 20) };
    FakeHost host;
    SeparatorSettings settings;
    ScopedService<AppSettings> installed { &settings };
};

TEST_F(PanelTest, TheCatalogueOpensOnAllCategoriesWithTheWorksheetsLabels)
{
    TRVFunktionsPanel* panel = Catalogue(0);
    EXPECT_EQ(panel->GetId(), XRCID("pnlFunktionen"));
    auto* categories = Find<wxListBox>(panel, "ID_FUKAT");
    auto* functions = Find<wxListBox>(panel, "ID_FUNKTIONEN");
    ASSERT_NE(categories, nullptr);
    ASSERT_NE(functions, nullptr);
    std::vector<std::wstring> names;
    for (const FunctionCategory& category : kFunctionCategories)
        names.emplace_back(category.name);
    EXPECT_EQ(Items(categories), names);
    EXPECT_EQ(categories->GetSelection(), 0);
    // Rows 1 to 79, then each label once, in code-unit order; the comment's reference is not one.
    std::vector<std::wstring> all = Items(functions);
    // 81 rows: the 79 table rows 1 to 79, then abc and f(x) once each. The quoted [hidden] is not
    // counted.
    ASSERT_EQ(all.size(), 81u);
    EXPECT_EQ(all.front(), L"X");
    EXPECT_EQ(all[78], kFunctionTable[79].name);
    EXPECT_EQ(all[79], L"abc");
    EXPECT_EQ(all[80], L"f(x)");
    // Insert stays disabled until an entry is chosen.
    EXPECT_FALSE(panel->FindWindow(wxID_YES)->IsEnabled());
    EXPECT_EQ(Find<wxStaticText>(panel, "ID_FUDESC")->GetLabel(), kFunctionCategories[0].description);

    for (int category = 1; category < kFunctionCategoryCount; ++category) {
        SCOPED_TRACE(category);
        Choose(categories, names[static_cast<std::size_t>(category)]);
        std::vector<std::wstring> expected;
        // A category shows the rows whose flags, shifted right by 8, equal its number. The labels
        // category shows the worksheet's labels instead.
        for (int row = 1; row < kFunctionRowCount; ++row)
            if ((kFunctionTable[row].flags >> 8) == category)
                expected.emplace_back(kFunctionTable[row].name);
        if (category == TRVFunktionsPanel::kCategoryLabels)
            expected = { L"abc", L"f(x)" };
        EXPECT_EQ(Items(functions), expected);
        EXPECT_EQ(Find<wxStaticText>(panel, "ID_FUDESC")->GetLabel(), kFunctionCategories[category].description);
    }
}

TEST_F(PanelTest, TheCatalogueInsertsTemplatesWithTheArgumentsSelected)
{
    UseListSeparator(";");
    const struct {
        int options;
        int category;
        const wchar_t* entry;
        const wchar_t* shown;
        const wchar_t* inserted;
        int from;
        int to;
    } cases[] = {
        { 0, 0, L"MAX", L"MAX(Arg1;Arg2)", L"MAX(Arg1;Arg2)", 4, 13 },
        { 0, 0, L"PI", L"PI", L"PI", 2, 2 },
        { 0, 9, L"SIN", L"SIN(Arg1)", L"SIN(Arg1)", 4, 8 },
        { kOptLowerCaseNames, 0, L"max", L"max(Arg1;Arg2)", L"max(Arg1;Arg2)", 4, 13 },
        // Labels: bracketed in their own category, where a position inside the text moves by one
        // and the caret at its end by two; as they are in category 0.
        { 0, 2, L"abc", L"abc", L"[abc]", 5, 5 },
        { 0, 2, L"f(x)", L"f(x)", L"[f(x)]", 3, 4 },
        { 0, 0, L"abc", L"abc", L"abc", 3, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.entry) << " in category " << c.category);
        TRVFunktionsPanel* panel = Catalogue(c.options);
        Choose(Find<wxListBox>(panel, "ID_FUKAT"), kFunctionCategories[c.category].name);
        Choose(Find<wxListBox>(panel, "ID_FUNKTIONEN"), c.entry);
        EXPECT_EQ(Find<wxTextCtrl>(panel, "ID_SELECTION")->GetValue(), c.shown);
        EXPECT_TRUE(panel->FindWindow(wxID_YES)->IsEnabled());
        host.inserted.clear();
        Press(panel, wxID_YES);
        ASSERT_EQ(host.inserted.size(), 1u);
        EXPECT_EQ(host.inserted[0].text, c.inserted);
        EXPECT_EQ(host.inserted[0].from, c.from);
        EXPECT_EQ(host.inserted[0].to, c.to);
        panel->Destroy();
    }
}

TEST_F(PanelTest, TheCatalogueDescribesTheChoiceAndAnEmptyTemplateCannotBeInserted)
{
    // With the lower-case option, the list holds "max" and no "MAX".
    TRVFunktionsPanel* panel = Catalogue(kOptLowerCaseNames);
    auto* functions = Find<wxListBox>(panel, "ID_FUNKTIONEN");
    EXPECT_NE(functions->FindString(wxT("max"), true), wxNOT_FOUND);
    EXPECT_EQ(functions->FindString(wxT("MAX"), true), wxNOT_FOUND);
    Choose(functions, wxT("max"));
    EXPECT_EQ(Find<wxStaticText>(panel, "ID_FUDESC")->GetLabel(), kFunctionTable[kFnMAX].description);
    Choose(functions, wxT("abc"));
    // A label gets the shared label description rather than a table row.
    EXPECT_EQ(Find<wxStaticText>(panel, "ID_FUDESC")->GetLabel(), kLabelDescription);
    EXPECT_TRUE(panel->FindWindow(wxID_YES)->IsEnabled());
    Find<wxTextCtrl>(panel, "ID_SELECTION")->SetValue(wxString());
    EXPECT_FALSE(panel->FindWindow(wxID_YES)->IsEnabled());
    // With the selection field empty, Insert is disabled, so the press inserts nothing.
    Press(panel, wxID_YES);
    EXPECT_TRUE(host.inserted.empty());
    // The close button takes the panel away.
    wxWeakRef<wxWindow> alive(panel);
    Press(panel, wxID_CANCEL);
    // The panel is destroyed only once pending events run, so the weak reference empties after
    // Settle.
    Settle();
    EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(PanelTest, TheLabelEntryDialogListsEachLabelOnceAndInsertsItInBrackets)
{
    // The extra line adds the label B and a reference to zz.
    host.lines.push_back({ L"[B]", L"[abc]*[zz]" });
    auto* dialog = new TRVLabelEntryDlg(&host);
    ASSERT_TRUE(dialog->Init(frame, TRVLabelEntryDlg::kHelpId, wxT("Enter labels")));
    EXPECT_EQ(dialog->GetTitle(), "Enter labels");
    EXPECT_EQ(dialog->GetId(), TRVLabelEntryDlg::kHelpId);
    auto* box = Find<wxComboBox>(dialog, "ID_LABEL");
    ASSERT_NE(box, nullptr);
    box->ChangeValue(wxT("typed"));
    dialog->Show();
    Settle();
    // The list is filled when the dialog is shown: bare names, each once, in code-unit order. The
    // typed text is kept.
    EXPECT_EQ(Items(box), (std::vector<std::wstring> { L"B", L"abc", L"f(x)", L"zz" }));
    EXPECT_EQ(box->GetValue(), "typed");

    // Insert with an empty field writes the brackets alone; the dialog stays open.
    box->ChangeValue(wxString());
    Press(dialog, "ID_INSERT");
    box->ChangeValue(wxT("abc"));
    Press(dialog, "ID_INSERT");
    ASSERT_EQ(host.inserted.size(), 2u);
    EXPECT_EQ(host.inserted[0].text, L"[]");
    // An empty field still inserts "[]", with the caret after it at 2. "[abc]" puts the caret at
    // 5.
    EXPECT_EQ(host.inserted[0].from, 2);
    EXPECT_EQ(host.inserted[0].to, 2);
    EXPECT_EQ(host.inserted[1].text, L"[abc]");
    EXPECT_EQ(host.inserted[1].from, 5);
    EXPECT_TRUE(dialog->IsShown());

    // Cancel hides the modeless dialog and keeps it with its text; a later activation refills
    // the list from the worksheet as it is then.
    Press(dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    host.lines = { { L"[new]", L"1" } };
    dialog->Show();
    Settle();
    EXPECT_EQ(box->GetValue(), "abc");
    // Showing the dialog again refills the list from the current lines, while the field keeps
    // "abc".
    EXPECT_EQ(Items(box), (std::vector<std::wstring> { L"new" }));
    dialog->Destroy();
}

TEST_F(PanelTest, TheLabelComboBoxOffersTheReferencesWhenItGetsTheFocus)
{
    auto* box = new TRVLabelComboBox(frame, wxID_ANY, &host);
    EXPECT_EQ(box->GetName(), "comboBox");
    // The list stays empty until the box gets the focus.
    EXPECT_EQ(box->GetCount(), 0u);
    box->ChangeValue(wxT("2*[abc]"));
    wxFocusEvent focus(wxEVT_SET_FOCUS, box->GetId());
    focus.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(focus);
    // On focus the list is filled with the bracketed references, each once, and the typed text
    // stays.
    EXPECT_EQ(Items(box), (std::vector<std::wstring> { L"[abc]", L"[f(x)]" }));
    EXPECT_EQ(box->GetValue(), "2*[abc]");
}

class SolverPanelTest : public PanelTest {
protected:
    TRVInteractiveSolverPanel* Solver()
    {
        // Built in the same order as Catalogue: construct, load the layout, then Init.
        auto* panel = new TRVInteractiveSolverPanel(&host);
        EXPECT_TRUE(wxXmlResource::Get()->LoadPanel(panel, frame, wxT("pnlInteractiveSolver")));
        panel->Init();
        panel->Fit();
        panel->Show();
        return panel;
    }

    static wxComboBox* Expression(wxWindow* panel) { return Find<wxComboBox>(panel, "ID_EXPRESSION"); }

    // Operation buttons enabled and Cancel disabled, or the other way round while a job runs.
    static void ExpectIdle(wxWindow* panel, bool idle)
    {
        for (const char* name : { "ID_MULTIPLY", "ID_DIVIDE", "ID_ADD", "ID_SUBTRACT", "ID_OPTIMIZE", "ID_SOLVE",
                 "ID_SETCURRENT", "ID_INSERT", "ID_EXPRESSION" })
            EXPECT_EQ(Find<wxWindow>(panel, name)->IsEnabled(), idle) << name;
        EXPECT_EQ(Find<wxWindow>(panel, "ID_BREAK")->IsEnabled(), !idle);
        // Cancel is the close button and stays enabled both while idle and while a job runs.
        EXPECT_TRUE(panel->FindWindow(wxID_CANCEL)->IsEnabled());
    }
};

TEST_F(SolverPanelTest, EachButtonAppliesItsOperandAsTheTableSays)
{
    TRVInteractiveSolverPanel* panel = Solver();
    ASSERT_NE(dynamic_cast<TRVLabelComboBox*>(Expression(panel)), nullptr);
    ExpectIdle(panel, true);
    Expression(panel)->ChangeValue(wxT("a+b"));
    for (const char* name : { "ID_MULTIPLY", "ID_DIVIDE", "ID_ADD", "ID_SUBTRACT", "ID_SOLVE", "ID_OPTIMIZE" })
        Press(panel, name);
    // Multiply, divide and subtract wrap the operand in parentheses; add and solve pass it as
    // typed. Optimise always sends "0" with '+', whatever was typed.
    const std::vector<std::pair<std::wstring, wchar_t>> expected = {
        { L"(a+b)", L'*' },
        { L"(a+b)", L'/' },
        { L"a+b", L'+' },
        { L"(a+b)", L'-' },
        { L"a+b", L'=' },
        { L"0", L'+' },
    };
    ASSERT_EQ(host.requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.requests[i].operand, expected[i].first) << i;
        EXPECT_EQ(host.requests[i].operation, expected[i].second) << i;
    }
    // Without a job nothing runs and nothing is written.
    EXPECT_FALSE(panel->IsJobRunning());
    EXPECT_EQ(host.results, 0);
}

TEST_F(SolverPanelTest, AJobRunsOnAWorkerAndItsEquationsGoBack)
{
    host.solveForReal = true;
    host.lines = { { L"[x]+[a]", L"[b]" }, { L"2*[x]", L"[c]" } };
    TRVInteractiveSolverPanel* panel = Solver();
    Expression(panel)->ChangeValue(wxT("[x]"));
    Press(panel, "ID_SOLVE");
    // The result arrives from a worker, so the test waits for it rather than checking at once.
    ASSERT_TRUE(WaitFor("the solver's result", [&] { return host.results == 1; }));
    EXPECT_EQ(host.errors, std::vector<int> { 0 });
    // Solving [x]+[a] = [b] and 2*[x] = [c] for [x] gives -[a]+[b] and [c]\2.
    EXPECT_EQ(host.written, (std::vector<std::wstring> { L"[x] = -[a]+[b]", L"[x] = [c]\\2" }));
    EXPECT_FALSE(panel->IsJobRunning());
    ExpectIdle(panel, true);
}

TEST_F(SolverPanelTest, AJobRefusedBeforeItRunsShowsItsErrorAtOnce)
{
    host.solveForReal = true;
    host.refuseWith = kErrSolverInFunctionEditor;
    TRVInteractiveSolverPanel* panel = Solver();
    Press(panel, "ID_OPTIMIZE");
    EXPECT_FALSE(panel->IsJobRunning());
    // A refused job is reported at once, without any wait, and its error code reaches the host
    // unchanged.
    EXPECT_EQ(host.results, 1);
    EXPECT_EQ(host.errors, std::vector<int> { kErrSolverInFunctionEditor });
    ExpectIdle(panel, true);
}

// Multiplying out a product of seven sums of three takes the solver seconds.
std::wstring LongTerm()
{
    std::wstring term;
    // Seven factors of three terms each give 3^7 = 2187 products when multiplied out.
    for (int i = 0; i < 7; ++i) {
        const std::wstring n = std::to_wstring(i);
        term += L"([a" + n + L"]+[b" + n + L"]+[c" + n + L"])*";
    }
    return term + L"[z]";
}

TEST_F(SolverPanelTest, WhileAJobRunsTheProgramAnswersAndCancelDiscardsIt)
{
    host.solveForReal = true;
    host.lines = { { L"[y]", LongTerm() } };
    TRVInteractiveSolverPanel* panel = Solver();
    Expression(panel)->ChangeValue(wxT("[a]+[b]"));
    Press(panel, "ID_MULTIPLY");
    ASSERT_TRUE(panel->IsJobRunning());
    ExpectIdle(panel, false);
    // Another job cannot start meanwhile.
    Press(panel, "ID_ADD");
    EXPECT_EQ(host.requests.size(), 1u);
    // The user-interface thread goes on with its events while the worker runs.
    bool answered = false;
    // The callback can only run if the user-interface thread keeps handling events while the
    // worker runs.
    wxTheApp->CallAfter([&] { answered = true; });
    EXPECT_TRUE(WaitFor(
        "the question to be answered", [&] { return answered; }, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(panel->IsJobRunning());

    Press(panel, "ID_BREAK");
    // Break stops the job at once and restores the idle buttons.
    EXPECT_FALSE(panel->IsJobRunning());
    ExpectIdle(panel, true);
    Settle();
    EXPECT_EQ(host.results, 0) << "a cancelled job writes nothing back";

    // The close button stops a running job too and takes the panel away.
    Press(panel, "ID_MULTIPLY");
    ASSERT_TRUE(panel->IsJobRunning());
    wxWeakRef<wxWindow> alive(panel);
    // Close hides the panel at once. The panel is destroyed after Settle, and the stopped job
    // writes nothing back.
    Press(panel, wxID_CANCEL);
    EXPECT_FALSE(panel->IsShown());
    Settle();
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(host.results, 0);
}

// The record of the running operation, which the worker reads, is there while the job runs.
TEST_F(SolverPanelTest, GetSolverRecGivesTheRunningJobsRecord)
{
    host.solveForReal = true;
    host.lines = { { L"[y]", LongTerm() } };
    TRVInteractiveSolverPanel* panel = Solver();
    EXPECT_EQ(panel->GetSolverRec(), nullptr);
    Expression(panel)->ChangeValue(wxT("[a]"));
    Press(panel, "ID_DIVIDE");
    ASSERT_TRUE(panel->IsJobRunning());
    const InteractiveSolverRec* rec = panel->GetSolverRec();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->operation, L'/');
    // The record holds the operand as it was sent, parenthesised for a division.
    EXPECT_STREQ(rec->operand.GetData(), L"([a])");
    Press(panel, "ID_BREAK");
    // After Break no record is left.
    EXPECT_EQ(panel->GetSolverRec(), nullptr);
}

TEST_F(SolverPanelTest, SetTakesTheFirstSelectedEquationAndInsertSubstitutesItsLabel)
{
    TRVInteractiveSolverPanel* panel = Solver();
    host.lines = { { L"a", L"b+1" }, { L"c", L"a*a" } };
    Press(panel, "ID_SETCURRENT");
    // Set reads the lines at the moment it is pressed and takes the first line that has a term.
    // The term to insert is parenthesised.
    EXPECT_EQ(Find<wxTextCtrl>(panel, "ID_CUREQUATION")->GetValue(), "a = b+1");
    EXPECT_EQ(std::wstring(panel->GetInsertLabel().GetData()), L"a");
    EXPECT_EQ(std::wstring(panel->GetInsertTerm().GetData()), L"(b+1)");
    // A first line without a term leaves the equation for insert as it was.
    host.lines = { { L" a comment", L"" }, { L"d", L"1" } };
    Press(panel, "ID_SETCURRENT");
    EXPECT_EQ(std::wstring(panel->GetInsertLabel().GetData()), L"a");

    host.lines = { { L"c", L"a*a" }, { L"y", L"exp(a)+ab" }, { L"[a]", L"[a]^2" } };
    // Insert needs no job. It returns its result at once, with the label a replaced in every line,
    // including the bracketed label [a]. The longer name ab is kept.
    Press(panel, "ID_INSERT");
    ASSERT_EQ(host.results, 1);
    EXPECT_EQ(host.errors, std::vector<int> { 0 });
    EXPECT_EQ(
        host.written, (std::vector<std::wstring> { L"c = (b+1)*(b+1)", L"y = exp((b+1))+ab", L"(b+1) = (b+1)^2" }));
}

} // namespace
} // namespace rv::test
