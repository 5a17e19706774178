// The diagram window's clipboard: what it copies (the blank diagram, the current graph, all graphs,
// the diagram with its graphs and a picture of it), what a paste takes from the clipboard, the
// graphs of a graph payload from a paste or a drop, and the drop target that hands them over.
//
// A diagram image or a graph payload on the clipboard or in a drop comes from another process:
// the image is checked whole before it is used (diagimage.h), and the payload is walked image by
// image, never past its end, each image taking the place it says it takes and no less.
#include <algorithm>
#include <memory>
#include <vector>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "controls/clipboardoffer.h"
#include "controls/resizectrl.h"
#include "core/saturate.h"
#include "diagram/diagimage.h"
#include "diagram/diagramdialogs.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphdrop.h"
#include "diagram/graphwindowparts.h"
#include "platform/messagebox.h"
#include "platform/picturedata.h"

namespace rv {
namespace {

// A pasted diagram window lands this far (in 1/96 inch) right of and below the copied one.
constexpr int kPasteOffset = 20;
constexpr int kStoredDpi = 96;

wxSize ParentPpi(const wxWindow* window)
{
    wxSize ppi(kStoredDpi, kStoredDpi);
    if (wxWindow* parent = window->GetParent()) {
        wxClientDC dc(parent);
        const wxSize measured = dc.GetPPI();
        if (measured.x > 0 && measured.y > 0)
            ppi = measured;
    }
    return ppi;
}

std::int32_t ToStored(int pixels, int ppi) { return SaturateToInt(static_cast<double>(pixels) * kStoredDpi / ppi); }
int ToPixels(std::int64_t stored, int ppi) { return SaturateToInt(static_cast<double>(stored) * ppi / kStoredDpi); }

wxCustomDataObject* GraphPayload(const std::vector<std::uint8_t>& bytes)
{
    auto* object = new wxCustomDataObject(wxDataFormat(kGraphFormatName));
    object->SetData(bytes.size(), bytes.data());
    return object;
}

// Graphs of the clipboard that could not be read, after `read` of them that could.
void GraphsNotRead(int read)
{
    const wxString message = read == 0
        ? _("The graphs on the clipboard cannot be read: the data is damaged.")
        : wxString::Format(_("Only the first %d graphs on the clipboard could be read: the rest of the data is "
                             "damaged and was not pasted."),
            read);
    ShowMessageBox(message, wxOK | wxICON_EXCLAMATION, TopWindow());
}

void InvalidEntry() { ShowMessageBox(_("Invalid entry !"), wxOK | wxICON_EXCLAMATION, TopWindow()); }

} // namespace
} // namespace rv

void TRVGraphControl::AddDiagramData(wxDataObjectComposite& composite)
{
    // A fresh record takes only the settings: no labels, no graphs; the place is where the window
    // stands now.
    DiagDataObj image(Data.Graphs.GetSeparators());
    image.Assign(Data, true, false);
    const wxSize ppi = rv::ParentPpi(this);
    const wxRect rect = GetRect();
    image.WinXPos = rv::ToStored(rect.x, ppi.x);
    image.WinYPos = rv::ToStored(rect.y, ppi.y);
    image.WinWidth = rv::ToStored(rect.width, ppi.x);
    image.WinHeight = rv::ToStored(rect.height, ppi.y);
    const std::vector<std::uint8_t> bytes = rv::MakeDiagramImage(image);
    auto* object = new wxCustomDataObject(wxDataFormat(rv::kDiagramFormatName));
    object->SetData(bytes.size(), bytes.data());
    composite.Add(object);
}

void TRVGraphControl::AddCurrentGraphData(wxDataObjectComposite& composite)
{
    KLPStr text;
    {
        const wxBusyCursor busy;
        Data.Graphs.WriteValueTable(nullptr, &text, false, true, false, false);
    }
    composite.Add(new wxTextDataObject(wxString(text.GetData())), true);
    composite.Add(CreateGraphDataObject());
}

std::vector<std::uint8_t> TRVGraphControl::SerializeGraphs()
{
    // The post-processor term comes with the worksheet's functions.
    RequestFunctions();
    std::size_t length = 0;
    std::vector<std::uint8_t> bytes = Data.Graphs.SerializeAllGraphs(&parser_, length);
    bytes.resize(length);
    return bytes;
}

void TRVGraphControl::CopyCurrentGraph()
{
    auto* composite = new wxDataObjectComposite;
    AddCurrentGraphData(*composite);
    rv::PutOnClipboard(composite);
}

void TRVGraphControl::OnCopyCurrentGraph(wxCommandEvent&) { CopyCurrentGraph(); }

wxDataObjectComposite* TRVGraphControl::CreateDiagramPicture()
{
    const wxSize client = GetClientSize();
    const auto draw = [this, client](wxDC& dc) {
        SetupScale(dc, client.x, client.y);
        LayoutDiagrams(dc, true, false);
        const wxSize logical = GetDrawingSize(true, false);
        const wxColour ground = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        const wxBrush previous = dc.GetBrush();
        dc.SetBrush(wxBrush(ground));
        dc.SetPen(wxPen(ground, 1));
        dc.DrawRectangle(0, 0, logical.x, logical.y);
        dc.SetBrush(previous);
        dc.SetPen(wxNullPen);
        DrawDiagrams(dc, false, true, false);
    };
    const wxBitmap bitmap = rv::RenderBitmap(client, draw);
    const std::string svg = rv::RenderSvg(client, draw);
    // The layout was made for the picture.
    InvalidateLayout();
    return rv::CreatePictureDataObject(bitmap, svg, {});
}

int rv::ChooseFromList(const wxString& message, const wxArrayString& items)
{
    wxSingleChoiceDialog dialog(TopWindow(), message, kProductCaption, items);
    // The toolkit sizes the list for rows of the text's height and a little; GTK's rows are taller,
    // so the last item was cut off. Room for every row up to a screenful, with the rest scrolled.
    constexpr int kMostRowsShown = 10;
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* list = dynamic_cast<wxListBox*>(child)) {
            const int rows = std::clamp(static_cast<int>(items.GetCount()), 1, kMostRowsShown);
            const int rowHeight = list->GetCharHeight() * 3 / 2;
            list->SetMinSize(wxSize(list->GetBestSize().x, rows * rowHeight + list->GetCharHeight() / 2));
            dialog.GetSizer()->SetSizeHints(&dialog);
            dialog.Centre(wxBOTH);
        }
    }
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}

void TRVGraphControl::OnCopy(wxCommandEvent&)
{
    enum { kBlank, kCurrent, kAll, kWithGraphs };
    int chosen = kBlank;
    if (Data.Graphs.HasGraphs()) {
        wxArrayString items;
        items.Add(_("Blank diagram"));
        items.Add(_("Current graph"));
        items.Add(_("All graphs"));
        items.Add(_("Diagram with graphs"));
        chosen = rv::ChooseFromList(_("Chose item to copy:"), items);
        if (chosen < 0)
            return;
    }
    switch (chosen) {
    case kBlank: {
        auto* composite = new wxDataObjectComposite;
        AddDiagramData(*composite);
        rv::PutOnClipboard(composite);
        break;
    }
    case kCurrent:
        CopyCurrentGraph();
        break;
    case kAll:
        rv::PutOnClipboard(rv::GraphPayload(SerializeGraphs()));
        break;
    case kWithGraphs: {
        wxDataObjectComposite* composite = CreateDiagramPicture();
        AddDiagramData(*composite);
        composite->Add(rv::GraphPayload(SerializeGraphs()));
        rv::PutOnClipboard(composite);
        break;
    }
    default:
        break;
    }
}

bool TRVGraphControl::AddGraphImages(const std::uint8_t* bytes, std::size_t size, bool quiet, int& added, bool& whole)
{
    added = 0;
    int answer = rv::kDialogOk;
    std::size_t offset = 0;
    // Another image is read while its header fits before the end; an image that does not fit, or
    // one that would not advance, ends the walk with the graphs read before it kept.
    while (answer == rv::kDialogOk && offset + GraphDataObj::kImageHeaderBytes < size) {
        GraphDataObj graph;
        const std::size_t used = graph.Deserialize(bytes + offset, size - offset);
        if (used == 0)
            break;
        offset += used;
        KLPStr name(graph.GetName());
        answer = AskUniqueGraphName(name, rv::TopWindow(), quiet);
        graph.SetName(name.GetData());
        if (answer == rv::kDialogOk) {
            Data.Graphs.AppendGraph(std::move(graph), 1);
            ++added;
        }
    }
    whole = offset == size;
    return answer == rv::kDialogOk;
}

bool TRVGraphControl::AddGraphsFromData(const wxCustomDataObject& data, bool quiet)
{
    int added = 0;
    bool whole = false;
    const bool accepted
        = AddGraphImages(static_cast<const std::uint8_t*>(data.GetData()), data.GetSize(), quiet, added, whole);
    if (added == 0)
        return false;
    AutoScale();
    NotifyModified();
    return accepted;
}

void TRVGraphControl::Paste(wxCommandEvent&)
{
    // What the clipboard holds now decides, whatever the offer's flags last heard. Everything is
    // taken before anything changes, and the clipboard is closed again before a question about a
    // graph name can open.
    const wxDataFormat diagramFormat(rv::kDiagramFormatName);
    const wxDataFormat graphFormat(rv::kGraphFormatName);
    rv::ClipboardPaste clipboard;
    const bool diagramOffered = clipboard.IsSupported(diagramFormat);
    const bool graphsOffered = clipboard.IsSupported(graphFormat);
    const bool textOffered = !diagramOffered && !graphsOffered && clipboard.IsSupported(wxDF_UNICODETEXT);
    wxCustomDataObject image(diagramFormat);
    wxCustomDataObject graphs(graphFormat);
    wxTextDataObject text;
    const bool imageRead = diagramOffered && clipboard.Read(image);
    const bool graphsRead = graphsOffered && !clipboard.IsOwnerSilent() && clipboard.Read(graphs);
    const bool textRead = textOffered && clipboard.Read(text);
    // An owner that does not answer is said once, when the paste ends; nothing is pasted.
    if (clipboard.IsOwnerSilent())
        return;

    DiagDataObj read(Data.Graphs.GetSeparators());
    if (diagramOffered
        && !(imageRead
            && rv::ReadDiagramImage(static_cast<const std::uint8_t*>(image.GetData()), image.GetSize(), read))) {
        // A refused image pastes nothing, not even the graphs that came with it.
        rv::InvalidEntry();
        return;
    }
    PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    bool pasted = false;
    if (diagramOffered) {
        Data.Assign(read, false, false);
        Data.SetMode(Data.PostProc);
        Functions.GetCurrent()->term = Data.PostProcTerm.GetText();
        const wxSize ppi = rv::ParentPpi(this);
        SetSize(rv::ToPixels(std::int64_t(read.WinXPos) + rv::kPasteOffset, ppi.x),
            rv::ToPixels(std::int64_t(read.WinYPos) + rv::kPasteOffset, ppi.y), rv::ToPixels(read.WinWidth, ppi.x),
            rv::ToPixels(read.WinHeight, ppi.y), wxSIZE_AUTO_WIDTH | wxSIZE_AUTO_HEIGHT);
        // The copied place may be another window's (a second paste of the same copy): the diagram
        // goes below the windows it would cover instead of hiding one.
        if (const wxWindow* parent = GetParent()) {
            const int y = rv::TopClearOfChildren(*parent, GetRect(), this);
            if (y != GetPosition().y)
                Move(GetPosition().x, y);
        }
        InvalidateLayout();
        pasted = true;
    }
    if (graphsOffered) {
        int added = 0;
        bool whole = false;
        const bool answered = graphsRead
            && AddGraphImages(
                static_cast<const std::uint8_t*>(graphs.GetData()), graphs.GetSize(), false, added, whole);
        // A name question the user cancelled ends the walk on purpose; damaged data says so.
        if (!graphsRead || (answered && !whole))
            rv::GraphsNotRead(added);
        pasted = pasted || added > 0;
    } else if (textOffered) {
        bool tableRead = false;
        const int kept = Data.Graphs.GetGraphCount();
        if (textRead) {
            const wxBusyCursor busy;
            tableRead = Data.Graphs.ReadValueTable(nullptr, text.GetText().wc_str(),
                ValueTableReadOptions {
                    .sort = true, .add = true, .resetStyle = true, .skipLinesWithUnreadValues = true });
        }
        // A table that reads no graph names the first line that did not read, and why, so that the
        // points copied from another program can be mended there (the decimal separator).
        if (!tableRead && textRead && Data.Graphs.GetFirstRefusedLine() > 0)
            rv::ShowMessageBox(
                rv::UnreadableTableMessage(Data.Graphs, Data.Graphs), wxOK | wxICON_EXCLAMATION, rv::TopWindow());
        else if (!tableRead)
            rv::InvalidEntry();
        else
            rv::NameLoadedGraphs(*this, kept);
        pasted = tableRead && Data.Graphs.GetGraphCount() > kept;
    }
    if (pasted) {
        AutoScale();
        NotifyModified();
    } else if (rv::DiagramUndoCount() > 0) {
        // Nothing changed: no step to undo.
        undo_.Trim();
    }
}

bool TRVGraphControl::CheckClipboardDiagram()
{
    const wxDataFormat format(rv::kDiagramFormatName);
    wxCustomDataObject image(format);
    rv::ClipboardPaste clipboard;
    const bool taken = clipboard.IsSupported(format) && clipboard.Read(image);
    DiagDataObj scratch;
    if (taken && rv::ReadDiagramImage(static_cast<const std::uint8_t*>(image.GetData()), image.GetSize(), scratch))
        return true;
    if (!clipboard.IsOwnerSilent())
        rv::InvalidEntry();
    return false;
}

void TRVGraphControl::OnUpdatePaste(wxUpdateUIEvent& event)
{
    rv::ClipboardOffer& offer = rv::ClipboardOffer::Get();
    event.Enable(offer.HasText() || offer.HasGraph() || offer.HasDiagram());
}

wxDragResult RVGraphDropTarget::OnData(wxCoord, wxCoord, wxDragResult suggested)
{
    if (!GetData())
        return wxDragNone;
    const auto* data = static_cast<const wxCustomDataObject*>(GetDataObject());
    return window_->AddGraphsFromData(*data, true) ? suggested : wxDragCancel;
}
