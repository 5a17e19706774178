/*
 * Tests the worksheet XML writer and reader end to end. An RVDaten is filled, saved with
 * WriteWorksheetXml to a string (the diagrams go to the writer as a separate list of pointers),
 * reloaded with LoadWorksheetXml or ReadWorksheetXml, and then compared member by member or as
 * exact text. The helpers keep the save time constant so saved texts compare equal, wrap
 * hand-written bodies in the document root, and collect the function terms. Further tests check
 * that foreign or broken files are refused with the data untouched, that numbered elements are
 * bounded, that a linked value file is read once per load through a WorksheetReadContext, and that
 * a save keeps the same limits as a load.
 */
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "../diagram/diagram_test_util.h"
#include "core/utf8.h"
#include "diagram/diagdata.h"
#include "diagram/diagramxml.h"
#include "document/rvdaten.h"
#include "document/rvxmlio.h"
#include "support/storedgraphs.h"
#include "support/support.h"

namespace rv {
namespace {

using test::ExpectSameDiagram;
using test::W;

// Builds a broken-down time with every field set, so the date attribute of each save is the same
// on every run and whole saved texts can be compared. tm_mon counts from 0 and tm_year from 1900,
// so tm_mon = 1 prints as month 02 in the attribute.
std::tm FixedTime()
{
    // Value-initialised, so the fields not set below, such as tm_wday and tm_isdst, are zero
    // rather than indeterminate.
    std::tm t {};
    t.tm_mday = 3;
    t.tm_mon = 1; // February
    t.tm_year = 2026 - 1900;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 6;
    return t;
}

// Saves to a string at the constant time. The write result is checked inside the helper, so a
// refused save fails the calling test while the text, possibly empty, is still returned. With the
// default empty list, no diagram is written.
std::string Save(const RVDaten& data, const DiagDataPtArrObj& diagrams = DiagDataPtArrObj())
{
    std::ostringstream out;
    EXPECT_TRUE(WriteWorksheetXml(data, out, diagrams, FixedTime()));
    return out.str();
}

// Loads from a string. When folder is given, it is the directory against which the linked value
// files of graphs are resolved, as the linked-file tests show. The result is passed back unchecked
// so that tests can also expect failures.
bool Load(RVDaten& data, const std::string& text, const wchar_t* folder = nullptr)
{
    std::istringstream in(text);
    return LoadWorksheetXml(data, in, folder);
}

// Wraps a hand-written body in the XML declaration and the document root that the loader expects.
// No date attribute is added, and the loads in this file accept a root without one.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">" + body
        + "</Ravelo_Vektis_Document>\n";
}

// Appends one function entry and fills it, relying on Append to make the new entry the current
// one. A new worksheet already holds entry 0, so the first call creates entry 1. That is why every
// Terms result here begins with an empty string.
void AddFunction(RVDaten& data, const wchar_t* label, const wchar_t* parameters, const wchar_t* term)
{
    data.FunctionList->Append();
    CpxObj& entry = *data.FunctionList->GetCurrent();
    entry.label = label;
    entry.parameters = parameters;
    entry.term = term;
}

// Every member the file stores holds a value other than its default.
void Populate(RVDaten& data)
{
    // Three kinds of line: a function with parameters and a term containing '&'; a label that
    // starts with a blank and holds quotes and a tab; and a bare term. The writer joins each into
    // one stored line.
    AddFunction(data, L"f", L"(x)", L"x^2 & 1");
    AddFunction(data, L" \"comment\ttab\"", L"", L"");
    AddFunction(data, L"", L"", L"1+2");
    // History slots are set sparsely. A history's count runs up to its highest slot, so the gaps
    // must also come back as empty items.
    data.ResultHistory.SetItem(2, L"x");
    data.KeepHistory.SetItem(0, L"k");
    data.KeeptogetherHistory.SetItem(1, L"t");
    data.SinglevalueHistory.SetItem(8, L"f(2)");
    // The first template already exists in a new worksheet. It gets a result and one parameter
    // before a second, named template is appended and becomes current.
    data.SolveTemplates.GetCurrent()->ErgStr = L"x";
    data.SolveTemplates.GetCurrent()->ParamList.Append();
    data.SolveTemplates.GetCurrent()->ParamList.SetCurrentText(L"a = 1");
    data.SolveTemplates.Append();
    AuflVorlageStruct& named = *data.SolveTemplates.GetCurrent();
    named.Name = L"named";
    named.KeepStr = L"y";
    named.KeeptogetherStr = L"z";
    named.Mode = 1;
    named.Range = 2;
    // Differs from the default of 25 that a new template gets, so a lost Append would show in the
    // comparison.
    named.Append = 65535;
    data.ViewOptions.Set(ViewOptionFlags::kBrackets | ViewOptionFlags::kHideDiags);
    data.EditorFont.Face.Set(L"DejaVu Serif");
    data.EditorFont.Size = 14;
    data.EditorFont.Style = FontRec::kUnderline;
    data.EditorFont.Colour = 0x00FF0000;
    data.ScrollLine = 7;
    data.ScrollPosX = 96;
    data.SelStart = 12;
    data.SelEnd = -1; // kept as its 32-bit pattern
    ::ApproximationData& a = data.ApproximationData;
    a.ErgStr = L"g";
    a.ParamStr = L"1,2 3,4";
    for (int i = 0; i < 3; ++i) {
        // Each of the three X and Y slots gets its own text, x0..x2 and y0..y2, so a slot that is
        // swapped or shifted fails the comparison.
        a.XStr[i] = (L"x" + std::to_wstring(i)).c_str();
        a.YStr[i] = (L"y" + std::to_wstring(i)).c_str();
    }
    a.Mode = ApproximationData::kSquare;
    a.CurGraph = true;
    a.NumPts = 55;
    data.Zoom = 150;
    data.PageLandscape = 1;
    data.Pictures->Append();
    PictureObj& picture = *data.Pictures->GetCurrent();
    picture.Type = L"Dib";
    // The bytes include 0, 250 and 255, so the Base64 round trip covers both ends of the byte
    // range.
    picture.SetData({ 0, 1, 2, 250, 255, 60, 61 });
    picture.WinXPos = 10;
    picture.WinYPos = 20;
    picture.WinWidth = 30;
    picture.WinHeight = 40;
    data.EquationsWindows->Append();
    EquationsObj& equations = *data.EquationsWindows->GetCurrent();
    // The literal is split after \x0C because a hex escape takes every hex digit that follows it.
    // Written in one piece, \x0C1c would be read as a single escape instead of a form feed
    // followed by '1c'.
    equations.text = L"a = b\r\n\x0C"
                     L"1c = d & e";
    equations.font.Size = 20;
    equations.WinXPos = 1;
    equations.WinYPos = 2;
    equations.WinWidth = 3;
    equations.WinHeight = 4;
    equations.Options.Set(0x1C);
    equations.ScrollPosX = 5;
    equations.ScrollPosY = 6;
    equations.SelStart = 7;
    equations.SelEnd = 8;
    data.Submodules.Append();
    data.Submodules.SetCurrentText(L"lib/other.kvx");
    // One open panel holding 3. An empty OpenPanels list writes no element at all, as the
    // empty-worksheet text shows.
    data.OpenPanels.Append();
    *data.OpenPanels.GetCurrent() = 3;
}

// Compares two string lists entry by entry. The lists are copied, so walking them moves neither
// original's current position. The copies advance in step, and an empty first list returns right
// after the size check.
void ExpectSameTexts(const KLStrListObj& a, const KLStrListObj& b)
{
    KLStrListObj x = a;
    KLStrListObj y = b;
    // ASSERT_EQ inside a void helper returns from the helper only. The caller goes on, but the
    // test is already marked as failed.
    ASSERT_EQ(x.GetLastIndex(), y.GetLastIndex());
    if (!x.MoveFirst())
        return;
    y.MoveFirst();
    do {
        EXPECT_EQ(W(*x.GetCurrent()), W(*y.GetCurrent()));
        y.MoveNext();
    } while (x.MoveNext());
}

// Everything but the function entries, whose line goes into the term alone,
// and ScrollPosY, which the reader takes from another name.
void ExpectSameWorksheet(const RVDaten& a, const RVDaten& b)
{
    // Compares every member the reader restores, one group at a time. Each list is compared for
    // length first, so a mismatch never walks past the end of the shorter list.
    EXPECT_EQ(a.ViewOptions.GetFlags(), b.ViewOptions.GetFlags());
    test::ExpectSameFont(a.EditorFont, b.EditorFont);
    // Copied for walking. The do-while needs at least one template, which a new worksheet always
    // has (see the defaults test).
    AuflVorlageObj ta = a.SolveTemplates;
    AuflVorlageObj tb = b.SolveTemplates;
    ASSERT_EQ(ta.GetLastIndex(), tb.GetLastIndex());
    ta.MoveFirst();
    tb.MoveFirst();
    do {
        EXPECT_TRUE(*ta.GetCurrent() == *tb.GetCurrent()) << ta.GetIndex();
        tb.MoveNext();
    } while (ta.MoveNext());
    EXPECT_TRUE(a.SinglevalueHistory == b.SinglevalueHistory);
    EXPECT_TRUE(a.ResultHistory == b.ResultHistory);
    EXPECT_TRUE(a.KeepHistory == b.KeepHistory);
    EXPECT_TRUE(a.KeeptogetherHistory == b.KeeptogetherHistory);
    EXPECT_EQ(a.ScrollPosX, b.ScrollPosX);
    EXPECT_EQ(a.ScrollLine, b.ScrollLine);
    EXPECT_EQ(a.SelStart, b.SelStart);
    EXPECT_EQ(a.SelEnd, b.SelEnd);
    EXPECT_TRUE(a.ApproximationData == b.ApproximationData);
    EXPECT_EQ(a.Zoom, b.Zoom);
    EXPECT_EQ(a.PageLandscape, b.PageLandscape);
    ExpectSameTexts(a.Submodules, b.Submodules);
    // Copies of the int chains, walked by index with SetCurrent.
    KettObj<int> pa = a.OpenPanels;
    KettObj<int> pb = b.OpenPanels;
    ASSERT_EQ(pa.GetLastIndex(), pb.GetLastIndex());
    for (int i = 0; i <= pa.GetLastIndex(); ++i) {
        pa.SetCurrent(i);
        pb.SetCurrent(i);
        EXPECT_EQ(*pa.GetCurrent(), *pb.GetCurrent());
    }
    // Pictures and EquationsWindows are reached through a pointer member, so the lists can be
    // repositioned even from a const RVDaten. This moves the current entry of the worksheets
    // passed in.
    PictureArrObj& pica = *a.Pictures;
    PictureArrObj& picb = *b.Pictures;
    ASSERT_EQ(pica.GetLastIndex(), picb.GetLastIndex());
    for (int i = 0; i <= pica.GetLastIndex(); ++i) {
        pica.SetCurrent(i);
        picb.SetCurrent(i);
        EXPECT_TRUE(*pica.GetCurrent() == *picb.GetCurrent()) << "picture " << i;
    }
    EquationsArrObj& qa = *a.EquationsWindows;
    EquationsArrObj& qb = *b.EquationsWindows;
    ASSERT_EQ(qa.GetLastIndex(), qb.GetLastIndex());
    for (int i = 0; i <= qa.GetLastIndex(); ++i) {
        qa.SetCurrent(i);
        qb.SetCurrent(i);
        EXPECT_TRUE(*qa.GetCurrent() == *qb.GetCurrent()) << "equations window " << i;
    }
}

// Collects the term of every function entry from index 0, so the result begins with entry 0, the
// empty line of a new worksheet. The reader puts each whole stored line into the term, so labels
// need not be gathered. The list is left at its last entry.
std::vector<std::wstring> Terms(const RVDaten& data)
{
    std::vector<std::wstring> terms;
    FunctionArrObj& list = *data.FunctionList;
    for (int i = 0; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        terms.push_back(W(list.GetCurrent()->term));
    }
    return terms;
}

// The default number format. Every worksheet in these tests is built with it unless a case needs
// other separators.
const ZahlFormatRec& Separators() { return ZahlFormatObj::GetDefaultFormat(); }

TEST(WorksheetData, ANewWorksheetHasItsDefaults)
{
    // The constructor itself applies the defaults: one empty function line, one solve template
    // whose Append is 25, view flags 0x12, and no diagrams, pictures, equations windows or panels.
    const RVDaten data(Separators());
    EXPECT_EQ(data.FunctionList->GetLastIndex(), 0);
    EXPECT_EQ(data.Diagrams->GetLastIndex(), -1);
    EXPECT_EQ(data.Pictures->GetLastIndex(), -1);
    EXPECT_EQ(data.EquationsWindows->GetLastIndex(), -1);
    ASSERT_EQ(data.SolveTemplates.GetLastIndex(), 0);
    EXPECT_EQ(data.SolveTemplates.GetCurrent()->Append, 25);
    EXPECT_EQ(data.SelStart, 1);
    EXPECT_EQ(data.SelEnd, 0);
    EXPECT_EQ(data.Zoom, 100);
    EXPECT_EQ(data.ApproximationData.NumPts, 10);
    EXPECT_EQ(data.ViewOptions.GetFlags(), 0x12);
    EXPECT_STREQ(data.EditorFont.Face.GetText(), L"Times New Roman");
    EXPECT_EQ(data.EditorFont.Size, 12);
    EXPECT_EQ(data.OpenPanels.GetLastIndex(), -1);
}

// SetDefaults resets the worksheet's own state and clears the diagram list, but keeps the
// pictures, equations windows and submodules that Populate added.
TEST(WorksheetData, SetDefaultsLeavesPicturesEquationsAndSubmodules)
{
    RVDaten data(Separators());
    Populate(data);
    data.Diagrams->Append();
    data.SetDefaults();
    EXPECT_EQ(data.Diagrams->GetLastIndex(), -1);
    EXPECT_EQ(data.FunctionList->GetLastIndex(), 0);
    EXPECT_EQ(data.SolveTemplates.GetLastIndex(), 0);
    EXPECT_EQ(data.ResultHistory.GetCount(), 0);
    EXPECT_EQ(data.Zoom, 100);
    // Populate appended one picture, one equations window and one submodule, so each of these
    // lists still ends at index 0.
    EXPECT_EQ(data.Pictures->GetLastIndex(), 0);
    EXPECT_EQ(data.EquationsWindows->GetLastIndex(), 0);
    EXPECT_EQ(data.Submodules.GetLastIndex(), 0);
    // Step 3 only sets two bits: the others stay.
    EXPECT_EQ(data.ViewOptions.GetFlags(), 0x1E);
}

// The number format given to the worksheet is handed on to each diagram appended to it. The
// constructor takes the list separator first and the decimal separator second, as the two checks
// read them.
TEST(WorksheetData, NewDiagramsTakeTheListsNumberFormat)
{
    const ZahlFormatRec comma(";", ",", 1);
    RVDaten data(comma);
    data.Diagrams->Append();
    EXPECT_EQ(W(data.Diagrams->GetCurrent()->Graphs.GetSeparators().decimalSeparator), L",");
    EXPECT_EQ(W(data.Diagrams->GetCurrent()->Graphs.GetSeparators().listSeparator), L";");
}

TEST(WorksheetXml, AnEmptyWorksheetWritesOnlyTheFixedElements)
{
    const RVDaten data(Separators());
    // The exact text of a new worksheet. Functions has count 0 because entry 0 is never written.
    // The histories appear as empty elements. The single default template, the editor block and
    // the approximation block are always written, and empty lists write nothing at all.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<Ravelo_Vektis_Document version=\"6.07\" date=\"03.02.2026 04:05:06\">\n"
                                 "  <Functions count=\"0\"/>\n"
                                 "  <ResultHistory/>\n"
                                 "  <KeepHistory/>\n"
                                 "  <KeeptogetherHistory/>\n"
                                 "  <SinglevalueHistory/>\n"
                                 "  <Solve>\n"
                                 "    <Item0>\n"
                                 "      <ErgStr></ErgStr>\n"
                                 "      <KeepStr></KeepStr>\n"
                                 "      <KeeptogetherStr></KeeptogetherStr>\n"
                                 "      <Mode>0</Mode>\n"
                                 "      <Range>0</Range>\n"
                                 "      <Append>25</Append>\n"
                                 "    </Item0>\n"
                                 "  </Solve>\n"
                                 "  <Editor>\n"
                                 "    <FractionDisplay>1</FractionDisplay>\n"
                                 "    <Brackets>0</Brackets>\n"
                                 "    <HideDiags>0</HideDiags>\n"
                                 "    <MarkLabels>1</MarkLabels>\n"
                                 "    <Zoom>100</Zoom>\n"
                                 "    <PageLandscape>0</PageLandscape>\n"
                                 "    <Font>\n"
                                 "      <Font>Times New Roman</Font>\n"
                                 "      <Size>12</Size>\n"
                                 "      <Style>0</Style>\n"
                                 "      <Color>0</Color>\n"
                                 "    </Font>\n"
                                 "    <ScrollLine>0</ScrollLine>\n"
                                 "    <ScrollPosX>0</ScrollPosX>\n"
                                 "    <ScrollPosY>0</ScrollPosY>\n"
                                 "    <SelStart>1</SelStart>\n"
                                 "    <SelEnd>0</SelEnd>\n"
                                 "  </Editor>\n"
                                 "  <ApproximationData>\n"
                                 "    <XStr0></XStr0>\n"
                                 "    <YStr0></YStr0>\n"
                                 "    <XStr1></XStr1>\n"
                                 "    <YStr1></YStr1>\n"
                                 "    <XStr2></XStr2>\n"
                                 "    <YStr2></YStr2>\n"
                                 "    <ErgStr></ErgStr>\n"
                                 "    <ParamStr></ParamStr>\n"
                                 "    <CurGraph>0</CurGraph>\n"
                                 "    <NumPts>10</NumPts>\n"
                                 "    <Mode>0</Mode>\n"
                                 "  </ApproximationData>\n"
                                 "</Ravelo_Vektis_Document>\n";
    // Comparing the whole text also pins down element order and the two-blank indentation per
    // level.
    EXPECT_EQ(Save(data), expected);
}

TEST(WorksheetXml, FunctionLinesJoinNameAndTermAndEscapeTheirText)
{
    // Four lines cover the ways a line is joined. The first is label, parameters, ' = ' and term.
    // The second is a label starting with a blank, written alone. The third is a term alone. The
    // fourth is a name with an empty term, which ends in '=' with no trailing blank.
    RVDaten data(Separators());
    AddFunction(data, L"f", L"(x)", L"a&b");
    AddFunction(data, L" note\there", L"", L"");
    AddFunction(data, L"", L"", L"3*4");
    AddFunction(data, L"g", L"(3)", L""); // a name whose term is still to come
    const std::string file = Save(data);
    // count gives the number of lines written, which starts from entry 1.
    EXPECT_NE(file.find("<Functions count=\"4\">"), std::string::npos);
    EXPECT_NE(file.find("<Function1>f(x) = a&amp;b</Function1>"), std::string::npos);
    // The tab in the line is written as a decimal character reference, and the reader maps it back
    // to a tab.
    EXPECT_NE(file.find("<Function2> note&#136;here</Function2>"), std::string::npos);
    EXPECT_NE(file.find("<Function3>3*4</Function3>"), std::string::npos);
    EXPECT_NE(file.find("<Function4>g(3) =</Function4>"), std::string::npos);

    // On reading, each line goes whole into the term, and the label and parameters stay empty. A
    // reread worksheet therefore no longer separates the name from the term.
    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, file));
    EXPECT_EQ(Terms(read), (std::vector<std::wstring> { L"", L"f(x) = a&b", L" note\there", L"3*4", L"g(3) =" }));
    // Terms left the list at its last entry. That entry's label is empty because the whole line
    // went into its term.
    EXPECT_TRUE(read.FunctionList->GetCurrent()->label == L"");
}

// The lines of a long worksheet are read while the file is parsed, batch by batch: every line
// arrives once, in its place, with what stands behind the lines.
TEST(WorksheetXml, ALongWorksheetReadsEveryLineInItsPlace)
{
    RVDaten data(Separators());
    // Many lines for the batched read, starting with entry 0's empty term. Every third line
    // carries a tab and an ampersand, so escaped text also appears across batches.
    std::vector<std::wstring> expected { L"" };
    for (int i = 1; i <= 12000; ++i) {
        const std::wstring n = std::to_wstring(i);
        const std::wstring term = i % 3 == 0 ? L" note\t" + n + L" & more" : L"SIN(X)*" + n;
        AddFunction(data, L"", L"", term.c_str());
        expected.push_back(term);
    }
    // A history written after the lines, plus a diagram, shows that reading goes on correctly once
    // the lines are done.
    data.KeepHistory.SetItem(0, L"kept");
    // MakeDiagram comes from the shared diagram test helpers. The writer takes diagrams as a list
    // of pointers, so this local object must outlive the save.
    DiagDataObj diagram = test::MakeDiagram(0);
    DiagDataPtArrObj diagrams;
    diagrams.Append();
    *diagrams.GetCurrent() = &diagram;
    std::ostringstream out;
    ASSERT_TRUE(WriteWorksheetXml(data, out, diagrams, FixedTime()));

    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, out.str()));
    EXPECT_EQ(Terms(read), expected);
    EXPECT_EQ(read.Diagrams->GetLastIndex(), 0);
    EXPECT_EQ(std::wstring(read.KeepHistory.GetItem(0)), L"kept");
}

TEST(WorksheetXml, HistoriesWriteTheirCountAndReadIntoTheirOwnList)
{
    RVDaten data(Separators());
    for (int i = 0; i < 3; ++i)
        data.KeepHistory.SetItem(i, std::to_wstring(i).c_str());
    const std::string file = Save(data);
    // Each item is written as ItemN with its slot number, indented one level deeper than the
    // history element.
    EXPECT_NE(file.find("<KeepHistory>\n    <Item0>0</Item0>\n    <Item1>1</Item1>\n    <Item2>2</Item2>\n  "
                        "</KeepHistory>"),
        std::string::npos);

    RVDaten read(Separators());
    // Histories may come in any order, and each is read into the list its element names. In
    // KeeptogetherHistory, Item1 sets slot 1, so the count is 2, and the count shows that Item9 is
    // dropped. ResultHistory is absent and stays empty.
    ASSERT_TRUE(Load(read,
        Document("<KeeptogetherHistory><Item1>t</Item1><Item9>no</Item9></KeeptogetherHistory>"
                 "<KeepHistory><Item0>k</Item0></KeepHistory>")));
    EXPECT_EQ(read.KeeptogetherHistory.GetCount(), 2);
    EXPECT_STREQ(read.KeeptogetherHistory.GetItem(1), L"t");
    EXPECT_EQ(read.KeepHistory.GetCount(), 1);
    EXPECT_STREQ(read.KeepHistory.GetItem(0), L"k");
    EXPECT_EQ(read.ResultHistory.GetCount(), 0);
}

TEST(WorksheetXml, ScrollPosYIsWrittenButNotReadBack)
{
    RVDaten data(Separators());
    // ScrollPosY is written, but the reader looks for the element named ScrollPoxY. A saved 17
    // therefore reads back as 0, while ScrollLine and ScrollPosX survive the round trip.
    data.ScrollPosY = 17;
    data.ScrollLine = 4;
    data.ScrollPosX = 9;
    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, Save(data)));
    EXPECT_EQ(read.ScrollPosY, 0);
    EXPECT_EQ(read.ScrollLine, 4);
    EXPECT_EQ(read.ScrollPosX, 9);
    // A file using the ScrollPoxY name does set ScrollPosY. The same RVDaten is reused, so this is
    // also a second load over loaded data.
    ASSERT_TRUE(Load(read, Document("<Editor><ScrollPoxY>21</ScrollPoxY></Editor>")));
    EXPECT_EQ(read.ScrollPosY, 21);
}

// The zoom the places are stored at is written when the view said it, and read back; a worksheet of
// an older version, without it, reads 0: its places are those of its zoom.
TEST(WorksheetXml, TheZoomOfTheStoredPlacesIsWrittenWhenKnownAndReadBack)
{
    RVDaten data(Separators());
    // With WindowZoom at its default of 0, no WindowZoom element is written at all.
    data.Zoom = 70;
    EXPECT_EQ(Save(data).find("WindowZoom"), std::string::npos);
    data.WindowZoom = 100;
    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, Save(data)));
    EXPECT_EQ(read.Zoom, 70);
    EXPECT_EQ(read.WindowZoom, 100);
    RVDaten older(Separators());
    ASSERT_TRUE(Load(older, Document("<Editor><Zoom>70</Zoom></Editor>")));
    EXPECT_EQ(older.WindowZoom, 0);
}

TEST(WorksheetXml, PicturesWithoutDataAreSkippedAndGapsFilled)
{
    // The first picture has no data and the writer skips it. Numbering follows list positions, so
    // the second picture is written as Picture2 and Picture1 is absent.
    RVDaten data(Separators());
    data.Pictures->Append(); // no data
    data.Pictures->Append();
    data.Pictures->GetCurrent()->SetData({ 1, 2, 3 });
    const std::string file = Save(data);
    EXPECT_EQ(file.find("<Picture1>"), std::string::npos);
    EXPECT_NE(file.find("<Picture2>"), std::string::npos);
    EXPECT_NE(file.find("<Size>3</Size>"), std::string::npos);
    // The Base64 text sits in a CDATA section on its own line, indented below DataBase64.
    EXPECT_NE(file.find("<DataBase64>\n      <![CDATA[AQID]]>\n    </DataBase64>"), std::string::npos);
    EXPECT_TRUE(data.Pictures->GetCurrent()->HasData()); // the writer leaves the data alone

    RVDaten read(Separators());
    // Reading the other way, Picture1 and Picture3 are given, so the reader creates three entries.
    // The missing Picture2 becomes a default PictureObj, and Picture3's fields land at index 2.
    ASSERT_TRUE(Load(read,
        Document("<Picture1><Type>Dib</Type><DataBase64><![CDATA[AQID]]></DataBase64></Picture1>"
                 "<Picture3><WinXPos>5</WinXPos><DataBase64><![CDATA[BAU=]]></DataBase64></Picture3>")));
    ASSERT_EQ(read.Pictures->GetLastIndex(), 2);
    read.Pictures->SetCurrent(1);
    EXPECT_TRUE(*read.Pictures->GetCurrent() == PictureObj());
    read.Pictures->SetCurrent(2);
    EXPECT_EQ(read.Pictures->GetCurrent()->WinXPos, 5);
    EXPECT_EQ(read.Pictures->GetCurrent()->Data, (std::vector<std::uint8_t> { 4, 5 }));
}

// Data blocks stored as text read as they do from CDATA, whatever the mix and the line breaks:
// a picture's Base64 and older hexadecimal bytes and a graph's X and Y values (the text was
// dropped, and with it the picture or the points). Blanks around a section, as the program writes
// it, and an element without content change nothing.
TEST(WorksheetXml, DataBlocksStoredAsTextReadAsTheyDoFromCData)
{
    // Each case gives the same data in another textual form: the picture content under the element
    // named in 'element', and the graph's X and Y texts. Every case must read as three picture
    // bytes and one point with x 1.0 and y 2.0 + 3.0i, as the checks below require.
    const struct {
        const char* what;
        std::string picture; // the content of Picture1's data element
        const char* element;
        std::string x; // and of the graph's values
        std::string y;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        { "plain text", "AQID", "DataBase64", "AAAAAAAA8D8=", "AAAAAAAAAEAAAAAAAAAIQA==", { 1, 2, 3 } },
        { "wrapped and indented", "\n  AQ\n  ID\n", "DataBase64", "\n  AAAAAAAA\n  8D8=\n",
            "AAAAAAAA AEAAAAAA\tAAAIQA==", { 1, 2, 3 } },
        { "text then CDATA", "AQ<![CDATA[ID]]>", "DataBase64", "AAAAA<![CDATA[AAA8D8=]]>",
            "<![CDATA[AAAAAAAAAEAA]]>AAAAAAAIQA==", { 1, 2, 3 } },
        { "CDATA with line breaks between blanks", "\n   <![CDATA[\nAQ\r\nID\n]]>\n  ", "DataBase64",
            "<![CDATA[AAAAAAAA\n8D8=]]>", "<![CDATA[AAAAAAAAAEAA\r\nAAAAAAAIQA==]]>", { 1, 2, 3 } },
        { "hexadecimal text", "01 02\n03", "Data", "<![CDATA[AAAAAAAA8D8=]]>", "<![CDATA[AAAAAAAAAEAAAAAAAAAIQA==]]>",
            { 1, 2, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh worksheet per case, so nothing carries over from the previous form.
        RVDaten d(Separators());
        ASSERT_TRUE(Load(d,
            Document("<Diagram1><Points>50</Points><Graph1><Name>g</Name><XValuesBase64>" + c.x
                + "</XValuesBase64><YValuesBase64>" + c.y + "</YValuesBase64></Graph1></Diagram1>"
                + "<Picture1><Type>Dib</Type><" + c.element + ">" + c.picture + "</" + c.element + "></Picture1>")));
        ASSERT_EQ(d.Pictures->GetLastIndex(), 0);
        d.Pictures->MoveFirst();
        EXPECT_EQ(d.Pictures->GetCurrent()->Data, c.bytes);
        ASSERT_EQ(d.Diagrams->GetLastIndex(), 0);
        d.Diagrams->MoveFirst();
        ASSERT_EQ(d.Diagrams->GetCurrent()->Graphs.GetGraphCount(), 1);
        const GraphDataObj& graph = *d.Diagrams->GetCurrent()->Graphs.GetGraphList().GetCurrent();
        ASSERT_EQ(graph.GetCount(), 1);
        EXPECT_EQ(graph.GetX(0), 1.0);
        EXPECT_EQ(graph.GetY(0).re, 2.0);
        EXPECT_EQ(graph.GetY(0).im, 3.0);
    }
    // The tree of a macro's parameters, read without the worksheet's loader, reads the text too.
    XmlDocObj tree;
    // The same mixed text, and Base64 indented between line breaks, parsed by XmlDocObj alone and
    // read by ReadGraphXml from the root element, with no worksheet load involved.
    std::istringstream in("<Graph1><XValuesBase64>AAAAA<![CDATA[AAA8D8=]]></XValuesBase64>"
                          "<YValuesBase64>\n AAAAAAAAAEAAAAAAAAAIQA==\n</YValuesBase64></Graph1>");
    ASSERT_TRUE(tree.Load(in));
    GraphDataObj graph;
    ReadGraphXml(graph, *tree.GetRoot());
    ASSERT_EQ(graph.GetCount(), 1);
    EXPECT_EQ(graph.GetX(0), 1.0);
    EXPECT_EQ(graph.GetY(0).im, 3.0);
}

// A graph or a picture whose stored values do not read as stored is left out of the load and named;
// the rest opens as it stands, the graphs after it keeping their order and the current graph its
// own. The damaged text was read as other numbers without a word, and a save kept them.
TEST(WorksheetXml, DamagedValuesAreLeftOutAndNamed)
{
    // kStoredZeroOne and StoredGraph come from the shared stored-graph helpers. Inserting '!'
    // after the fifth character makes the first graph's values text unreadable.
    const std::string x = test::kStoredZeroOne;
    const auto graph = test::StoredGraph;
    const std::string picture = "<Picture1><Type>Dib</Type><DataBase64><![CDATA[Qk0*AAAA]]></DataBase64></Picture1>"
                                "<Picture2><Type>Dib</Type><DataBase64><![CDATA[Qk0AAAAA]]></DataBase64></Picture2>";
    // AkGraph 3 names the third graph. With the first graph dropped, that same graph becomes the
    // second, so the expected value turns from 3 into 2.
    const std::string text = Document("<Diagram1><AkGraph>3</AkGraph>"
        + graph(1, "y(x)", x.substr(0, 5) + "!" + x.substr(5)) + graph(2, "kept", x) + graph(3, "current", x)
        + "</Diagram1><Diagram2>" + graph(1, "short", "AAAAAAAAAAA=") + "</Diagram2>" + picture);
    RVDaten read(Separators());
    std::vector<std::wstring> leftOut;
    std::vector<std::wstring> unreadable;
    std::istringstream in(text);
    // The last three arguments collect, in turn: the parts left out for lying beyond a bound, the
    // linked files not found, and the parts that could not be read. nullptr skips a kind.
    ASSERT_TRUE(LoadWorksheetXml(read, in, nullptr, &leftOut, nullptr, &unreadable));
    EXPECT_TRUE(leftOut.empty());
    // The picture message comes first, ahead of the graphs, although the picture stands last in
    // the file. Each message names the part by its number or name.
    EXPECT_EQ(unreadable,
        (std::vector<std::wstring> { L"Picture 1 of the worksheet could not be read",
            L"The values of graph 'y(x)' of diagram 1 could not be read",
            L"The values of graph 'short' of diagram 2 could not be read" }));
    // Both diagrams remain. Only the damaged graphs are removed, and the first diagram keeps
    // 'kept' and 'current' in their order.
    ASSERT_EQ(read.Diagrams->GetLastIndex(), 1);
    read.Diagrams->MoveFirst();
    DiagDataObj& first = *read.Diagrams->GetCurrent();
    ASSERT_EQ(first.Graphs.GetGraphCount(), 2);
    first.Graphs.GetGraphList().MoveFirst();
    EXPECT_STREQ(first.Graphs.GetGraphList().GetCurrent()->GetName(), L"kept");
    EXPECT_EQ(first.Graphs.GetGraphList().GetCurrent()->GetX(1), 1.0);
    // Graph 'kept' keeps its values: its second X value reads as 1.0.
    EXPECT_EQ(first.AkGraph, 2) << "the current graph is still the one it was";
    read.Diagrams->MoveNext();
    EXPECT_EQ(read.Diagrams->GetCurrent()->Graphs.GetGraphCount(), 0);
    read.Pictures->MoveFirst();
    EXPECT_FALSE(read.Pictures->GetCurrent()->HasData()) << "the damaged picture is not shown or saved";
    read.Pictures->MoveNext();
    EXPECT_EQ(read.Pictures->GetCurrent()->Data.size(), 6u);
}

// A text given as CDATA, as another writer or a hand edit may wrap a formula with "<" or "&", is
// the same text, alone or between escaped pieces: the lines and the picture's type read as written
// (the sections reached the reader on their own and were dropped, and a save lost the lines).
TEST(WorksheetXml, TextGivenAsCDataReadsAsTheSameText)
{
    // Three lines mix CDATA with plain text. The first is a section alone holding '<'. The second
    // is a section between escaped parts. The third is a section holding only a line break, after
    // two blanks. Each line reads as its pieces joined together.
    RVDaten d(Separators());
    ASSERT_TRUE(Load(d,
        Document("<Functions count=\"3\"><Function1><![CDATA[a = 1 < 2]]></Function1>"
                 "<Function2>b = <![CDATA[2 & 3]]> &amp; 4</Function2>"
                 "<Function3>  <![CDATA[\n]]>c = 3</Function3></Functions>"
                 "<Picture1><Type><![CDATA[Dib]]></Type><DataBase64>AQID</DataBase64></Picture1>")));
    EXPECT_EQ(Terms(d), (std::vector<std::wstring> { L"", L"a = 1 < 2", L"b = 2 & 3 & 4", L"  \nc = 3" }));
    ASSERT_EQ(d.Pictures->GetLastIndex(), 0);
    d.Pictures->MoveFirst();
    EXPECT_TRUE(d.Pictures->GetCurrent()->Type == L"Dib");
}

// A stated Size is reconciled with the bytes that arrived, so a later save
// never reads past them.
TEST(WorksheetXml, PictureSizeIsTheSizeOfTheBytesHeld)
{
    // Size given before the data, a negative Size after the data, and a Size with no data at all.
    // Whatever the order, the stored Size becomes the byte count actually held.
    const char* cases[] = {
        "<Picture1><Size>1000000000</Size><DataBase64><![CDATA[AQID]]></DataBase64></Picture1>",
        "<Picture1><DataBase64><![CDATA[AQID]]></DataBase64><Size>-7</Size></Picture1>",
        "<Picture1><Size>99</Size></Picture1>",
    };
    // Expected byte counts: the three decoded bytes in the first two cases, and 0 where no data
    // arrived.
    const std::uint32_t sizes[] = { 3, 3, 0 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i]);
        RVDaten read(Separators());
        ASSERT_TRUE(Load(read, Document(cases[i])));
        read.Pictures->MoveFirst();
        EXPECT_EQ(read.Pictures->GetCurrent()->Size, sizes[i]);
        EXPECT_EQ(read.Pictures->GetCurrent()->Data.size(), sizes[i]);
    }
}

TEST(WorksheetXml, OlderHexadecimalPictureDataIsRead)
{
    RVDaten read(Separators());
    // The older Data element holds pairs of hexadecimal digits, two characters per byte.
    ASSERT_TRUE(Load(read, Document("<Picture1><Data><![CDATA[00FF7A]]></Data></Picture1>")));
    read.Pictures->MoveFirst();
    EXPECT_EQ(read.Pictures->GetCurrent()->Data, (std::vector<std::uint8_t> { 0x00, 0xFF, 0x7A }));
}

// The parser splits a long CDATA section at its read blocks; the pieces decode
// to the same bytes as one.
TEST(WorksheetXml, LargePictureDataDecodesAcrossParserPieces)
{
    RVDaten data(Separators());
    data.Pictures->Append();
    // 200000 bytes give a Base64 text long enough for the parser to split. i * 7 + i / 256 keeps
    // the bytes varying, so a piece decoded in the wrong place or twice changes the result. The
    // cast keeps the low eight bits.
    std::vector<std::uint8_t> bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    data.Pictures->GetCurrent()->SetData(bytes);
    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, Save(data)));
    ASSERT_EQ(read.Pictures->GetLastIndex(), 0);
    read.Pictures->MoveFirst();
    EXPECT_TRUE(read.Pictures->GetCurrent()->Data == bytes);
}

TEST(WorksheetXml, EverythingRoundTripsAndTheSecondSaveIsAFixedPoint)
{
    // The full cycle: save with every member set, load and compare, then save what was loaded and
    // check that a further load and save change nothing.
    RVDaten data(Separators());
    Populate(data);
    // Two distinct diagrams from the shared helper, passed by pointer so the writer sees them in
    // this order.
    DiagDataObj first = test::MakeDiagram(1);
    DiagDataObj second = test::MakeDiagram(2);
    DiagDataPtArrObj diagrams;
    diagrams.Append();
    *diagrams.GetCurrent() = &first;
    diagrams.Append();
    *diagrams.GetCurrent() = &second;
    const std::string saved = Save(data, diagrams);

    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, saved));
    ExpectSameWorksheet(data, read);
    EXPECT_EQ(Terms(read), (std::vector<std::wstring> { L"", L"f(x) = x^2 & 1", L" \"comment\ttab\"", L"1+2" }));
    ASSERT_EQ(read.Diagrams->GetLastIndex(), 1);
    // Diagrams come back in the order written, at indices 0 and 1.
    read.Diagrams->SetCurrent(0);
    ExpectSameDiagram(first, *read.Diagrams->GetCurrent());
    read.Diagrams->SetCurrent(1);
    ExpectSameDiagram(second, *read.Diagrams->GetCurrent());

    // What the view would gather from the windows after that load.
    DiagDataPtArrObj again;
    // The read diagrams are handed back by pointer and stay owned by read.Diagrams.
    for (int i = 0; i < 2; ++i) {
        read.Diagrams->SetCurrent(i);
        again.Append();
        *again.GetCurrent() = read.Diagrams->GetCurrent();
    }
    // Populate leaves ScrollPosY at 0, so the one member that is not read back holds the same
    // value in both saves.
    const std::string resaved = Save(read, again);
    RVDaten reread(Separators());
    ASSERT_TRUE(Load(reread, resaved));
    std::ostringstream third;
    DiagDataPtArrObj thirdDiagrams;
    for (int i = 0; i < 2; ++i) {
        reread.Diagrams->SetCurrent(i);
        thirdDiagrams.Append();
        *thirdDiagrams.GetCurrent() = reread.Diagrams->GetCurrent();
    }
    // Saving the reread data reproduces the second save exactly, so load followed by save leaves
    // the text unchanged.
    EXPECT_EQ(Save(reread, thirdDiagrams), resaved);
    // The only difference of the first save: ScrollPosY, which is not read.
    EXPECT_EQ(resaved, saved);
}

// A worksheet written by hand with every element the format names.
TEST(WorksheetXml, AHandWrittenWorksheetReadsIntoTheExpectedData)
{
    // Each element of the format appears once, with a value that differs from the default. A few
    // must be ignored, such as XStr3, which lies beyond the three approximation slots.
    const std::string file = Document(R"(
  <Functions count="2"><Function1>a = 1.5</Function1><Function2>b(x) = a*x</Function2></Functions>
  <ResultHistory><Item0>x</Item0></ResultHistory>
  <KeepHistory><Item0>k0</Item0><Item1>k1</Item1></KeepHistory>
  <KeeptogetherHistory><Item2>t2</Item2></KeeptogetherHistory>
  <SinglevalueHistory><Item0>b(2)</Item0></SinglevalueHistory>
  <Solve>
    <Item0><ParamList count="2"><Param1>a = 1.5</Param1><Param2>b</Param2></ParamList>
      <ErgStr>x</ErgStr><KeepStr>y</KeepStr><KeeptogetherStr>z</KeeptogetherStr>
      <Mode>1</Mode><Range>2</Range><Append>9</Append></Item0>
    <Item1><Name>Second</Name><ErgStr>u</ErgStr></Item1>
  </Solve>
  <Editor><FractionDisplay>0</FractionDisplay><Brackets>1</Brackets><HideDiags>1</HideDiags>
    <MarkLabels>0</MarkLabels><Zoom>75</Zoom><PageLandscape>1</PageLandscape>
    <Font><Font>Courier</Font><Size>10</Size><Style>2</Style><Color>255</Color></Font>
    <ScrollLine>3</ScrollLine><ScrollPosX>4</ScrollPosX><ScrollPosY>5</ScrollPosY>
    <SelStart>6</SelStart><SelEnd>4294967295</SelEnd></Editor>
  <ApproximationData><XStr0>1</XStr0><YStr0>2</YStr0><XStr1>3</XStr1><YStr1>4</YStr1>
    <XStr2>5</XStr2><YStr2>6</YStr2><XStr3>ignored</XStr3><ErgStr>h</ErgStr><ParamStr>1,2</ParamStr>
    <CurGraph>1</CurGraph><NumPts>20</NumPts><Mode>4</Mode></ApproximationData>
  <Diagram1><Points>50</Points><Plot1><Conversion>1</Conversion><Title>Two</Title></Plot1>
    <Graph1><Name>g</Name><XValuesBase64><![CDATA[AAAAAAAA8D8=]]></XValuesBase64>
      <YValuesBase64><![CDATA[AAAAAAAAAEAAAAAAAAAIQA==]]></YValuesBase64></Graph1>
    <Label1><Label>L</Label><XPos>2.5</XPos></Label1></Diagram1>
  <Picture1><WinXPos>1</WinXPos><WinYPos>2</WinYPos><WinWidth>3</WinWidth><WinHeight>4</WinHeight>
    <Type>XPM</Type><Size>2</Size><DataBase64><![CDATA[AQI=]]></DataBase64></Picture1>
  <Equations1><WinXPos>5</WinXPos><WinYPos>6</WinYPos><WinWidth>7</WinWidth><WinHeight>8</WinHeight>
    <Font><Font>Arial</Font><Size>16</Size><Style>1</Style><Color>0</Color></Font>
    <Options>4</Options><ScrollPosX>9</ScrollPosX><ScrollPosY>10</ScrollPosY>
    <SelStart>11</SelStart><SelEnd>12</SelEnd><Lines>2</Lines>
    <Equations>x = 1&#140;&#137;y = 2</Equations></Equations1>
  <Submodules><Module1>one.kvx</Module1><Module2>two.kvx</Module2></Submodules>
  <OpenPanels><Panel1>2</Panel1><Panel2>-1</Panel2></OpenPanels>
)");
    RVDaten d(Separators());
    ASSERT_TRUE(Load(d, file));
    EXPECT_EQ(Terms(d), (std::vector<std::wstring> { L"", L"a = 1.5", L"b(x) = a*x" }));
    EXPECT_STREQ(d.ResultHistory.GetItem(0), L"x");
    // KeepHistory holds Item0 and Item1, so its count is 2. KeeptogetherHistory holds only Item2,
    // so its count runs to 3 with slots 0 and 1 empty.
    EXPECT_EQ(d.KeepHistory.GetCount(), 2);
    EXPECT_EQ(d.KeeptogetherHistory.GetCount(), 3);
    EXPECT_STREQ(d.KeeptogetherHistory.GetItem(2), L"t2");
    EXPECT_STREQ(d.SinglevalueHistory.GetItem(0), L"b(2)");
    // Solve templates are numbered from Item0, unlike lines, pictures and modules, which start at
    // 1.
    ASSERT_EQ(d.SolveTemplates.GetLastIndex(), 1);
    d.SolveTemplates.SetCurrent(0);
    const AuflVorlageStruct& t0 = *d.SolveTemplates.GetCurrent();
    // ParamList with count 2 gives last index 1.
    EXPECT_EQ(t0.ParamList.GetLastIndex(), 1);
    EXPECT_TRUE(t0.ErgStr == L"x" && t0.KeepStr == L"y" && t0.KeeptogetherStr == L"z");
    EXPECT_EQ(t0.Mode, 1);
    EXPECT_EQ(t0.Range, 2);
    EXPECT_EQ(t0.Append, 9);
    d.SolveTemplates.SetCurrent(1);
    EXPECT_TRUE(d.SolveTemplates.GetCurrent()->Name == L"Second");
    EXPECT_EQ(d.SolveTemplates.GetCurrent()->Append, 0); // an appended template starts empty
    // Brackets and HideDiags are 1, FractionDisplay and MarkLabels 0, and the flags hold exactly
    // the two bits named.
    EXPECT_EQ(d.ViewOptions.GetFlags(), ViewOptionFlags::kBrackets | ViewOptionFlags::kHideDiags);
    EXPECT_EQ(d.Zoom, 75);
    EXPECT_EQ(d.PageLandscape, 1);
    EXPECT_STREQ(d.EditorFont.Face.GetText(), L"Courier");
    EXPECT_EQ(d.EditorFont.Style, 2);
    EXPECT_EQ(d.EditorFont.Colour, 255);
    EXPECT_EQ(d.ScrollLine, 3);
    EXPECT_EQ(d.ScrollPosX, 4);
    // 0 although the file gives 5, because of the element name the reader uses.
    EXPECT_EQ(d.ScrollPosY, 0);
    EXPECT_EQ(d.SelStart, 6);
    // 4294967295 is 2^32 - 1. Read as its 32-bit pattern into a signed value, it becomes -1.
    EXPECT_EQ(d.SelEnd, -1);
    const ::ApproximationData& a = d.ApproximationData;
    EXPECT_TRUE(a.XStr[2] == L"5" && a.YStr[2] == L"6" && a.ErgStr == L"h" && a.ParamStr == L"1,2");
    EXPECT_TRUE(a.CurGraph);
    EXPECT_EQ(a.NumPts, 20);
    EXPECT_EQ(a.Mode, 4);
    // A diagram element starts from a new diagram's defaults and then applies what the file holds.
    ASSERT_EQ(d.Diagrams->GetLastIndex(), 0);
    DiagDataObj& diagram = *d.Diagrams->GetCurrent();
    EXPECT_EQ(diagram.Points, 50);
    EXPECT_EQ(diagram.Settings[1].Conversion, 1);
    EXPECT_STREQ(diagram.Settings[1].Title.GetText(), L"Two");
    EXPECT_EQ(diagram.Settings[0].Conversion, 0); // the rest keeps the defaults of a new diagram
    EXPECT_EQ(diagram.WinWidth, 378);
    EXPECT_EQ(diagram.FontTitle.Size, 24);
    ASSERT_EQ(diagram.Graphs.GetGraphCount(), 1);
    const GraphDataObj& graph = *diagram.Graphs.GetGraphList().GetCurrent();
    EXPECT_STREQ(graph.GetName(), L"g");
    ASSERT_EQ(graph.GetCount(), 1);
    EXPECT_EQ(graph.GetX(0), 1.0);
    EXPECT_EQ(graph.GetY(0).re, 2.0);
    EXPECT_EQ(graph.GetY(0).im, 3.0);
    ASSERT_EQ(diagram.Labels.GetLastIndex(), 0);
    EXPECT_TRUE(diagram.Labels.GetCurrent()->Text == L"L");
    EXPECT_EQ(diagram.Labels.GetCurrent()->XPos, 2.5);
    d.Pictures->MoveFirst();
    const PictureObj& p = *d.Pictures->GetCurrent();
    EXPECT_TRUE(p.Type == L"XPM");
    EXPECT_EQ(p.Data, (std::vector<std::uint8_t> { 1, 2 }));
    // Each of the four window values is weighted by a power of ten, so 4321 checks WinXPos 1,
    // WinYPos 2, WinWidth 3 and WinHeight 4 at once.
    EXPECT_EQ(p.WinXPos + p.WinYPos * 10 + p.WinWidth * 100 + p.WinHeight * 1000, 4321);
    d.EquationsWindows->MoveFirst();
    const EquationsObj& q = *d.EquationsWindows->GetCurrent();
    // As the expected text shows, the two decimal references between the lines read back as a
    // carriage return and a line feed.
    EXPECT_EQ(W(q.text), L"x = 1\r\ny = 2");
    EXPECT_EQ(q.font.Size, 16);
    EXPECT_EQ(q.Options.GetFlags(), 4);
    // 5 + 6 + 7 + 8 = 26 and 9 + 10 + 11 + 12 = 42: sums of the file's eight values, a brief check
    // that they were read.
    EXPECT_EQ(q.WinXPos + q.WinYPos + q.WinWidth + q.WinHeight, 26);
    EXPECT_EQ(q.ScrollPosX + q.ScrollPosY + q.SelStart + q.SelEnd, 42);
    d.Submodules.SetCurrent(1);
    // Modules are numbered from 1, so Module2 lands at index 1.
    EXPECT_STREQ(d.Submodules.GetCurrent()->GetData(), L"two.kvx");
    ASSERT_EQ(d.OpenPanels.GetLastIndex(), 1);
    d.OpenPanels.SetCurrent(1);
    // Panel values are signed, and -1 is kept as it is.
    EXPECT_EQ(*d.OpenPanels.GetCurrent(), -1);
}

TEST(WorksheetXml, OlderNamesAndUnknownElementsAreHandled)
{
    // An unknown element with children is skipped. ApproximationData's Options element sets
    // CurGraph. A Zoom that is not a number reads as 0 without failing the load.
    RVDaten d(Separators());
    ASSERT_TRUE(Load(d,
        Document("<Unknown><Deep/></Unknown><ApproximationData><Options>3</Options></ApproximationData>"
                 "<Editor><Zoom>abc</Zoom></Editor>")));
    EXPECT_TRUE(d.ApproximationData.CurGraph);
    EXPECT_EQ(d.Zoom, 0); // a value that is not a number reads as 0
}

// A file whose root is not a worksheet's loaded as an empty worksheet, and the next save replaced
// it: the load fails saying what the file is, a macro file of the program named as such, and the
// data stays as it was, whatever the size of the file.
TEST(WorksheetXml, ARootOfAnotherNameIsRefusedSayingWhatTheFileIs)
{
    // About 200000 small elements, several megabytes of text, so the refusal must also work on a
    // large file.
    std::string large = "<?xml version=\"1.0\"?><svg>";
    for (int i = 0; i < 200000; ++i)
        large += "<g><![CDATA[0123456789abcdef]]></g>";
    large += "</svg>";
    const struct {
        const char* what;
        std::string file;
        const char* said;
    } cases[] = {
        { "a macro file",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Macro version=\"1.0\">\n"
            "  <CMD_UPDATEGRAPH/>\n</Ravelo_Vektis_Macro>\n",
            "a macro file of Ravelo Vektis" },
        { "other XML", "<?xml version=\"1.0\"?><Other><Functions><Function1>x</Function1></Functions></Other>",
            "root element <Other>" },
        { "a large file of another kind", large, "root element <svg>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RVDaten d(Separators());
        // A value other than the default, so any overwrite by the load would show.
        d.Zoom = 123;
        // Captures log output, so the refusal message can be searched and is not printed.
        test::LogCapture log;
        EXPECT_FALSE(Load(d, c.file));
        // On failure, the last logged message is shown to help the diagnosis.
        EXPECT_TRUE(log.Contains(c.said)) << (log.Messages().empty() ? wxString() : log.Messages().back());
        EXPECT_TRUE(log.Contains("not a worksheet"));
        EXPECT_EQ(d.Zoom, 123) << "the data is left as it was";
        EXPECT_EQ(d.FunctionList->GetLastIndex(), 0);
    }
}

// Numbered elements are bounded before anything grows: none of these may
// allocate more than a few entries or wrap to a small index.
TEST(WorksheetXml, HugeElementNumbersAreIgnored)
{
    // Numbers at and past the 32-bit range. 2147483647 is INT_MAX. 4294967298 is 2^32 + 2 and
    // 4294967297 is 2^32 + 1, which would land on 2 and 1 if cut to 32 bits. 0 lies below the
    // 1-based numbering of diagrams and modules. 99999999999 and 123456789 lie far past any bound.
    const std::string file
        = Document("<Functions><Function2147483647>x</Function2147483647>"
                   "<Function4294967298>y</Function4294967298><Function2>ok</Function2></Functions>"
                   "<Solve><Item2147483647><ErgStr>x</ErgStr></Item2147483647></Solve>"
                   "<Diagram99999999999><Points>3</Points></Diagram99999999999>"
                   "<Diagram0><Points>3</Points></Diagram0>"
                   "<Picture2147483647><Type>x</Type></Picture2147483647>"
                   "<Equations4294967297><Equations>x</Equations></Equations4294967297>"
                   "<Submodules><Module0>x</Module0><Module123456789>y</Module123456789></Submodules>"
                   "<OpenPanels><Panel2147483647>1</Panel2147483647></OpenPanels>");
    RVDaten d(Separators());
    ASSERT_TRUE(Load(d, file));
    // Only Function2 is kept, so entry 1 exists but is empty, and none of the huge numbers created
    // an entry.
    EXPECT_EQ(Terms(d), (std::vector<std::wstring> { L"", L"", L"ok" }));
    EXPECT_EQ(d.SolveTemplates.GetLastIndex(), 0);
    EXPECT_EQ(d.Diagrams->GetLastIndex(), -1);
    EXPECT_EQ(d.Pictures->GetLastIndex(), -1);
    EXPECT_EQ(d.EquationsWindows->GetLastIndex(), -1);
    EXPECT_EQ(d.Submodules.GetLastIndex(), -1);
    EXPECT_EQ(d.OpenPanels.GetLastIndex(), -1);
}

TEST(WorksheetXml, AFailedLoadLeavesTheDataUntouched)
{
    // Failing inputs of several kinds: a text cut off after a picture's data, an end tag that does
    // not match, an undefined entity after a picture, a control code that XML 1.0 does not allow
    // in text, and a run of '<' that never forms a tag.
    const std::string cases[] = {
        // Truncated after a picture whose data was already handed off.
        Document("<Picture1><DataBase64><![CDATA[AQID]]></DataBase64></Picture1>").substr(0, 150),
        Document("<Functions><Function1>x</Function2></Functions>"),
        "<Ravelo_Vektis_Document><Picture1><DataBase64><![CDATA[AQID]]></DataBase64></Picture1>&undefined;",
        std::string("<Ravelo_Vektis_Document>\x01</Ravelo_Vektis_Document>"),
        std::string(100000, '<'),
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file.substr(0, 80));
        test::LogCapture log;
        RVDaten d(Separators());
        // A kept line, a zoom other than the default, and no pictures. After each failed load all
        // three must be as they were, so nothing read before the failure may reach the worksheet,
        // not even the picture data.
        AddFunction(d, L"kept", L"", L"1");
        d.Zoom = 120;
        EXPECT_FALSE(Load(d, file));
        EXPECT_FALSE(log.Messages().empty());
        EXPECT_EQ(d.FunctionList->GetLastIndex(), 1);
        EXPECT_EQ(d.Zoom, 120);
        EXPECT_EQ(d.Pictures->GetLastIndex(), -1);
    }
}

TEST(WorksheetXml, EveryPrefixOfAWorksheetLoadsOrFailsCleanly)
{
    RVDaten data(Separators());
    Populate(data);
    DiagDataObj diagram = test::MakeDiagram(0);
    DiagDataPtArrObj diagrams;
    diagrams.Append();
    *diagrams.GetCurrent() = &diagram;
    const std::string file = Save(data, diagrams);
    test::LogCapture log;
    // Every seventh prefix, from the empty text upward, is loaded into a fresh worksheet. The
    // result is ignored because a prefix may either load or fail. The log capture keeps the many
    // failure messages out of the output.
    for (std::size_t n = 0; n < file.size(); n += 7) {
        RVDaten d(Separators());
        Load(d, file.substr(0, n)); // must neither crash nor hang
    }
}

// Writes a tab-separated value file of 'points' rows with x = i and y = 2i, so for 1000 rows the
// last row is 999 and 1998.
void WriteTable(const std::filesystem::path& path, int points)
{
    std::ofstream out(path);
    for (int i = 0; i < points; ++i)
        out << i << '\t' << 2 * i << '\n';
}

// Builds a document of 'diagrams' diagrams with 'graphs' graphs each, all named g and all linked
// to the same file name.
std::string LinkingWorksheet(int diagrams, int graphs, const std::string& file)
{
    std::string body;
    for (int d = 1; d <= diagrams; ++d) {
        body += "<Diagram" + std::to_string(d) + ">";
        for (int g = 1; g <= graphs; ++g)
            body += "<Graph" + std::to_string(g) + "><Name>g</Name><FileName>" + file + "</FileName></Graph"
                + std::to_string(g) + ">";
        body += "</Diagram" + std::to_string(d) + ">";
    }
    return Document(body);
}

// Graphs that name one value file share one read of it; the points all
// graphs get from linked files together are bounded.
TEST(WorksheetXml, ALinkedFileIsReadOncePerLoad)
{
    // TemporaryDirectory comes from the shared helpers. Its path is the folder against which the
    // linked names are resolved.
    test::TemporaryDirectory dir;
    WriteTable(dir / "table.txt", 1000);
    WriteTable(dir / "other.txt", 10);
    XmlDocObj tree;
    std::istringstream in(LinkingWorksheet(3, 20, "table.txt") + "\n");
    ASSERT_TRUE(tree.Load(in));
    // The context carries the folder and the link bookkeeping across all graphs of one read.
    // FilesRead and PointsGiven are taken from it afterwards.
    WorksheetReadContext context(dir.Path().wstring().c_str());
    RVDaten d(Separators());
    ReadWorksheetXml(d, tree, &context);
    EXPECT_EQ(context.Links().FilesRead(), 1);
    // 3 diagrams of 20 graphs, each given the file's 1000 points, count 60000 points, though the
    // file was read only once.
    EXPECT_EQ(context.Links().PointsGiven(), 60u * 1000u);
    ASSERT_EQ(d.Diagrams->GetLastIndex(), 2);
    for (bool more = d.Diagrams->MoveFirst(); more; more = d.Diagrams->MoveNext()) {
        DatFeldObj& graphs = d.Diagrams->GetCurrent()->Graphs.GetGraphList();
        ASSERT_EQ(graphs.GetLastIndex(), 19);
        for (bool g = graphs.MoveFirst(); g; g = graphs.MoveNext()) {
            const GraphDataObj& graph = *graphs.GetCurrent();
            ASSERT_EQ(graph.GetCount(), 1000);
            EXPECT_EQ(graph.GetX(999), 999.0);
            EXPECT_EQ(graph.GetY(999).re, 1998.0);
            EXPECT_TRUE(graph.IsLinked());
            EXPECT_STREQ(graph.GetFileName(), L"table.txt");
            EXPECT_STREQ(graph.GetName(), L"g");
        }
    }

    // Beyond the bound the load fails, naming the file.
    XmlDocObj mixed;
    std::istringstream again(Document("<Diagram1><Graph1><FileName>other.txt</FileName></Graph1>"
                                      "<Graph2><FileName>table.txt</FileName></Graph2>"
                                      "<Graph3><FileName>table.txt</FileName></Graph3></Diagram1>"));
    ASSERT_TRUE(mixed.Load(again));
    // A bound of 2009 points. other.txt gives 10 and the first table.txt graph 1000, 1010 in all.
    // The second table.txt graph would reach 2010, past the bound. The read therefore stops with
    // table.txt named, two files read and 1010 points counted.
    WorksheetReadContext bounded(dir.Path().wstring().c_str(), 2009);
    RVDaten b(Separators());
    ReadWorksheetXml(b, mixed, &bounded);
    ASSERT_TRUE(bounded.Links().Exceeded());
    EXPECT_NE(bounded.Links().ExceededMessage().find(L"'table.txt'"), std::wstring::npos);
    EXPECT_EQ(bounded.Links().FilesRead(), 2);
    EXPECT_EQ(bounded.Links().PointsGiven(), 1010u);

    // Through a load, with the linked files resolved against the worksheet's folder.
    RVDaten loaded(Separators());
    // A full load with the folder argument resolves the same relative name.
    ASSERT_TRUE(Load(loaded, LinkingWorksheet(2, 3, "table.txt"), dir.Path().wstring().c_str()));
    EXPECT_EQ(loaded.Diagrams->GetCurrent()->Graphs.GetGraphList().GetCurrent()->GetCount(), 1000);
}

// A file is one file whatever name leads to it: every spelling, a symbolic and a hard link share
// one read, each graph keeps the name it was given, and all of them count towards the bound.
TEST(WorksheetXml, ALinkedFileIsReadOnceWhateverItsName)
{
    test::TemporaryDirectory dir;
    // The subfolder lets 'sub/../' spellings lead back to the same file. The symbolic link points
    // at table.txt by a relative name, and the hard link shares its data.
    std::filesystem::create_directory(dir / "sub");
    WriteTable(dir / "table.txt", 100);
    std::filesystem::create_symlink("table.txt", dir / "link.txt");
    std::filesystem::create_hard_link(dir / "table.txt", dir / "hard.txt");
    // Eight spellings: relative, with './' and '../' steps, absolute, through the symbolic link,
    // and through the hard link.
    const std::vector<std::string> names { "table.txt", "./table.txt", "././table.txt", "sub/../table.txt",
        (dir / "table.txt").string(), "link.txt", "sub/../link.txt", "hard.txt" };
    std::string body = "<Diagram1>";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        body += "<Graph" + n + "><FileName>" + names[i] + "</FileName></Graph" + n + ">";
    }
    body += "</Diagram1>";
    XmlDocObj tree;
    std::istringstream in(Document(body));
    ASSERT_TRUE(tree.Load(in));
    WorksheetReadContext context(dir.Path().wstring().c_str());
    RVDaten d(Separators());
    ReadWorksheetXml(d, tree, &context);
    EXPECT_EQ(context.Links().FilesRead(), 1);
    // Each of the 8 graphs counts its 100 points, 800 in all, although the file is read once.
    EXPECT_EQ(context.Links().PointsGiven(), names.size() * 100u);
    DatFeldObj& graphs = d.Diagrams->GetCurrent()->Graphs.GetGraphList();
    ASSERT_EQ(graphs.GetLastIndex() + 1, static_cast<int>(names.size()));
    for (bool g = graphs.MoveFirst(); g; g = graphs.MoveNext()) {
        const GraphDataObj& graph = *graphs.GetCurrent();
        EXPECT_EQ(graph.GetCount(), 100);
        // Each graph keeps the file name as it stands in the document, decoded from UTF-8, not the
        // resolved path.
        EXPECT_EQ(DecodeUtf8(names[static_cast<std::size_t>(graphs.GetIndex())]), graph.GetFileName());
    }

    // One point fewer than the eight graphs take together, 799. The eighth graph would reach 800,
    // so the bound is passed while still only one file has been read.
    WorksheetReadContext bounded(dir.Path().wstring().c_str(), 100 * names.size() - 1);
    RVDaten b(Separators());
    ReadWorksheetXml(b, tree, &bounded);
    EXPECT_TRUE(bounded.Links().Exceeded()) << "the last spelling passes the bound";
    EXPECT_EQ(bounded.Links().FilesRead(), 1);
}

// The loader's limits hold for saving too: a save beyond one fails before
// anything is written, saying which; a load beyond one says what it left out.
TEST(WorksheetXml, SavingAndLoadingKeepTheSameLimits)
{
    // diagramsOf repeats one diagram pointer n times. The limit check is satisfied by this, so it
    // counts entries rather than distinct diagrams.
    DiagDataObj diagram = test::MakeDiagram(0);
    const auto diagramsOf = [](DiagDataObj* d, int n) {
        DiagDataPtArrObj list;
        for (int i = 0; i < n; ++i) {
            list.Append();
            *list.GetCurrent() = d;
        }
        return list;
    };
    std::wstring reason;
    RVDaten data(Separators());
    // A new worksheet already has entry 0, so after this loop the last index equals
    // kMaxWorksheetFunctions, the number of lines allowed.
    for (int i = 0; i < kMaxWorksheetFunctions; ++i)
        AddFunction(data, L"", L"", L"1");
    EXPECT_TRUE(CheckWorksheetLimits(data, diagramsOf(&diagram, kMaxWorksheetDiagrams), reason));
    AddFunction(data, L"", L"", L"1");
    EXPECT_FALSE(CheckWorksheetLimits(data, DiagDataPtArrObj(), reason));
    // The reason gives the number of lines, here one more than the limit.
    EXPECT_NE(reason.find(L"100001 lines"), std::wstring::npos) << std::string(reason.begin(), reason.end());
    std::ostringstream out;
    EXPECT_FALSE(WriteWorksheetXml(data, out, DiagDataPtArrObj(), FixedTime()));
    // A refused save leaves the stream empty.
    EXPECT_TRUE(out.str().empty()) << "nothing is written";

    RVDaten small(Separators());
    // Each bound is checked on its own: one diagram, graph, label, equations window or picture
    // with data too many. Each reason names the count that failed.
    EXPECT_FALSE(CheckWorksheetLimits(small, diagramsOf(&diagram, kMaxWorksheetDiagrams + 1), reason));
    EXPECT_NE(reason.find(L"257 diagrams"), std::wstring::npos);
    DiagDataObj many = test::MakeDiagram(0);
    // Graphs are added until there are exactly kMaxDiagramGraphs, which is accepted; one more is
    // refused.
    while (many.Graphs.GetGraphCount() < kMaxDiagramGraphs)
        many.Graphs.AppendGraph(GraphDataObj(), 0);
    EXPECT_TRUE(CheckWorksheetLimits(small, diagramsOf(&many, 1), reason));
    many.Graphs.AppendGraph(GraphDataObj(), 0);
    EXPECT_FALSE(CheckWorksheetLimits(small, diagramsOf(&many, 1), reason));
    EXPECT_NE(reason.find(L"1001 graphs"), std::wstring::npos);
    DiagDataObj labelled = test::MakeDiagram(0);
    // Appends labels until their count is kMaxDiagramLabels + 1.
    while (labelled.Labels.GetLastIndex() + 1 <= kMaxDiagramLabels)
        labelled.Labels.Append();
    EXPECT_FALSE(CheckWorksheetLimits(small, diagramsOf(&labelled, 1), reason));
    EXPECT_NE(reason.find(L"257 labels"), std::wstring::npos);
    // Appends kMaxEquationsWindows + 1 windows in all.
    for (int i = 0; i <= kMaxEquationsWindows; ++i)
        small.EquationsWindows->Append();
    EXPECT_FALSE(CheckWorksheetLimits(small, DiagDataPtArrObj(), reason));
    EXPECT_NE(reason.find(L"1001 equations windows"), std::wstring::npos);
    RVDaten pictures(Separators());
    // kMaxWorksheetPictures + 1 pictures without data are accepted because a picture without data
    // is not written. Giving the last one data is refused even though it is the only picture with
    // data: it would be written at position 1001, since numbering follows list positions.
    for (int i = 0; i <= kMaxWorksheetPictures; ++i)
        pictures.Pictures->Append();
    EXPECT_TRUE(CheckWorksheetLimits(pictures, DiagDataPtArrObj(), reason)) << "pictures without data are not written";
    pictures.Pictures->GetCurrent()->SetData({ 1, 2, 3 });
    EXPECT_FALSE(CheckWorksheetLimits(pictures, DiagDataPtArrObj(), reason));
    EXPECT_NE(reason.find(L"1001 pictures"), std::wstring::npos);

    // One element just past each bound, plus a line within. Each kind is left out and reported
    // once, in the order checked below, and the load still succeeds.
    const std::string beyond = Document("<Functions><Function1>kept</Function1><Function100001>x</Function100001>"
                                        "</Functions><Diagram1><Graph1001><Name>x</Name></Graph1001>"
                                        "<Label257><Flags>1</Flags></Label257></Diagram1>"
                                        "<Diagram257><Points>3</Points></Diagram257>"
                                        "<Picture1001><Type>x</Type></Picture1001>"
                                        "<Equations1001><Equations>x</Equations></Equations1001>");
    RVDaten read(Separators());
    std::vector<std::wstring> leftOut;
    std::istringstream in(beyond);
    ASSERT_TRUE(LoadWorksheetXml(read, in, nullptr, &leftOut));
    EXPECT_EQ(Terms(read), (std::vector<std::wstring> { L"", L"kept" }));
    EXPECT_EQ(leftOut,
        (std::vector<std::wstring> { L"lines beyond the 100,000th", L"graphs beyond the 1,000th of a diagram",
            L"labels beyond the 256th of a diagram", L"diagrams beyond the 256th", L"pictures beyond the 1,000th",
            L"equations windows beyond the 1,000th" }));
    // The vector starts with a stale entry. A load that leaves nothing out empties it, so callers
    // need not clear it first.
    std::vector<std::wstring> none { L"stale" };
    std::istringstream within(Document("<Functions><Function100000>x</Function100000></Functions>"));
    ASSERT_TRUE(LoadWorksheetXml(read, within, nullptr, &none));
    EXPECT_TRUE(none.empty());
}

// Every worksheet a save accepts loads again: a line longer than a load takes, and lines that take
// more memory when read than a load holds at once, are refused by the save with the bound named.
// The bounds are the loader's own (XmlLoadLimits); the test takes them small, so that both sides
// are met just inside and just outside with small files, the same check guarding the real bounds
// (16 MB a text, 256 MB held at once).
TEST(WorksheetXml, EveryWorksheetASaveAcceptsLoadsAgain)
{
    // Small bounds, 1000 bytes for one text and 200000 for what a load holds at once, passed to
    // both the save and the load.
    XmlLoadLimits limits;
    limits.maxTextBytes = 1000;
    limits.maxTreeBytes = 200000;
    // save writes with the small limits and hands back the text and the refusal reason. loads
    // checks that a file loads under the same limits with the expected number of lines.
    const auto save = [&](const RVDaten& data, std::string& file, std::wstring& refused) {
        std::ostringstream out;
        const bool saved = WriteWorksheetXml(data, out, DiagDataPtArrObj(), FixedTime(), refused, limits);
        file = out.str();
        return saved;
    };
    const auto loads = [&](const std::string& file, std::size_t lines) {
        test::LogCapture log;
        RVDaten read(Separators());
        std::istringstream in(file);
        return LoadWorksheetXml(read, in, limits) && read.FunctionList->GetLastIndex() == static_cast<int>(lines);
    };
    // Builds a worksheet of 'lines' lines, each made of 'length' x's.
    const auto withLines = [](std::size_t lines, std::size_t length) {
        auto data = std::make_unique<RVDaten>(Separators());
        for (std::size_t i = 0; i < lines; ++i)
            AddFunction(*data, L"", L"", std::wstring(length, L'x').c_str());
        return data;
    };
    std::string file;
    std::wstring refused;

    // One line: its bytes as the loader counts them, a control code as two.
    for (const std::wstring& line : { std::wstring(1000, L'x'), std::wstring(500, L'\u00e9'),
             std::wstring(998, L'x') + L'\x01', std::wstring(996, L'&') + L"<>&#" }) {
        RVDaten within(Separators());
        AddFunction(within, L"", L"", line.c_str());
        ASSERT_TRUE(save(within, file, refused)) << std::string(refused.begin(), refused.end());
        EXPECT_TRUE(loads(file, 1));
        RVDaten read(Separators());
        // A second load of the same file reads the line itself for comparison. It must come back
        // unchanged, control code and escaped characters included.
        std::istringstream in(file);
        ASSERT_TRUE(LoadWorksheetXml(read, in, limits));
        read.FunctionList->SetCurrent(1);
        EXPECT_EQ(std::wstring(read.FunctionList->GetCurrent()->term.GetData()), line);
    }
    // The same forms one byte or more past the bound: 1001 letters; 500 + 251 x 2 = 1002; 997 + 2
    // x 2 = 1001; and 1001 ampersands.
    for (const std::wstring& line : { std::wstring(1001, L'x'), std::wstring(500, L'x') + std::wstring(251, L'\u00e9'),
             std::wstring(997, L'x') + L"\x01\x01", std::wstring(1001, L'&') }) {
        const auto beyond = withLines(2, 1);
        AddFunction(*beyond, L"", L"", line.c_str());
        EXPECT_FALSE(save(*beyond, file, refused));
        EXPECT_TRUE(file.empty());
        EXPECT_NE(refused.find(L"Line 3 "), std::wstring::npos) << std::string(refused.begin(), refused.end());
        EXPECT_NE(refused.find(L"at most 1000 bytes"), std::wstring::npos);
        std::ostringstream out;
        // Written without the small limits, the defaults accept the file, and a load under the
        // small limits refuses it. So the save's check matches the load's.
        ASSERT_TRUE(WriteWorksheetXml(*beyond, out, DiagDataPtArrObj(), FixedTime()));
        EXPECT_FALSE(loads(out.str(), 3)) << "the load refuses it as well";
    }

    // The real bound: a line one byte beyond it is refused (within it, the small bounds above show
    // the same check to hold; a 16 MB load is left to the benchmarks).
    {
        RVDaten data(Separators());
        // The default maxTextBytes plus one. The message prints it as 16.0 MB with the exact count
        // 16777217, so the default bound is 16777216 bytes.
        AddFunction(data, L"", L"", std::wstring(XmlLoadLimits().maxTextBytes + 1, L'x').c_str());
        std::ostringstream saved;
        std::wstring why;
        EXPECT_FALSE(WriteWorksheetXml(data, saved, DiagDataPtArrObj(), FixedTime(), why));
        EXPECT_TRUE(saved.str().empty());
        // One byte beyond the bound reads as more than it.
        EXPECT_NE(why.find(L"Line 1 of the worksheet takes 16.0 MB (16777217 bytes); a worksheet file holds lines of "
                           L"at most 16.0 MB."),
            std::wstring::npos)
            << std::string(why.begin(), why.end());
    }

    // Many lines: the most a save takes, and one more.
    std::size_t most = 0;
    // Adds lines of 100 letters until the save refuses. The largest accepted count must load. The
    // next count, written anyway, must not. The refusal speaks of the lines as a whole, not of any
    // one line.
    while (save(*withLines(most + 1, 100), file, refused))
        ++most;
    // More than 100 lines fit, so this bound is reached by many lines together, never by one.
    EXPECT_GT(most, 100u);
    EXPECT_NE(refused.find(L"The lines of the worksheet take"), std::wstring::npos)
        << std::string(refused.begin(), refused.end());
    ASSERT_TRUE(save(*withLines(most, 100), file, refused));
    EXPECT_TRUE(loads(file, most));
    std::ostringstream out;
    ASSERT_TRUE(WriteWorksheetXml(*withLines(most + 1, 100), out, DiagDataPtArrObj(), FixedTime()));
    EXPECT_FALSE(loads(out.str(), most + 1)) << "the load refuses it as well";
}

// A picture is stored as one Base64 block, which the loader takes up to its CDATA bound: the save
// refuses a picture beyond it with the bound named, and the largest picture it takes loads again.
// A picture of about 200 MB was saved and then refused by every load.
TEST(WorksheetXml, APictureASaveAcceptsLoadsAgain)
{
    XmlLoadLimits limits;
    // Only the CDATA bound is lowered, since a picture is one Base64 block. Base64 spends four
    // characters on three bytes, so 20000 characters hold about 15000 bytes, and the search below
    // must find more than 14000.
    limits.maxCDataBytes = 20000;
    const auto withPicture = [](std::size_t bytes) {
        auto data = std::make_unique<RVDaten>(Separators());
        data->Pictures->Append();
        PictureObj& picture = *data->Pictures->GetCurrent();
        picture.Type = L"Dib";
        std::vector<std::uint8_t> content(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            content[i] = static_cast<std::uint8_t>(i * 7);
        picture.SetData(std::move(content));
        picture.WinWidth = 10;
        picture.WinHeight = 10;
        return data;
    };
    const auto save = [&](std::size_t bytes, std::string& file, std::wstring& refused) {
        std::ostringstream out;
        const bool saved
            = WriteWorksheetXml(*withPicture(bytes), out, DiagDataPtArrObj(), FixedTime(), refused, limits);
        file = out.str();
        return saved;
    };
    // Returns the byte count of the single picture loaded under the small limits, or -1 when the
    // load fails or does not yield exactly one picture.
    const auto loadedBytes = [&](const std::string& file) -> long long {
        test::LogCapture log;
        RVDaten read(Separators());
        std::istringstream in(file);
        if (!LoadWorksheetXml(read, in, limits) || read.Pictures->GetLastIndex() != 0)
            return -1;
        read.Pictures->SetCurrent(0);
        return static_cast<long long>(read.Pictures->GetCurrent()->Data.size());
    };
    std::string file;
    std::wstring refused;
    // Starts at 10000 bytes, well inside the bound, and grows one byte at a time until the save
    // refuses.
    std::size_t most = 10000;
    while (save(most + 1, file, refused))
        ++most;
    EXPECT_GT(most, 14000u);
    // After the last refused save the stream held nothing.
    EXPECT_TRUE(file.empty());
    EXPECT_NE(refused.find(L"A picture of the worksheet takes"), std::wstring::npos)
        << std::string(refused.begin(), refused.end());
    EXPECT_NE(refused.find(L"at most 20000 bytes"), std::wstring::npos) << std::string(refused.begin(), refused.end());
    ASSERT_TRUE(save(most, file, refused));
    EXPECT_EQ(loadedBytes(file), static_cast<long long>(most));

    // What the loader refuses, the save refuses too.
    std::size_t refusedByLoad = most;
    for (;; ++refusedByLoad) {
        std::ostringstream out;
        ASSERT_TRUE(WriteWorksheetXml(*withPicture(refusedByLoad), out, DiagDataPtArrObj(), FixedTime()));
        if (loadedBytes(out.str()) < 0)
            break;
    }
    EXPECT_FALSE(save(refusedByLoad, file, refused));
}

// The solve templates, the parameters of the last one and the submodules.
std::vector<int> Sizes(RVDaten& data)
{
    // SetCurrent on the last index fails only for an empty list, giving nullptr, and the function
    // then reports 0 parameters. It leaves the template list's current entry at the last one.
    const AuflVorlageStruct* last = data.SolveTemplates.SetCurrent(data.SolveTemplates.GetLastIndex())
        ? data.SolveTemplates.GetCurrent()
        : nullptr;
    // Counts rather than indices: last index + 1 for each list.
    return { data.SolveTemplates.GetLastIndex() + 1, last != nullptr ? last->ParamList.GetLastIndex() + 1 : 0,
        data.Submodules.GetLastIndex() + 1 };
}

// The solve templates, their parameters and the submodules keep the loader's bounds when saved:
// one more than a load takes fails the save, naming the bound; a file with more says what it left out.
TEST(WorksheetXml, SolveTemplatesAndSubmodulesKeepTheLoadersLimits)
{
    struct Case {
        const char* what;
        // grow brings a list up to n entries on a fresh worksheet, which already holds one
        // template.
        void (*grow)(RVDaten&, int); // to n entries
        int bound;
        const wchar_t* refusal;
    };
    const Case cases[] = {
        { "templates",
            [](RVDaten& d, int n) {
                while (d.SolveTemplates.GetLastIndex() + 1 < n)
                    d.SolveTemplates.Append();
            },
            kMaxSolveTemplates, L"1001 solve templates" },
        { "parameters",
            [](RVDaten& d, int n) {
                // Appends a second template and fills its parameter list, so the last template,
                // which Sizes reads, is the one grown.
                d.SolveTemplates.Append();
                KLStrListObj& params = d.SolveTemplates.GetCurrent()->ParamList;
                while (params.GetLastIndex() + 1 < n) {
                    params.Append();
                    *params.GetCurrent() = L"p";
                }
            },
            kMaxTemplateParams, L"10001 parameters" },
        { "submodules",
            [](RVDaten& d, int n) {
                while (d.Submodules.GetLastIndex() + 1 < n) {
                    d.Submodules.Append();
                    *d.Submodules.GetCurrent() = L"m.kvx";
                }
            },
            kMaxSubmodules, L"1001 submodules" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring reason;
        RVDaten within(Separators());
        // Grown exactly to the bound, the check passes, the save writes, and the load reads back
        // the same sizes with nothing left out.
        c.grow(within, c.bound);
        EXPECT_TRUE(CheckWorksheetLimits(within, DiagDataPtArrObj(), reason));
        std::ostringstream saved;
        ASSERT_TRUE(WriteWorksheetXml(within, saved, DiagDataPtArrObj(), FixedTime()));
        RVDaten read(Separators());
        std::vector<std::wstring> leftOut { L"stale" };
        std::istringstream in(saved.str());
        ASSERT_TRUE(LoadWorksheetXml(read, in, nullptr, &leftOut));
        EXPECT_TRUE(leftOut.empty());
        EXPECT_EQ(Sizes(read), Sizes(within)) << "everything saved loads again";

        RVDaten beyond(Separators());
        // One past the bound, both the check and the save refuse, and the save writes nothing.
        c.grow(beyond, c.bound + 1);
        EXPECT_FALSE(CheckWorksheetLimits(beyond, DiagDataPtArrObj(), reason));
        EXPECT_NE(reason.find(c.refusal), std::wstring::npos) << std::string(reason.begin(), reason.end());
        std::ostringstream out;
        EXPECT_FALSE(WriteWorksheetXml(beyond, out, DiagDataPtArrObj(), FixedTime()));
        EXPECT_TRUE(out.str().empty());
    }

    // Templates are numbered from Item0, so Item1000 is the 1001st and is left out. Param10001 and
    // Module1001 are each one past their bounds.
    const std::string beyond
        = Document("<Solve><Item0><ErgStr>x</ErgStr></Item0>"
                   "<Item1><ParamList><Param1>a</Param1><Param10001>b</Param10001></ParamList>"
                   "</Item1><Item1000><ErgStr>y</ErgStr></Item1000></Solve>"
                   "<Submodules><Module1>m.kvx</Module1><Module1001>n.kvx</Module1001></Submodules>");
    RVDaten read(Separators());
    std::vector<std::wstring> leftOut;
    std::istringstream in(beyond);
    ASSERT_TRUE(LoadWorksheetXml(read, in, nullptr, &leftOut));
    // Item0 and Item1 remain, so the last index is 1. Module1 alone lands at index 0.
    EXPECT_EQ(read.SolveTemplates.GetLastIndex(), 1);
    EXPECT_EQ(read.Submodules.GetLastIndex(), 0);
    EXPECT_EQ(leftOut,
        (std::vector<std::wstring> { L"parameters beyond the 10,000th of a solve template",
            L"solve templates beyond the 1,000th", L"submodules beyond the 1,000th" }));
}

// Every character from 128 to 159 reads back as itself, and the control codes
// as themselves, whether a line holds one or the other.
TEST(WorksheetXml, CharactersFrom128To159SurviveASaveAndReopen)
{
    // Every code point from 0x80 to 0x9F, 32 characters, in one line and in one history item.
    std::wstring upper;
    for (wchar_t c = 0x80; c <= 0x9F; ++c)
        upper += c;
    RVDaten data(Separators());
    AddFunction(data, L"", L"", upper.c_str());
    // A tab, the control codes 0x01 and 0x1F, and the codes 0x81 and 0x9F mixed in one line.
    AddFunction(data, L"", L"", L"a\tb\x01\u0081c\x1F\u009F");
    data.ResultHistory.SetItem(0, upper.c_str());
    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, Save(data)));
    EXPECT_EQ(Terms(read), (std::vector<std::wstring> { L"", upper, L"a\tb\x01\u0081c\x1F\u009F" }));
    EXPECT_EQ(std::wstring(read.ResultHistory.GetItem(0)), upper);

    // Files written before keep their meaning: decimal references are codes.
    RVDaten older(Separators());
    // Older files used decimal references for control codes. The expectation reads these two as a
    // tab and a blank, not as code points 136 and 159.
    ASSERT_TRUE(Load(older, Document("<Functions><Function1>a&#136;b&#159;</Function1></Functions>")));
    EXPECT_EQ(Terms(older), (std::vector<std::wstring> { L"", L"a\tb " }));
}

// A linked value file that cannot be read, whatever the name points at, leaves
// two points at zero and never blocks the load. The graph keeps its name and its
// link, so that a save writes them and not the stand-in, and the load names the
// file where it looked for it, once however many graphs name it.
TEST(WorksheetXml, LinkedGraphsThatCannotBeReadBecomePlaceholders)
{
    test::TemporaryDirectory dir;
    // A named pipe: opening one for reading waits for a writer, so the load must not block on it.
    // mkfifo returns 0 on success.
    ASSERT_EQ(mkfifo((dir / "pipe.grd").c_str(), 0600), 0);
    // A folder with a value-file name, and /dev/zero below, which never ends. Neither can be read
    // as a value file.
    std::filesystem::create_directory(dir / "folder.grd");
    const std::string folder = dir.Path().string();
    // name is what the graph stores. looked is the resolved path the load must report, with
    // './sub/../' collapsed to the folder itself.
    const struct {
        const char* name;
        std::string looked;
    } cases[] = {
        { "missing.grd", folder + "/missing.grd" },
        { "./sub/../missing.grd", folder + "/missing.grd" },
        { "pipe.grd", folder + "/pipe.grd" },
        { "folder.grd", folder + "/folder.grd" },
        { "/dev/zero", "/dev/zero" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        RVDaten d(Separators());
        std::string graphs;
        // Two graphs name the same file, so the file is reported only once.
        for (const char* n : { "1", "2" })
            graphs += std::string("<Graph") + n + "><Name>linked</Name><FileName>" + c.name
                + "</FileName><Options>8197</Options></Graph" + n + ">";
        const std::string file = Document("<Diagram1>" + graphs + "</Diagram1>");
        std::istringstream in(file);
        std::vector<std::wstring> missing;
        // The fifth argument collects the paths of linked files that could not be read.
        ASSERT_TRUE(LoadWorksheetXml(d, in, dir.Path().wstring().c_str(), nullptr, &missing));
        EXPECT_EQ(missing, std::vector<std::wstring> { DecodeUtf8(c.looked) });
        const GraphDataObj& graph = *d.Diagrams->GetCurrent()->Graphs.GetGraphList().GetCurrent();
        EXPECT_STREQ(graph.GetName(), L"linked");
        EXPECT_EQ(graph.GetFileName(), DecodeUtf8(c.name));
        // The graph holds two points at zero and keeps the Options value 8197 as its Flags.
        ASSERT_EQ(graph.GetCount(), 2);
        EXPECT_EQ(graph.GetX(1), 0.0);
        EXPECT_EQ(graph.Flags, 8197);

        // Saved, the graph is its name and its link.
        DiagDataPtArrObj diagrams;
        diagrams.Append();
        *diagrams.GetCurrent() = d.Diagrams->GetCurrent();
        // The graph's name and link are written, and its values are not.
        const std::string saved = Save(d, diagrams);
        EXPECT_NE(saved.find("<Name>linked</Name>"), std::string::npos) << saved;
        EXPECT_NE(saved.find(std::string("<FileName>") + c.name + "</FileName>"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("ValuesBase64"), std::string::npos) << saved;
    }
}

} // namespace
} // namespace rv

namespace rv {
namespace {

// tests/document/data/diagram.kvx, written by hand with every element of a
// diagram and the older names of a second one.
TEST(WorksheetXml, AHandWrittenDiagramFileReadsIntoTheExpectedRecords)
{
    // RV_WORKSHEET_TEST_DATA names the test data folder. The file is opened in binary mode, so its
    // bytes reach the parser as stored.
    std::ifstream in(std::string(RV_WORKSHEET_TEST_DATA) + "/diagram.kvx", std::ios::binary);
    ASSERT_TRUE(in.good());
    RVDaten data(Separators());
    ASSERT_TRUE(LoadWorksheetXml(data, in));
    ASSERT_EQ(data.Diagrams->GetLastIndex(), 1);
    data.Diagrams->SetCurrent(0);
    const DiagDataObj& d = *data.Diagrams->GetCurrent();
    // Each value differs from a new diagram's default, so each check shows that its element was
    // read.
    EXPECT_EQ(d.Points, 500);
    EXPECT_EQ(d.AkGraph, 2);
    EXPECT_EQ(d.Debug, 0);
    EXPECT_EQ(d.AutoUpdate, 0);
    EXPECT_EQ(d.PostProc, 1);
    EXPECT_EQ(d.Graphs.GetMode(), 1);
    EXPECT_STREQ(d.PostProcTerm.GetText(), L"y*2");
    EXPECT_EQ(d.AutoMode, 768);

    const DiagramSettings& p0 = d.Settings[0];
    EXPECT_EQ(p0.Mode, 3);
    EXPECT_STREQ(p0.Title.GetText(), L"Voltage & current");
    EXPECT_EQ(p0.Conversion, 4);
    EXPECT_EQ(p0.NumDigits, 5);
    EXPECT_EQ(p0.SameXAndYScale, 1);
    EXPECT_STREQ(p0.XAxes.Slot(0).Unit.GetText(), L"f / Hz");
    EXPECT_EQ(p0.XAxes.Slot(0).Min, 10.0);
    // The file gives the maximum in a form with a unit prefix, which reads as 1e6.
    EXPECT_EQ(p0.XAxes.Slot(0).Max, 1e6); // the number form with a unit prefix
    EXPECT_EQ(p0.XAxes.Slot(0).Flags, 3);
    EXPECT_STREQ(p0.YAxes.Slot(1).Unit.GetText(), L"I / A");
    // Checked with exact equality: the stored digits must give the very same double, with no
    // rounding on the way.
    EXPECT_EQ(p0.YAxes.Slot(1).Max, 0.30000000000000004); // every digit of an exact text
    EXPECT_EQ(p0.YAxes.Slot(1).Flags, 7);
    EXPECT_EQ(p0.YAxes.Slot(4).Max, 20.0);
    // Slot 4 is given only a Max, so its Min keeps the default of 1.
    EXPECT_EQ(p0.YAxes.Slot(4).Min, 1.0); // not in the file: the default
    EXPECT_FALSE(p0.YAxes.Slot(2).IsVisible());
    EXPECT_EQ(d.Settings[1].Conversion, 7);
    EXPECT_STREQ(d.Settings[1].Title.GetText(), L"Locus");

    EXPECT_STREQ(d.Range.Label.GetText(), L"k");
    EXPECT_STREQ(d.Range.Unit.GetText(), L"Ohm");
    EXPECT_EQ(d.Range.Start, 1.0);
    EXPECT_EQ(d.Range.End, 5.0);
    EXPECT_EQ(d.Range.Step, 0.5);
    // The range keeps its list text as well as its start, end and step.
    EXPECT_STREQ(d.Range.GetListText(), L"1, 2, 4");
    EXPECT_EQ(d.Range.Mode, 5);
    EXPECT_EQ(d.CXMin, -3.25);
    EXPECT_EQ(d.CXMax, 3.25);
    EXPECT_EQ(d.XMode, 1);
    EXPECT_EQ(d.XLog, 1);
    EXPECT_STREQ(d.FontAxis.Face.GetText(), L"Liberation Sans");
    EXPECT_EQ(d.FontAxis.Colour, 255);
    EXPECT_EQ(d.FontAxisLabels.Style, 2);
    EXPECT_EQ(d.FontTitle.Size, 20);
    EXPECT_EQ(d.FontTitle.Style, 5);
    EXPECT_EQ(d.WinXPos, 100);
    EXPECT_EQ(d.WinYPos, -20);
    EXPECT_EQ(d.WinWidth, 640);
    EXPECT_EQ(d.WinHeight, 480);
    EXPECT_EQ(d.Colour, 15790320);
    EXPECT_EQ(d.Legend.FontLegend.Size, 8);
    EXPECT_EQ(d.Legend.FontLegend.Style, 4);
    EXPECT_EQ(d.Legend.LegendFrame, 0);
    EXPECT_EQ(d.LegX, 15);
    EXPECT_EQ(d.LegY, -25);

    const DatFeldObj& graphs = d.Graphs.GetGraphList();
    ASSERT_EQ(graphs.GetLastIndex(), 1);
    // Copied so that walking it with MoveFirst and MoveNext leaves the diagram's own current graph
    // alone, since d is a const reference.
    DatFeldObj walk = graphs;
    walk.MoveFirst();
    const GraphDataObj& g1 = *walk.GetCurrent();
    EXPECT_STREQ(g1.GetName(), L"y(x)");
    ASSERT_EQ(g1.GetCount(), 2);
    EXPECT_EQ(g1.GetX(1), 1.0);
    // Y values are complex; the first point's imaginary part is -0.5.
    EXPECT_EQ(g1.GetY(0).im, -0.5);
    EXPECT_EQ(g1.GetY(1).re, 1.0);
    EXPECT_EQ(g1.GetY(1).im, 2.0);
    EXPECT_EQ(g1.AxisIndex[2], 1);
    EXPECT_EQ(g1.AxisIndex[3], 2);
    EXPECT_EQ(g1.Symbol, 2);
    EXPECT_EQ(g1.Flags, 13);
    EXPECT_EQ(g1.Style, 3);
    EXPECT_EQ(g1.Colour, 32512);
    walk.MoveNext();
    const GraphDataObj& g2 = *walk.GetCurrent();
    EXPECT_STREQ(g2.GetName(), L"measured");
    ASSERT_EQ(g2.GetCount(), 1);
    EXPECT_EQ(g2.GetX(0), 3.0);
    EXPECT_EQ(g2.GetY(0).re, 1.0);
    EXPECT_EQ(g2.AxisIndex[1], 1);

    ASSERT_EQ(d.Labels.GetLastIndex(), 0);
    const LabelObj& label = *d.Labels.GetCurrent();
    // A label's text keeps its line break.
    EXPECT_EQ(W(label.Text), L"Peak\nsecond line");
    EXPECT_EQ(label.Font.Size, 11);
    EXPECT_EQ(label.Font.Colour, 128);
    EXPECT_EQ(label.Flags, 118);
    EXPECT_EQ(label.XPos, 0.5);
    EXPECT_EQ(label.YPos, -0.25);
    EXPECT_EQ(label.XOffs, 30);
    EXPECT_EQ(label.YOffs, -40);

    // The second diagram uses the older element names. Its first plot's axes come out logarithmic,
    // with the given units and bounds.
    data.Diagrams->SetCurrent(1);
    const DiagramSettings& old = data.Diagrams->GetCurrent()->Settings[0];
    EXPECT_EQ(old.Conversion, 3);
    EXPECT_TRUE(old.YAxes.Slot(0).IsLog());
    EXPECT_TRUE(old.XAxes.Slot(0).IsLog());
    EXPECT_STREQ(old.XAxes.Slot(0).Unit.GetText(), L"t");
    EXPECT_EQ(old.XAxes.Slot(0).Max, 100.0);
    EXPECT_STREQ(old.YAxes.Slot(0).Unit.GetText(), L"A");
    EXPECT_EQ(old.YAxes.Slot(0).Min, 0.1);
    // Everything else of the second diagram is a new diagram's.
    EXPECT_EQ(data.Diagrams->GetCurrent()->Settings[1].Conversion, DiagramSettings::kConvOff);
    // The rest takes a new diagram's defaults: 200 points, colour 0xFFFFFF and a bold title font.
    EXPECT_EQ(data.Diagrams->GetCurrent()->Points, 200);
    EXPECT_EQ(data.Diagrams->GetCurrent()->Colour, 0xFFFFFF);
    EXPECT_EQ(data.Diagrams->GetCurrent()->FontTitle.Style, FontRec::kBold);
}

// A stored axis whose range a diagram cannot show is named among the parts that could not be read,
// and when its window takes the record over (ResetPlots) that axis alone gets 1..10, its title
// kept: the other axes, of the same diagram too, keep the file's values. A failing first axis reset
// all ten axes of its diagram to 1..10 without a word.
TEST(WorksheetXml, AnAxisRangeThatCannotBeShownIsNamedAndResetAlone)
{
    // Picks out one axis: the plot index, X or Y, the slot, and the range stored for it.
    struct Axis {
        int plot;
        bool x;
        unsigned slot;
        double min;
        double max;
    };
    // Each case gives the plots' XML, the start of the expected message, the axis whose range
    // cannot be shown together with its stored range, and an axis in the same record that must
    // keep the file's values.
    const struct {
        const char* name;
        const char* plots;
        const char* told;
        Axis unshown;
        Axis kept;
    } cases[] = {
        { "a logarithmic X axis below what it can show",
            "<Plot0><XAxis0><Unit>t</Unit><Options>3</Options><Min>2E-306</Min><Max>3E-305</Max></XAxis0>"
            "<YAxis0><Unit>U</Unit><Min>-1.5</Min><Max>1.5</Max></YAxis0></Plot0>",
            "The range of the X axis of diagram 1 (logarithmic from 2e-306 to 3e-305) cannot be shown",
            { 0, true, 0, 2e-306, 3e-305 }, { 0, false, 0, -1.5, 1.5 } },
        { "a Max below the Min",
            "<Plot0><XAxis0><Min>0</Min><Max>4</Max></XAxis0><YAxis0><Unit>U</Unit><Min>5</Min><Max>2</Max>"
            "</YAxis0></Plot0>",
            "The range of the Y axis 0 of diagram 1 (from 5 to 2) cannot be shown", { 0, false, 0, 5, 2 },
            { 0, true, 0, 0, 4 } },
        { "an empty first Y axis beside a second diagram that can be shown",
            "<Plot0><YAxis0><Unit>U</Unit><Min>2</Min><Max>2</Max></YAxis0><YAxis1><Unit>I</Unit></YAxis1></Plot0>"
            "<Plot1><YAxis0><Unit>kept</Unit><Min>-4</Min><Max>4</Max></YAxis0></Plot1>",
            "The range of the Y axis 0 of diagram 1 (from 2 to 2) cannot be shown", { 0, false, 0, 2, 2 },
            { 1, false, 0, -4, 4 } },
        { "an empty range of another Y axis of the second diagram",
            "<Plot1><YAxis0><Min>-4</Min><Max>4</Max></YAxis0><YAxis2><Unit>I</Unit><Min>2</Min><Max>2</Max>"
            "</YAxis2></Plot1>",
            "The range of the Y axis 2 of the second diagram in diagram 1 (from 2 to 2) cannot be shown",
            { 1, false, 2, 2, 2 }, { 1, false, 0, -4, 4 } },
    };
    // Returns a reference into the diagram's settings, so the checks see the values after
    // ResetPlots.
    const auto axis = [](DiagDataObj& d, const Axis& a) -> AxisRec& {
        return (a.x ? d.Settings[a.plot].XAxes : d.Settings[a.plot].YAxes).Slot(a.slot);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RVDaten data(Separators());
        std::istringstream in(Document(std::string("<Diagram1>") + c.plots + "</Diagram1>"));
        std::vector<std::wstring> unreadable;
        ASSERT_TRUE(LoadWorksheetXml(data, in, nullptr, nullptr, nullptr, &unreadable));
        ASSERT_EQ(unreadable.size(), 1u);
        // The message must begin with the expected text; more may follow it.
        EXPECT_EQ(unreadable[0].find(wxString(c.told).ToStdWstring()), 0u) << wxString(unreadable[0]);
        DiagDataObj& d = *data.Diagrams->GetCurrent();
        // The title and log flag are taken before ResetPlots, to check that the reset changes only
        // the range.
        const std::wstring title = axis(d, c.unshown).Unit.GetText();
        const bool log = axis(d, c.unshown).IsLog();
        EXPECT_EQ(axis(d, c.unshown).Min, c.unshown.min) << "read as stored";
        // ResetPlots returns false in each of these cases and gives the unshown axis the range 1
        // to 10.
        EXPECT_FALSE(d.ResetPlots());
        EXPECT_EQ(axis(d, c.unshown).Min, 1.0);
        EXPECT_EQ(axis(d, c.unshown).Max, 10.0);
        EXPECT_EQ(axis(d, c.unshown).Unit.GetText(), title);
        EXPECT_EQ(axis(d, c.unshown).IsLog(), log);
        EXPECT_EQ(axis(d, c.kept).Min, c.kept.min) << "the axes that can be shown keep the file's values";
        EXPECT_EQ(axis(d, c.kept).Max, c.kept.max);
    }
}

// Texts that XML cannot carry as they are still give a file that loads.
TEST(WorksheetXml, TextsOfBlanksAndNoncharactersKeepTheFileReadable)
{
    RVDaten data(Separators());
    // A line of blanks alone, and a line with U+FFFF and U+FFFE, which XML does not allow. The
    // blanks come back as they were, and each noncharacter comes back as U+FFFD.
    AddFunction(data, L"", L"", L"   ");
    AddFunction(data, L"", L"", L"a\uFFFFb\uFFFE");
    data.ResultHistory.SetItem(0, L" ");
    RVDaten read(Separators());
    ASSERT_TRUE(Load(read, Save(data)));
    EXPECT_EQ(Terms(read), (std::vector<std::wstring> { L"", L"   ", L"a\uFFFDb\uFFFD" }));
    EXPECT_STREQ(read.ResultHistory.GetItem(0), L" ");
}

TEST(WorksheetXml, FontMacroParametersRoundTrip)
{
    // A font with every field set: its style combines two flags, and its colour has three low
    // bytes that differ.
    FontRec font;
    font.Face.Set(L"Liberation Mono");
    font.Size = 13;
    font.Style = FontRec::kBold | FontRec::kUnderline;
    font.Colour = 0x00010203;
    // WriteFontXml adds a child named Font to the step node, and ReadFontXml reads the font back
    // from the step itself.
    XmlNodeObj step(XmlNodeObj::kElementNode, L"Step");
    WriteFontXml(&step, font);
    ASSERT_NE(step.GetChildren(), nullptr);
    EXPECT_EQ(W(step.GetChildren()->GetName()), L"Font");
    FontRec read;
    ReadFontXml(step, read);
    // FontRec is compared with !=, so the check expects false.
    EXPECT_FALSE(read != font);
}

} // namespace
} // namespace rv
