#include "controls/clipboardoffer.h"

#include <wx/module.h>

#include "core/sharednames.h"
#include "platform/clipboardwatch.h"
#include "platform/picturedata.h"

namespace rv {
namespace {

ClipboardOffer* theOffer = nullptr;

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
    if (!wxTheClipboard->Open()) {
        Set([](const wxDataFormat&) { return false; });
        return;
    }
    Set([](const wxDataFormat& format) { return wxTheClipboard->IsSupported(format); });
    wxTheClipboard->Close();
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
