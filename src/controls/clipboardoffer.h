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

#include <memory>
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

// Puts `data` on the clipboard, which owns it afterwards, and tells the offer. False, with `data`
// deleted, when the clipboard does not open.
bool PutOnClipboard(wxDataObject* data);

// Reads the open clipboard's data into `data`, as wxClipboard::GetData does. False when no format
// of `data` could be read, an offered format with an empty payload among them: the toolkit
// reports that one through an assertion of its own, which the caller's message replaces.
bool ReadClipboard(wxDataObject& data);

} // namespace rv
