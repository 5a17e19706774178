/*
 * Tests for the reader of the old key-line worksheet format. Each test builds worksheet text in
 * memory with Sheet or V6, loads it into the fixture's RVDaten through Read, which wraps
 * ReadOldWorksheet, and then inspects function entries, diagrams, pictures, equations windows and
 * solver templates through helpers that make an element current before returning it. A line is
 * "Key  :value", and some keys take a body that follows them: function lines, picture bytes or
 * graph records. Many failure cases set data_.Zoom first and check it afterwards, which shows
 * whether a refused load left the worksheet untouched. ReadFunctionLines, ReadFunctionFile and
 * NormaliseParameterList are also tested directly.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "diagram/diagdata.h"
#include "document/oldworksheet.h"
#include "document/rvdaten.h"
#include "parser/parser.h"
#include "support/support.h"

namespace rv {
namespace {

// A worksheet in the old format: the header, then the lines, each ended by CR LF as the old
// program wrote them.
std::string Sheet(const std::string& header, std::initializer_list<std::string> lines)
{
    std::string text = header + "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The version in this header selects version 6 behaviour; the version 4 test below shows that the
// header's number changes how values are read.
std::string V6(std::initializer_list<std::string> lines) { return Sheet("Ravelo Vektis V 6.07", lines); }

class OldWorksheetTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test starts from a default worksheet. A
    // test that calls Read several times keeps loading into the same data_.
    OldWorksheetTest() : data_(ZahlFormatObj::GetDefaultFormat()) { }

    bool Read(const std::string& text, const wchar_t* baseFolder = nullptr)
    {
        // The text is handed over byte for byte, so CR LF ends, NULs and picture bytes reach the
        // reader as written.
        std::istringstream in(text, std::ios::binary);
        // With no base folder, relative names have nothing to resolve against. The linked-table
        // and function-file tests pass their temporary folder, and names like "fkt.txt" are looked
        // up there.
        return ReadOldWorksheet(data_, in, baseFolder);
    }

    // Entry indices are one past the key index: "Funktion_0" is read into entry 1, and
    // "Funktion_2" into entry 3.
    CpxObj& Entry(int i)
    {
        // Checking SetCurrent makes a missing entry fail the test with its index printed.
        EXPECT_TRUE(data_.FunctionList->SetCurrent(i)) << i;
        return *data_.FunctionList->GetCurrent();
    }

    DiagDataObj& Diagram(int i)
    {
        EXPECT_TRUE(data_.Diagrams->SetCurrent(i)) << i;
        return *data_.Diagrams->GetCurrent();
    }

    // Makes slot 0, the first axis of a setting, current and returns it.
    static AxisRec& Slot0(AxisArr& axes)
    {
        axes.SetCurrent(0);
        return *axes.GetCurrent();
    }

    RVDaten data_;
};

TEST_F(OldWorksheetTest, DocumentRowsFillTheWorksheet)
{
    // An unknown key is skipped without failing the load. Indices past a table's end are dropped:
    // "Zusammenhalten_History9" and "Naeherung_X3" set nothing.
    ASSERT_TRUE(Read(V6({
        "Funktion_0  :x^2",
        "Fu.-Name_0  :f",
        "Funktion_2  :3",
        "Ak._Funktion_NR  :1",
        "Editor_Font  :Courier New",
        "Editor_Fontsize  :16",
        "Editor_Fontstyle  :3",
        "Editor_Fontcolor  :4294967295",
        "Bildschirm_Mode  :7",
        "Bildschirm_Teilung  :50",
        "Einzelwert_History0  :a",
        "Ergebnis_History1  :b",
        "Parameter_History2  :c",
        "Zusammenhalten_History8  :d",
        "Zusammenhalten_History9  :ignored",
        "Bruchdarstellung  :0",
        "Klammern_anzeigen  :1",
        "Diagramme_verstecken  :1",
        "Labels_markieren  :0",
        "Editor_Scrollpos  :12",
        "Editor_SelAnf  :-3",
        "Editor_SelEnde  :44",
        "Editor_ScrollposX  :5",
        "Editor_ScrollposY  :6",
        "Naeherung_X0  :1",
        "Naeherung_X2  :3",
        "Naeherung_X3  :ignored",
        "Naeherung_Y1  :20",
        "Naeherung_Bezeichnung  :fit",
        "Naeherung_Werte  :1,2 3,4",
        "Naeherung_Optionen  :2",
        "Naeherung_Modus  :4",
        "Zoom  :150",
        "SeiteQuer  :1",
        "Unknown_Key  :whatever",
    })));
    // The stored number is shifted by the same one as the entries, so 1 makes entry 2 current.
    EXPECT_EQ(data_.FunctionList->GetIndex(), 2) << "Ak._Funktion_NR 1 makes entry 2 current";
    EXPECT_TRUE(Entry(1).term == L"x^2");
    EXPECT_TRUE(Entry(1).label == L"f") << "stored as written, without brackets";
    EXPECT_TRUE(Entry(3).term == L"3");
    EXPECT_TRUE(data_.EditorFont.Face.GetText() == std::wstring(L"Courier New"));
    EXPECT_EQ(data_.EditorFont.Size, 16);
    EXPECT_EQ(data_.EditorFont.Style, 3);
    // 4294967295 is all 32 bits set, and in a signed 32-bit colour it reads back as -1.
    EXPECT_EQ(data_.EditorFont.Colour, -1);
    EXPECT_STREQ(data_.SinglevalueHistory.GetItem(0), L"a");
    EXPECT_STREQ(data_.ResultHistory.GetItem(1), L"b");
    EXPECT_STREQ(data_.KeepHistory.GetItem(2), L"c");
    EXPECT_STREQ(data_.KeeptogetherHistory.GetItem(8), L"d");
    // A count of 9 after index 8 shows that index 8 is the last history slot taken and History9
    // was dropped.
    EXPECT_EQ(data_.KeeptogetherHistory.GetCount(), 9);
    EXPECT_FALSE(data_.ViewOptions.IsFractionDisplay());
    EXPECT_TRUE(data_.ViewOptions.IsBrackets());
    EXPECT_TRUE(data_.ViewOptions.IsHideDiags());
    EXPECT_FALSE(data_.ViewOptions.IsMarkLabels());
    EXPECT_EQ(data_.ScrollLine, 12);
    // Negative selection values are stored as they are.
    EXPECT_EQ(data_.SelStart, -3);
    EXPECT_EQ(data_.SelEnd, 44);
    EXPECT_EQ(data_.ScrollPosX, 5);
    EXPECT_EQ(data_.ScrollPosY, 6);
    const ::ApproximationData& a = data_.ApproximationData;
    EXPECT_TRUE(a.XStr[0] == L"1");
    EXPECT_TRUE(a.XStr[2] == L"3");
    EXPECT_TRUE(a.YStr[1] == L"20");
    EXPECT_TRUE(a.ErgStr == L"fit");
    EXPECT_TRUE(a.ParamStr == L"1,2 3,4");
    // "Naeherung_Optionen  :2" is what leaves CurGraph set.
    EXPECT_TRUE(a.CurGraph);
    EXPECT_EQ(a.Mode, 4);
    EXPECT_EQ(data_.Zoom, 150);
    EXPECT_EQ(data_.PageLandscape, 1);
}

TEST_F(OldWorksheetTest, SolverTemplates)
{
    // Keys read before any template section fill template 0. "[SolverVorlage 2]  :2" switches to
    // template 2. "SolverParams_Anz  :3" takes the next three lines verbatim, including the empty
    // line and a line that looks like a key.
    ASSERT_TRUE(Read(V6({
        "SuchString  :x",
        "ErhaltString  :a",
        "AuflsMode  :1",
        "AuflsBereich  :2",
        "Anhngen  :3",
        "[SolverVorlage 2]  :2",
        "Solver_Ergebnis  :y",
        "Solver_Parameter  :b",
        "Solver_Mode  :4",
        "Solver_Bereich  :5",
        "Solver_Optionen  :6",
        "Solver_Zusammenhalten  :k",
        "SolverVorlage_Name  :second",
        "SolverParams_Anz  :3",
        "[a] = 1",
        "",
        "Zoom  :77", // a parameter line, not a key line
        "Zoom  :80",
    })));
    // The value 2 of the section key makes three templates. Template 1 is created but left
    // unfilled.
    ASSERT_EQ(data_.SolveTemplates.GetLastIndex(), 2);
    data_.SolveTemplates.SetCurrent(0);
    const AuflVorlageStruct& first = *data_.SolveTemplates.GetCurrent();
    EXPECT_TRUE(first.ErgStr == L"x");
    EXPECT_TRUE(first.KeepStr == L"a");
    EXPECT_EQ(first.Mode, 1);
    EXPECT_EQ(first.Range, 2);
    EXPECT_EQ(first.Append, 3);
    data_.SolveTemplates.SetCurrent(2);
    AuflVorlageStruct& third = *data_.SolveTemplates.GetCurrent();
    EXPECT_TRUE(third.ErgStr == L"y");
    EXPECT_TRUE(third.KeepStr == L"b");
    EXPECT_EQ(third.Mode, 4);
    EXPECT_EQ(third.Range, 5);
    EXPECT_EQ(third.Append, 6);
    EXPECT_TRUE(third.KeeptogetherStr == L"k");
    EXPECT_TRUE(third.Name == L"second");
    ASSERT_EQ(third.ParamList.GetLastIndex(), 2);
    third.ParamList.SetCurrent(0);
    EXPECT_TRUE(*third.ParamList.GetCurrent() == L"[a] = 1");
    third.ParamList.SetCurrent(2);
    // The third parameter line is kept as text, so its Zoom 77 never reaches the worksheet. Only
    // the following "Zoom  :80" is read as a key.
    EXPECT_TRUE(*third.ParamList.GetCurrent() == L"Zoom  :77");
    EXPECT_EQ(data_.Zoom, 80);
}

TEST_F(OldWorksheetTest, FunctionLinesAfterTheirCount)
{
    // "Funktions_Anz  :6" takes exactly the next six lines as functions, and the seventh line is a
    // key again. An empty Post_Term comes first so that the PostProc function's term has no
    // post-processor term to compete with.
    ASSERT_TRUE(Read(V6({
        "Post_Term  :",
        "Funktions_Anz  :6",
        "f(x, y) = x+y",
        "  a comment",
        "3*4",
        "[g] =  2",
        "PostProc = Y*2",
        "h (t)=t",
        "Zoom  :90",
    })));
    // The six lines land in entries 1 through 6.
    EXPECT_EQ(data_.FunctionList->GetLastIndex(), 6);
    EXPECT_TRUE(Entry(1).label == L"[f]");
    EXPECT_TRUE(Entry(1).term == L"x+y");
    // A name with an argument list is split: "f(x, y)" becomes label "[f]" and parameters
    // "([x],[y])".
    EXPECT_TRUE(Entry(1).parameters == L"([x],[y])");
    // A line without '=' that starts with a blank is kept whole as a label, with no term.
    EXPECT_TRUE(Entry(2).label == L"  a comment");
    EXPECT_TRUE(Entry(2).term.GetLength() == 0);
    EXPECT_TRUE(Entry(3).label.GetLength() == 0);
    // A line without '=' and without a leading blank is a term with no label.
    EXPECT_TRUE(Entry(3).term == L"3*4");
    EXPECT_TRUE(Entry(4).label == L"[g]");
    // An already bracketed name keeps its brackets, and the blanks after '=' are dropped from the
    // term.
    EXPECT_TRUE(Entry(4).term == L"2");
    EXPECT_TRUE(Entry(5).label == L"[PostProc]");
    // A blank between the name and its argument list is allowed: "h (t)" still gives "([t])".
    EXPECT_TRUE(Entry(6).parameters == L"([t])");
    EXPECT_EQ(data_.Zoom, 90);
    // The function named PostProc gives its term to the diagrams without one of their own.
    EXPECT_EQ(data_.Diagrams->GetLastIndex(), -1);
}

// The lines of a function list on their own, from a stream that goes on after them.
TEST(ReadFunctionLines, TakesTheNextLinesAndLeavesTheRest)
{
    // Reads function lines into a bare list, with no worksheet around it.
    ParserObj parser;
    FunctionArrObj list;
    list.Append();
    list.GetCurrent()->label = L"[old]";
    std::istringstream in("g(t) = t^2\r\nPostProc = Y*2\r\n  text\r\nrest\r\n", std::ios::binary);
    KLPStr postProc;
    // The count 3 bounds the read. The false argument selects the bracketed names of worksheet
    // functions, and postProc receives the term of a line named PostProc.
    EXPECT_TRUE(ReadFunctionLines(list, 3, parser, in, false, &postProc));
    ASSERT_EQ(list.GetLastIndex(), 3); // the entries read replace the old ones
    list.SetCurrent(1);
    EXPECT_TRUE(list.GetCurrent()->label == L"[g]");
    EXPECT_TRUE(list.GetCurrent()->term == L"t^2");
    EXPECT_TRUE(list.GetCurrent()->parameters == L"([t])");
    list.SetCurrent(3);
    EXPECT_TRUE(list.GetCurrent()->label == L"  text");
    // The PostProc line is still one of the three entries; its term is also copied out.
    EXPECT_TRUE(postProc == L"Y*2");
    std::string rest;
    std::getline(in, rest);
    // The stream stops right after the third line. getline does not drop the CR, so the fourth
    // line still ends in '\r'.
    EXPECT_EQ(rest, "rest\r");

    // Equations keep their names as written; a stream that ends early gives fewer entries.
    std::istringstream equations("x = 1\r\n", std::ios::binary);
    // A count of 5 on a one-line stream succeeds with one entry, and a null postProc is accepted.
    EXPECT_TRUE(ReadFunctionLines(list, 5, parser, equations, true, nullptr));
    // Last index 1 shows that the three entries from the first read were replaced, not added to.
    ASSERT_EQ(list.GetLastIndex(), 1);
    list.SetCurrent(1);
    EXPECT_TRUE(list.GetCurrent()->label == L"x");

    // A line beyond the limit fails the read.
    std::istringstream huge(std::string(kOldMaxLineBytes + 1, 'a') + "\r\n", std::ios::binary);
    // One byte past kOldMaxLineBytes is enough for the read to fail.
    EXPECT_FALSE(ReadFunctionLines(list, 1, parser, huge, false, nullptr));
}

TEST_F(OldWorksheetTest, PostProcessorTermGoesToDiagramsWithoutTheirOwn)
{
    // "[Diagramm #]  :1" makes diagrams 0 and 1. Diagram 1 then reads its own PostProc_Term, and
    // the worksheet's Post_Term is later given only to diagram 0, which has none.
    ASSERT_TRUE(Read(V6({
        "Post_Term  :Y*3",
        "[Diagramm #]  :1",
        "PostProc_Term  :Y+1",
    })));
    EXPECT_EQ(std::wstring(Diagram(0).PostProcTerm.GetText()), L"Y*3");
    EXPECT_EQ(std::wstring(Diagram(1).PostProcTerm.GetText()), L"Y+1");
}

TEST_F(OldWorksheetTest, NumbersTakeABlankBeforeTheSuffixUntilTheFunctionLines)
{
    // The same "5 k" is read twice, once before and once after "Funktions_Anz  :0".
    ASSERT_TRUE(Read(V6({
        "[Diagramm #]  :0",
        "hi-Anfang  :5 k",
        "Funktions_Anz  :0",
        "hi-Ende  :5 k",
    })));
    // Before the function lines, a blank before the suffix is accepted, so "5 k" is 5 times 1000.
    EXPECT_DOUBLE_EQ(Diagram(0).Range.Start, 5000.0);
    // After the function lines, the blank stops the number at 5 and the suffix is not applied.
    EXPECT_DOUBLE_EQ(Diagram(0).Range.End, 5.0);
}

TEST_F(OldWorksheetTest, VersionFourScalesFontsAndHasADiagramFromTheStart)
{
    // A version 4 header: font sizes are scaled by 3/4 and a diagram exists before any diagram
    // section.
    ASSERT_TRUE(Read(Sheet("Ravelo Vektis V 4.10",
        {
            "Editor_Fontsize  :16",
            "Legend_Fontsize  :20",
            "Axis_Fontsize  :20",
            "Title_Fontsize  :20",
            "AxisLabel_Fontsize  :20",
            "Label_Title1  :L",
            "Label_Fontsize1  :20",
            "WinXPos  :33",
        })));
    ASSERT_EQ(data_.Diagrams->GetLastIndex(), 0);
    // 16 scaled by 3/4 is 12.
    EXPECT_EQ(data_.EditorFont.Size, 12);
    DiagDataObj& d = Diagram(0);
    // 20 scaled by 3/4 is 15, and the same holds for each diagram font below.
    EXPECT_EQ(d.Legend.FontLegend.Size, 15);
    EXPECT_EQ(d.FontAxis.Size, 15);
    EXPECT_EQ(d.FontTitle.Size, 15);
    EXPECT_EQ(d.FontAxisLabels.Size, 15);
    // Label keys count from 1, so "Label_Title1" is label index 0.
    d.Labels.SetCurrent(0);
    EXPECT_EQ(d.Labels.GetCurrent()->Font.Size, 20) << "label sizes are never scaled";
    EXPECT_EQ(d.WinXPos, 33);
}

TEST_F(OldWorksheetTest, AHeaderWithoutVersionReadsAsTheNewest)
{
    // A header the reader finds no version in is read like the newest: no font scaling and no
    // diagram until a section makes one.
    ASSERT_TRUE(Read(Sheet("some header", { "Editor_Fontsize  :16" })));
    EXPECT_EQ(data_.EditorFont.Size, 16);
    EXPECT_EQ(data_.Diagrams->GetLastIndex(), -1);
}

// A file in neither format (a letter, a picture named like a worksheet) is refused with a message,
// where reading it as an empty worksheet would let a save write over it.
TEST_F(OldWorksheetTest, AFileWithoutVersionOrAnyKeyOfTheFormatIsRefused)
{
    // The second case is given an explicit length of 20 so that its embedded NULs stay in the
    // string. The first case has a line that begins like "Editor_..." keys but is not one.
    const std::string cases[] = {
        "Dear Anna,\r\nthe meeting is at 10 o'clock.\r\nEditor and all: see you there\r\n",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        test::LogCapture log;
        EXPECT_FALSE(Read(text));
        // The refusal is reported to the log as well as by the false result.
        EXPECT_TRUE(log.Contains("neither a worksheet"));
    }
}

TEST_F(OldWorksheetTest, DiagramRows)
{
    // Diagram keys count from 0, from 1, or take no index, each in its own way; the assertions
    // below trace each one. Keys with no index go to setting 0, and keys whose index is out of
    // range for their kind are ignored.
    ASSERT_TRUE(Read(V6({
        "[Diagramm #]  :0",
        "Anzahl_Punkte  :500",
        "XMin_  :-5",
        "XMax_  :5",
        "YMin_1  :-2",
        "YMax_1  :2",
        "XMin_2  :99", // diagram index 2 does not exist for this kind: ignored
        "hi-Delta  :0.5",
        "hi-Mode  :1",
        "hi-Bezeichner  :t",
        "hi-Einheit  :s",
        "XEin_  :time",
        "YEin_1  :volts",
        "Dia-Mode1  :3",
        "Dia-Titel2  :second",
        "Dia-Titel0  :ignored",
        "Ak_Graph  :2",
        "Post_Proc  :1",
        "Berech_XMin  :2",
        "Berech_XMax  :20",
        "Berech_XMode  :1",
        "Berech_XLog  :1",
        "Auto_Mode  :768",
        "Legend_Font  :Times",
        "Legend_Fontsize  :9",
        "Legend_Fontstyle  :1",
        "Legend_Fontcolor  :255",
        "Legend_frame  :0",
        "Axis_Font  :Axis",
        "Axis_Fontsize  :10",
        "Axis_Fontstyle  :2",
        "Axis_Fontcolor  :3",
        "Title_Font  :Title",
        "Title_Fontsize  :14",
        "Title_Fontstyle  :4",
        "Title_Fontcolor  :5",
        "AxisLabel_Font  :AL",
        "AxisLabel_Fontsize  :8",
        "AxisLabel_Fontstyle  :1",
        "AxisLabel_Fontcolor  :6",
        "hi-Parameterliste  :1 2 3",
        "Debug  :0",
        "WinXPos  :10",
        "WinYPos  :11",
        "WinWidth  :300",
        "WinHeight  :200",
        "LegendeX  :7",
        "LegendeY  :8",
        "AutoUpdate  :0",
        "Label_Title2  :second label",
        "Label_Font2  :Courier",
        "Label_Fontsize2  :11",
        "Label_Fontstyle2  :2",
        "Label_Fontcolor2  :9",
        "Label_Flags2  :4",
        "Label_XPos2  :1.5",
        "Label_YPos2  :2.5",
        "Label_XOffs2  :30",
        "Label_YOffs2  :40",
        "Label_Title0  :ignored",
        "Num_Digits_0  :4",
        "Num_Digits_1  :5",
        "Num_Digits_  :9",
        "X-Mode_2  :1",
    })));
    DiagDataObj& d = Diagram(0);
    EXPECT_EQ(d.Points, 500);
    // "XMin_" with no index sets the first X axis of setting 0.
    EXPECT_DOUBLE_EQ(Slot0(d.Settings[0].XAxes).Min, -5.0);
    EXPECT_DOUBLE_EQ(Slot0(d.Settings[0].XAxes).Max, 5.0);
    // "YMin_1" counts from 0, so it sets setting 1.
    EXPECT_DOUBLE_EQ(Slot0(d.Settings[1].YAxes).Min, -2.0);
    EXPECT_DOUBLE_EQ(Slot0(d.Settings[1].YAxes).Max, 2.0);
    // "XMin_2" is out of range, so setting 0's -5 stays.
    EXPECT_NE(Slot0(d.Settings[0].XAxes).Min, 99.0);
    EXPECT_DOUBLE_EQ(d.Range.Step, 0.5);
    EXPECT_EQ(d.Range.Mode, 1);
    EXPECT_EQ(std::wstring(d.Range.Label.GetText()), L"t");
    EXPECT_EQ(std::wstring(d.Range.Unit.GetText()), L"s");
    EXPECT_EQ(std::wstring(Slot0(d.Settings[0].XAxes).Unit.GetText()), L"time");
    EXPECT_EQ(std::wstring(Slot0(d.Settings[1].YAxes).Unit.GetText()), L"volts");
    // "Dia-Mode1" lands in setting 0, so Dia- keys count from 1. "Dia-Titel2" therefore goes to
    // setting 1, and "Dia-Titel0" is dropped.
    EXPECT_EQ(d.Settings[0].Mode, 3);
    EXPECT_EQ(std::wstring(d.Settings[1].Title.GetText()), L"second");
    EXPECT_EQ(d.AkGraph, 0) << "no graphs: the current graph is brought into its bounds";
    // Post_Proc is a plain diagram field and is not tied to the worksheet's post-processor term.
    EXPECT_EQ(d.PostProc, 1);
    EXPECT_DOUBLE_EQ(d.CXMin, 2.0);
    EXPECT_DOUBLE_EQ(d.CXMax, 20.0);
    EXPECT_EQ(d.XMode, 1);
    EXPECT_EQ(d.XLog, 1);
    // Auto_Mode is stored as the number it is, with no bits checked.
    EXPECT_EQ(d.AutoMode, 768);
    EXPECT_EQ(std::wstring(d.Legend.FontLegend.Face.GetText()), L"Times");
    EXPECT_EQ(d.Legend.FontLegend.Size, 9);
    EXPECT_EQ(d.Legend.FontLegend.Style, 1);
    EXPECT_EQ(d.Legend.FontLegend.Colour, 255);
    EXPECT_EQ(d.Legend.LegendFrame, 0);
    EXPECT_EQ(std::wstring(d.FontAxis.Face.GetText()), L"Axis");
    EXPECT_EQ(d.FontAxis.Size, 10);
    EXPECT_EQ(d.FontAxis.Style, 2);
    EXPECT_EQ(d.FontAxis.Colour, 3);
    EXPECT_EQ(std::wstring(d.FontTitle.Face.GetText()), L"Title");
    EXPECT_EQ(d.FontTitle.Size, 14);
    EXPECT_EQ(d.FontTitle.Style, 4);
    EXPECT_EQ(d.FontTitle.Colour, 5);
    EXPECT_EQ(std::wstring(d.FontAxisLabels.Face.GetText()), L"AL");
    EXPECT_EQ(d.FontAxisLabels.Size, 8);
    EXPECT_EQ(d.FontAxisLabels.Style, 1);
    EXPECT_EQ(d.FontAxisLabels.Colour, 6);
    // The parameter list keeps its text exactly, blanks included.
    EXPECT_EQ(std::wstring(d.Range.GetListText()), L"1 2 3");
    EXPECT_EQ(d.Debug, 0);
    EXPECT_EQ(d.WinXPos, 10);
    EXPECT_EQ(d.WinYPos, 11);
    EXPECT_EQ(d.WinWidth, 300);
    EXPECT_EQ(d.WinHeight, 200);
    EXPECT_EQ(d.LegX, 7);
    EXPECT_EQ(d.LegY, 8);
    EXPECT_EQ(d.AutoUpdate, 0);
    // "Label_Title2" fills index 1, so the label list has two entries, and "Label_Title0" is
    // ignored.
    ASSERT_EQ(d.Labels.GetLastIndex(), 1);
    d.Labels.SetCurrent(1);
    const LabelObj& label = *d.Labels.GetCurrent();
    EXPECT_TRUE(label.Text == L"second label");
    EXPECT_EQ(std::wstring(label.Font.Face.GetText()), L"Courier");
    EXPECT_EQ(label.Font.Size, 11);
    EXPECT_EQ(label.Font.Style, 2);
    EXPECT_EQ(label.Font.Colour, 9);
    EXPECT_EQ(label.Flags, 4);
    EXPECT_DOUBLE_EQ(label.XPos, 1.5);
    EXPECT_DOUBLE_EQ(label.YPos, 2.5);
    EXPECT_EQ(label.XOffs, 30);
    EXPECT_EQ(label.YOffs, 40);
    // "Num_Digits_0" and "Num_Digits_1" count from 0. "Num_Digits_" with no index leaves setting 0
    // at 4 rather than setting it to 9.
    EXPECT_EQ(d.Settings[0].NumDigits, 4);
    EXPECT_EQ(d.Settings[1].NumDigits, 5);
    // "X-Mode_2" counts from 1 and makes setting 1's X axis logarithmic, leaving setting 0 linear.
    EXPECT_TRUE(Slot0(d.Settings[1].XAxes).IsLog());
    EXPECT_FALSE(Slot0(d.Settings[0].XAxes).IsLog());
}

// An axis range the diagram cannot show is named, and that axis alone gets 1..10; the whole
// diagram was reset without a word.
TEST_F(OldWorksheetTest, AnAxisRangeThatCannotBeShownIsNamedAndResetAlone)
{
    // Each case names the axis expected to be reset and the range that the other first axis must
    // keep.
    const struct {
        const char* name;
        std::initializer_list<std::string> lines;
        const char* told;
        bool x; // the unshown axis; the other first axis keeps its range
        double keptMin;
        double keptMax;
    } cases[] = {
        { "a logarithmic X axis of less than a factor of two",
            { "[Diagramm #]  :0", "X-Modus  :1", "XMin_  :5", "XMax_  :8", "YMin_  :-1.5", "YMax_  :1.5" },
            "The range of the X axis of diagram 1 (logarithmic from 5 to 8)", true, -1.5, 1.5 },
        { "a Max below the Min", { "[Diagramm #]  :0", "XMin_  :-5", "XMax_  :5", "YMin_  :3", "YMax_  :-3" },
            "The range of the Y axis 0 of diagram 1 (from 3 to -3)", false, -5, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(V6(c.lines), std::ios::binary);
        std::vector<std::wstring> unshown;
        // The load still succeeds; the last argument collects one message for each range that
        // could not be shown.
        ASSERT_TRUE(ReadOldWorksheet(data_, in, nullptr, LinkedTableCache::kMaxLinkedPoints, nullptr, &unshown));
        ASSERT_EQ(unshown.size(), 1u);
        // The message must begin with the expected text. Any text after it is not checked.
        EXPECT_EQ(unshown[0].find(wxString(c.told).ToStdWstring()), 0u) << wxString(unshown[0]);
        DiagramSettings& s = Diagram(0).Settings[0];
        // The case flag picks which first axis is expected at the 1..10 reset and which must keep
        // the range it was given.
        const AxisRec& reset = c.x ? s.XAxes.Slot(0) : s.YAxes.Slot(0);
        const AxisRec& kept = c.x ? s.YAxes.Slot(0) : s.XAxes.Slot(0);
        EXPECT_EQ(reset.Min, 1.0);
        EXPECT_EQ(reset.Max, 10.0);
        EXPECT_EQ(kept.Min, c.keptMin);
        EXPECT_EQ(kept.Max, c.keptMax);
    }
}

TEST_F(OldWorksheetTest, DiagramLinesReachTheDiagramTable)
{
    // "Diagramm#" begins like "Diagramme_verstecken" but is a key of its own.
    ASSERT_TRUE(Read(V6({
        "[Diagramm #]  :0",
        "Diagramm2  :3",
        "Diagramm1  :1",
        "X-Modus  :1",
        "hi-Anfang  :1",
    })));
    // Diagramm2 names setting 1, so Diagramm keys count from 1.
    DiagDataObj& d = Diagram(0);
    // The value 3 gives the kConvAbs2 conversion together with a logarithmic Y axis.
    EXPECT_EQ(d.Settings[1].Conversion, DiagramSettings::kConvAbs2);
    EXPECT_TRUE(Slot0(d.Settings[1].YAxes).IsLog());
    // The value 1 gives kConvImag, and its Y axis stays linear.
    EXPECT_EQ(d.Settings[0].Conversion, DiagramSettings::kConvImag);
    EXPECT_FALSE(Slot0(d.Settings[0].YAxes).IsLog());
    // The X-Modus of 1 makes the X axes of both settings logarithmic.
    EXPECT_TRUE(Slot0(d.Settings[0].XAxes).IsLog());
    EXPECT_TRUE(Slot0(d.Settings[1].XAxes).IsLog());
    // The Diagramm keys must not be taken for "Diagramme_verstecken", so the diagrams stay shown.
    EXPECT_FALSE(data_.ViewOptions.IsHideDiags());
}

TEST_F(OldWorksheetTest, KeysMatchWholeOrWithTheirPlaceholder)
{
    struct Case {
        const char* line;
        bool zoomSet;
    } cases[] = {
        { "Zoom  :120", true },
        { "Zoo  :120", false }, // a shorter key is not a prefix match
        { "Zoomfactor  :120", false },
        { "  :120", false }, // an empty key matches nothing
        { ":120", false },
    };
    // Zoom is reset to 100 before each case so that an unmatched key shows up as 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        data_.Zoom = 100;
        // An unmatched key never fails the load; it only leaves Zoom alone.
        ASSERT_TRUE(Read(V6({ c.line })));
        EXPECT_EQ(data_.Zoom, c.zoomSet ? 120 : 100);
    }
    // "Editor_Font" and "Editor_Fontsize" are separate keys.
    ASSERT_TRUE(Read(V6({ "Editor_Fontsize  :20", "Editor_Font  :Arial" })));
    EXPECT_EQ(data_.EditorFont.Size, 20);
    EXPECT_EQ(std::wstring(data_.EditorFont.Face.GetText()), L"Arial");
}

TEST_F(OldWorksheetTest, PicturesTakeTheirBytes)
{
    // The explicit length keeps the NUL. The bytes also hold LF, CR and 0xff, which a line reader
    // would split or mangle.
    const std::string bytes("A\nB\0\r\xff", 6);
    // Exactly Picture_Size bytes follow the Picture_Data line, then a line end and more key lines.
    // "[Picture #]  :1" makes pictures 0 and 1.
    ASSERT_TRUE(Read(V6({
                         "[Picture #]  :1",
                         "Picture_Type  :Dib",
                         "Picture_Size  :6",
                         "Picture_Data  :",
                     })
        + bytes
        + "\r\nPicture_XPos  :1\r\nPicture_YPos  :2\r\nPicture_Width  :3\r\nPicture_Height  :4\r\n"
          "Zoom  :90\r\n"));
    ASSERT_EQ(data_.Pictures->GetLastIndex(), 1);
    data_.Pictures->SetCurrent(1);
    const PictureObj& p = *data_.Pictures->GetCurrent();
    EXPECT_TRUE(p.Type == L"Dib");
    EXPECT_EQ(p.Size, 6u);
    // All six bytes arrive unchanged, including the LF, NUL and CR among them.
    EXPECT_EQ(std::string(p.Data.begin(), p.Data.end()), bytes);
    EXPECT_EQ(p.WinXPos, 1);
    EXPECT_EQ(p.WinYPos, 2);
    EXPECT_EQ(p.WinWidth, 3);
    EXPECT_EQ(p.WinHeight, 4);
    // Key lines after the bytes are read again, so Zoom 90 applies.
    EXPECT_EQ(data_.Zoom, 90);
}

TEST_F(OldWorksheetTest, APictureCutShortFailsTheLoad)
{
    data_.Zoom = 123;
    test::LogCapture log;
    // Zoom 50 is read before the three bytes run out, so an unchanged 123 means none of the
    // partial load was kept.
    EXPECT_FALSE(Read(V6({ "Zoom  :50", "[Picture #]  :0", "Picture_Size  :1000000", "Picture_Data  :" }) + "abc"));
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(data_.Zoom, 123) << "the worksheet is left as it was";
    EXPECT_EQ(data_.Pictures->GetLastIndex(), -1);
}

// A picture's stated size that is smaller than its bytes, or no count at all, left the rest of its
// bytes to be read as key lines and skipped: the picture was cut short without a word, and a save
// kept the cut picture. The bytes after a picture are the format's lines, or the file is damaged.
TEST_F(OldWorksheetTest, APictureWhoseSizeIsNotItsBytesFailsTheLoad)
{
    // The held bytes, 29 in all; the cases below state sizes against this length.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x02\x08\x02\0\0\0", 29);
    // Builds a sheet whose picture states size but holds the given bytes. The bytes are followed
    // by Picture_XPos and a Zoom that a wrong size would misread.
    const auto sheet = [&](const std::string& size, const std::string& held) {
        return V6({ "Zoom  :50", "[Picture #]  :0", "Picture_Type  :Dib", "Picture_Size  :" + size, "Picture_Data  :" })
            + held + "\r\nPicture_XPos  :1\r\nZoom  :60\r\n";
    };
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        { "half the bytes", sheet("14", bytes), "run on beyond" },
        { "all but the last", sheet("28", bytes), "run on beyond" },
        { "none of the bytes", sheet("0", bytes), "run on beyond" },
        { "a line end after the stated bytes", sheet("4", "\x89PNG\n\x1a\n\0\0\0\rIHDR"), "run on beyond" },
        { "a negative size", sheet("-5", bytes), "no count" },
        { "a size that begins with a letter", sheet("x12", bytes), "no count" },
        { "a size with letters after it", sheet("29x", bytes), "no count" },
        { "no size", sheet("", bytes), "no count" },
    };
    // Gathers every logged message into one string so that a failed expectation prints them all.
    const auto said = [](const test::LogCapture& log) {
        wxString all;
        for (const wxString& m : log.Messages())
            all << m << "\n";
        return all.ToStdString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_.Zoom = 123;
        test::LogCapture log;
        EXPECT_FALSE(Read(c.text));
        EXPECT_TRUE(log.Contains("damaged")) << said(log);
        EXPECT_TRUE(log.Contains(c.reason)) << said(log);
        EXPECT_EQ(data_.Zoom, 123) << "the worksheet is left as it was";
        EXPECT_EQ(data_.Pictures->GetLastIndex(), -1);
    }

    // The size the bytes have, with the next key right after them or after a line end, and blanks
    // around the count.
    for (const std::string& text : { sheet("29", bytes), sheet(" 29 ", bytes),
             V6({ "[Picture #]  :0", "Picture_Size  :29", "Picture_Data  :" }) + bytes + "Picture_XPos  :1\r\n" }) {
        test::LogCapture log;
        ASSERT_TRUE(Read(text)) << said(log);
        ASSERT_EQ(data_.Pictures->GetLastIndex(), 0);
        data_.Pictures->SetCurrent(0);
        EXPECT_EQ(
            std::string(data_.Pictures->GetCurrent()->Data.begin(), data_.Pictures->GetCurrent()->Data.end()), bytes);
        EXPECT_EQ(data_.Pictures->GetCurrent()->WinXPos, 1);
    }
}

TEST_F(OldWorksheetTest, EquationsWindows)
{
    // "[Equations #]  :2" counts from 1 and fills window index 1. "Equations_Lines  :3" takes the
    // next three lines as text, and the closing "[Equations #]  :0" is ignored without failing the
    // load.
    ASSERT_TRUE(Read(V6({
        "[Equations #]  :2", "Equations_Lines  :3", "a = b+1", " text", "c*2", "Equations_XPos  :1",
        "Equations_YPos  :2", "Equations_Width  :3", "Equations_Height  :4", "Equations_Font  :Symbol",
        "Equations_Fontsize  :20", "Equations_Fontstyle  :1", "Equations_Fontcolor  :7", "Equations_Viewoptions  :4",
        "Equations_ScrollPosX  :5", "Equations_ScrollPosY  :6", "Equations_SelAnf  :7", "Equations_SelEnd  :8",
        "[Equations #]  :0", // sections count from 1
    })));
    // Window indices 0 and 1 exist, and the window from section 2 is index 1.
    ASSERT_EQ(data_.EquationsWindows->GetLastIndex(), 1);
    data_.EquationsWindows->SetCurrent(1);
    const EquationsObj& e = *data_.EquationsWindows->GetCurrent();
    // The three lines are joined with CR LF between them and no line end after the last.
    EXPECT_TRUE(e.text == L"a = b+1\r\n text\r\nc*2");
    EXPECT_EQ(e.WinXPos, 1);
    EXPECT_EQ(e.WinYPos, 2);
    EXPECT_EQ(e.WinWidth, 3);
    EXPECT_EQ(e.WinHeight, 4);
    EXPECT_EQ(std::wstring(e.font.Face.GetText()), L"Symbol");
    EXPECT_EQ(e.font.Size, 20);
    EXPECT_EQ(e.font.Style, 1);
    EXPECT_EQ(e.font.Colour, 7);
    EXPECT_EQ(e.Options.GetFlags(), 4);
    EXPECT_EQ(e.ScrollPosX, 5);
    EXPECT_EQ(e.ScrollPosY, 6);
    EXPECT_EQ(e.SelStart, 7);
    EXPECT_EQ(e.SelEnd, 8);
}

TEST_F(OldWorksheetTest, SectionsAreOfferedPictureEquationsDiagram)
{
    // With a picture and a diagram, a diagram key passes the picture table to the diagram.
    ASSERT_TRUE(Read(V6({ "[Diagramm #]  :0", "[Picture #]  :0", "WinXPos  :42", "Picture_XPos  :5" })));
    EXPECT_EQ(Diagram(0).WinXPos, 42);
    data_.Pictures->SetCurrent(0);
    EXPECT_EQ(data_.Pictures->GetCurrent()->WinXPos, 5);
}

TEST_F(OldWorksheetTest, GraphRecordsFollowTheirLine)
{
    // Graph records made by GraphManagerObj, the same writer the diagrams use, so the reader is
    // fed real records.
    GraphManagerObj graphs;
    GraphDataObj graph;
    graph.SetCount(2);
    graph.SetX(0, 1.0);
    graph.SetY(0, Cpx(2.0, 0.0));
    graph.SetX(1, 3.0);
    graph.SetY(1, Cpx(4.0, 0.0));
    graph.SetName(L"g1");
    graphs.AppendGraph(graph, 0);
    std::ostringstream records(std::ios::binary);
    ASSERT_TRUE(graphs.WriteGraphs(records));
    // The records follow the "Graph-Daten  :" line directly, and key lines resume after them.
    ASSERT_TRUE(Read(V6({ "[Diagramm #]  :0", "Graph-Daten  :" }) + records.str() + "Zoom  :70\r\nAk_Graph  :1\r\n"));
    DiagDataObj& d = Diagram(0);
    ASSERT_EQ(d.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(data_.Zoom, 70) << "key lines continue after the records";
    // With one graph, Ak_Graph 1 is kept as read; in DiagramRows, where there were no graphs, it
    // was brought down to 0.
    EXPECT_EQ(d.AkGraph, 1);

    // No record at all: the graph list is emptied and the key lines go on.
    ASSERT_TRUE(Read(V6({ "[Diagramm #]  :0", "Graph-Daten  :", "Zoom  :80" })));
    EXPECT_EQ(Diagram(0).Graphs.GetGraphCount(), 0);
    EXPECT_EQ(data_.Zoom, 80);
}

// The records of two points named g1, as the diagrams write them.
std::string GraphRecords()
{
    GraphManagerObj graphs;
    GraphDataObj graph;
    graph.SetCount(2);
    graph.SetX(0, 1.0);
    graph.SetY(0, Cpx(2.0, 0.0));
    graph.SetX(1, 3.0);
    graph.SetY(1, Cpx(4.0, 0.0));
    graph.SetName(L"g1");
    graphs.AppendGraph(graph, 0);
    std::ostringstream records(std::ios::binary);
    EXPECT_TRUE(graphs.WriteGraphs(records));
    return records.str();
}

TEST_F(OldWorksheetTest, AKeyLineShorterThanATagAfterTheRecordsIsRead)
{
    // Fewer bytes than a record's tag are left after the records: they are the last key line.
    for (const char* last : { "Zoom  :9\r\n", "Zoom  :9", "Zoom:9\n" }) {
        SCOPED_TRACE(last);
        ASSERT_TRUE(Read(V6({ "[Diagramm #]  :0", "Graph-Daten  :" }) + GraphRecords() + last));
        EXPECT_EQ(Diagram(0).Graphs.GetGraphCount(), 1);
        EXPECT_EQ(data_.Zoom, 9);
    }
}

// Graphs that link one value file share one read of it, and the points a load gives graphs from
// linked files are bounded: one small worksheet naming a large table in every graph must not
// exhaust the memory of the program that holds every open worksheet.
TEST_F(OldWorksheetTest, LinkedValueFilesAreReadOncePerLoadAndBounded)
{
    // The folder and its files exist only for this test.
    test::TemporaryDirectory folder;
    {
        // 1000 text rows of i, a tab and 2*i, so point 999 has Y 1998.
        std::ofstream table(folder / "table.txt");
        for (int i = 0; i < 1000; ++i)
            table << i << '\t' << 2 * i << '\n';
    }
    GraphManagerObj graphs;
    // Three graphs, each linked to the same table and holding no points of their own.
    for (int i = 0; i < 3; ++i) {
        GraphDataObj graph;
        graph.SetName(L"g");
        graph.SetFileName(L"table.txt");
        graph.Flags |= GraphDataObj::kFlagLinked;
        graphs.AppendGraph(graph, 0);
    }
    std::ostringstream records(std::ios::binary);
    ASSERT_TRUE(graphs.WriteGraphs(records));
    const std::string sheet = V6({ "[Diagramm #]  :0", "Graph-Daten  :" }) + records.str() + "Zoom  :70\r\n";
    const std::wstring base = folder.Path().wstring();

    ASSERT_TRUE(Read(sheet, base.c_str()));
    DatFeldObj& read = Diagram(0).Graphs.GetGraphList();
    // Last index 2 means three graphs were read.
    ASSERT_EQ(read.GetLastIndex(), 2);
    for (bool more = read.MoveFirst(); more; more = read.MoveNext()) {
        const GraphDataObj& graph = *read.GetCurrent();
        // Each graph gets the table's 1000 points while keeping its name and its link.
        ASSERT_EQ(graph.GetCount(), 1000);
        EXPECT_EQ(graph.GetY(999).re, 1998.0);
        EXPECT_TRUE(graph.IsLinked());
        EXPECT_STREQ(graph.GetName(), L"g");
    }

    data_.Zoom = 123;
    test::LogCapture log;
    std::istringstream in(sheet, std::ios::binary);
    // The fourth argument bounds the points that linked files give graphs in one load. Three
    // graphs of 1000 points give 3000, which is more than 2500, so the load is refused and names
    // the table.
    EXPECT_FALSE(ReadOldWorksheet(data_, in, base.c_str(), 2500));
    EXPECT_TRUE(log.Contains("'table.txt'"));
    EXPECT_EQ(data_.Zoom, 123) << "the worksheet is left as it was";
}

// A linked file that cannot be read leaves the graph its name and its link, and the load names the
// file where it looked for it, once however many graphs name it.
TEST_F(OldWorksheetTest, ALinkedValueFileMissingIsNamedAndTheGraphKeepsItsLink)
{
    test::TemporaryDirectory folder;
    GraphManagerObj graphs;
    for (const wchar_t* name : { L"first", L"second" }) {
        GraphDataObj graph;
        graph.SetName(name);
        graph.SetFileName(L"gone.txt");
        graph.Flags |= GraphDataObj::kFlagLinked;
        graphs.AppendGraph(graph, 0);
    }
    std::ostringstream records(std::ios::binary);
    ASSERT_TRUE(graphs.WriteGraphs(records));
    std::istringstream in(
        V6({ "[Diagramm #]  :0", "Graph-Daten  :" }) + records.str() + "Zoom  :70\r\n", std::ios::binary);
    const std::wstring base = folder.Path().wstring();
    std::vector<std::wstring> missing;
    // The fifth argument collects the paths of linked files that could not be read. The load
    // itself still succeeds.
    ASSERT_TRUE(ReadOldWorksheet(data_, in, base.c_str(), LinkedTableCache::kMaxLinkedPoints, &missing));
    // The file is listed once, as base folder plus name, although two graphs name it.
    EXPECT_EQ(missing, std::vector<std::wstring> { base + L"/gone.txt" });
    DatFeldObj& read = Diagram(0).Graphs.GetGraphList();
    ASSERT_EQ(read.GetLastIndex(), 1);
    EXPECT_STREQ(read.ElementAt(0)->GetName(), L"first");
    EXPECT_STREQ(read.ElementAt(1)->GetName(), L"second");
    for (int i = 0; i < 2; ++i) {
        // Each graph keeps its file name and link, so a later load can try the file again.
        EXPECT_STREQ(read.ElementAt(i)->GetFileName(), L"gone.txt");
        EXPECT_TRUE(read.ElementAt(i)->IsLinked());
        EXPECT_EQ(read.ElementAt(i)->GetCount(), 2);
    }
}

TEST_F(OldWorksheetTest, ACutGraphRecordFailsTheLoad)
{
    const std::string records = GraphRecords();
    // Cut inside the points, inside the name field, and one byte short of the colour.
    for (std::size_t cut : { std::size_t(20), records.size() - 100, records.size() - 1 }) {
        SCOPED_TRACE(cut);
        data_.Zoom = 123;
        test::LogCapture log;
        // Zoom 50 is read before the cut, so the unchanged 123 shows that the partial load was
        // discarded.
        EXPECT_FALSE(Read(V6({ "Zoom  :50", "[Diagramm #]  :0", "Graph-Daten  :" }) + records.substr(0, cut)));
        EXPECT_TRUE(log.Contains("damaged"));
        EXPECT_EQ(data_.Zoom, 123) << "the worksheet is left as it was";
    }
}

// A stream over bytes that cannot seek, as a pipe would be: the graph records cannot step back
// over the key line that follows them.
class UnseekableBuffer : public std::streambuf {
public:
    explicit UnseekableBuffer(std::string bytes) : bytes_(std::move(bytes))
    {
        // bytes_ is initialised before this runs and owns the storage, so the get pointers stay
        // valid for the buffer's lifetime.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

private:
    std::string bytes_;
};

TEST_F(OldWorksheetTest, AStreamThatFailsPartWayFailsTheLoad)
{
    // After the records comes a key line, which is what makes the reader want to step back.
    UnseekableBuffer buffer(V6({ "Zoom  :50", "[Diagramm #]  :0", "Graph-Daten  :" }) + GraphRecords()
        + "Zoom  :70\r\nFunktions_Anz  :1\r\nf(x) = x\r\n");
    std::istream in(&buffer);
    data_.Zoom = 123;
    test::LogCapture log;
    // A read that cannot step back after the records fails as damaged instead of skipping or
    // misreading the next key.
    EXPECT_FALSE(ReadOldWorksheet(data_, in));
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(data_.Zoom, 123);
}

TEST_F(OldWorksheetTest, EightBitTextIsWindows1252)
{
    // Bytes of 0x80 and above are read as Windows-1252 characters.
    ASSERT_TRUE(Read(V6({ "Fu.-Name_0  :\xe4\x80", "Funktion_0  :5\xb5" })));
    EXPECT_TRUE(Entry(1).label == L"\u00e4\u20ac");
    // 0xb5 is the micro sign, which is turned into the letter u used as the unit prefix.
    EXPECT_TRUE(Entry(1).term == L"5u") << "the micro sign is the unit prefix u";
}

TEST_F(OldWorksheetTest, CountsAndIndicesAreBoundedBeforeAnythingGrows)
{
    // Each line states a count or index far past what the reader allows, or one too large for an
    // int.
    const char* lines[] = {
        "[Diagramm #]  :2000000000",
        "[Diagramm #]  :256",
        "Funktions_Anz  :1000000000",
        "Funktion_99999999999  :x",
        "Funktion_100000  :x",
        "Ak._Funktion_NR  :4294967296",
        "[Picture #]  :5000",
        "[SolverVorlage #]  :1000",
        "SolverParams_Anz  :2000000",
        "[Equations #]  :1001",
        "Einzelwert_History99999999999  :x",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        data_.Zoom = 123;
        test::LogCapture log;
        // The good Zoom lines around the bad one show that the refusal throws away Zoom 50 as
        // well.
        EXPECT_FALSE(Read(V6({ "Zoom  :50", line, "Zoom  :60" })));
        EXPECT_EQ(data_.Zoom, 123) << "the worksheet is left as it was";
        EXPECT_TRUE(log.Contains("damaged"));
    }
    // Negative counts and indices are not damage: they are skipped, no diagram is made, and the
    // later Zoom is still read.
    ASSERT_TRUE(Read(V6({ "[Diagramm #]  :-1", "[Picture #]  :-5", "Funktions_Anz  :-3", "Zoom  :60" })));
    EXPECT_EQ(data_.Diagrams->GetLastIndex(), -1);
    EXPECT_EQ(data_.Zoom, 60);

    // A picture larger than any picture, and labels beyond the last.
    for (const char* line : { "Picture_Size  :999999999999", "Label_Title257  :x" }) {
        SCOPED_TRACE(line);
        test::LogCapture log;
        EXPECT_FALSE(Read(V6({ "[Diagramm #]  :0", "[Picture #]  :0", line })));
    }
}

// A worksheet whose header line is empty (or gone) said "Error reading file" and nothing more,
// where every other damage names what is wrong and in which line.
TEST_F(OldWorksheetTest, AnEmptyFirstLineIsNamedAsTheDamageInLineOne)
{
    // The three texts are an empty header followed by key lines, a lone LF, and an LF before an
    // otherwise good sheet.
    for (const std::string& text : { std::string("\r\nZoom  :50\r\n"), std::string("\n"),
             std::string("\n") + Sheet("Ravelo Vektis V 6.07", { "Zoom  :50" }) }) {
        SCOPED_TRACE(text);
        data_.Zoom = 123;
        test::LogCapture log;
        EXPECT_FALSE(Read(text));
        // If the check fails, the first logged message is printed, or an empty string when nothing
        // was logged.
        EXPECT_TRUE(log.Contains("damaged in line 1")) << (log.Messages().empty() ? wxString() : log.Messages()[0]);
        EXPECT_TRUE(log.Contains("first line is empty"));
        EXPECT_EQ(data_.Zoom, 123) << "the worksheet is left as it was";
    }
}

TEST_F(OldWorksheetTest, UnreadableStartsReadNothing)
{
    data_.Zoom = 123;
    // Empty input reads nothing and gives false.
    EXPECT_FALSE(Read(""));
    std::istringstream bad("x");
    // A stream already in the failed state is refused before anything is read, so Zoom stays 123.
    bad.setstate(std::ios::failbit);
    EXPECT_FALSE(ReadOldWorksheet(data_, bad));
    EXPECT_EQ(data_.Zoom, 123);
    test::LogCapture log;
    // A header past kOldMaxLineBytes fails too; the capture holds the message this logs.
    EXPECT_FALSE(Read(std::string(kOldMaxLineBytes + 10, 'x')));
}

// The message names the line that is too long, wherever it stands: a key line, a function line.
TEST_F(OldWorksheetTest, ATooLongLineIsReportedWithItsOwnNumber)
{
    const std::string tooLong(kOldMaxLineBytes + 10, 'x');
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        { V6({ tooLong }), 2 },
        { V6({ "Zoom  :50", tooLong }), 3 },
        { V6({ "Zoom  :50", "Zoom  :60", "Zoom  :70", "Zoom  :80", "Zoom  :90", "Zoom  :95", tooLong }), 8 },
        { V6({ "Funktions_Anz  :3", "[a] = 1", tooLong }), 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::LogCapture log;
        EXPECT_FALSE(Read(c.text));
        EXPECT_TRUE(log.Contains(wxString::Format("in line %d:", c.line))) << log.Messages().front();
    }
}

TEST_F(OldWorksheetTest, FunctionFileInTheWorksheetsFolder)
{
    test::TemporaryDirectory folder;
    // The file's first two lines are not entries; the four lines after them are.
    std::ofstream(folder / "fkt.txt", std::ios::binary) << "Ravelo Vektis V 6\r\n01.01.2000\r\n"
                                                        << "[a] = 1\r\n comment\r\n\r\nb*2\r\n";
    const std::wstring base = (folder.Path()).wstring();
    // A relative file name is looked up in the base folder.
    ASSERT_TRUE(Read(V6({ "Fkt_Datei_Name  :fkt.txt" }), base.c_str()));
    // Each of the four lines becomes an entry, the empty one included.
    ASSERT_EQ(data_.FunctionList->GetLastIndex(), 4);
    EXPECT_TRUE(Entry(1).label == L"[a]");
    EXPECT_TRUE(Entry(1).term == L"1");
    EXPECT_TRUE(Entry(2).label == L" comment");
    EXPECT_TRUE(Entry(3).label.GetLength() == 0);
    EXPECT_TRUE(Entry(3).term.GetLength() == 0);
    EXPECT_TRUE(Entry(4).term == L"b*2");

    // Only regular files are read; anything else leaves the worksheet without function lines.
    std::filesystem::create_directory(folder / "dir.txt");
    // mkfifo makes a named pipe, which is neither a regular file nor a directory.
    ASSERT_EQ(mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    for (const char* name : { "dir.txt", "pipe.txt", "missing.txt" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Read(V6({ "Funktion_0  :1", std::string("Fkt_Datei_Name  :") + name }), base.c_str()));
        // Last index 0 means that the entry Funktion_0 made is gone too: the file key replaces the
        // function list even when its file is not read.
        EXPECT_EQ(data_.FunctionList->GetLastIndex(), 0);
    }
}

TEST_F(OldWorksheetTest, FunctionFileWithoutHeaderAndNamesAsWritten)
{
    test::TemporaryDirectory folder;
    // A file with no header, LF line ends, and a 2100-byte line.
    std::ofstream(folder / "f.txt", std::ios::binary) << "f(x) = x\nplain\n" << std::string(2100, 'y') << "\n";
    const std::wstring path = (folder / "f.txt").wstring();
    ASSERT_TRUE(ReadFunctionFile(data_, path.c_str()));
    ASSERT_EQ(data_.FunctionList->GetLastIndex(), 3);
    // Names from a function file keep the text before '=' exactly, argument list included.
    EXPECT_TRUE(Entry(1).label == L"f(x)") << "no brackets, no parameter list split";
    EXPECT_TRUE(Entry(2).term == L"plain");
    // The 2100-byte line is kept as a term of 1999 characters.
    EXPECT_EQ(Entry(3).term.GetLength(), 1999u);
}

TEST(NormaliseParameterList, RebuildsTheLabelReferences)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        { L"(x, y)", L"([x],[y])" },
        { L"([a])", L"([a])" },
        { L"(x", L"(x" },
    };
    // Each parameter text is rebuilt: bare names get brackets and ", " becomes ",". A name already
    // in brackets is left alone, and a list without its closing ')' is left as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.in)));
        KLPStr text(c.in);
        NormaliseParameterList(text);
        EXPECT_EQ(std::wstring(text.GetData()), c.out);
    }
}

} // namespace
} // namespace rv
