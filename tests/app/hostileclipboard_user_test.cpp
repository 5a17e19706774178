// What another program offers on the clipboard is outside input: offered by a program of its own
// (xclip) and pasted with Ctrl+V as a user pastes, an empty payload in one of the program's own
// formats and a picture too large for a worksheet get the program's own answer. An empty payload
// raised the toolkit's assertion box, and a 20,000 x 20,000 picture was decoded whole (2.8 GB)
// into a worksheet that could then not be opened again.
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "controls/clipboardoffer.h"
#include "controls/picturectrl.h"
#include "core/sharednames.h"
#include "diagram/graphcontrol.h"
#include "dialogsteps.h"
#include "document/worksheetrecords.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "platform/clipboardask.h"
#include "platform/picturedata.h"
#include "stoppedowner.h"
#include "support/dialoganswer.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// The bytes of a PNG picture of 3 x 2 pixels, as a picture program would offer it; empty when the
// toolkit could not write it.
std::string SmallPng()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage small(3, 2);
    wxMemoryOutputStream out;
    if (!small.SaveFile(out, wxBITMAP_TYPE_PNG))
        return {};
    std::string png(out.GetLength(), '\0');
    out.CopyTo(png.data(), png.size());
    return png;
}

class HostileClipboardTest : public NewWorksheetTest {
protected:
    void TearDown() override
    {
        // Taking the clipboard back ends the program that offered; letting go of it again leaves
        // no data of this test with the toolkit when the next test's owner takes the clipboard.
        PutOnClipboard(new wxTextDataObject(wxS("-")));
        Settle();
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        NewWorksheetTest::TearDown();
    }

    // The worksheet saved by the program as `file`, closed, and opened again as the program opens a
    // file; the fixture's view, document and editor are then the reopened worksheet's.
    void SaveAndReopen(const std::filesystem::path& file)
    {
        ASSERT_TRUE(document->OnSaveDocument(wxString::FromUTF8(file.string())));
        ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
        Settle();
        view = OpenWorksheet(wxString::FromUTF8(file.string()));
        ASSERT_NE(view, nullptr);
        document = view->GetDocument();
        editor = view->GetEditor();
    }

    // Another program offers `bytes` as `format` until something else takes the clipboard; true once
    // the program's own offer has heard of it (`heard`), so that no question of the program's is
    // still under way when the test goes on.
    bool Offer(const std::string& format, const std::string& bytes, bool (ClipboardOffer::*heard)())
    {
        const std::filesystem::path file = folder_ / "offer";
        std::ofstream(file, std::ios::binary) << bytes;
        const std::string command = "xclip -selection clipboard -t '" + format + "' -i '" + file.string() + "'";
        if (std::system(command.c_str()) != 0)
            return false;
        ClipboardOffer& offer = ClipboardOffer::Get();
        return WaitFor("the other program's offer", [&] { return !offer.IsAsking() && (offer.*heard)(); });
    }

    // The PNG header of a picture of `width` x `height` pixels, with no pixels behind it.
    static std::string PngHeader(std::uint32_t width, std::uint32_t height)
    {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (std::uint32_t v : { width, height })
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((v >> shift) & 0xFF);
        bytes += std::string("\x08\x02\0\0\0", 5);
        bytes += std::string(4, '\0');
        return bytes;
    }

    void PasteInto(wxWindow* window)
    {
        ASSERT_TRUE(user::FocusForKeys(window));
        user::Press('V', wxMOD_CONTROL);
        Settle();
    }

    TemporaryDirectory folder_;
};

// An empty payload in each of the program's formats: the worksheet and the diagram keep what they
// held, with no assertion of the toolkit (the test's assertion handler fails the test on one).
TEST_F(HostileClipboardTest, AnEmptyPayloadInAnOwnFormatIsRefusedWithTheProgramsOwnWords)
{
    const std::size_t children = editor->GetChildren().size();
    const int graphs = diagram->Data.Graphs.GetGraphCount();

    ASSERT_TRUE(Offer(kDiagramFormatName, "", &ClipboardOffer::HasDiagram));
    wxTEST_DIALOG(PasteInto(editor), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Invalid entry"));
    EXPECT_EQ(editor->GetChildren().size(), children) << "no diagram window was made";

    ASSERT_TRUE(Offer(kPngMimeType, "", &ClipboardOffer::HasPicture));
    wxTEST_DIALOG(PasteInto(editor), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the empty picture"));
    EXPECT_EQ(editor->GetChildren().size(), children) << "no picture window was made";

    ASSERT_TRUE(Offer(kGraphFormatName, "", &ClipboardOffer::HasGraph));
    wxTEST_DIALOG(PasteInto(diagram), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the unread graphs"));
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), graphs);
    ASSERT_TRUE(Offer(kDiagramFormatName, "", &ClipboardOffer::HasDiagram));
    wxTEST_DIALOG(PasteInto(diagram), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Invalid entry"));
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), graphs);
    EXPECT_FALSE(document->IsModified());
}

// A picture larger than a worksheet holds is refused from its header, before it is decoded, with
// the bound named; a damaged one likewise, and a small one is pasted.
TEST_F(HostileClipboardTest, APictureTooLargeForAWorksheetIsRefusedBeforeItIsDecoded)
{
    const std::size_t children = editor->GetChildren().size();
    wxString said;
    const auto answer = [&said] {
        return DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the refusal");
    };
    ASSERT_TRUE(Offer(kPngMimeType, PngHeader(20000, 20000), &ClipboardOffer::HasPicture));
    wxTEST_DIALOG(PasteInto(editor), answer());
    EXPECT_NE(said.find("20000 x 20000 pixels"), wxString::npos) << said;
    EXPECT_NE(said.find("at most"), wxString::npos) << said;
    EXPECT_EQ(editor->GetChildren().size(), children);

    ASSERT_TRUE(Offer(kPngMimeType, PngHeader(4, 4), &ClipboardOffer::HasPicture));
    wxTEST_DIALOG(PasteInto(editor), answer());
    EXPECT_NE(said.find("cannot be read"), wxString::npos) << said;
    EXPECT_EQ(editor->GetChildren().size(), children);

    const std::string png = SmallPng();
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(Offer(kPngMimeType, png, &ClipboardOffer::HasPicture));
    PasteInto(editor);
    EXPECT_TRUE(WaitFor("the picture window", [&] { return editor->GetChildren().size() == children + 1; }));
}

// Another program takes the clipboard and then stops (as `kill -STOP` stops it): it answers no
// question. A paste asks it once, gives up when the first question goes unanswered (a fraction of
// a second here; a few seconds in the program), says that the clipboard's owner does not answer and
// pastes nothing, in each of the formats a paste reads. Each question waited for the toolkit's time
// limit of half a minute, and a paste asked up to six: the window froze for two minutes.
TEST_F(HostileClipboardTest, AClipboardOwnerThatDoesNotAnswerIsGivenUpOnceWithAMessage)
{
    constexpr std::chrono::milliseconds kPatience(300);
    const std::chrono::milliseconds kept = SetClipboardPatience(kPatience);
    // The window of a transfer under way would show at once: an owner that never answers gives no
    // sign of life, so the wait stays the patience, with no window (a window would be a dialog
    // nobody expects).
    const std::chrono::milliseconds keptDelay = SetClipboardWaitWindowDelay(std::chrono::milliseconds(0));
    const std::unique_ptr<void, std::function<void(void*)>> restore(reinterpret_cast<void*>(1), [=](void*) {
        SetClipboardPatience(kept);
        SetClipboardWaitWindowDelay(keptDelay);
    });
    const std::string png = SmallPng();
    ASSERT_FALSE(png.empty());
    const struct Case {
        const char* what;
        std::string format;
        std::string bytes;
        bool (ClipboardOffer::*heard)();
        bool intoDiagram;
    } cases[] = {
        { "a diagram into the diagram", kDiagramFormatName, "x", &ClipboardOffer::HasDiagram, true },
        { "graphs into the diagram", kGraphFormatName, "x", &ClipboardOffer::HasGraph, true },
        { "text into the worksheet", "UTF8_STRING", "a = 1", &ClipboardOffer::HasText, false },
        { "a picture into the worksheet", kPngMimeType, png, &ClipboardOffer::HasPicture, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t children = editor->GetChildren().size();
        const int graphs = diagram->Data.Graphs.GetGraphCount();
        const std::wstring text = editor->GetPlainText();
        const StoppedClipboardOwner owner(folder_ / "offer", c.format, c.bytes, c.heard);
        ASSERT_TRUE(owner.Started());
        std::vector<wxString> said;
        const auto start = std::chrono::steady_clock::now();
        wxTEST_DIALOG(PasteInto(c.intoDiagram ? static_cast<wxWindow*>(diagram) : editor),
            DialogAnswer<wxMessageDialog>(
                [&said](wxMessageDialog& box) {
                    said.push_back(box.GetMessage());
                    return static_cast<int>(wxID_OK);
                },
                "the owner given up"));
        // Twice the patience at most for the paste's questions, with room for a loaded machine;
        // far below the toolkit's half a minute a question.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2 * kPatience + std::chrono::seconds(5));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("does not answer"), wxString::npos) << said[0];
        EXPECT_EQ(editor->GetChildren().size(), children);
        EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), graphs);
        EXPECT_EQ(std::wstring(editor->GetPlainText()), text);
    }
    EXPECT_FALSE(document->IsModified());
}

// An owner on a busy machine hands a large text over in pieces with pauses between them, each
// pause well within the patience, the whole far longer (here three pauses of 400 ms, a patience of
// 800 ms; 100 million digits from xclip on a loaded desktop): it answers, so the paste waits for the
// text and does what the text calls for, a line beyond the bound refused with the bound named, lines
// within it pasted. Such a paste ended with "does not answer" when the whole took longer than the
// patience, and the owner handed the text out right after.
TEST_F(HostileClipboardTest, AnOwnerThatHandsALargeTextOverSlowlyButSteadilyIsNotCalledSilent)
{
    constexpr std::size_t kBound = 4000;
    const std::size_t keptBound = SetPasteLineBytes(kBound);
    const std::chrono::milliseconds keptPatience = SetClipboardPatience(std::chrono::milliseconds(800));
    // No window here: what the window does is the next test's.
    const std::chrono::milliseconds keptDelay = SetClipboardWaitWindowDelay(std::chrono::hours(1));
    const std::unique_ptr<void, std::function<void(void*)>> restore(reinterpret_cast<void*>(1), [=](void*) {
        SetPasteLineBytes(keptBound);
        SetClipboardPatience(keptPatience);
        SetClipboardWaitWindowDelay(keptDelay);
    });
    // Two of the toolkit's pieces (a pause before each, and before the end); small enough for
    // the worksheet to lay out quickly.
    constexpr std::size_t kTextBytes = 300000;
    constexpr std::chrono::milliseconds kSteady(400);
    constexpr std::chrono::milliseconds kStopped(3000);
    std::string lines;
    while (lines.size() < kTextBytes)
        lines += std::string(98, '3') + "\r\n";
    const struct Case {
        const char* what;
        std::string text;
        std::chrono::milliseconds pause;
        const char* said; // the one message, or null: pasted
        bool byMenu = false; // else Ctrl+V
    } cases[] = {
        { "one line beyond the bound", std::string(kTextBytes, '7'), kSteady,
            "a line of at least 262144 bytes; a line of a worksheet holds at most 4000 bytes" },
        { "lines within it", lines, kSteady, nullptr },
        // It answers, then stops for longer than the patience before the first piece: silent after
        // all, and said once (the paste was asked again, with a second message).
        { "an owner that stops in the middle", lines, kStopped, "does not answer" },
        { "the same through Edit > Paste", lines, kStopped, "does not answer", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = std::wcslen(editor->GetPlainText());
        const SlowClipboardOwner owner(folder_ / "offer", c.text, c.pause);
        ASSERT_TRUE(owner.Started());
        if (c.said == nullptr) {
            PasteInto(editor);
            EXPECT_TRUE(WaitFor("the text pasted", [&] { return std::wcslen(editor->GetPlainText()) > before; }));
            EXPECT_EQ(std::wcslen(editor->GetPlainText()), before + c.text.size());
            continue;
        }
        std::vector<wxString> said;
        const auto paste = [&] {
            if (!c.byMenu) {
                PasteInto(editor);
                return;
            }
            ASSERT_TRUE(user::FocusForKeys(editor));
            EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "Edit/Paste"));
            Settle();
        };
        wxTEST_DIALOG(paste(),
            DialogAnswer<wxMessageDialog>(
                [&said](wxMessageDialog& box) {
                    said.push_back(box.GetMessage());
                    return static_cast<int>(wxID_OK);
                },
                "the paste refused"));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.said), wxString::npos) << said[0];
        EXPECT_EQ(std::wcslen(editor->GetPlainText()), before) << "nothing pasted";
    }
}

// A transfer that goes on for more than a moment shows a window with a Cancel button: Cancel ends
// the wait at once and pastes nothing, with no further message; left alone, the window closes by
// itself when the text is in, and the text is pasted, or when the owner stops for longer than the
// patience, which is said. A text that comes at once shows none.
TEST_F(HostileClipboardTest, ALongTransferShowsAWindowWhoseCancelEndsTheWaitAndPastesNothing)
{
    const std::chrono::milliseconds keptDelay = SetClipboardWaitWindowDelay(std::chrono::milliseconds(100));
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [=](void*) { SetClipboardWaitWindowDelay(keptDelay); });
    std::string lines;
    while (lines.size() < 300000) // two of the toolkit's pieces
        lines += std::string(98, '5') + "\r\n";
    const auto waitOut = [](wxDialog&) { return static_cast<int>(wxID_NONE); };
    // What the window says has come so far.
    const auto soFar = [](wxDialog& window) {
        for (wxWindow* child : window.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel().EndsWith("so far"))
                return text->GetLabel();
        return wxString();
    };
    // The window opens before the first piece: nothing has come yet (the announcement of a transfer
    // in pieces counted as 4 bytes); the piece shows once it is in.
    const auto watchPieces = [soFar](wxDialog& window) {
        EXPECT_EQ(soFar(window), wxS("0 bytes received so far"));
        window.CallAfter([&window, soFar] {
            EXPECT_TRUE(WaitFor("the first piece shown", [&] { return soFar(window) != "0 bytes received so far"; }))
                << soFar(window);
        });
        return static_cast<int>(wxID_NONE);
    };
    constexpr std::chrono::milliseconds kSteady(300); // within the patience of 2 s
    constexpr std::chrono::milliseconds kStopped(4000); // beyond it
    const struct Case {
        const char* what;
        std::string text;
        std::chrono::milliseconds pause;
        std::vector<DialogSteps::Step> steps;
        bool pasted;
        const char* said; // the message after the window, or null: none
    } cases[] = {
        { "a short text at once: no window", "c = 3", kSteady, {}, true, nullptr },
        { "a long transfer cancelled", lines, kSteady, { FillAndPress<wxDialog>(wxID_CANCEL) }, false, nullptr },
        { "a long transfer waited out", lines, kSteady, { watchPieces }, true, nullptr },
        { "a long transfer whose owner stops: the window closes itself", lines, kStopped, { waitOut, Acknowledge() },
            false, "does not answer" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring before = editor->GetPlainText();
        const SlowClipboardOwner owner(folder_ / "offer", c.text, c.pause);
        ASSERT_TRUE(owner.Started());
        DialogSteps steps(c.steps);
        PasteInto(editor);
        ASSERT_EQ(steps.seen.size(), c.steps.size());
        if (!steps.seen.empty()) {
            EXPECT_EQ(steps.seen.front(), wxS("Paste"));
        }
        if (c.said != nullptr) {
            EXPECT_NE(steps.seen.back().find(c.said), wxString::npos) << steps.seen.back();
        }
        if (c.pasted) {
            EXPECT_TRUE(
                WaitFor("the text pasted", [&] { return std::wcslen(editor->GetPlainText()) > before.size(); }));
            EXPECT_EQ(std::wcslen(editor->GetPlainText()), before.size() + c.text.size());
        } else {
            EXPECT_EQ(std::wstring(editor->GetPlainText()), before) << "nothing pasted";
        }
    }
}

// The clipboard's patience, the delay of a transfer's window, the line bound and the transfer's hooks
// for one test, put back afterwards.
class TransferSettings {
public:
    TransferSettings(std::chrono::milliseconds patience, std::chrono::milliseconds windowDelay, std::size_t bound,
        ClipboardTransferHooks hooks)
        : patience_(SetClipboardPatience(patience)),
          windowDelay_(SetClipboardWaitWindowDelay(windowDelay)),
          bound_(SetPasteLineBytes(bound)),
          hooks_(SetClipboardTransferHooks(std::move(hooks)))
    {
    }
    ~TransferSettings()
    {
        SetClipboardPatience(patience_);
        SetClipboardWaitWindowDelay(windowDelay_);
        SetPasteLineBytes(bound_);
        SetClipboardTransferHooks(std::move(hooks_));
    }
    TransferSettings(const TransferSettings&) = delete;
    TransferSettings& operator=(const TransferSettings&) = delete;

private:
    std::chrono::milliseconds patience_;
    std::chrono::milliseconds windowDelay_;
    std::size_t bound_;
    ClipboardTransferHooks hooks_;
};

// Lines of 100 bytes up to `size`: three of the toolkit's pieces for 600,000.
std::string ShortLines(std::size_t size)
{
    std::string lines;
    while (lines.size() < size)
        lines += std::string(98, '4') + "\r\n";
    return lines;
}

// On a busy machine the program's own handling of each piece of a large text may take longer than
// the patience with the owner (here 900 ms of its own for each piece, then 300 ms for the owner to
// write the next, a patience of 800 ms): only the time it waits for the owner counts, and the text
// is pasted whole, with no message. Such a paste of 100 million digits ended with "does not answer"
// while the owner handed the text over.
TEST_F(HostileClipboardTest, AnOwnerWhosePiecesComeWhileTheProgramIsBusyIsNotCalledSilent)
{
    int pieces = 0;
    const TransferSettings settings(std::chrono::milliseconds(800), std::chrono::hours(1), PasteLineBytes(),
        { .piece =
                [&pieces] {
                    ++pieces;
                    wxMilliSleep(900);
                },
            .in = {} });
    const std::string text = ShortLines(600000);
    const std::size_t before = std::wcslen(editor->GetPlainText());
    const SlowClipboardOwner owner(folder_ / "offer", text, std::chrono::milliseconds(300));
    ASSERT_TRUE(owner.Started());
    const DialogSteps none({}); // any message fails the test
    PasteInto(editor);
    EXPECT_TRUE(WaitFor("the text pasted", [&] { return std::wcslen(editor->GetPlainText()) > before; }));
    EXPECT_EQ(std::wcslen(editor->GetPlainText()), before + text.size());
    EXPECT_GE(pieces, 3) << "the text came in pieces";
}

// A transfer whose text already holds a line past the bound (here 4,000 bytes) ends with the piece
// that shows it, with the bound's message, and the rest is not taken: a line that ended in it is
// named at its length, a line still going at least at what came of it. The owner, left to finish,
// hands its text over whole to the next paste (here with the bound raised). The program took all
// 100 million digits of a line before it said that the line was too long.
TEST_F(HostileClipboardTest, ATransferWhoseTextHoldsALinePastTheBoundEndsThere)
{
    int pieces = 0;
    const TransferSettings settings(
        std::chrono::seconds(5), std::chrono::hours(1), 4000, { .piece = [&pieces] { ++pieces; }, .in = {} });
    const struct Case {
        const char* what;
        std::string text;
        const char* said;
        bool byXclip = false; // else the test's owner, a GTK program, in pieces of 256 KB
    } cases[] = {
        { "one long line", std::string(600000, '7'),
            "a line of at least 262144 bytes; a line of a worksheet holds at most 4000 bytes" },
        { "a line past the bound that ends in the first piece",
            "a = 1\r\n" + std::string(5000, '7') + "\r\n" + ShortLines(600000),
            "a line of 5000 bytes; a line of a worksheet holds at most 4000 bytes" },
        // xclip hands over a text of more than about a megabyte in pieces.
        { "the same from xclip", "a = 1\r\n" + std::string(5000, '7') + "\r\n" + ShortLines(2400000),
            "a line of 5000 bytes; a line of a worksheet holds at most 4000 bytes", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring before = editor->GetPlainText();
        std::optional<SlowClipboardOwner> owner;
        if (c.byXclip) {
            ASSERT_TRUE(Offer("UTF8_STRING", c.text, &ClipboardOffer::HasText));
        } else {
            owner.emplace(folder_ / "offer", c.text, std::chrono::milliseconds(200));
            ASSERT_TRUE(owner->Started());
        }
        pieces = 0;
        {
            DialogSteps steps({ Acknowledge() });
            PasteInto(editor);
            ASSERT_EQ(steps.seen.size(), 1u);
            EXPECT_NE(steps.seen[0].find(c.said), wxString::npos) << steps.seen[0];
        }
        EXPECT_EQ(pieces, 1) << "the pieces after the first were not taken";
        EXPECT_EQ(std::wstring(editor->GetPlainText()), before) << "nothing pasted";

        SetPasteLineBytes(c.text.size() + 1);
        PasteInto(editor);
        EXPECT_TRUE(WaitFor("the text pasted", [&] { return std::wcslen(editor->GetPlainText()) > before.size(); }));
        EXPECT_EQ(std::wcslen(editor->GetPlainText()), before.size() + c.text.size());
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press('Z', wxMOD_CONTROL); // the pasted text undone, for the next case's line
        ASSERT_TRUE(WaitFor("the paste undone", [&] { return std::wstring(editor->GetPlainText()) == before; }));
        SetPasteLineBytes(4000);
    }
}

// The window of a long transfer is gone from the screen when the text is in, before the program
// lays the text out: a paste of 15 million digits on a busy machine kept it up for over a minute,
// saying that the owner was handing over its data.
TEST_F(HostileClipboardTest, TheWindowOfALongTransferIsGoneWhenTheTextIsIn)
{
    bool shownDuring = false;
    std::optional<bool> shownWhenIn;
    const TransferSettings settings(std::chrono::seconds(5), std::chrono::milliseconds(100), PasteLineBytes(),
        { .piece = [&shownDuring] { shownDuring = shownDuring || user::DisplayHoldsWindow("Paste"); },
            .in = [&shownWhenIn] { shownWhenIn = user::DisplayHoldsWindow("Paste"); } });
    const std::string text = ShortLines(600000);
    const std::size_t before = std::wcslen(editor->GetPlainText());
    const SlowClipboardOwner owner(folder_ / "offer", text, std::chrono::milliseconds(300));
    ASSERT_TRUE(owner.Started());
    {
        DialogSteps steps({ [](wxDialog&) { return static_cast<int>(wxID_NONE); } });
        PasteInto(editor);
        ASSERT_EQ(steps.seen.size(), 1u);
        EXPECT_EQ(steps.seen[0], wxS("Paste"));
    }
    EXPECT_TRUE(WaitFor("the text pasted", [&] { return std::wcslen(editor->GetPlainText()) > before; }));
    EXPECT_EQ(std::wcslen(editor->GetPlainText()), before + text.size());
    EXPECT_TRUE(shownDuring) << "the window was on the screen while the pieces came";
    ASSERT_TRUE(shownWhenIn.has_value());
    EXPECT_FALSE(*shownWhenIn) << "the window still on the screen when the text was in";
}

// A value table that another program offers as text, pasted into the diagram with Ctrl+V: one
// value beyond a double, in Y or in its imaginary part, failed the whole table with "Invalid entry
// !". Every line that does not read is skipped, counted and the first one named, whichever value
// fails, and the other points are pasted as a new graph.
TEST_F(HostileClipboardTest, APastedTableSkipsTheLinesThatDoNotReadAndPastesTheOtherPoints)
{
    const struct {
        const char* table;
        const char* notice;
    } cases[] = {
        { "0 1\n1 1E309\n2 2\n",
            "1 line of the value table could not be read and was skipped, the first of them line 2" },
        { "0 1\n1 1E-400\n2 2\n",
            "1 line of the value table could not be read and was skipped, the first of them line 2" },
        { "0 1\n1 2 -1E309\n2 2\n3 NaN\n",
            "2 lines of the value table could not be read and were skipped, the first "
            "of them line 2" },
    };
    int pasted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const int graphs = diagram->Data.Graphs.GetGraphCount();
        ASSERT_TRUE(Offer("UTF8_STRING", c.table, &ClipboardOffer::HasText));
        const LogCapture log;
        const wxString name = wxString::Format("table%d", ++pasted);
        wxTEST_DIALOG(PasteInto(diagram),
            DialogAnswer<wxTextEntryDialog>(
                [&name](wxTextEntryDialog& dialog) {
                    dialog.SetValue(name);
                    return static_cast<int>(wxID_OK);
                },
                "the name of the pasted graph"));
        ASSERT_EQ(diagram->Data.Graphs.GetGraphCount(), graphs + 1);
        const GraphDataObj* graph = diagram->FindGraph(name.wc_str());
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetCount(), 2);
        EXPECT_EQ(graph->GetX(0), 0.0);
        EXPECT_EQ(graph->GetY(0), Cpx(1.0));
        EXPECT_EQ(graph->GetX(1), 2.0);
        EXPECT_EQ(graph->GetY(1), Cpx(2.0));
        EXPECT_TRUE(log.Contains(c.notice)) << "the skipped lines are said";
        EXPECT_TRUE(document->IsModified());
    }
}

// Points copied from another program on a German desktop come with the point ("1.5⇥0.5"): the
// paste said a bare "Invalid entry !", naming no line, and pasted nothing. The lines that do not
// read are still skipped, counted and the first named; where they fail on the point the message
// says so as a formula field says it, and a table with the comma pastes as always.
TEST_F(HostileClipboardTest, OnAGermanDesktopATableWrittenWithThePointIsToldSo)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "de_DE.UTF-8" } }))
        return;
    ASSERT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",") << "the locale de_DE.UTF-8 is missing";
    const struct {
        const char* table;
        const char* said;
    } refused[] = {
        { "1.5\t0.5\n2.5\t0.7\n3.5\t0.45\n",
            "Invalid entry !\n\nLine 1: \"1.5\t0.5\"\n\".\" is not the decimal separator here; write 1,5" },
        { "X\tY\n1.5\t0.5\n2.5\t0.7\n3.5\t0.45\n",
            "Invalid entry !\n\nLine 2: \"1.5\t0.5\"\n\".\" is not the decimal separator here; write 1,5" },
        { "1 2.25e3\n2 3\n",
            "Invalid entry !\n\nLine 1: \"1 2.25e3\"\n\".\" is not the decimal separator here; write 2,25e3" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(Offer("UTF8_STRING", c.table, &ClipboardOffer::HasText));
        BoxesSeen boxes;
        PasteInto(diagram);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], wxString::FromUTF8(c.said));
        EXPECT_FALSE(diagram->Data.Graphs.HasGraphs()) << "nothing pasted";
        EXPECT_FALSE(document->IsModified());
    }

    // One line with the point among lines with the comma: skipped and said, the others pasted.
    ASSERT_TRUE(Offer("UTF8_STRING", "1,5\t0,5\n2.5\t0.7\n3,5\t0,45\n", &ClipboardOffer::HasText));
    {
        const LogCapture log;
        wxTEST_DIALOG(PasteInto(diagram),
            DialogAnswer<wxTextEntryDialog>(
                [](wxTextEntryDialog& dialog) {
                    dialog.SetValue("mixed");
                    return static_cast<int>(wxID_OK);
                },
                "the name of the pasted graph"));
        EXPECT_TRUE(log.Contains("1 line of the value table could not be read and was skipped, the first of them "
                                 "line 2: \".\" is not the decimal separator here; write 2,5"));
    }
    const GraphDataObj* mixed = diagram->FindGraph(L"mixed");
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(mixed->GetCount(), 2);
    EXPECT_EQ(mixed->GetX(0), 1.5);
    EXPECT_EQ(mixed->GetY(0), Cpx(0.5));
    EXPECT_EQ(mixed->GetX(1), 3.5);
    EXPECT_EQ(mixed->GetY(1), Cpx(0.45));

    // The same table with the comma pastes whole.
    ASSERT_TRUE(Offer("UTF8_STRING", "1,5\t0,5\n2,5\t0,7\n3,5\t0,45\n", &ClipboardOffer::HasText));
    wxTEST_DIALOG(PasteInto(diagram),
        DialogAnswer<wxTextEntryDialog>(
            [](wxTextEntryDialog& dialog) {
                dialog.SetValue("comma");
                return static_cast<int>(wxID_OK);
            },
            "the name of the pasted graph"));
    const GraphDataObj* comma = diagram->FindGraph(L"comma");
    ASSERT_NE(comma, nullptr);
    ASSERT_EQ(comma->GetCount(), 3);
    EXPECT_EQ(comma->GetX(1), 2.5);
    EXPECT_EQ(comma->GetY(1), Cpx(0.7));
    EXPECT_EQ(comma->GetY(2), Cpx(0.45));
    document->Modify(false);
}

// The pictures of one worksheet are bounded in all (here at three pictures of 40 x 30 pixels; in
// the program at 2^27 pixels, four of the largest picture a paste takes): a paste beyond is refused
// with the bound named, the pictures the program saved within it all come back, and a file whose
// pictures together take more is refused whole before any is unpacked. Thirty pictures of one bit
// a pixel took 3.2 GB to open.
TEST_F(HostileClipboardTest, ThePicturesOfAWorksheetAreBoundedInAllAndEverySavedOneComesBack)
{
    const long long kept = SetWorksheetPicturePixels(3 * 40 * 30);
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [kept](void*) { SetWorksheetPicturePixels(kept); });
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(40, 30);
    wxMemoryOutputStream out;
    ASSERT_TRUE(picture.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string png(out.GetLength(), '\0');
    out.CopyTo(png.data(), png.size());
    const auto pictures = [this] {
        std::size_t n = 0;
        for (wxWindow* child : editor->GetChildren())
            n += dynamic_cast<wxBitmapControl*>(child) != nullptr ? 1 : 0;
        return n;
    };
    for (std::size_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(Offer(kPngMimeType, png, &ClipboardOffer::HasPicture));
        PasteInto(editor);
        ASSERT_TRUE(WaitFor("the pasted picture", [&] { return pictures() == i; }));
    }
    wxString said;
    ASSERT_TRUE(Offer(kPngMimeType, png, &ClipboardOffer::HasPicture));
    wxTEST_DIALOG(PasteInto(editor),
        DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the fourth picture refused"));
    EXPECT_NE(said.find("at most 3600 pixels in all"), wxString::npos) << said;
    EXPECT_EQ(pictures(), 3u);

    // Saved by the program and opened as the program opens a file: every picture comes back.
    const std::filesystem::path file = folder_ / "pictures.kvx";
    SaveAndReopen(file);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(pictures(), 3u);

    // The same file where a worksheet holds fewer: refused whole, with the bound named.
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
    Settle();
    SetWorksheetPicturePixels(2 * 40 * 30);
    const std::size_t documents = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    said.clear();
    wxTEST_DIALOG(EXPECT_EQ(OpenWorksheet(wxString::FromUTF8(file.string())), nullptr),
        DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the worksheet refused"));
    EXPECT_NE(said.find("at most 2400 pixels in all"), wxString::npos) << said;
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), documents);
}

// A paste that would make a line longer than a worksheet file holds (here 4,000 bytes; in the
// program the 16 MB of one line) is refused with the bound named, as the other program hands the
// text over and before it is taken in, into the worksheet and into an equations window alike; the
// caret's line counts with it. A line just within the bound is pasted. 100 million digits froze the
// program for minutes and took 2 GB, and only a kill ended it.
TEST_F(HostileClipboardTest, APasteOfALineLongerThanAWorksheetHoldsIsRefusedWithTheBoundNamed)
{
    constexpr std::size_t kBound = 4000;
    const std::size_t kept = SetPasteLineBytes(kBound);
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [kept](void*) { SetPasteLineBytes(kept); });
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("CMD_NEWEQUATIONS")));
    TRVEdit* equations = nullptr;
    ASSERT_TRUE(WaitFor("the equations window", [&] {
        for (wxWindow* child : editor->GetChildren())
            if (auto* window = dynamic_cast<TRVEquationsControl*>(child))
                equations = window->GetEdit();
        return equations != nullptr;
    }));
    const std::string digits(kBound, '7');
    const struct Case {
        const char* what;
        bool intoEquations;
        const char* typed; // on a line of its own before the paste
        std::string bytes;
        const char* said; // the refusal, or null: pasted
    } cases[] = {
        { "a line beyond the bound", false, "", digits + "7", "a line of 4001 bytes" },
        { "a line beyond it among short ones", false, "", "a = 1\r\n" + digits + "7\nb = 2", "a line of 4001 bytes" },
        { "a line within it that the caret's line makes longer", false, "x = ", digits.substr(3),
            "a line of 4001 bytes" },
        { "a line just within it", false, "", digits, nullptr },
        { "lines within it", false, "y = ", "1\r\n" + digits + "\r\n2", nullptr },
        { "into an equations window, beyond", true, "", digits + "7", "a line of 4001 bytes" },
        { "into an equations window, just within", true, "", digits, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRVEdit* target = c.intoEquations ? equations : editor;
        ASSERT_TRUE(user::FocusForKeys(target));
        user::Press(WXK_END, wxMOD_CONTROL);
        user::Press(WXK_RETURN);
        user::Type(c.typed);
        ASSERT_TRUE(WaitFor("the line typed",
            [&] { return std::wstring(target->GetPlainText()).ends_with(wxString(c.typed).ToStdWstring()); }));
        const std::wstring before = target->GetPlainText();
        ASSERT_TRUE(Offer("UTF8_STRING", c.bytes, &ClipboardOffer::HasText));
        if (c.said == nullptr) {
            PasteInto(target);
            EXPECT_TRUE(WaitFor("the text pasted", [&] {
                return std::wstring(target->GetPlainText()).find(wxString(digits).ToStdWstring()) != std::wstring::npos;
            }));
            EXPECT_EQ(std::wstring(target->GetPlainText()).size(), before.size() + c.bytes.size());
            continue;
        }
        wxString said;
        wxTEST_DIALOG(PasteInto(target),
            DialogAnswer<wxMessageDialog>(
                [&said](wxMessageDialog& box) {
                    said = box.GetMessage();
                    return static_cast<int>(wxID_OK);
                },
                "the paste refused"));
        EXPECT_NE(said.find(c.said), wxString::npos) << said;
        EXPECT_NE(said.find("at most 4000 bytes"), wxString::npos) << said;
        EXPECT_EQ(std::wstring(target->GetPlainText()), before) << "nothing pasted";
    }
}

// A pasted picture is a change of the worksheet: its tab shows the change at once, and Ctrl+S
// saves it while the picture has the keyboard (the tab showed nothing and Ctrl+S did nothing,
// though closing asked to save).
TEST_F(HostileClipboardTest, APastedPictureMarksTheWorksheetChangedAndCtrlSSavesIt)
{
    // A worksheet opened as the program opens it.
    const std::filesystem::path file = folder_ / "sheet.kvx";
    SaveAndReopen(file);
    if (HasFatalFailure())
        return;
    Settle();
    wxWindow* tab = view->GetFrame();
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(tab->GetLabel().EndsWith("*")) << tab->GetLabel();
    const std::size_t children = editor->GetChildren().size();

    const std::string png = SmallPng();
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(Offer(kPngMimeType, png, &ClipboardOffer::HasPicture));
    PasteInto(editor);
    ASSERT_TRUE(WaitFor("the picture window", [&] { return editor->GetChildren().size() == children + 1; }));
    wxWindow* picture = editor->GetChildren().back();
    ASSERT_TRUE(WaitFor("the picture to have the keyboard", [&] { return wxWindow::FindFocus() == picture; }));
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(tab->GetLabel().EndsWith("*")) << tab->GetLabel();

    user::Press('S', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the save", [&] { return !document->IsModified(); }));
    EXPECT_FALSE(tab->GetLabel().EndsWith("*")) << tab->GetLabel();
    std::ifstream saved(file);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<Picture1>"), std::string::npos);
}

} // namespace
} // namespace rv::test
