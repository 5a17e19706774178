#include "controls/clipboardoffer.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/module.h>

#include "core/sharednames.h"
#include "platform/clipboardask.h"
#include "platform/clipboardwatch.h"
#include "platform/messagebox.h"
#include "platform/picturedata.h"

namespace rv {
namespace {

ClipboardOffer* theOffer = nullptr;

// An owner that shows no sign of life for this long is given up, and a paste's questions together
// wait at most twice as long for a first sign: GTK's own limit is half a minute a question.
std::chrono::milliseconds patience { 2000 };
// A transfer under way for this long shows its window with Cancel.
std::chrono::milliseconds windowDelay { 500 };

ClipboardPaste* currentPaste = nullptr;

// The formats, made once the toolkit runs (a private format registers its name with it).
struct Formats {
    wxDataFormat unicodeText { wxDF_UNICODETEXT };
    // Text in the older 8-bit form, which the clipboard also reads as text.
    wxDataFormat plainText { wxDataFormat(wxS("STRING")) };
    wxDataFormat bitmap { wxDF_BITMAP };
    wxDataFormat metafile { wxDataFormat(wxASCII_STR(kEmfMimeType)) };
    wxDataFormat graph { wxDataFormat(wxASCII_STR(kGraphFormatName)) };
    wxDataFormat diagram { wxDataFormat(wxASCII_STR(kDiagramFormatName)) };
    wxDataFormat textData { wxDataFormat(wxASCII_STR(kTextDataFormatName)) };
};

const Formats& TheFormats()
{
    static const Formats formats;
    return formats;
}

} // namespace

// Deletes the offer while the toolkit and its clipboard still exist.
class ClipboardOfferModule : public wxModule {
public:
    ClipboardOfferModule() { AddDependency("wxClipboardModule"); }
    bool OnInit() override { return true; }
    void OnExit() override
    {
        delete theOffer;
        theOffer = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(ClipboardOfferModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(ClipboardOfferModule, wxModule);

ClipboardOffer& ClipboardOffer::Get()
{
    if (theOffer == nullptr)
        theOffer = new ClipboardOffer();
    return *theOffer;
}

ClipboardOffer::ClipboardOffer()
{
    Bind(wxEVT_CLIPBOARD_CHANGED, &ClipboardOffer::OnFormats, this);
    watch_ = std::make_unique<ClipboardWatch>([this] { OnOwnerChanged(); });
    if (watch_->IsWatching())
        Refresh();
}

ClipboardOffer::~ClipboardOffer() = default;

bool ClipboardOffer::IsWatching() const { return watch_ != nullptr && watch_->IsWatching(); }

bool ClipboardOffer::HasText() { return Current().text; }

bool ClipboardOffer::HasPicture() { return Current().picture; }

bool ClipboardOffer::HasGraph() { return Current().graph; }

bool ClipboardOffer::HasDiagram() { return Current().diagram; }

bool ClipboardOffer::HasTextData() { return Current().textData; }

const ClipboardOffer::Flags& ClipboardOffer::Current()
{
    if (!IsWatching())
        Refresh();
    return flags_;
}

template <typename Supports> void ClipboardOffer::Set(Supports&& supports)
{
    const Formats& f = TheFormats();
    flags_.text = supports(f.unicodeText) || supports(f.plainText);
    flags_.picture = supports(f.metafile) || supports(f.bitmap);
    flags_.graph = supports(f.graph);
    flags_.diagram = supports(f.diagram);
    flags_.textData = supports(f.textData);
    ++refreshes_;
}

void ClipboardOffer::Refresh()
{
    // Inside a paste the paste's answers are taken; else a question of its own, which tells nobody.
    ClipboardPaste paste(false);
    Set([&paste](const wxDataFormat& format) { return paste.IsSupported(format); });
}

void ClipboardOffer::NoteOwnCopy(const wxDataObject* data)
{
    ++ownCopies_;
    Set([data](const wxDataFormat& format) { return data != nullptr && data->IsSupported(format); });
}

void ClipboardOffer::OnOwnerChanged()
{
    // Inside the toolkit's signal: the question goes out from the event loop.
    if (!changeHeard_) {
        changeHeard_ = true;
        CallAfter(&ClipboardOffer::AskAsync);
    }
}

void ClipboardOffer::AskAsync()
{
    changeHeard_ = false;
    if (asking_) {
        askAgain_ = true;
        return;
    }
    if (wxTheClipboard->IsSupportedAsync(this)) {
        asking_ = true;
        askedAfter_ = ownCopies_;
        return;
    }
    // Someone else's question is out; ours would be lost, so ask the clipboard directly.
    Refresh();
}

void ClipboardOffer::OnFormats(wxClipboardEvent& event)
{
    asking_ = false;
    if (askedAfter_ == ownCopies_)
        Set([&event](const wxDataFormat& format) { return event.SupportsFormat(format); });
    if (askAgain_) {
        askAgain_ = false;
        AskAsync();
    }
}

struct ClipboardPaste::Answers {
    // What the paste's questions have waited so far for a first sign of life of the owner (not the
    // time a transfer under way takes, nor a question to the user).
    std::chrono::milliseconds waited { 0 };
    bool asked = false;
    bool silent = false;
    bool cancelled = false; // the user ended the wait: silent, but nothing to say
    bool toolkit = false; // no questions of our own: the toolkit's are asked
    std::vector<std::string> formats;
};

std::chrono::milliseconds SetClipboardPatience(std::chrono::milliseconds wait)
{
    const std::chrono::milliseconds was = patience;
    patience = wait;
    return was;
}

std::chrono::milliseconds SetClipboardWaitWindowDelay(std::chrono::milliseconds delay)
{
    const std::chrono::milliseconds was = windowDelay;
    windowDelay = delay;
    return was;
}

ClipboardPaste::ClipboardPaste(bool tellUser) : outer_(currentPaste), tellUser_(tellUser)
{
    if (outer_ != nullptr)
        return;
    answers_ = std::make_unique<Answers>();
    answers_->toolkit = !CanAskClipboard();
    currentPaste = this;
}

ClipboardPaste::~ClipboardPaste()
{
    if (outer_ != nullptr)
        return;
    currentPaste = nullptr;
    if (answers_->toolkit && answers_->asked)
        wxTheClipboard->Close();
    if (answers_->silent && !answers_->cancelled && tellUser_)
        ShowMessageBox(_("The program that holds the clipboard does not answer; nothing was pasted."),
            wxOK | wxICON_EXCLAMATION, wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
}

template <typename Question> bool ClipboardPaste::Ask(Question&& question)
{
    Answers& a = *answers_;
    const std::chrono::milliseconds left = 2 * patience - a.waited;
    if (left.count() <= 0)
        return false;
    ClipboardWait wait { .firstPatience = std::min(left, patience), .patience = patience, .windowAfter = windowDelay };
    const ClipboardReply reply = question(wait);
    a.waited += wait.silence;
    a.cancelled = a.cancelled || reply == ClipboardReply::kCancelled;
    return reply == ClipboardReply::kAnswered;
}

bool ClipboardPaste::AskFormats()
{
    if (outer_ != nullptr)
        return outer_->AskFormats();
    Answers& a = *answers_;
    if (a.asked)
        return !a.silent;
    a.asked = true;
    if (a.toolkit) {
        a.toolkit = wxTheClipboard->Open();
        return true;
    }
    a.silent = !Ask([&a](ClipboardWait& wait) { return AskClipboardFormats(wait, a.formats); });
    return !a.silent;
}

bool ClipboardPaste::IsOwnerSilent() const { return outer_ != nullptr ? outer_->IsOwnerSilent() : answers_->silent; }

bool ClipboardPaste::IsSupported(const wxDataFormat& format)
{
    if (outer_ != nullptr)
        return outer_->IsSupported(format);
    if (!AskFormats())
        return false;
    if (answers_->toolkit)
        return wxTheClipboard->IsSupported(format);
    const std::string name(format.GetId().utf8_str());
    return std::find(answers_->formats.begin(), answers_->formats.end(), name) != answers_->formats.end();
}

bool ClipboardPaste::Read(wxDataObject& data, const Accept& accept, const Pieces& pieces)
{
    if (outer_ != nullptr)
        return outer_->Read(data, accept, pieces);
    if (!AskFormats())
        return false;
    if (answers_->toolkit) {
        if (!ReadClipboard(data))
            return false;
        if (!accept)
            return true;
        const wxDataFormat format = data.GetPreferredFormat(wxDataObject::Set);
        std::string bytes(data.GetDataSize(format), '\0');
        return bytes.empty() || !data.GetDataHere(format, bytes.data()) || accept(format, bytes);
    }
    const std::size_t count = data.GetFormatCount(wxDataObject::Set);
    std::vector<wxDataFormat> formats(count);
    data.GetAllFormats(formats.data(), wxDataObject::Set);
    for (const wxDataFormat& format : formats) {
        if (!IsSupported(format))
            continue;
        std::string bytes;
        bool received = false;
        const std::string name(format.GetId().utf8_str());
        ClipboardPieces watch;
        if (pieces)
            watch = [&pieces, &format](std::string_view piece) { return pieces(format, piece); };
        if (!Ask([&](ClipboardWait& wait) { return AskClipboardData(name, wait, bytes, received, watch); })) {
            answers_->silent = true;
            return false;
        }
        // An offered format with nothing behind it is no data, as the toolkit's reader has it.
        if (!received || bytes.empty() || (accept && !accept(format, bytes)))
            return false;
        return data.SetData(format, bytes.size(), bytes.data());
    }
    return false;
}

bool PutOnClipboard(wxDataObject* data)
{
    std::unique_ptr<wxDataObject> owned(data);
    // Made before the clipboard opens, as making it reads the clipboard.
    ClipboardOffer& offer = ClipboardOffer::Get();
    if (!wxTheClipboard->Open())
        return false;
    wxTheClipboard->Clear();
    offer.NoteOwnCopy(owned.get());
    wxTheClipboard->SetData(owned.release());
    wxTheClipboard->Close();
    return true;
}

bool ReadClipboard(wxDataObject& data)
{
    // Another program may offer a format and then hand over nothing for it. wxGTK meets that with
    // its "error retrieving data from clipboard" assertion before it returns false; that is no
    // fault of this program, so the assertion is not raised, and the false answer is the caller's.
    const wxAssertHandler_t kept = wxSetAssertHandler(nullptr);
    const bool read = wxTheClipboard->GetData(data);
    wxSetAssertHandler(kept);
    return read;
}

} // namespace rv
