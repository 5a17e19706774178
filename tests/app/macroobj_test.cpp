/*
 * Tests the process-wide MacroObj that records commands, typed characters and inserted text as
 * steps of an XML document, saves them with Finish, loads them back and plays them one step at a
 * time through PlayMacroStep against a MacroStepTarget. The fixture calls Exit before and after
 * each test, so no recording or play carries over between tests. RecordingTarget stands in for the
 * view: it counts prompts and posted steps, records the name of each dispatched step, and can
 * cancel at a chosen prompt or dispatch. Describe flattens a document into one line per step, so a
 * whole recording is compared at once.
 */
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/filefn.h>

#include "app/macroobj.h"
#include "app/macroplayer.h"
#include "support/support.h"

namespace rv {
namespace {

using rv::test::ReadAll;

// Binary mode writes the bytes unchanged; the tests use it to hand-write damaged, empty or crafted
// macro files.
void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Converts the path's narrow string as UTF-8, which is the form Finish, Load and GetMacroFolder
// work with here.
wxString Name(const std::filesystem::path& path) { return wxString::FromUTF8(path.c_str()); }

// A missing attribute reads as "(none)", so Describe shows its absence, e.g. "CMD_UPDATEGRAPH
// w(none)" for a step saved without a window.
std::wstring Attr(const XmlNodeObj& step, const wchar_t* name)
{
    const XmlPropObj* attribute = FindMacroAttribute(step.GetAttributes(), name);
    return attribute ? attribute->GetValue().GetData() : L"(none)";
}

// A step with no child nodes has no text; otherwise the text is its child content, such as the
// typed characters of CMD_EDITINSERT.
std::wstring Text(const XmlNodeObj& step) { return step.GetChildren() ? step.GetChildContent().GetData() : L""; }

// "NAME startx,starty-endx,endy:text" for each step, to compare whole recordings at once.
std::vector<std::wstring> Describe(const XmlDocObj& document)
{
    std::vector<std::wstring> out;
    for (const XmlNodeObj* step = document.GetRoot()->GetChildren(); step; step = step->GetNext()) {
        std::wstring line = step->GetName().GetData();
        line += L" w" + Attr(*step, L"window");
        // The selection part is printed only when startx exists; the other three positions are
        // then read too, and each shows "(none)" if absent.
        if (FindMacroAttribute(step->GetAttributes(), L"startx")) {
            line += L" " + Attr(*step, L"startx") + L"," + Attr(*step, L"starty") + L"-" + Attr(*step, L"endx") + L","
                + Attr(*step, L"endy");
        }
        // Steps without text, such as CMD_EDITRETURN, get no ":" suffix.
        const std::wstring text = Text(*step);
        if (!text.empty())
            line += L":" + text;
        out.push_back(line);
    }
    return out;
}

// Exit in both SetUp and TearDown resets the shared MacroObj, so a test that fails mid-recording
// or mid-play cannot affect the next one; folder_ gives each test its own directory.
class MacroTest : public ::testing::Test {
protected:
    void SetUp() override { MacroObj::Exit(); }
    void TearDown() override { MacroObj::Exit(); }
    MacroObj& Macro() { return MacroObj::Current(); }
    test::TemporaryDirectory folder_;
};

// Plays like the view: one step per posted message, until nothing is posted.
class RecordingTarget : public MacroStepTarget {
public:
    // The counter is incremented before the comparison, so the first prompt is 1. With
    // cancelPrompt 0 the comparison never matches and the target never cancels.
    bool ConfirmNextStep() override { return ++prompts != cancelPrompt; }
    void ProcessPendingEvents() override { }
    // Returning false here acts as the user cancelling a box the step opened; e.g. cancelDispatch
    // 3 cancels on the third dispatched step.
    bool DispatchStep(XmlNodeObj& step) override
    {
        dispatched.push_back(step.GetName().GetData());
        if (onDispatch)
            onDispatch(step);
        return static_cast<int>(dispatched.size()) != cancelDispatch;
    }
    // File names and reasons are kept in parallel vectors; index i of both belongs to the same
    // report.
    void ReportMacroError(const wxString& fileName, const wxString& reason) override
    {
        errors.push_back(fileName);
        reasons.push_back(reason);
    }
    // PlayAll compares this count before and after each call to check that no step is posted once
    // play has ended.
    void PostNextStep() override { ++posted; }

    // Runs the macro to its end, with a bound in case playing never ends.
    void PlayAll()
    {
        // Each PlayMacroStep call plays at most one step, and it returns false once play has
        // ended. The bound of 1000 calls turns a play that never ends into a test failure instead
        // of a hang.
        for (int i = 0; i < 1000; ++i) {
            const int before = posted;
            if (!PlayMacroStep(*this)) {
                EXPECT_EQ(posted, before) << "nothing is posted after the end";
                return;
            }
        }
        ADD_FAILURE() << "the macro never ended";
    }

    int prompts = 0;
    int posted = 0;
    std::vector<std::wstring> dispatched;
    std::vector<wxString> errors;
    std::vector<wxString> reasons;
    std::function<void(XmlNodeObj&)> onDispatch;
    // The prompt and the dispatched step (counted from 1) in which the user cancels a box; 0 for
    // none.
    int cancelPrompt = 0;
    int cancelDispatch = 0;
};

// While neither recording nor playing, every Record call is ignored and the document keeps no
// root.
TEST_F(MacroTest, StartsEmptyAndIdle)
{
    EXPECT_FALSE(Macro().IsRecording());
    EXPECT_FALSE(Macro().IsPlaying());
    EXPECT_EQ(Macro().GetCurrentStep(), nullptr);
    Macro().RecordCommand(L"CMD_UPDATEGRAPH", 1);
    Macro().RecordInsert(L'a', 1, 1, 1);
    Macro().RecordText(L"abc", 1, 0, 1);
    Macro().RecordFoundCommand(L"CMD_MARK", 1, false);
    EXPECT_EQ(Macro().GetDocument().GetRoot(), nullptr);
}

TEST_F(MacroTest, RecordingSavesTheMacroFile)
{
    Macro().StartRecording();
    EXPECT_TRUE(Macro().IsRecording());
    // RecordFoundCommand with window 0 writes no window attribute (the saved line is
    // <CMD_UPDATEGRAPH/>), and checked true adds checked="1". RecordCommand, by contrast, keeps
    // window="0" (see CMD_NEWGRAPH below).
    Macro().RecordFoundCommand(L"CMD_UPDATEGRAPH", 0, false);
    Macro().RecordFoundCommand(L"CMD_SHOWLABELS", 12, true);
    Macro().RecordCommand(L"CMD_SELECTDIAGRAM", 5);
    // Attributes added through GetCurrentStep go on the step just recorded, here index="2" on
    // CMD_SELECTDIAGRAM.
    Macro().GetCurrentStep()->AddAttribute(L"index", L"2");
    // a and b typed at line 3, column 5 of the worksheet editor.
    Macro().RecordInsert(L'a', 3, 6, 3);
    // x is the caret column after the character: a at 6 starts at 5. b begins at 6, where a ended,
    // so it extends the same step to endx 7 with text "ab".
    Macro().RecordInsert(L'b', 3, 7, 3);
    Macro().RecordCommand(L"CMD_EDITFONT", 3);
    // A node created with the current step as its parent becomes a child element; it is saved
    // nested inside CMD_EDITFONT.
    auto* font = new XmlNodeObj(Macro().GetCurrentStep(), XmlNodeObj::kElementNode, L"Font");
    new XmlNodeObj(font, XmlNodeObj::kTextNode, L"text", L"Arial");

    const auto path = folder_ / "macro.xml";
    // A successful Finish writes the file, stops recording and drops the document, which is why
    // the root is null just after.
    ASSERT_TRUE(Macro().Finish(Name(path)));
    EXPECT_FALSE(Macro().IsRecording());
    EXPECT_EQ(Macro().GetDocument().GetRoot(), nullptr);
    EXPECT_EQ(ReadAll(path),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Ravelo_Vektis_Macro version=\"1.0\">\n"
        "  <CMD_UPDATEGRAPH/>\n"
        "  <CMD_SHOWLABELS window=\"12\" checked=\"1\"/>\n"
        "  <CMD_SELECTDIAGRAM window=\"5\" index=\"2\"/>\n"
        "  <CMD_EDITINSERT window=\"3\" startx=\"5\" starty=\"3\" endx=\"7\" endy=\"3\">ab</CMD_EDITINSERT>\n"
        "  <CMD_EDITFONT window=\"3\">\n"
        "    <Font>Arial</Font>\n"
        "  </CMD_EDITFONT>\n"
        "</Ravelo_Vektis_Macro>\n");

    // Load starts playing at once, and the current step is the first one in the file.
    ASSERT_TRUE(Macro().Load(Name(path)));
    EXPECT_TRUE(Macro().IsPlaying());
    EXPECT_FALSE(Macro().IsRecording());
    EXPECT_EQ(Describe(Macro().GetDocument()),
        (std::vector<std::wstring> { L"CMD_UPDATEGRAPH w(none)", L"CMD_SHOWLABELS w12", L"CMD_SELECTDIAGRAM w5",
            L"CMD_EDITINSERT w3 5,3-7,3:ab", L"CMD_EDITFONT w3" }));
    XmlNodeObj* step = Macro().GetCurrentStep();
    EXPECT_TRUE(step->GetName() == L"CMD_UPDATEGRAPH");
    // NextStep advances to the following sibling; the second step is CMD_SHOWLABELS, whose checked
    // attribute survived the file.
    Macro().NextStep();
    EXPECT_EQ(Attr(*Macro().GetCurrentStep(), L"checked"), L"1");
    // The macro folder is the loaded file's directory with a trailing slash; relative sub-macro
    // names are resolved against it.
    EXPECT_EQ(Macro().GetMacroFolder(), Name(folder_.Path()) + "/");
}

TEST_F(MacroTest, ASelectionGoesOnTheCurrentStep)
{
    // Both calls are ignored: the first because nothing is recorded, the second because no step
    // exists yet.
    Macro().WriteSelection(1, 2, 3, 4); // no step yet: nothing to write on
    Macro().StartRecording();
    Macro().WriteSelection(1, 2, 3, 4);
    EXPECT_TRUE(Describe(Macro().GetDocument()).empty());
    Macro().RecordCommand(L"CMD_SETEDITSELECTION", 6);
    Macro().WriteSelection(0, 1, 12, 3);
    EXPECT_EQ(Describe(Macro().GetDocument()), (std::vector<std::wstring> { L"CMD_SETEDITSELECTION w6 0,1-12,3" }));

    // A selection written after a failed save is written with the next try.
    const auto folder = folder_ / "missing";
    // The save fails because the folder does not exist; recording continues, so the next
    // WriteSelection still updates the same step.
    EXPECT_FALSE(Macro().Finish(Name(folder / "macro.xml")));
    Macro().WriteSelection(5, 1, 7, 1);
    const auto path = folder_ / "selection.xml";
    ASSERT_TRUE(Macro().Finish(Name(path)));
    EXPECT_NE(ReadAll(path).find("startx=\"5\" starty=\"1\" endx=\"7\" endy=\"1\""), std::string::npos)
        << ReadAll(path);
}

TEST_F(MacroTest, TypedCharactersJoinWhileTheyFollowEachOther)
{
    Macro().StartRecording();
    Macro().RecordInsert(L'a', 3, 6, 3);
    Macro().RecordInsert(L'b', 3, 7, 3);
    // Its start would be column 2 of row 4, not the end 7,3 of the previous step, so a new step
    // starts.
    Macro().RecordInsert(L'c', 3, 3, 4); // the caret moved
    Macro().RecordInsert(L'd', 4, 4, 4); // another window
    Macro().RecordInsert(L'e', 4, 5, 4);
    Macro().RecordInsert(L'\r', 4, 0, 4); // a carriage return continues on the same line
    Macro().RecordInsert(L'\n', 4, 0, 5); // a line feed starts at the end of the line before, so it joins
    // After the line feed the step ends at 0,5; f starts there and joins, giving 3,4-1,5 with text
    // "de\r\nf".
    Macro().RecordInsert(L'f', 4, 1, 5);
    EXPECT_EQ(Describe(Macro().GetDocument()),
        (std::vector<std::wstring> {
            L"CMD_EDITINSERT w3 5,3-7,3:ab", L"CMD_EDITINSERT w3 2,4-3,4:c", L"CMD_EDITINSERT w4 3,4-1,5:de\r\nf" }));
}

// RecordText splits at "\r\n", "\n" and a lone "\r". Each piece becomes an insert step, starting
// at the given position for the first piece and at column 0 of the next row after that, followed
// by a CMD_EDITRETURN. E.g. "ab" at 2,1 gives 2,1-4,1. Text that is only "\r\n" yields only the
// return.
TEST_F(MacroTest, InsertedTextBecomesLinesAndReturns)
{
    Macro().StartRecording();
    Macro().RecordText(L"ab\r\ncd\nef\rg", 7, 2, 1);
    Macro().RecordText(L"\r\n", 7, 0, 9);
    EXPECT_EQ(Describe(Macro().GetDocument()),
        (std::vector<std::wstring> { L"CMD_EDITINSERT w7 2,1-4,1:ab", L"CMD_EDITRETURN w7",
            L"CMD_EDITINSERT w7 0,2-2,2:cd", L"CMD_EDITRETURN w7", L"CMD_EDITINSERT w7 0,3-2,3:ef",
            L"CMD_EDITRETURN w7", L"CMD_EDITINSERT w7 0,4-1,4:g", L"CMD_EDITRETURN w7" }));
}

TEST_F(MacroTest, TypedTextSurvivesTheFile)
{
    Macro().StartRecording();
    // The characters & < > and " must be escaped in the file, and the literal "&amp;" must not be
    // decoded when read back.
    const wchar_t* typed = L"x &amp; <y> & \"z\"\r\u00b5";
    for (const wchar_t* p = typed; *p; ++p)
        Macro().RecordInsert(*p, 1, 1 + static_cast<int>(p - typed), 0);
    const auto path = folder_ / "text.xml";
    ASSERT_TRUE(Macro().Finish(Name(path)));
    ASSERT_TRUE(Macro().Load(Name(path)));
    EXPECT_EQ(Text(*Macro().GetCurrentStep()), typed);
}

// Text of blanks alone, control characters, the characters 128..159 and the noncharacters that
// XML cannot carry: every step still reads back, blanks and controls as typed, the noncharacters
// replaced as in worksheets.
TEST_F(MacroTest, EveryTypedTextKeepsTheFileReadable)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* readBack;
    };
    // Each case pairs what was typed with what reads back after a save and a load; only the
    // noncharacters U+FFFE and U+FFFF change, to U+FFFD.
    const Case cases[] = {
        { L"   ", L"   " },
        { L" ", L" " },
        { L"\t\x01\x1F x", L"\t\x01\x1F x" },
        { L"\u0080\u0085\u009F", L"\u0080\u0085\u009F" },
        { L"a\uFFFEb\uFFFF", L"a\uFFFDb\uFFFD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        Macro().StartRecording();
        Macro().RecordText(c.typed, 1, 0, 0);
        // A following step is recorded, so the file also holds an element after the text step.
        Macro().RecordCommand(L"CMD_EDITRETURN", 1);
        const auto path = folder_ / "typed.xml";
        ASSERT_TRUE(Macro().Finish(Name(path)));
        ASSERT_TRUE(Macro().Load(Name(path))) << ReadAll(path);
        EXPECT_EQ(Text(*Macro().GetCurrentStep()), c.readBack);
        // Finish with an empty name ends the play, so the next case can start recording again.
        Macro().Finish(wxString());
    }
}

TEST_F(MacroTest, OnlyRecordingAndNotPlayingRecords)
{
    Macro().StartRecording();
    // SetInDispatch returns the previous flag, false before any dispatch, so callers can restore
    // it afterwards.
    const bool before = Macro().SetInDispatch(true);
    EXPECT_FALSE(before);
    // While the flag is set, RecordFoundCommand records nothing, but RecordCommand still does.
    Macro().RecordFoundCommand(L"CMD_MARK", 1, false); // the view dispatches it itself
    Macro().RecordCommand(L"CMD_NEWGRAPH", 0); // a handler's own step is kept
    EXPECT_TRUE(Macro().SetInDispatch(false));
    Macro().RecordFoundCommand(L"CMD_PEAK", 1, false);
    EXPECT_EQ(Describe(Macro().GetDocument()), (std::vector<std::wstring> { L"CMD_NEWGRAPH w0", L"CMD_PEAK w1" }));

    const auto path = folder_ / "m.xml";
    ASSERT_TRUE(Macro().Finish(Name(path)));
    ASSERT_TRUE(Macro().Load(Name(path)));
    Macro().RecordCommand(L"CMD_MARK", 1);
    Macro().RecordInsert(L'a', 1, 1, 1);
    Macro().RecordText(L"a", 1, 1, 1);
    // Load made the macro play, so these calls are ignored and the document still has only its two
    // loaded steps.
    EXPECT_EQ(Describe(Macro().GetDocument()).size(), 2u) << "nothing is recorded while playing";
}

TEST_F(MacroTest, EndingWithoutAFileNameDiscardsTheRecording)
{
    Macro().StartRecording();
    Macro().RecordCommand(L"CMD_NEWGRAPH", 0);
    // Finish without a name discards the recording and still reports success; no file is written.
    EXPECT_TRUE(Macro().Finish());
    EXPECT_FALSE(Macro().IsRecording());
    EXPECT_EQ(Macro().GetDocument().GetRoot(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "macro.xml"));
}

TEST_F(MacroTest, AFailedWriteKeepsTheRecording)
{
    Macro().StartRecording();
    Macro().RecordCommand(L"CMD_NEWGRAPH", 0);
    Macro().RecordInsert(L'&', 1, 1, 0);
    // A failed write returns false and keeps the recording and its document, so the user can try
    // another name.
    EXPECT_FALSE(Macro().Finish(Name(folder_ / "missing" / "m.xml")));
    EXPECT_TRUE(Macro().IsRecording());
    EXPECT_FALSE(Macro().Finish(Name(folder_ / "missing" / "m.xml")));
    Macro().RecordInsert(L'x', 1, 2, 0); // recording goes on after a failed write
    EXPECT_TRUE(Macro().Finish(Name(folder_ / "m.xml")));
    const std::string file = ReadAll(folder_ / "m.xml");
    EXPECT_NE(file.find("<CMD_NEWGRAPH window=\"0\"/>"), std::string::npos);
    // The & is saved escaped, and x, typed one column later, joined the same step.
    EXPECT_NE(file.find(">&amp;x</CMD_EDITINSERT>"), std::string::npos) << file;
}

TEST_F(MacroTest, UnusableFilesPlayNothing)
{
    WriteAll(folder_ / "damaged.xml", "<Ravelo_Vektis_Macro><CMD_MARK>");
    WriteAll(folder_ / "empty.xml", "");
    WriteAll(folder_ / "nosteps.xml", "<Ravelo_Vektis_Macro version=\"1.0\">text only</Ravelo_Vektis_Macro>");
    // A named pipe exists but is not a regular file; Load refuses it just as it refuses a missing
    // file.
    mkfifo((folder_ / "pipe.xml").c_str(), 0600);
    // Captures log output so that failed loads do not print to the test output.
    test::LogCapture log;
    // The cases are damaged XML, an empty file, a root with no element steps, a pipe, a missing
    // file and an empty name. None of them starts playing.
    for (const char* name : { "damaged.xml", "empty.xml", "nosteps.xml", "pipe.xml", "none.xml", "" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Macro().Load(Name(folder_ / name)));
        EXPECT_FALSE(Macro().IsPlaying());
        EXPECT_EQ(Macro().GetCurrentStep(), nullptr);
    }
}

// repeatcount gives the number of extra rounds: "2" plays 3 times. Zero, a negative value, a value
// that overflows int or one with trailing characters plays once. stepping is true only for "1",
// and then there is one prompt per played step.
TEST_F(MacroTest, RepeatCountAndSteppingComeFromTheRoot)
{
    struct Case {
        const char* attributes;
        int plays;
        bool stepping;
    } cases[] = {
        { "", 1, false },
        { " repeatcount=\"2\"", 3, false },
        { " repeatcount=\"0\" stepping=\"1\"", 1, true },
        { " stepping=\"0\"", 1, false },
        { " repeatcount=\"-4\" stepping=\"-1\"", 1, false },
        { " repeatcount=\"99999999999\"", 1, false },
        { " repeatcount=\"2x\"", 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto path = folder_ / "r.xml";
        WriteAll(path,
            std::string("<Ravelo_Vektis_Macro version=\"1.0\"") + c.attributes
                + "><CMD_MARK/><CMD_PEAK/></Ravelo_Vektis_Macro>");
        ASSERT_TRUE(Macro().Load(Name(path)));
        EXPECT_EQ(Macro().IsStepping(), c.stepping);
        RecordingTarget target;
        target.PlayAll();
        EXPECT_EQ(target.dispatched.size(), static_cast<std::size_t>(2 * c.plays));
        EXPECT_EQ(target.prompts, c.stepping ? 2 * c.plays : 0);
        EXPECT_FALSE(Macro().IsPlaying());
    }
}

TEST_F(MacroTest, HugeRepeatCountIsBounded)
{
    const auto path = folder_ / "r.xml";
    WriteAll(path, "<Ravelo_Vektis_Macro repeatcount=\"2147483647\"><CMD_MARK/></Ravelo_Vektis_Macro>");
    ASSERT_TRUE(Macro().Load(Name(path)));
    // A value that fits in int but exceeds kMaxRepeatCount is clamped to it. An overflowing value
    // such as 99999999999 is rejected instead and plays once.
    EXPECT_EQ(Macro().GetRepeatCount(), macro::kMaxRepeatCount);
}

TEST_F(MacroTest, EndingTheMacroWhilePlayingStopsIt)
{
    const auto path = folder_ / "m.xml";
    WriteAll(path, "<Ravelo_Vektis_Macro><CMD_MARK/><ICM_ENDMACRO/><CMD_PEAK/></Ravelo_Vektis_Macro>");
    ASSERT_TRUE(Macro().Load(Name(path)));
    RecordingTarget target;
    // Finish called from within a dispatch ends the play, so CMD_PEAK after ICM_ENDMACRO is never
    // dispatched.
    target.onDispatch = [](XmlNodeObj& step) {
        if (step.GetName() == L"ICM_ENDMACRO")
            MacroObj::Current().Finish();
    };
    target.PlayAll();
    EXPECT_EQ(target.dispatched, (std::vector<std::wstring> { L"CMD_MARK", L"ICM_ENDMACRO" }));
}

// A box the user cancels, the step-by-step prompt or one that a step opened, in the macro or in a
// sub-macro, ends the whole play at once, its repeats with it: a macro repeated a hundred thousand
// times whose step asks a question could otherwise be left only by answering every question.
TEST_F(MacroTest, ABoxTheUserCancelsEndsThePlay)
{
    // The ICM_SUBMACRO step is never dispatched itself; sub.xml's steps play in its place. One
    // round therefore dispatches A, S1, S2 and B.
    WriteAll(folder_ / "main.xml",
        "<Ravelo_Vektis_Macro repeatcount=\"100000\"><A/><ICM_SUBMACRO>sub.xml</ICM_SUBMACRO><B/>"
        "</Ravelo_Vektis_Macro>");
    WriteAll(folder_ / "sub.xml", "<Ravelo_Vektis_Macro><S1/><S2/></Ravelo_Vektis_Macro>");
    WriteAll(folder_ / "stepping.xml",
        "<Ravelo_Vektis_Macro repeatcount=\"100000\" stepping=\"1\"><A/><B/></Ravelo_Vektis_Macro>");
    struct Case {
        const char* what;
        const char* file;
        int cancelPrompt;
        int cancelDispatch;
        std::vector<std::wstring> dispatched;
    } cases[] = {
        { "a box of the first step", "main.xml", 0, 1, { L"A" } },
        { "a box of a sub-macro's step", "main.xml", 0, 3, { L"A", L"S1", L"S2" } },
        { "a box of a step in the second round", "main.xml", 0, 6, { L"A", L"S1", L"S2", L"B", L"A", L"S1" } },
        { "the prompt before the third step", "stepping.xml", 3, 0, { L"A", L"B" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Macro().Load(Name(folder_ / c.file)));
        RecordingTarget target;
        target.cancelPrompt = c.cancelPrompt;
        target.cancelDispatch = c.cancelDispatch;
        target.PlayAll();
        EXPECT_EQ(target.dispatched, c.dispatched);
        EXPECT_FALSE(Macro().IsPlaying());
        // A cancel also clears the remaining repeat count, so no later round starts.
        EXPECT_EQ(Macro().GetRepeatCount(), 0);
        EXPECT_EQ(Macro().GetCurrentStep(), nullptr) << "the calling macro waits no more";
    }
}

TEST_F(MacroTest, StopEndsPlayingRepeatsSubMacrosAndRecordingAtOnce)
{
    WriteAll(folder_ / "main.xml",
        "<Ravelo_Vektis_Macro repeatcount=\"5\"><A/><ICM_SUBMACRO>sub.xml</ICM_SUBMACRO><B/></Ravelo_Vektis_Macro>");
    WriteAll(folder_ / "sub.xml", "<Ravelo_Vektis_Macro><S1/><S2/></Ravelo_Vektis_Macro>");
    ASSERT_TRUE(Macro().Load(Name(folder_ / "main.xml")));
    RecordingTarget target;
    // Stop, called while a sub-macro step is dispatched, ends the sub-macro, the calling macro and
    // its repeats together.
    target.onDispatch = [](XmlNodeObj& step) {
        if (step.GetName() == L"S1")
            MacroObj::Stop();
    };
    target.PlayAll();
    EXPECT_EQ(target.dispatched, (std::vector<std::wstring> { L"A", L"S1" }));
    EXPECT_FALSE(Macro().IsPlaying());
    EXPECT_EQ(Macro().GetCurrentStep(), nullptr) << "the calling macro does not come back";

    Macro().StartRecording();
    Macro().RecordCommand(L"CMD_MARK", 1);
    // Stop also ends a recording and discards its document without writing a file.
    MacroObj::Stop();
    EXPECT_FALSE(Macro().IsRecording());
    EXPECT_EQ(Macro().GetDocument().GetRoot(), nullptr);
}

TEST_F(MacroTest, SubMacrosPlayInPlaceOfTheirStep)
{
    std::filesystem::create_directory(folder_ / "sub");
    // A sub-macro may be named by its text or by a File child element. The second one uses an
    // absolute path.
    WriteAll(folder_ / "main.xml",
        "<Ravelo_Vektis_Macro><A/><ICM_SUBMACRO>sub/one.xml</ICM_SUBMACRO><B/>"
        "<ICM_SUBMACRO><File>"
            + (folder_ / "two.xml").string() + "</File></ICM_SUBMACRO><C/></Ravelo_Vektis_Macro>");
    WriteAll(folder_ / "sub" / "one.xml", "<Ravelo_Vektis_Macro><S1/><S2/></Ravelo_Vektis_Macro>");
    // A sub-macro of a sub-macro is refused, and the macro ends there.
    WriteAll(folder_ / "two.xml",
        "<Ravelo_Vektis_Macro><T1/><ICM_SUBMACRO>sub/one.xml</ICM_SUBMACRO><T2/></Ravelo_Vektis_Macro>");
    const wxString before = wxGetCwd();
    ASSERT_TRUE(Macro().Load(Name(folder_ / "main.xml")));
    // Changing the working directory after Load shows that the relative name sub/one.xml is
    // resolved against main.xml's folder and not the current directory.
    wxSetWorkingDirectory("/"); // relative names stay in the macro's folder
    RecordingTarget target;
    target.PlayAll();
    wxSetWorkingDirectory(before);
    EXPECT_EQ(target.dispatched, (std::vector<std::wstring> { L"A", L"S1", L"S2", L"B", L"T1" }));
    ASSERT_EQ(target.errors.size(), 1u);
    // The error names the file as written in the refused step, and play stops there, so T2 and C
    // never run.
    EXPECT_EQ(target.errors[0], "sub/one.xml");
    EXPECT_EQ(target.reasons[0], "A sub-macro cannot play another macro.");
    EXPECT_FALSE(Macro().IsPlaying());
    EXPECT_EQ(Macro().GetCurrentStep(), nullptr) << "the calling macro does not come back";
}

// The first sub-macro step that fails ends the macro with its reason: the steps after it were made
// for what it does, and a file of many such steps gave a message for each.
TEST_F(MacroTest, AnUnplayableSubMacroEndsTheMacroWithItsReason)
{
    // A directory named folder.xml exists but is not a regular file.
    std::filesystem::create_directory(folder_ / "folder.xml");
    WriteAll(folder_ / "nosteps.xml", "<Ravelo_Vektis_Macro/>");
    WriteAll(folder_ / "other.xml", "<worksheet><line/></worksheet>");
    WriteAll(
        folder_ / "self.xml", "<Ravelo_Vektis_Macro><A/><ICM_SUBMACRO>self.xml</ICM_SUBMACRO></Ravelo_Vektis_Macro>");
    WriteAll(folder_ / "up.xml", "<Ravelo_Vektis_Macro><ICM_SUBMACRO>../main.xml</ICM_SUBMACRO></Ravelo_Vektis_Macro>");
    std::filesystem::create_directory(folder_ / "sub");
    // The link's target up.xml names ../main.xml. Read from the sub folder, that leads back to
    // main.xml, and the expected reason is that it calls itself.
    std::filesystem::create_symlink("../up.xml", folder_ / "sub" / "up.xml");
    const struct Case {
        const char* name;
        const char* refused; // the step's file name
        const char* reason;
    } cases[] = {
        { "none.xml", "none.xml", "Cannot open file" }, { "folder.xml", "folder.xml", "Not a regular file" },
        { "", "", "The sub-macro step names no file." }, { "nosteps.xml", "nosteps.xml", "has no step" },
        { "other.xml", "other.xml", "its root element is <worksheet>" }, { "main.xml", "main.xml", "calls itself" },
        { "sub/up.xml", "../main.xml", "calls itself" }, // through a link, in the sub-macro
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each main.xml has the failing step twice; only one error is expected, because the first
        // failure ends the macro and B is never dispatched.
        WriteAll(folder_ / "main.xml",
            std::string("<Ravelo_Vektis_Macro><A/><ICM_SUBMACRO>") + c.name + "</ICM_SUBMACRO><ICM_SUBMACRO>" + c.name
                + "</ICM_SUBMACRO><B/></Ravelo_Vektis_Macro>");
        ASSERT_TRUE(Macro().Load(Name(folder_ / "main.xml")));
        RecordingTarget target;
        test::LogCapture log;
        target.PlayAll();
        EXPECT_EQ(target.dispatched, std::vector<std::wstring> { L"A" });
        ASSERT_EQ(target.errors.size(), 1u);
        EXPECT_EQ(target.errors[0], c.refused);
        EXPECT_NE(target.reasons[0].find(c.reason), wxString::npos) << target.reasons[0];
        EXPECT_FALSE(Macro().IsPlaying());
        // Refusals are reported only through ReportMacroError; nothing reaches the log.
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST(MacroAttributes, IntegersAndSelectionsAreBounded)
{
    XmlNodeObj step(XmlNodeObj::kElementNode, L"CMD_SETEDITSELECTION");
    step.AddAttribute(L"startx", L"12");
    step.AddAttribute(L"starty", L"-3");
    step.AddAttribute(L"endx", L"99999999999");
    step.AddAttribute(L"endy", L"2147483647");
    step.AddAttribute(L"index", L" 7 ");
    step.AddAttribute(L"bad", L"7a");
    int value = 42;
    // On failure the output stays 42: a missing name, trailing characters ("7a") and an int
    // overflow are all refused.
    EXPECT_FALSE(GetMacroIntAttribute(step.GetAttributes(), L"missing", value));
    EXPECT_FALSE(GetMacroIntAttribute(step.GetAttributes(), L"bad", value));
    EXPECT_FALSE(GetMacroIntAttribute(step.GetAttributes(), L"endx", value));
    EXPECT_EQ(value, 42);
    // Surrounding blanks are accepted, so " 7 " reads as 7.
    EXPECT_TRUE(GetMacroIntAttribute(step.GetAttributes(), L"index", value));
    EXPECT_EQ(value, 7);
}

// A selection read back: a missing or unreadable position is 0; one outside 0..kMaxReplayPosition
// marks the step damaged, and a step at the origin carries no selection.
TEST(MacroAttributes, SelectionsReadBackWithinTheirBounds)
{
    const struct {
        const wchar_t* values[4];
        bool read;
        int expected[4];
    } cases[] = {
        { { L"12", L"3", L"7a", nullptr }, true, { 12, 3, 0, 0 } },
        { { L"0", L"0", L"1000000", L" 5 " }, true, { 0, 0, 1000000, 5 } },
        { { L"12", L"-3", L"1", L"1" }, false, {} },
        { { L"12", L"3", L"1000001", L"1" }, false, {} },
        { { L"12", L"3", L"99999999999", L"1" }, false, {} },
        { { L"0", nullptr, L"x", L"0" }, false, {} },
        { { nullptr, nullptr, nullptr, nullptr }, false, {} },
    };
    const wchar_t* names[4] = { L"startx", L"starty", L"endx", L"endy" };
    for (const auto& c : cases) {
        XmlNodeObj step(XmlNodeObj::kElementNode, L"CMD_SETEDITSELECTION");
        for (int i = 0; i < 4; ++i)
            if (c.values[i] != nullptr)
                step.AddAttribute(names[i], c.values[i]);
        int v[4] = { -1, -1, -1, -1 };
        ASSERT_EQ(ReadMacroSelection(step, v[0], v[1], v[2], v[3]), c.read) << c.values[0];
        if (c.read) {
            EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>(c.expected, c.expected + 4));
        }
        // The macro's own reader of a step's attributes reads the same.
        int m[4] = { -1, -1, -1, -1 };
        // The static reader that works on a step's attribute list must agree case by case with
        // ReadMacroSelection.
        ASSERT_EQ(MacroObj::ReadSelection(step.GetAttributes(), m[0], m[1], m[2], m[3]), c.read);
        if (c.read) {
            EXPECT_EQ(std::vector<int>(m, m + 4), std::vector<int>(c.expected, c.expected + 4));
        }
    }
}

} // namespace
} // namespace rv
