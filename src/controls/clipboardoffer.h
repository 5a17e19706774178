// What the clipboard offers, kept as flags so that the update-UI of every Paste command (the
// worksheet, the editors, the diagrams, the dialogs' Paste buttons) can ask as often as the toolkit
// likes without opening the clipboard: on GTK every question is a round trip to the program that
// owns the clipboard.
//
// The flags are read again when the clipboard changes hands (the platform's clipboard watch posts
// a request for the offered formats, whose answer arrives as wxEVT_CLIPBOARD_CHANGED), and set at
// once from the data when this program copies (PutOnClipboard, or NoteOwnCopy for code that fills
// the clipboard itself). A paste about to happen calls Refresh() to act on the present state. Where
// no watch is possible, each question asks the clipboard, as before.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/event.h>

namespace rv {

class ClipboardWatch;

class ClipboardOffer : public wxEvtHandler {
public:
    // The one offer of the process, made on first use; needs the toolkit running. It goes when the
    // toolkit shuts down.
    static ClipboardOffer& Get();

    bool HasText();
    // A metafile or a bitmap.
    bool HasPicture();
    // A graph or a diagram in the program's own formats.
    bool HasGraph();
    bool HasDiagram();
    // Text copied from a formula editor (it carries the editor's own marker format).
    bool HasTextData();

    // Reads the clipboard now.
    void Refresh();
    // This program put `data` onto the clipboard (or, with null, emptied it): the flags follow it
    // without asking. Call it before handing `data` over, while it is still yours to read.
    void NoteOwnCopy(const wxDataObject* data);

    // How often the flags were set, by any of the ways above; tests compare it before and after.
    unsigned long RefreshCount() const { return refreshes_; }
    // Whether a change of hands was heard and its answer has not come yet.
    bool IsAsking() const { return changeHeard_ || asking_; }
    // Whether changes by other programs are noticed (else every question reads the clipboard).
    bool IsWatching() const;

    ~ClipboardOffer() override;

private:
    ClipboardOffer();
    struct Flags {
        bool text = false;
        bool picture = false;
        bool graph = false;
        bool diagram = false;
        bool textData = false;
    };
    template <typename Supports> void Set(Supports&& supports);
    const Flags& Current();
    void OnOwnerChanged();
    void AskAsync();
    void OnFormats(wxClipboardEvent& event);

    Flags flags_;
    unsigned long refreshes_ = 0;
    std::unique_ptr<ClipboardWatch> watch_;
    bool changeHeard_ = false;
    bool asking_ = false;
    bool askAgain_ = false;
    // Our own copies so far, and their number when the question out was asked: an answer to a
    // question older than our last copy may describe the clipboard before it.
    unsigned long ownCopies_ = 0;
    unsigned long askedAfter_ = 0;
};

// One paste's questions to the program that owns the clipboard. The formats on offer are asked
// once, at the first question; each question waits at most the clipboard's patience for a sign of
// life of the owner, all of them together at most twice that (a slow owner cannot add up to
// minutes), and a transfer under way as long as its pieces keep coming within the patience, with a
// window that the user can cancel once it takes more than a moment. When the owner leaves a
// question unanswered nothing more is asked of it in this paste: every further question answers
// "not offered" at once, and the paste ends with one message that the clipboard's owner does not
// answer; a wait the user cancelled ends the same way, without the message. A paste that hands on
// to another (the worksheet's to an editor's or a diagram's) makes that one share its answers, and
// only the outermost gives the message.
class ClipboardPaste {
public:
    // `tellUser`: a silent owner is said in a message when this paste ends (an outermost one).
    explicit ClipboardPaste(bool tellUser = true);
    ~ClipboardPaste();
    ClipboardPaste(const ClipboardPaste&) = delete;
    ClipboardPaste& operator=(const ClipboardPaste&) = delete;

    bool IsSupported(const wxDataFormat& format);
    // The bytes of a format as the owner handed them over, before they are read into a data
    // object: false refuses them.
    using Accept = std::function<bool(const wxDataFormat& format, std::string_view bytes)>;

    // Reads `data` in the first of its formats on offer, as wxClipboard::GetData does; false when
    // none could be read (an empty payload among them) or the owner did not answer. `accept`, when
    // given, sees the payload first, so that a payload too large for its use is turned down before
    // the data object converts it (without our own questions, the toolkit's reader has converted
    // it already); a payload it refuses is not read, and Read is false.
    //
    // `pieces`, when given, sees the payload in pieces as another program hands it over (where the
    // program takes it itself), before it is all in: false ends the transfer there, and Read is
    // false. A payload that is plainly no use (a line too long) is then not taken whole first.
    using Pieces = std::function<bool(const wxDataFormat& format, std::string_view piece)>;
    bool Read(wxDataObject& data, const Accept& accept = {}, const Pieces& pieces = {});
    // Whether this paste has given the owner up: it left a question unanswered, or the user
    // cancelled the wait. Nothing was read then, and the paste says nothing more of it.
    bool IsOwnerSilent() const;

private:
    struct Answers;
    // Runs `question` with the wait left to this paste; false when it found no answer.
    template <typename Question> bool Ask(Question&& question);
    bool AskFormats();

    ClipboardPaste* outer_ = nullptr;
    std::unique_ptr<Answers> answers_; // the outermost paste's
    bool tellUser_ = true;
};

// How long the clipboard's owner may show no sign of life (a few seconds); returns the previous
// wait. Tests shorten it.
std::chrono::milliseconds SetClipboardPatience(std::chrono::milliseconds wait);
// How long a transfer goes on before its window with Cancel shows; returns the previous delay.
std::chrono::milliseconds SetClipboardWaitWindowDelay(std::chrono::milliseconds delay);

// Puts `data` on the clipboard, which owns it afterwards, and tells the offer. False, with `data`
// deleted, when the clipboard does not open.
bool PutOnClipboard(wxDataObject* data);

// Reads the open clipboard's data into `data`, as wxClipboard::GetData does. False when no format
// of `data` could be read, an offered format with an empty payload among them: the toolkit
// reports that one through an assertion of its own, which the caller's message replaces.
bool ReadClipboard(wxDataObject& data);

} // namespace rv
