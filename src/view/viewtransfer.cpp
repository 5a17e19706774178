// Building the view's windows from the loaded worksheet, and storing them back before a save.
// Positions and sizes are stored in 1/96 inch, so a worksheet keeps its layout on screens of any
// resolution; the conversion uses the worksheet editor's screen.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "controls/clipboardoffer.h"
#include "controls/resizectrl.h"
#include "controls/tabctrl.h"
#include "core/saturate.h"
#include "core/settings.h"
#include "diagram/graphcontrol.h"
#include "dialogs/dialogparts.h"
#include "document/rvxmlio.h"
#include "document/worksheetrecords.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "editor/formuladraw.h"
#include "platform/messagebox.h"
#include "platform/picturedata.h"
#include "res/xrcnames.h"
#include "view/trvview.h"

namespace rv {
namespace {

// Window styles and name of the child windows as the worksheet has always made them.
constexpr long kChildControlStyle = 0x20010000;
constexpr long kEquationsStyle = 0x20440000;
constexpr char kChildControlName[] = "panel";
constexpr int kStoredDpi = 96;
// The worksheet editor: its window id, name and edit mode.
constexpr int kWorksheetEditorId = 1000;
constexpr char kWorksheetEditorName[] = "RV_Edit_Search";
// A pasted picture starts here; a metafile control made 10 by 10 takes its picture's size.
const wxPoint kPastePosition(10, 10);
const wxSize kPasteMetafileSize(10, 10);
// A new equations window.
const wxPoint kNewEquationsPosition(100, 100);
const wxSize kNewEquationsSize(100, 100);

// The side panels: their code in the stored list, the window name they have in the child frame
// and the command that toggles them, in the order the codes are tested.
struct PanelCode {
    int code;
    const char* windowName;
    const char* toggle;
};
constexpr PanelCode kPanels[] = {
    { 16, rv::xrc::pnlEinzelwert, rv::xrc::ICM_SINGLEVALUE },
    { 4, rv::xrc::pnlFunktionen, rv::xrc::ICM_SELECTFUNCTION },
    { 2, rv::xrc::pnlInteractiveSolver, rv::xrc::ICM_INTERACTIVESOLVER },
    { 8, rv::xrc::pnlSubmodules, rv::xrc::ICM_SUBMODULES },
};
constexpr int kFunctionCataloguePanel = 4;
// Bits of the diagram flags setting for the display of a new diagram: frame, end values of the
// axes, vertical X numbers.
constexpr int kDiagFlagFrame = 0x2;
constexpr int kDiagFlagEndValues = 0x4;
constexpr int kDiagFlagVerticalXNumbers = 0x8;

// Saturating: a place from a file far out of range (a scroll position of 2^31) still gives one.
int ToPixels(std::int64_t stored, int ppi) { return SaturateToInt(static_cast<double>(stored) * ppi / kStoredDpi); }

// How far from the origin a worksheet's child windows may lie, in pixels: a stored scroll
// position within it keeps every window where the file placed it.
wxSize ChildReach(wxSize ppi)
{
    const std::int64_t reach = std::int64_t(kLargestChildPlace) + kLargestChildExtent;
    return wxSize(ToPixels(reach, ppi.x), ToPixels(reach, ppi.y));
}

// Whether a selection from a file lies within the editor's text. One beyond it is damage, passed
// over: the editor kept its own selection end for an offset outside, which selected the whole
// worksheet for the next key to replace.
bool SelectionWithinText(TRVEdit& editor, std::int32_t from, std::int32_t to)
{
    const int last = std::max(editor.GetLastLineIndex() - 1, 0);
    const int end = editor.GetLineStartOffset(last) + editor.GetLineLength(last);
    return from >= 0 && to >= 0 && from <= end && to <= end;
}

std::int32_t ToStored(std::int64_t pixels, int ppi)
{
    return ppi > 0 ? static_cast<std::int32_t>(pixels * kStoredDpi / ppi) : static_cast<std::int32_t>(pixels);
}

// The zoom in percent at which the view stores places, sizes and scroll positions: the
// worksheet's own size, whatever zoom it is drawn at. Stored at the zoom of the moment, each save
// and reopen at another zoom moved and shrank every window by a pixel's truncation.
constexpr std::int32_t kWindowZoom = 100;

int RoundToInt(double value) { return SaturateToInt(std::round(value)); }

// A window's place and size as a file gives them, made into the rectangle the window is created
// with (pixels, relative to the editor as it is scrolled now) and, for a file that stores them at
// the worksheet's own size, the window's zoom-1 record.
struct WindowPlace {
    wxRect pixels;
    wxRect full; // the zoom-1 record
    bool atFullSize = false;
};

// The place in the worksheet is the stored place plus the scroll it counts from (an older file's
// stored scroll, added before the editor scrolls, and the editor's own scroll at this moment); it
// is that place that is brought into what a worksheet holds. Bringing the stored place alone into
// range moved every window that lay far above the view the file was saved at onto one place.
// `fromFile` false: a window the program makes at a place of its own, in pixels of the view.
WindowPlace PlaceWindow(TRVEdit& editor, const RVDaten& doc, wxSize ppi, std::int32_t x, std::int32_t y,
    std::int32_t width, std::int32_t height, bool addScroll, bool fromFile)
{
    const float zoom = editor.GetZoom();
    const bool atFullSize = fromFile && doc.WindowZoom == kWindowZoom && zoom > 0 && std::isfinite(zoom);
    const double scale = atFullSize ? zoom : 1.0;
    const int originY = editor.GetScrollOrigin().y;
    const std::int64_t base = addScroll ? doc.ScrollPosY : 0;
    const std::int64_t scrolled = ppi.y > 0 ? std::llround(originY / scale * kStoredDpi / ppi.y) : originY;
    const std::int64_t place = std::clamp<std::int64_t>(std::int64_t(y) + base + scrolled, INT32_MIN, INT32_MAX);
    std::int32_t kept = static_cast<std::int32_t>(place);
    KeepChildRectDrawable(x, kept, width, height);
    // Relative to what the editor's client area counts from; the stored place itself when it was
    // in range.
    const std::int64_t inView = kept == place ? std::int64_t(y) + base : std::int64_t(kept) - scrolled;
    WindowPlace result;
    result.atFullSize = atFullSize;
    if (!atFullSize) {
        result.pixels
            = wxRect(ToPixels(x, ppi.x), ToPixels(inView, ppi.y), ToPixels(width, ppi.x), ToPixels(height, ppi.y));
        return result;
    }
    // The window's zoom-1 record as the editor's zoom keeps it: its place in the worksheet less the
    // unzoomed origin the editor's records count from (across, the worksheet zooms about the text's
    // left margin, and the view's scroll across counts as the scroll down does); and its pixels as
    // the zoom makes them of the record, truncated.
    const int fromLeft = TRVEdit::UnzoomedOrigin(editor.GetScrollOrigin().x, 0, zoom).x;
    result.full = wxRect(SaturateToInt(std::int64_t(ToPixels(x, ppi.x)) - fromLeft), ToPixels(inView, ppi.y),
        ToPixels(width, ppi.x), ToPixels(height, ppi.y));
    result.pixels = wxRect(SaturateToInt(result.full.x * scale), SaturateToInt(result.full.y * scale),
        std::max(1, SaturateToInt(result.full.width * scale)), std::max(1, SaturateToInt(result.full.height * scale)));
    return result;
}

// A window made with its initial zoom takes the zoom-1 record of a file that stores the worksheet's
// own size, not one divided back from its pixels; the record's pixels are those it was made with, so
// that the window's first size event, which brings them, changes nothing. Those are not always the
// record's zoomed: a window is never made less than a pixel wide, and a record of 1 at 70 % zooms
// to 0, which made the size event take both sizes back from the pixels.
void KeepFullSize(wxResizeableControl& control, const WindowPlace& place)
{
    if (!place.atFullSize)
        return;
    ZoomRect& record = control.GetZoomRect();
    record.SetLogical(place.full.GetSize(), place.full.GetPosition());
    record.SetPixelRect(place.pixels);
}

// The stored form of a window's rectangle: the worksheet's own size in 1/96 inch, the place
// relative to the view's stored scroll `storedScroll`. Its zoom-1 record is the truth: the record
// plus the editor's unzoomed origin is the window's place in the worksheet, kept exactly over
// scrolls and zooms; its pixels divided back by the zoom and the scroll's divided on their own
// each lost to the rounding, and each save at a zoom moved the window by a unit. Across, the place
// in the worksheet too: the load places windows with the view at the left and then scrolls it
// across by the stored scroll, so that a place in the view scrolled across moved every window by
// that scroll at each save.
wxRect FullSizeRect(wxWindow& child, wxSize ppi, TRVEdit& editor, wxPoint storedScroll)
{
    const wxRect rect = child.GetRect();
    auto* control = dynamic_cast<wxResizeableControl*>(&child);
    const float zoom = control != nullptr ? control->GetZoomRect().GetZoom() : 1.0f;
    if (control == nullptr || !(zoom > 0) || !std::isfinite(zoom))
        return wxRect(ToStored(rect.x, ppi.x), ToStored(rect.y, ppi.y), ToStored(rect.width, ppi.x),
            ToStored(rect.height, ppi.y));
    const ZoomRect& record = control->GetZoomRect();
    const wxPoint origin = editor.GetScrollOrigin();
    const wxPoint unzoomed = TRVEdit::UnzoomedOrigin(origin.x, origin.y, editor.GetZoom());
    const std::int64_t x = std::int64_t(record.GetLogicalPosition().x) + unzoomed.x;
    const std::int64_t y = std::int64_t(record.GetLogicalPosition().y) + unzoomed.y;
    // The place in the worksheet stored, less the scroll as stored: their sum is exactly the
    // stored place whatever the pixels per inch.
    const auto stored
        = [](std::int64_t pixels, int ppiAxis) { return ppiAxis > 0 ? pixels * kStoredDpi / ppiAxis : pixels; };
    // A size is stored as the load will make it: a window of less than a unit (one pixel of a file
    // held at 150 %, or at more than 96 pixels an inch) opens 1 wide, so a save of 0 came back 1
    // at the next.
    const wxSize size = record.GetLogicalSize();
    return wxRect(SaturateToInt(double(stored(x, ppi.x))), SaturateToInt(double(stored(y, ppi.y) - storedScroll.y)),
        std::max(kSmallestChildExtent, ToStored(size.x, ppi.x)),
        std::max(kSmallestChildExtent, ToStored(size.y, ppi.y)));
}

// The column in a line as stored (`stored`) of a column in the line as typed: the stored form
// brackets the label, writes " = " between name and term and drops other blanks around the '='.
// Characters that agree are walked in step; a blank it dropped is passed over in the typed line,
// what only the stored form has in the stored one.
int StoredColumn(const wchar_t* typed, int typedLength, const wchar_t* stored, int storedLength, int column)
{
    int i = 0;
    int j = 0;
    while (i < column && j < storedLength) {
        const wchar_t s = stored[j];
        if (i < typedLength && typed[i] == s) {
            ++i;
            ++j;
        } else if (i < typedLength && typed[i] == L' ') {
            ++i;
        } else if (s == L'[' || s == L']' || s == L' ' || s == L'=') {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    return j;
}

// An offset into the worksheet editor's text as the file stores its lines (`list`, read from the
// editor, one entry a line), so that the caret and the selection come back on the characters they
// were on: offsets into the typed text selected others once the lines came back in stored form.
std::int32_t StoredOffset(TRVEdit& editor, FunctionArrObj& list, int offset)
{
    const int line = editor.GetLineFromOffset(offset);
    const int column = std::max(0, offset - editor.GetLineStartOffset(line));
    const int cursor = list.GetIndex();
    std::int64_t stored = 0;
    for (int j = 0; j < line && list.SetCurrent(j + 1); ++j)
        stored += WorksheetLine(*list.GetCurrent()).GetLength() + 2;
    if (list.SetCurrent(line + 1)) {
        const KLPStr storedLine = WorksheetLine(*list.GetCurrent());
        const FormatStrObj& typed = editor.GetLineText(line);
        stored += StoredColumn(typed.GetData(), static_cast<int>(typed.GetLength()), storedLine.GetData(),
            static_cast<int>(storedLine.GetLength()), column);
    }
    list.SetCurrent(cursor);
    return static_cast<std::int32_t>(std::min<std::int64_t>(stored, INT32_MAX));
}

void ApplyStyles(TRVEdit& editor)
{
    editor.SetLabelFontStyle(ReadSetting(setting::kLabelFontStyle));
    editor.SetLabelFontColour(ReadSetting(setting::kLabelFontColour));
    editor.SetCommentFontStyle(ReadSetting(setting::kCommentFontStyle));
    editor.SetCommentFontColour(ReadSetting(setting::kCommentFontColour));
}

std::vector<std::uint8_t> ImageAsXpm(const wxImage& image)
{
    wxMemoryOutputStream out;
    if (!image.IsOk() || !image.SaveFile(out, wxBITMAP_TYPE_XPM)) {
        return {};
    }
    std::vector<std::uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A picture from a file that could not be shown: its control keeps the type and the bytes as the
// file stored them, so that a save writes them back instead of dropping the picture unsaid.
class StoredPictureBytes : public wxClientData {
public:
    StoredPictureBytes(const PictureObj& picture) : type(picture.Type), data(picture.Data) { }
    KLPStr type;
    std::vector<std::uint8_t> data;
};

// The picture of a control as it is stored; a metafile as its own bytes (StoreMetafilesAsBitmaps
// may turn it into a bitmap afterwards).
void StorePicture(wxPictureControl& control, PictureObj& picture)
{
    if (const auto* kept = dynamic_cast<const StoredPictureBytes*>(control.GetClientObject())) {
        picture.Type = kept->type;
        picture.SetData(kept->data);
        return;
    }
    picture.Type = L"XPM";
    if (auto* metafile = dynamic_cast<wxMetafileControl*>(&control)) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(0, metafile->GetDataSize())));
        if (!bytes.empty() && metafile->GetData(bytes.data(), static_cast<int>(bytes.size())) > 0) {
            picture.Type = L"EnhMetaFile";
            picture.SetData(std::move(bytes));
        }
        return;
    }
    wxImage image;
    if (auto* bitmapControl = dynamic_cast<wxBitmapControl*>(&control)) {
        if (const wxBitmap* bitmap = bitmapControl->GetBitmap(); bitmap != nullptr && bitmap->IsOk()) {
            image = bitmap->ConvertToImage();
        }
    }
    picture.SetData(ImageAsXpm(image));
}

// A metafile control whose picture was stored as its bytes, to be saved as a bitmap if it may.
struct MetafileToConvert {
    const EnhMetaFileObj* metafile;
    PictureObj* picture;
};

// Each metafile becomes a bitmap of its header's size, in the worksheet's order, as long as the
// worksheet's pictures then stay within the bound that opening it holds them to: the header is
// outside input, and a bitmap beyond the bound would take gigabytes to make and leave a file that
// does not open again. A metafile that may not become one is saved as the metafile it is.
void StoreMetafilesAsBitmaps(const std::vector<MetafileToConvert>& metafiles, const PictureArrObj& pictures)
{
    constexpr long long kBeyond = std::numeric_limits<long long>::max();
    const long long bound = WorksheetPicturePixels();
    long long total = 0;
    PictureArrObj walk = pictures; // a walk of its own: the list is const
    if (walk.MoveFirst()) {
        do {
            const long long pixels = PicturePixels(*walk.GetCurrent());
            total = pixels > kBeyond - total ? kBeyond : total + pixels;
        } while (walk.MoveNext());
    }
    for (const MetafileToConvert& m : metafiles) {
        // Two sides of at most 2^31 - 1 each: the product fits 62 bits.
        const long long width = std::max(1, m.metafile->GetWidth());
        const long long height = std::max(1, m.metafile->GetHeight());
        const long long pixels = width * height;
        if (total > bound || pixels > bound - total || width > kMaxBitmapSide || height > kMaxBitmapSide) {
            continue;
        }
        wxBitmap bitmap(static_cast<int>(width), static_cast<int>(height));
        if (!bitmap.IsOk()) {
            continue;
        }
        {
            wxMemoryDC dc(bitmap);
            if (!dc.IsOk()) {
                continue;
            }
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            m.metafile->Play(dc, wxRect(0, 0, static_cast<int>(width), static_cast<int>(height)));
        }
        const wxImage image = bitmap.ConvertToImage();
        if (!image.IsOk()) {
            continue;
        }
        m.picture->Type = L"XPM";
        m.picture->SetData(ImageAsXpm(image));
        total += pixels;
    }
}

// Queues ICM_CLEARMODIFIED for the view of the editor's child frame into the editor's own queue,
// behind the notices of the windows just built (each marks the editor modified when it arrives).
void ClearModifiedAfterNotices(TRVEdit* editor)
{
    editor->CallAfter([editor] {
        auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(editor->GetParent());
        if (wxView* view = frame != nullptr ? frame->GetView() : nullptr) {
            wxCommandEvent clear(wxEVT_MENU, XRCID(rv::icm::kClearModified));
            view->ProcessEvent(clear);
        }
    });
}

} // namespace
} // namespace rv

wxSize TRVView::GetEditorPPI() const
{
    if (editor_ == nullptr) {
        return wxSize(rv::kStoredDpi, rv::kStoredDpi);
    }
    wxClientDC dc(editor_);
    const wxSize ppi = dc.GetPPI();
    return wxSize(ppi.x > 0 ? ppi.x : rv::kStoredDpi, ppi.y > 0 ? ppi.y : rv::kStoredDpi);
}

TRVEdit* TRVView::CreateEditor(wxWindow* frame)
{
    auto* editor = new TRVEdit(frame, rv::kWorksheetEditorId, wxPoint(0, 0), frame->GetClientSize(),
        wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER | wxCLIP_CHILDREN | wxWANTS_CHARS, rv::kWorksheetEditorName,
        rv::ActiveFormat(), rv::kEditModeWorksheet);
    editor->SetViewOption((rv::ReadSetting(rv::setting::kEditFlags) & 1) != 0, rv::kViewLiveScroll, false);
    return editor;
}

bool TRVView::BuildWindows(bool createDiagram)
{
    if (editor_ == nullptr || document_ == nullptr) {
        return true;
    }
    TRVDocument& doc = *document_;
    // The older files' vertical scroll is added to every window's place: within the places a
    // window may have, or a window of a damaged file lay at the largest int and its bottom edge
    // beyond it.
    doc.ScrollPosY = std::clamp(doc.ScrollPosY, -rv::kLargestChildPlace, rv::kLargestChildPlace);
    editor_->Disable();
    rv::ApplyStyles(*editor_);
    editor_->Clear();

    editor_->SetViewOption(doc.ViewOptions.IsFractionDisplay(), rv::kViewTypeset, true);
    editor_->SetViewOption(doc.ViewOptions.IsBrackets(), rv::kViewAllBrackets, true);
    functionFont_ = doc.EditorFont;
    ApplyFont(editor_, functionFont_);
    // A zoom the zoom box would refuse (a damaged file) makes lines taller than the toolkit can
    // draw: it is taken back to the nearest one the box offers.
    doc.Zoom = std::clamp<std::int32_t>(doc.Zoom, rv::kMinZoom, rv::kMaxZoom);
    editor_->SetZoom(static_cast<float>(doc.Zoom * 0.01));
    editor_->SetViewOption(doc.ViewOptions.IsMarkLabels(), rv::kViewMarkLabels, true);
    printing_.ApplyPageSetup(editor_, true);

    calculation_.WriteFunctionsToEditor();

    if (doc.SelEnd < doc.SelStart || !rv::SelectionWithinText(*editor_, doc.SelStart, doc.SelEnd)) {
        // No stored selection: the caret goes to the line of the current entry.
        const int offset = editor_->GetLineStartOffset(calculation_.GetFunctionList()->GetIndex() - 1);
        editor_->SetSelectionOffsets(offset, offset, false);
    } else {
        editor_->SetSelectionOffsets(doc.SelStart, doc.SelEnd, false);
    }

    const wxPoint origin = editor_->GetScrollOrigin();
    if (origin.x != 0 || (doc.ScrollPosY != 0 && origin.y != 0)) {
        editor_->ScrollBy(-editor_->GetTopLineIndex(), -origin.x);
    }
    // Worksheets stored without a pixel position (older files) count their windows from the
    // visible top: scroll first.
    if (doc.ScrollPosY == 0) {
        RestoreScroll();
    }

    DiagDataArrObj& diagrams = *doc.Diagrams;
    while (diagrams.MoveFirst()) {
        CreateDiagramWindow(diagrams, true);
        diagrams.MoveFirst();
        diagrams.DeleteCurrent();
    }
    if (createDiagram) {
        CreateDefaultDiagram();
    }

    const wxSize ppi = GetEditorPPI();
    PictureArrObj& pictures = *doc.Pictures;
    for (bool more = pictures.MoveFirst(); more; more = pictures.MoveNext()) {
        PictureObj& picture = *pictures.GetCurrent();
        if (!picture.HasData()) {
            continue;
        }
        const rv::WindowPlace place = rv::PlaceWindow(
            *editor_, doc, ppi, picture.WinXPos, picture.WinYPos, picture.WinWidth, picture.WinHeight, true, true);
        const wxPoint position = place.pixels.GetPosition();
        const wxSize size = place.pixels.GetSize();
        const auto byteCount = static_cast<int>(std::min<std::size_t>(picture.Data.size(), INT32_MAX));
        wxPictureControl* control = nullptr;
        bool shown = false;
        // An unreadable picture still gets its (empty) control, without the toolkit's message: it is
        // kept as stored below.
        wxLogNull quiet;
        if (picture.Type == KLPStr(L"XPM")) {
            wxMemoryInputStream in(picture.Data.data(), picture.Data.size());
            wxImage image;
            // Only a header the bound counted is unpacked.
            if (rv::ReadXpmHeader(picture.Data))
                image.LoadFile(in, wxBITMAP_TYPE_XPM);
            shown = image.IsOk();
            auto* bitmap = new TRVBitmapControl;
            bitmap->Create(editor_, 0, image.IsOk() ? wxBitmap(image) : wxBitmap(), position, size,
                rv::kChildControlStyle, rv::kChildControlName);
            control = bitmap;
        } else if (picture.Type == KLPStr(L"Dib")) {
            auto* bitmap = new TRVBitmapControl;
            bitmap->Create(editor_, 0, picture.Data.data(), byteCount, position, size, rv::kChildControlStyle,
                rv::kChildControlName);
            shown = bitmap->GetBitmap() != nullptr && bitmap->GetBitmap()->IsOk();
            control = bitmap;
        } else {
            auto* metafile = new TRVMetafileControl;
            metafile->Create(editor_, 0, picture.Data.data(), byteCount, position, size, rv::kChildControlStyle,
                rv::kChildControlName);
            shown = metafile->GetMetafile()->IsOk();
            control = metafile;
        }
        if (!shown)
            control->SetClientObject(new rv::StoredPictureBytes(picture));
        control->SetInitialZoom(editor_->GetZoom());
        rv::KeepFullSize(*control, place);
        control->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    }

    EquationsArrObj& equations = *doc.EquationsWindows;
    for (bool more = equations.MoveFirst(); more; more = equations.MoveNext()) {
        EquationsObj& stored = *equations.GetCurrent();
        const rv::WindowPlace place = rv::PlaceWindow(
            *editor_, doc, ppi, stored.WinXPos, stored.WinYPos, stored.WinWidth, stored.WinHeight, true, true);
        const wxPoint position = place.pixels.GetPosition();
        const wxSize size = place.pixels.GetSize();
        EquationsContent content;
        content.text = stored.text.GetData();
        content.font = &stored.font;
        content.options = &stored.Options;
        content.hasSelection = true;
        content.selStart = stored.SelStart;
        content.selEnd = stored.SelEnd;
        content.hasScroll = true;
        content.scrollLine = stored.ScrollPosY;
        content.scrollX = rv::ToPixels(stored.ScrollPosX, ppi.x);
        if (TRVEquationsControl* window = CreateEquationsWindow(position, size, content))
            rv::KeepFullSize(*window, place);
    }

    RenumberChildren();
    if (doc.ScrollPosY != 0) {
        RestoreScroll();
    }
    // The view is the stored one, and the caret where it was, in sight or not: typing goes there
    // and brings it into sight. A caret out of sight was drawn where it was last placed (line 1),
    // and scrolling it into sight here lost the view the worksheet was saved with.
    editor_->PlaceCaret();
    editor_->SetViewOption(doc.ViewOptions.IsHideDiags(), rv::kViewHideChildren, true);
    editor_->ClearChangedFlags();
    editor_->Enable();
    editor_->SetFocus();

    bool catalogueSeen = false;
    for (bool more = doc.OpenPanels.MoveFirst(); more; more = doc.OpenPanels.MoveNext()) {
        const int code = *doc.OpenPanels.GetCurrent();
        for (const rv::PanelCode& panel : rv::kPanels) {
            if ((code & panel.code) == 0) {
                continue;
            }
            catalogueSeen = catalogueSeen || panel.code == rv::kFunctionCataloguePanel;
            wxCommandEvent toggle(wxEVT_MENU, wxXmlResource::GetXRCID(panel.toggle));
            ProcessEvent(toggle);
            if ((code & 1) == 0) {
                wxCommandEvent again(wxEVT_MENU, wxXmlResource::GetXRCID(panel.toggle));
                ProcessEvent(again);
            }
            break;
        }
    }
    // Made here like the stored panels, so that opening it is no change of the worksheet.
    if (rv::IsOptionSet(rv::kOptShowFunctionCatalogue) && !catalogueSeen) {
        wxCommandEvent toggle(wxEVT_MENU, XRCID(rv::xrc::ICM_SELECTFUNCTION));
        ProcessEvent(toggle);
    }
    // What the steps above changed is no change of the worksheet. The new windows report their
    // creation through the editor's queue, and each report marks the editor modified: until the
    // request that comes behind them, the editor's flag does not count.
    editor_->DiscardEdits();
    doc.Modify(false);
    settling_ = true;
    rv::ClearModifiedAfterNotices(editor_);
    return true;
}

void TRVView::RestoreScroll()
{
    const TRVDocument& doc = *document_;
    const wxSize ppi = GetEditorPPI();
    // Stored at the worksheet's own size, the offset is drawn at the editor's zoom.
    const float zoom = editor_->GetZoom();
    const double scale = doc.WindowZoom == rv::kWindowZoom && zoom > 0 && std::isfinite(zoom) ? zoom : 1.0;
    editor_->ScrollToStoredPosition(
        doc.ScrollLine, rv::RoundToInt(rv::ToPixels(doc.ScrollPosX, ppi.x) * scale), rv::ChildReach(ppi));
}

TRVGraphControl* TRVView::CreateDiagramWindow(DiagDataArrObj& list, bool addScroll)
{
    DiagDataObj* data = list.GetCurrent();
    if (editor_ == nullptr || document_ == nullptr || data == nullptr) {
        return nullptr;
    }
    // A place, a size or a font from a file that the toolkit cannot draw is brought into range
    // before the window is made of them; the place as a place in the worksheet (see PlaceWindow),
    // not as stored.
    data->KeepDrawable();
    const wxSize ppi = GetEditorPPI();
    std::int32_t width = static_cast<std::int32_t>(std::min<std::uint32_t>(data->WinWidth, INT32_MAX));
    std::int32_t height = static_cast<std::int32_t>(std::min<std::uint32_t>(data->WinHeight, INT32_MAX));
    const rv::WindowPlace place
        = rv::PlaceWindow(*editor_, *document_, ppi, data->WinXPos, data->WinYPos, width, height, addScroll, addScroll);
    auto* diagram = new TRVGraphControl(editor_, 0, *data, *document_->GetParser(), place.pixels.GetPosition(),
        place.pixels.GetSize(), rv::kChildControlStyle, rv::kChildControlName);
    activeDiagram_ = diagram;
    diagram->SetInitialZoom(editor_->GetZoom());
    rv::KeepFullSize(*diagram, place);
    SetActiveDiagram(diagram);
    RenumberChildren();
    return diagram;
}

void TRVView::CreateDefaultDiagram()
{
    if (editor_ == nullptr || document_ == nullptr) {
        return;
    }
    const int diagFlags = rv::ReadSetting(rv::setting::kDiagFlags);
    DiagDataArrObj& list = *document_->Diagrams;
    list.Append();
    DiagDataObj& data = *list.GetCurrent();
    for (int i = 0; i < 2; ++i) {
        DiagramSettings& diagram = data.Settings[i];
        if ((diagFlags & rv::kDiagFlagFrame) != 0) {
            diagram.Mode |= DiagramSettings::kModeFrame;
        }
        if ((diagFlags & rv::kDiagFlagEndValues) != 0) {
            diagram.Mode |= DiagramSettings::kModeEndValues;
        }
        if ((diagFlags & rv::kDiagFlagVerticalXNumbers) != 0) {
            diagram.Mode |= DiagramSettings::kModeXNumbersVertical;
        }
    }
    data.Colour = rv::ReadSetting(rv::setting::kDiagColour);
    PlaceNewDiagram(data);
    CreateDiagramWindow(list, false);
    // The window holds the data now; the list carries only what a load read.
    list.DeleteCurrent();
    document_->Modify(true);
}

namespace rv {
namespace {

// Lines a worksheet scrolls at most to show a pasted window; beyond it lies nothing to scroll to.
constexpr int kMaxScrollToPasted = 100000;

} // namespace
} // namespace rv

void TRVView::PlaceNewDiagram(DiagDataObj& data) const
{
    // Every new diagram has the same default place, where a second one would hide the first.
    const wxSize ppi = GetEditorPPI();
    if (ppi.x <= 0 || ppi.y <= 0) {
        return;
    }
    const wxRect rect(
        data.WinXPos * ppi.x / 96, data.WinYPos * ppi.y / 96, data.WinWidth * ppi.x / 96, data.WinHeight * ppi.y / 96);
    const int y = ClearOfOtherWindows(rect, nullptr);
    if (y != rect.y) {
        data.WinYPos = y * 96 / ppi.y;
    }
}

int TRVView::ClearOfOtherWindows(wxRect rect, const wxWindow* placed) const
{
    // One that would cover another window goes below the caret line instead, and on down past the
    // windows it would still cover.
    if (rv::CoveredChild(*editor_, rect, placed) == nullptr) {
        return rect.y;
    }
    rect.y = editor_->GetCaretBoxRect().GetBottom() + 1;
    return rv::TopClearOfChildren(*editor_, rect, placed);
}

void TRVView::PlacePastedWindow(wxWindow& window)
{
    wxRect rect = window.GetRect();
    rect.y = ClearOfOtherWindows(rect, &window);
    if (rect.y != window.GetPosition().y) {
        window.Move(rect.GetPosition());
    }
    ScrollIntoView(window);
}

void TRVView::ScrollIntoView(wxWindow& window)
{
    // Above the window's top (a diagram scrolled past): the worksheet scrolls back until its top
    // shows.
    for (int i = 0; i < rv::kMaxScrollToPasted && window.GetPosition().y < 0 && editor_->GetTopLineIndex() > 0; ++i) {
        editor_->ScrollBy(-1, 0);
    }
    // Placed below the others, it may lie below the window's end: the worksheet scrolls on, line
    // by line, until its top part shows.
    const int height = editor_->GetClientSize().y;
    for (int i = 0; i < rv::kMaxScrollToPasted && window.GetPosition().y > 0
         && window.GetPosition().y + std::min(window.GetSize().y, height / 2) > height;
         ++i) {
        const int before = window.GetPosition().y;
        editor_->ScrollBy(1, 0);
        if (window.GetPosition().y == before) {
            break;
        }
    }
}

void TRVView::OnNewDiagram(wxCommandEvent& /*event*/)
{
    CreateDefaultDiagram();
    // The user asked for it to work in it. (A new worksheet's own diagram is made while its
    // window has no size yet: it is not scrolled to.)
    if (activeDiagram_ != nullptr) {
        ScrollIntoView(*activeDiagram_);
    }
}

void TRVView::OnNewEquations(wxCommandEvent& /*event*/)
{
    TRVEquationsControl* window = CreateEquationsWindow(rv::kNewEquationsPosition, rv::kNewEquationsSize);
    if (window == nullptr) {
        return;
    }
    // The user asked for the window to type into it.
    if (TRVEdit* inner = window->GetEdit()) {
        inner->SetFocus();
    }
    if (document_ != nullptr) {
        document_->Modify(true);
    }
}

TRVEquationsControl* TRVView::CreateEquationsWindow(
    const wxPoint& position, const wxSize& size, const EquationsContent& content)
{
    if (editor_ == nullptr || document_ == nullptr) {
        return nullptr;
    }
    auto* window = new TRVEquationsControl(editor_, 0, position, size, rv::kEquationsStyle,
        rv::ActiveSeparatorsRecord(), (rv::ReadSetting(rv::setting::kEditFlags) & 1) != 0);
    window->SetInitialZoom(editor_->GetZoom());
    TRVEdit* inner = window->GetEdit();
    if (inner != nullptr) {
        inner->SetZoom(static_cast<float>(document_->Zoom * 0.01));
        if (content.font != nullptr) {
            ApplyFont(inner, *content.font);
        }
        rv::ApplyStyles(*inner);
        if (content.options != nullptr) {
            inner->SetViewOption(content.options->IsFractionDisplay(), rv::kViewTypeset, true);
            inner->SetViewOption(content.options->IsBrackets(), rv::kViewAllBrackets, true);
            inner->SetViewOption(content.options->IsMarkLabels(), rv::kViewMarkLabels, true);
            inner->SetViewOption(true, rv::kViewHideChildren, true);
        }
        if (content.text != nullptr) {
            window->InsertText(content.text);
        }
        if (content.hasSelection && rv::SelectionWithinText(*inner, content.selStart, content.selEnd)) {
            inner->SetSelectionOffsets(content.selStart, content.selEnd, false);
        }
        if (content.hasScroll) {
            inner->ScrollToStoredPosition(content.scrollLine, content.scrollX, wxSize(0, 0));
        }
    }
    if (inner != nullptr) {
        printing_.ApplyPageSetup(inner, true);
    }
    window->DiscardEdits();
    RenumberChildren();
    return window;
}

// A picture of the largest size a paste takes fits into an empty worksheet.
static_assert(rv::kWorksheetPicturePixels >= rv::kMaxBitmapPixels);

long long TRVView::ShownPicturePixels() const
{
    long long pixels = 0;
    if (editor_ != nullptr) {
        for (wxWindow* child : editor_->GetChildren()) {
            auto* control = dynamic_cast<wxBitmapControl*>(child);
            if (const wxBitmap* bitmap = control != nullptr ? control->GetBitmap() : nullptr; bitmap && bitmap->IsOk())
                pixels += static_cast<long long>(bitmap->GetWidth()) * bitmap->GetHeight();
        }
    }
    return pixels;
}

void TRVView::PastePicture()
{
    if (editor_ == nullptr) {
        return;
    }
    wxPictureControl* control = nullptr;
    wxString refused;
    rv::ClipboardPaste clipboard;
    {
        const wxDataFormat emfFormat(rv::kEmfMimeType);
        const wxDataFormat pngFormat(rv::kPngMimeType);
        wxCustomDataObject emfData(emfFormat);
        wxCustomDataObject pngData(pngFormat);
        EnhMetaFileObj metafile;
        // Clipboard bytes are outside input: a metafile that does not read is no metafile.
        if (clipboard.IsSupported(emfFormat) && clipboard.Read(emfData)
            && metafile.SetBits(emfData.GetData(), emfData.GetSize())) {
            auto* window = new TRVMetafileControl;
            window->Create(editor_, 0, std::move(metafile), rv::kPastePosition, rv::kPasteMetafileSize,
                rv::kChildControlStyle, rv::kChildControlName);
            control = window;
        } else if (!clipboard.IsOwnerSilent() && clipboard.IsSupported(pngFormat)) {
            // The size comes from the picture's header before anything is decoded: a small file may
            // unpack to gigabytes, and a worksheet could not store the picture anyway.
            wxBitmap bitmap;
            if (!clipboard.Read(pngData) || pngData.GetSize() == 0) {
                // An owner that does not answer is said once, when the paste ends.
                if (!clipboard.IsOwnerSilent())
                    refused = _("The picture on the clipboard is empty.");
            } else if (const wxSize size = rv::PngSize(pngData.GetData(), pngData.GetSize());
                       size.x <= 0 || size.y <= 0) {
                refused = _("The picture on the clipboard cannot be read.");
            } else if (!rv::FitsWorksheetPicture(size)) {
                refused = wxString::Format(
                    _("The picture on the clipboard has %d x %d pixels; a worksheet holds pictures of at most %d "
                      "pixels on a side and %lld pixels in all."),
                    size.x, size.y, rv::kMaxBitmapSide, rv::kMaxBitmapPixels);
            } else if (const long long total = ShownPicturePixels() + static_cast<long long>(size.x) * size.y;
                       total > rv::WorksheetPicturePixels()) {
                // What a worksheet may hold in all: a save of more could not be opened again.
                refused = wxString::Format(
                    _("The picture on the clipboard has %d x %d pixels; with the worksheet's other pictures that "
                      "makes %lld pixels, and a worksheet holds pictures of at most %lld pixels in all."),
                    size.x, size.y, total, rv::WorksheetPicturePixels());
            } else {
                wxMemoryInputStream in(pngData.GetData(), pngData.GetSize());
                wxLogNull quiet; // a damaged picture is answered below, not by the toolkit's box
                const wxImage image(in, wxBITMAP_TYPE_PNG);
                if (image.IsOk())
                    bitmap = wxBitmap(image);
                if (!bitmap.IsOk())
                    refused = _("The picture on the clipboard cannot be read.");
            }
            if (bitmap.IsOk()) {
                auto* window = new TRVBitmapControl;
                window->Create(editor_, 0, bitmap, rv::kPastePosition, bitmap.GetSize(), rv::kChildControlStyle,
                    rv::kChildControlName);
                control = window;
            }
        }
    }
    if (!refused.empty()) {
        rv::ShowMessageBox(refused, wxOK | wxICON_EXCLAMATION, wxTheApp->GetTopWindow());
    }
    if (control != nullptr) {
        control->SetInitialZoom(editor_->GetZoom());
        control->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        control->ClearBackground();
        control->SetFocus();
        // The tab shows the change, and the save commands follow the document's state.
        if (document_ != nullptr)
            document_->Modify(true);
    }
    RenumberChildren();
}

void TRVView::StoreWindows(DiagDataPtArrObj& diagrams)
{
    if (editor_ == nullptr || document_ == nullptr) {
        return;
    }
    TRVDocument& doc = *document_;
    calculation_.ReadFunctions(*doc.FunctionList, true, editor_);

    const wxSize ppi = GetEditorPPI();
    const wxPoint origin = editor_->GetScrollOrigin();
    doc.ScrollLine = editor_->GetTopLineIndex();
    int selStart = 0;
    int selEnd = 0;
    editor_->GetSelectionOffsets(selStart, selEnd);
    doc.SelStart = rv::StoredOffset(*editor_, *doc.FunctionList, selStart);
    doc.SelEnd = selStart == selEnd ? doc.SelStart : rv::StoredOffset(*editor_, *doc.FunctionList, selEnd);
    // At the worksheet's own size, as the windows' places below.
    const float zoom = editor_->GetZoom();
    const double scale = zoom > 0 && std::isfinite(zoom) ? zoom : 1.0;
    doc.WindowZoom = rv::kWindowZoom;
    doc.ScrollPosX = rv::ToStored(rv::RoundToInt(origin.x / scale), ppi.x);
    doc.ScrollPosY = rv::ToStored(TRVEdit::UnzoomedOrigin(0, origin.y, zoom).y, ppi.y);
    doc.ViewOptions.SetBrackets(editor_->HasViewOption(rv::kViewAllBrackets));
    doc.ViewOptions.SetFractionDisplay(editor_->HasViewOption(rv::kViewTypeset));
    doc.ViewOptions.SetHideDiags(editor_->HasViewOption(rv::kViewHideChildren));
    doc.ViewOptions.SetMarkLabels(editor_->HasViewOption(rv::kViewMarkLabels));
    editor_->DiscardEdits();

    std::vector<rv::MetafileToConvert> metafiles;
    for (wxWindow* child : editor_->GetChildren()) {
        const wxRect rect = rv::FullSizeRect(*child, ppi, *editor_, wxPoint(doc.ScrollPosX, doc.ScrollPosY));
        const std::int32_t x = rect.x;
        const std::int32_t y = rect.y;
        const std::int32_t width = rect.width;
        const std::int32_t height = rect.height;
        if (auto* picture = dynamic_cast<wxPictureControl*>(child)) {
            doc.Pictures->Append();
            PictureObj& stored = *doc.Pictures->GetCurrent();
            rv::StorePicture(*picture, stored);
            auto* metafile = dynamic_cast<wxMetafileControl*>(picture);
            if (metafile != nullptr && stored.Type == KLPStr(L"EnhMetaFile")
                && dynamic_cast<const rv::StoredPictureBytes*>(picture->GetClientObject()) == nullptr
                && rv::IsOptionSet(rv::kOptMetafilesAsBitmaps)) {
                metafiles.push_back({ metafile->GetMetafile(), &stored });
            }
            stored.WinXPos = x;
            stored.WinYPos = y;
            stored.WinWidth = width;
            stored.WinHeight = height;
        } else if (auto* diagram = dynamic_cast<TRVGraphControl*>(child)) {
            diagrams.Append();
            *diagrams.GetCurrent() = &diagram->Data;
            diagram->Data.WinXPos = x;
            diagram->Data.WinYPos = y;
            diagram->Data.WinWidth = static_cast<std::uint32_t>(std::max(0, width));
            diagram->Data.WinHeight = static_cast<std::uint32_t>(std::max(0, height));
        } else if (auto* window = dynamic_cast<TRVEquationsControl*>(child)) {
            doc.EquationsWindows->Append();
            EquationsObj& stored = *doc.EquationsWindows->GetCurrent();
            TRVEdit* inner = window->GetEdit();
            window->GetText(stored.text);
            stored.WinXPos = x;
            stored.WinYPos = y;
            stored.WinWidth = width;
            stored.WinHeight = height;
            if (inner != nullptr) {
                ViewOptionFlags options;
                options.SetMarkLabels(inner->HasViewOption(rv::kViewMarkLabels));
                options.SetFractionDisplay(inner->HasViewOption(rv::kViewTypeset));
                options.SetBrackets(inner->HasViewOption(rv::kViewAllBrackets));
                stored.Options = options;
                GetFontFromWindow(inner, stored.font);
                int from = 0;
                int to = 0;
                inner->GetSelectionOffsets(from, to);
                stored.SelStart = from;
                stored.SelEnd = to;
                stored.ScrollPosX = rv::ToStored(inner->GetScrollOrigin().x, ppi.x);
                stored.ScrollPosY = inner->GetTopLineIndex();
            }
        }
    }

    rv::StoreMetafilesAsBitmaps(metafiles, *doc.Pictures);

    doc.EditorFont = functionFont_;
    doc.PageLandscape = editor_->IsPageLandscape() ? 1 : 0;

    doc.OpenPanels.Clear(false);
    if (auto* frame = dynamic_cast<RVMDIChildFrame*>(GetFrame())) {
        for (wxWindow* child : frame->GetPanelColumn()->GetChildren()) {
            for (const rv::PanelCode& panel : rv::kPanels) {
                if (child->GetId() == wxXmlResource::GetXRCID(panel.windowName)) {
                    doc.OpenPanels.Append();
                    *doc.OpenPanels.GetCurrent() = panel.code + (child->IsShown() ? 1 : 0);
                }
            }
        }
    }
}

void TRVView::GetFontFromWindow(wxWindow* window, FontRec& font)
{
    const wxFont windowFont = window->GetFont();
    font.Size = windowFont.GetPointSize();
    font.Face.Set(windowFont.GetFaceName().Left(99).wc_str());
    font.Style = 0;
    if (windowFont.GetWeight() >= wxFONTWEIGHT_BOLD) {
        font.Style |= FontRec::kBold;
    }
    if (windowFont.GetStyle() == wxFONTSTYLE_ITALIC) {
        font.Style |= FontRec::kItalic;
    }
    if (windowFont.GetUnderlined()) {
        font.Style |= FontRec::kUnderline;
    }
    const wxColour colour = window->GetForegroundColour();
    font.Colour = colour.Red() + colour.Green() * 256 + colour.Blue() * 65536;
}

void TRVView::ApplyFont(TRVEdit* editor, const FontRec& font)
{
    if (editor == nullptr) {
        return;
    }
    const wxFont windowFont(font.Size > 0 ? std::min(font.Size, FontRec::kLargestSize) : FontRec().Size,
        wxFONTFAMILY_ROMAN, (font.Style & FontRec::kItalic) != 0 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
        (font.Style & FontRec::kBold) != 0 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL,
        (font.Style & FontRec::kUnderline) != 0, wxString(font.Face.GetText()), wxFONTENCODING_DEFAULT);
    editor->SetFont(windowFont);
}

void TRVView::ClearModified()
{
    if (editor_ == nullptr) {
        return;
    }
    editor_->DiscardEdits();
    for (wxWindow* child : editor_->GetChildren()) {
        if (auto* window = dynamic_cast<TRVEquationsControl*>(child)) {
            window->DiscardEdits();
        }
    }
}

bool TRVView::IsEditorModified() const { return editor_ != nullptr && !settling_ && editor_->IsModified(); }
