#include "app/mainframe.h"

#include <algorithm>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "app/shelldialogs.h"
#include "app/worksheettitles.h"
#include "document/trvdocument.h"
#include "parser/fieldnumber.h"
#include "parser/zahlformat.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"

namespace rv {

namespace {

const wxString kZoomChoices[] = { "200%", "150%", "120%", "100%", "75%", "50%", "25%" };
constexpr const char* kDefaultZoomText = "100%";

// The menus of the resource, walked to learn every command the menus and tool bars offer.
constexpr const char* kMenuNames[] = { "menuFile", "menuHelp", "menuEdit", "menuView", "menuCalc", "menuDiagram",
    "menuLabel", "menuInsert", "menuExtras" };

// Commands the framework or the frame itself carries out, so their update requests are left
// alone even when nobody answers them.
// Print, preview and page setup are the worksheet view's: without one they are greyed.
constexpr int kFrameworkCommands[]
    = { wxID_NEW, wxID_OPEN, wxID_SAVE, wxID_SAVEAS, wxID_CLOSE, wxID_CLOSE_ALL, wxID_EXIT, wxID_HELP_CONTENTS };

struct WindowCommand {
    int id;
    const char* label;
    const char* accelerator;
};

const WindowCommand kWindowCommands[] = {
    { kIdWindowNext, wxTRANSLATE("&Next"), "Ctrl+F6" },
    { kIdWindowPrevious, wxTRANSLATE("&Previous"), "Ctrl+Shift+F6" },
};

void CollectMenuCommands(const wxMenu& menu, std::vector<int>& ids)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            ids.push_back(item->GetId());
            CollectMenuCommands(*item->GetSubMenu(), ids);
        } else if (!item->IsSeparator()) {
            ids.push_back(item->GetId());
        }
    }
}

// Gives every tool of the bar the greyed form of its pictogram.
void GiveGreyedImages(wxToolBar* bar)
{
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        if (tool->IsButton() && tool->GetNormalBitmap().IsOk()) {
            bar->SetToolDisabledBitmap(
                tool->GetId(), wxBitmap(GreyedToolImage(tool->GetNormalBitmap().ConvertToImage())));
        }
    }
}

} // namespace

wxMenu* CreateWindowMenu()
{
    auto* menu = new wxMenu;
    for (const WindowCommand& command : kWindowCommands) {
        menu->Append(command.id, wxGetTranslation(command.label) + "\t" + command.accelerator, wxEmptyString);
    }
    return menu;
}

wxImage GreyedToolImage(const wxImage& image)
{
    // Colourless, half the contrast around a middle grey, and mostly see-through: the tool bar's
    // own background shows through, so the tool reads as greyed on a light and a dark theme alike.
    constexpr int kMiddle = 128;
    constexpr int kOpacityPercent = 40;
    wxImage greyed = image.Copy();
    if (!greyed.HasAlpha()) {
        greyed.InitAlpha();
    }
    unsigned char* rgb = greyed.GetData();
    unsigned char* alpha = greyed.GetAlpha();
    const int pixels = greyed.GetWidth() * greyed.GetHeight();
    for (int i = 0; i < pixels; ++i) {
        unsigned char* p = rgb + 3 * i;
        const int luminance = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
        const auto grey = static_cast<unsigned char>(kMiddle + (luminance - kMiddle) / 2);
        p[0] = p[1] = p[2] = grey;
        alpha[i] = static_cast<unsigned char>(alpha[i] * kOpacityPercent / 100);
    }
    return greyed;
}

namespace {

void CollectToolCommands(const wxToolBar* bar, std::vector<int>& ids)
{
    if (bar == nullptr) {
        return;
    }
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        if (tool->IsButton()) {
            ids.push_back(tool->GetId());
        }
    }
}

// The toolkit keeps an object's event table to itself; a member pointer taken through a derived
// class reads it for any handler.
struct EventTableReader : wxEvtHandler {
    static const wxEventTable* Of(const wxEvtHandler& handler)
    {
        return (handler.*(&EventTableReader::GetEventTable))();
    }
};

// Whether the event table of `handler` or of one of its base classes has a command handler for
// `id`. The program's windows, views and documents declare their commands in such tables. A
// catch-all entry for any id (the toolkit's own windows have some) says nothing about `id`.
bool TableHasCommand(const wxEvtHandler& handler, int id)
{
    for (const wxEventTable* table = EventTableReader::Of(handler); table != nullptr; table = table->baseTable) {
        for (const wxEventTableEntry* entry = table->entries; entry->m_fn != nullptr; ++entry) {
            if (entry->m_eventType != wxEVT_MENU) {
                continue;
            }
            const bool inRange = entry->m_lastId != wxID_ANY && entry->m_id <= id && id <= entry->m_lastId;
            if (entry->m_id == id || inRange) {
                return true;
            }
        }
    }
    return false;
}

bool WindowTreeHasCommand(const wxWindow& window, int id)
{
    if (TableHasCommand(window, id)) {
        return true;
    }
    for (const wxWindow* child : window.GetChildren()) {
        if (!child->IsTopLevel() && WindowTreeHasCommand(*child, id)) {
            return true;
        }
    }
    return false;
}

} // namespace

void BringToFront(const wxDocument& document)
{
    wxView* view = document.GetFirstView();
    auto* frame = view != nullptr ? dynamic_cast<wxMDIChildFrame*>(view->GetFrame()) : nullptr;
    auto* parent = frame != nullptr ? frame->GetMDIParent() : nullptr;
    if (parent == nullptr || parent->GetActiveChild() == frame)
        return;
    frame->Activate();
    if (auto* worksheet = dynamic_cast<RVMDIChildFrame*>(frame);
        worksheet != nullptr && worksheet->GetEditor() != nullptr)
        worksheet->GetEditor()->SetFocus();
}

wxView* ViewInFront()
{
    auto* parent = wxTheApp != nullptr ? dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    auto* child = parent != nullptr ? dynamic_cast<wxDocMDIChildFrame*>(parent->GetActiveChild()) : nullptr;
    return child != nullptr ? child->GetView() : nullptr;
}

FieldNumber ReadZoomText(const wxString& text)
{
    wxString number = text;
    if (number.EndsWith(wxS("%"))) {
        number.RemoveLast();
    }
    FieldBounds whole;
    whole.whole = true;
    return ReadFieldNumber(ZahlFormatObj(ActiveSeparatorsRecord()), number.wc_str(), whole);
}

int ParseZoomText(const wxString& text)
{
    const FieldNumber number = ReadZoomText(text);
    if (!number.ok() || number.value < kMinZoom || number.value > kMaxZoom) {
        return 0;
    }
    return static_cast<int>(number.value);
}

} // namespace rv

RVDocManager::RVDocManager() : wxDocManager(0, true)
{
    Bind(wxEVT_MENU, &RVDocManager::OnCloseAll, this, wxID_CLOSE_ALL);
    // The page setup is the worksheet's (its view answers the command): without a worksheet the
    // framework's own dialog would open, whose settings reach no worksheet.
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) {}, wxID_PRINT_SETUP);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(GetAnyUsableView() != nullptr); },
        wxID_PRINT_SETUP);
}

wxDocTemplate* RVDocManager::FindTemplateForPath(const wxString& path)
{
    if (wxDocTemplate* matching = wxDocManager::FindTemplateForPath(path))
        return matching;
    const wxDocTemplateVector templates = GetTemplatesVector();
    return path.empty() || templates.empty() ? nullptr : templates.front();
}

void RVDocManager::ActivateView(wxView* view, bool activate)
{
    wxDocManager::ActivateView(view, activate);
    // The main window's title follows the worksheet in front, and is the program's name with none
    // (the last one closed: the framework would still name it as the only document).
    const wxView* front = activate ? view : m_currentView;
    if (auto* main = wxTheApp != nullptr ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr)
        rv::ShowFrontInTitle(*main, front != nullptr ? front->GetDocument() : nullptr);
}

void RVDocManager::OnCloseAll(wxCommandEvent& /*event*/) { CloseAllAsking(); }

bool RVDocManager::CloseAllAsking()
{
    // Every question is answered before any worksheet closes: a Cancel leaves every tab as it was.
    std::vector<wxDocument*> dropped;
    for (wxDocument* document : GetDocumentsVector()) {
        auto* worksheet = dynamic_cast<TRVDocument*>(document);
        if (worksheet == nullptr || !worksheet->IsModified())
            continue;
        // The question names the worksheet; the user sees it while answering.
        rv::BringToFront(*worksheet);
        const TRVDocument::SaveAnswer answer = worksheet->AskToSaveChanges();
        if (answer == TRVDocument::SaveAnswer::kCancelled)
            return false;
        if (answer == TRVDocument::SaveAnswer::kDropChanges)
            dropped.push_back(document);
    }
    for (wxDocument* document : dropped)
        document->Modify(false);
    for (wxDocument* document : GetDocumentsVector()) {
        if (!CloseDocument(document, false))
            return false;
    }
    return true;
}

wxDocument* RVDocManager::CreateDocument(const wxString& path, long flags)
{
    const wxDocVector before = GetDocumentsVector();
    wxDocument* document = wxDocManager::CreateDocument(path, flags);
    if (document == nullptr) {
        return nullptr;
    }
    auto* worksheet = dynamic_cast<TRVDocument*>(document);
    if (worksheet == nullptr || std::find(before.begin(), before.end(), document) != before.end()) {
        return document;
    }
    if (auto* view = dynamic_cast<WorksheetViewRole*>(worksheet->GetFirstView())) {
        const bool isNew = (flags & wxDOC_NEW) != 0 || worksheet->IsLoadedEmpty();
        view->BuildWindows(isNew && (wxGetApp().Settings().diagFlags & rv::kDiagFlagDefaultDiagram) != 0);
    }
    return document;
}

RVZoomBox::RVZoomBox(wxWindow* parent, wxWindowID id)
    : wxComboBox(parent, id, rv::kDefaultZoomText, wxDefaultPosition, wxDefaultSize, WXSIZEOF(rv::kZoomChoices),
        rv::kZoomChoices, 0, wxDefaultValidator, "comboBox")
{
    Bind(wxEVT_KEY_DOWN, &RVZoomBox::OnKeyDown, this);
    Bind(wxEVT_CHAR, &RVZoomBox::OnChar, this);
}

void RVZoomBox::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_RETURN) {
        event.Skip();
        return;
    }
    auto* enter = new wxCommandEvent(wxEVT_TEXT_ENTER, GetId());
    enter->SetEventObject(this);
    GetParent()->GetEventHandler()->QueueEvent(enter);
}

void RVZoomBox::OnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_RETURN) {
        event.Skip();
    }
}

MyFrame::MyFrame(wxDocManager* manager, wxFrame* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
    const wxSize& size, long style)
    : wxDocMDIParentFrame(manager, parent, id, title, pos, size, style, "frame")
{
    aui_.SetManagedWindow(this);
    aui_.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("client").CenterPane());
    LoadToolBars();
    MyApp& app = wxGetApp();
    const wxString helpFile = app.GetProgramDir() + "/rv.hhp";
    // Without the book the controller would complain at every start of a test build.
    if (wxFileExists(helpFile)) {
        app.GetHelpController().Initialize(helpFile);
    }
    SetDropTarget(new RVFileDropTarget);

    std::vector<int> ids;
    for (const char* name : rv::kMenuNames) {
        std::unique_ptr<wxMenu> menu(wxXmlResource::Get()->LoadMenu(name));
        if (menu != nullptr) {
            rv::CollectMenuCommands(*menu, ids);
        }
    }
    rv::CollectToolCommands(app.GetMainToolBar(), ids);
    rv::CollectToolCommands(app.GetDiagramToolBar(), ids);
    for (int framework : rv::kFrameworkCommands) {
        ids.erase(std::remove(ids.begin(), ids.end(), framework), ids.end());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    commands_ = std::move(ids);

    const int zoomId = XRCID(rv::xrc::ID_ZOOM);
    Bind(wxEVT_SIZE, [](wxSizeEvent& event) { event.Skip(); });
    Bind(wxEVT_COMBOBOX, &MyFrame::OnZoom, this, zoomId);
    Bind(wxEVT_TEXT_ENTER, &MyFrame::OnZoom, this, zoomId);
    Bind(wxEVT_MENU, &MyFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &MyFrame::OnOptions, this, XRCID(rv::xrc::CMD_OPTIONEN));
    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::OnClose, this);
    Bind(wxEVT_MENU, &MyFrame::OnHelpContents, this, wxID_HELP_CONTENTS);
    for (const rv::WindowCommand& command : rv::kWindowCommands) {
        Bind(wxEVT_MENU, &MyFrame::OnWindowCommand, this, command.id);
    }
    Bind(wxEVT_UPDATE_UI, &MyFrame::OnUpdateCommand, this);
    GetClientWindow()->Bind(wxEVT_SET_FOCUS, &MyFrame::OnTabsFocus, this);
}

void MyFrame::OnTabsFocus(wxFocusEvent& event)
{
    event.Skip();
    // After the toolkit has finished the click, which may bring another tab to the front.
    CallAfter(&MyFrame::HandKeyboardToTheEditorInFront);
}

void MyFrame::HandKeyboardToTheEditorInFront()
{
    auto* front = dynamic_cast<RVMDIChildFrame*>(GetActiveChild());
    const wxWindow* focus = FindFocus();
    if (IsBeingDeleted() || front == nullptr || (focus != GetClientWindow() && focus != front))
        return;
    if (front->GetEditor() != nullptr)
        front->GetEditor()->SetFocus();
}

MyFrame::~MyFrame() { aui_.UnInit(); }

void MyFrame::LoadToolBars()
{
    MyApp& app = wxGetApp();
    wxToolBar* main = wxXmlResource::Get()->LoadToolBar(this, "rvToolBar");
    wxToolBar* diagram = wxXmlResource::Get()->LoadToolBar(this, "diagToolBar");
    app.SetToolBars(main, diagram);
    if (main != nullptr) {
        auto* zoomBox = new RVZoomBox(main, XRCID(rv::xrc::ID_ZOOM));
        main->InsertControl(rv::kZoomBoxToolPosition, zoomBox);
        app.SetZoomBox(zoomBox);
        rv::GiveGreyedImages(main);
        main->Realize();
        aui_.AddPane(main,
            wxAuiPaneInfo()
                .Name("tb1")
                .Caption("Toolbar1")
                .ToolbarPane()
                .Top()
                .Row(1)
                .LeftDockable(false)
                .RightDockable(false));
    }
    if (diagram != nullptr) {
        rv::GiveGreyedImages(diagram);
        diagram->Realize();
        aui_.AddPane(diagram,
            wxAuiPaneInfo()
                .Name("tb2")
                .Caption("Toolbar2")
                .ToolbarPane()
                .Top()
                .Row(2)
                .LeftDockable(false)
                .RightDockable(false));
    }
    aui_.Update();
}

void MyFrame::OnWindowCommand(wxCommandEvent& event)
{
    const bool next = event.GetId() == rv::kIdWindowNext;
    if (!next && event.GetId() != rv::kIdWindowPrevious) {
        event.Skip();
        return;
    }
    // The tabs in their order (the client window's children, as the pages were added); Next on
    // the last comes round to the first and Previous on the first to the last, where the
    // toolkit's own steps stop at the end.
    std::vector<wxMDIChildFrame*> tabs;
    for (wxWindow* child : GetClientWindow()->GetChildren()) {
        if (auto* frame = dynamic_cast<wxMDIChildFrame*>(child); frame != nullptr && !frame->IsBeingDeleted())
            tabs.push_back(frame);
    }
    const auto active = std::find(tabs.begin(), tabs.end(), GetActiveChild());
    if (tabs.size() < 2 || active == tabs.end())
        return;
    const auto count = static_cast<std::ptrdiff_t>(tabs.size());
    const std::ptrdiff_t at = active - tabs.begin();
    tabs[static_cast<std::size_t>((at + (next ? 1 : count - 1)) % count)]->Activate();
}

void RVStatusBar::DoUpdateStatusText(int field)
{
    wxRect rect;
    if (GetFieldRect(field, rect)) {
        RefreshRect(rect);
    }
}

void MyFrame::ShowProgramStatus(const wxString& text)
{
    wxStatusBar* bar = GetStatusBar();
    if (bar == nullptr)
        return;
    // Nothing kept: a help that goes now leaves the field as it finds it, and the next help keeps
    // this text.
    m_oldStatusText.clear();
    m_lastHelpShown.clear();
    bar->SetStatusText(text, 0);
}

wxStatusBar* MyFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* bar = new RVStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void MyFrame::OnZoom(wxCommandEvent& /*event*/)
{
    MyApp& app = wxGetApp();
    RVZoomBox* box = app.GetZoomBox();
    if (box == nullptr) {
        return;
    }
    const wxString text = box->GetSelection() != wxNOT_FOUND ? box->GetStringSelection() : box->GetValue();
    // A text that is no whole number is named, and stays for the user to mend; an empty box and a
    // zoom out of its range give 100 %.
    if (const rv::FieldNumber number = rv::ReadZoomText(text);
        !number.ok() && number.fault != rv::FieldFault::kEmpty && number.fault != rv::FieldFault::kOutOfRange) {
        rv::FieldBounds range;
        range.low = rv::kMinZoom;
        range.high = rv::kMaxZoom;
        range.whole = true;
        rv::ShowMessageBox(rv::FieldFaultText(_("Zoom"), text,
                               rv::FieldNumberMessage(number, range, ZahlFormatObj(rv::ActiveSeparatorsRecord()))),
            wxOK | wxICON_EXCLAMATION, this);
        box->SetFocus();
        box->SelectAll();
        return;
    }
    int zoom = rv::ParseZoomText(text);
    if (zoom == 0) {
        zoom = rv::kDefaultZoom;
        box->SetValue(rv::kDefaultZoomText);
        wxBell();
    }
    app.SetZoom(zoom);
    GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, XRCID(rv::icm::kZoom)));
}

void MyFrame::OnAbout(wxCommandEvent& /*event*/)
{
    if (ShellDialogs* dialogs = rv::ShellDialogsService::Get()) {
        dialogs->ShowAbout(this, rv::kHelpAbout);
    }
}

void MyFrame::OnOptions(wxCommandEvent& /*event*/)
{
    wxDocManager* manager = GetDocumentManager();
    if (!manager->GetDocumentsVector().empty()) {
        const int answer = rv::ShowMessageBox(
            _("Options dialog can only be opened when all documents are closed !\nClose Documents now ?"),
            wxYES_NO | wxICON_INFORMATION, this);
        if (answer != wxYES || !wxGetApp().GetDocManager()->CloseAllAsking()) {
            return;
        }
    }
    SetFocus();
    if (ShellDialogs* dialogs = rv::ShellDialogsService::Get()) {
        dialogs->ShowOptions(this, rv::kHelpOptions);
    }
}

void MyFrame::OnHelpContents(wxCommandEvent& /*event*/) { wxGetApp().GetHelpController().DisplayContents(); }

void MyFrame::OnClose(wxCloseEvent& event)
{
    MyApp& app = wxGetApp();
    // The framework would ask about each worksheet with another in front; a close that cannot be
    // refused (the session ending) leaves the framework to close them without a choice.
    if (event.CanVeto() && app.GetDocManager() != nullptr && !app.GetDocManager()->CloseAllAsking()) {
        event.Veto();
        return;
    }
    const bool maximised = IsMaximized();
    app.SetOption(rv::kOptFrameMaximised, maximised);
    if (!maximised) {
        const wxRect rect = GetRect();
        app.Settings().frame = FrameRect { rect.x, rect.y, rect.width, rect.height };
    }
    if (const wxMDIChildFrame* child = GetActiveChild()) {
        app.SetOption(rv::kOptChildFramesMaximised, child->IsMaximized());
    }
    event.Skip();
}

void MyFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (id == wxID_ABOUT || id == XRCID(rv::xrc::CMD_OPTIONEN)) {
        event.Enable(rv::ShellDialogsService::Get() != nullptr);
        return;
    }
    if (id == rv::kIdWindowNext || id == rv::kIdWindowPrevious) {
        const wxDocManager* manager = GetDocumentManager();
        event.Enable(manager != nullptr && manager->GetDocumentsVector().size() > 1);
        return;
    }
    // A command of the menus that nothing before the frame answered is enabled when some part of
    // the program handles it (a command without an update rule is always available), and greyed
    // when none does, as it is not built yet or no worksheet is open. Enabled in so many words:
    // a tool keeps the state it was last given, and one greyed while no worksheet was open would
    // stay greyed when the next one opens.
    if (std::binary_search(commands_.begin(), commands_.end(), id) && !event.GetSetEnabled()) {
        event.Enable(HasCommandHandler(id));
        return;
    }
    event.Skip();
}

bool MyFrame::HasCommandHandler(int id) const
{
    if (rv::TableHasCommand(*this, id) || rv::TableHasCommand(*wxTheApp, id)) {
        return true;
    }
    if (wxDocManager* manager = GetDocumentManager(); manager != nullptr && rv::TableHasCommand(*manager, id)) {
        return true;
    }
    // What the active worksheet's frame routes a command through: its view and document, and the
    // windows in it (the editor, its diagrams and equations windows, the panels).
    const auto* child = dynamic_cast<const wxDocMDIChildFrame*>(GetActiveChild());
    if (child == nullptr) {
        return false;
    }
    if (const wxView* view = child->GetView(); view != nullptr && rv::TableHasCommand(*view, id)) {
        return true;
    }
    if (const wxDocument* document = child->GetDocument(); document != nullptr && rv::TableHasCommand(*document, id)) {
        return true;
    }
    return rv::WindowTreeHasCommand(*child, id);
}

RVMDIChildFrame::RVMDIChildFrame(wxDocument* document, wxView* view, wxMDIParentFrame* parent, wxWindowID id,
    const wxString& title, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxDocMDIChildFrame(document, view, parent, id, title, pos, size, style, name)
{
    // The page is added behind the one in front, which the parent frame changes at its next idle.
    frontBefore_ = parent != nullptr ? parent->GetActiveChild() : nullptr;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_SIZE, &RVMDIChildFrame::OnSize, this);
    Bind(wxEVT_IDLE, &RVMDIChildFrame::OnIdle, this);
    Bind(wxEVT_CHILD_FOCUS, &RVMDIChildFrame::OnChildFocus, this);
    Bind(wxEVT_SET_FOCUS, [parent](wxFocusEvent& event) {
        event.Skip();
        if (auto* main = dynamic_cast<MyFrame*>(parent))
            main->CallAfter(&MyFrame::HandKeyboardToTheEditorInFront);
    });
    rv::ShowPathOnTab(*this);
}

void RVMDIChildFrame::SetTitle(const wxString& title)
{
    wxDocMDIChildFrame::SetTitle(title);
    rv::ShowPathOnTab(*this);
    const wxDocument* document = GetDocument();
    wxMDIParentFrame* main = GetMDIParent();
    if (main != nullptr && document != nullptr && document->GetDocumentManager() != nullptr
        && document->GetDocumentManager()->GetCurrentDocument() == document)
        rv::ShowFrontInTitle(*main, document);
}

bool RVMDIChildFrame::IsInFront() const
{
    const wxMDIParentFrame* parent = GetMDIParent();
    return parent == nullptr || parent->GetActiveChild() == this;
}

void RVMDIChildFrame::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    if (IsInFront())
        ShowInColumn(FindFocus());
    // Looked at once the toolkit has finished the change it is in the middle of (a tab change
    // moves the keyboard before or after the new tab is in front).
    if (!IsInFront())
        CallAfter(&RVMDIChildFrame::HandKeyboardToFront);
}

void RVMDIChildFrame::HandKeyboardToFront()
{
    wxMDIParentFrame* parent = GetMDIParent();
    if (parent == nullptr || IsBeingDeleted() || IsInFront())
        return;
#if defined(__WXGTK__)
    // A new worksheet's tab comes to the front at the next idle pass; until then it is the one the
    // user is about to see.
    if (parent->m_justInserted)
        return;
#endif
    // Only a window inside this frame: a dialog (a find dialog the editor opened) is in sight.
    const wxWindow* inside = FindFocus();
    while (inside != nullptr && inside != this && !inside->IsTopLevel())
        inside = inside->GetParent();
    if (inside != this)
        return;
    auto* front = dynamic_cast<RVMDIChildFrame*>(parent->GetActiveChild());
    if (front != nullptr && front->GetEditor() != nullptr)
        front->GetEditor()->SetFocus();
}

RVMDIChildFrame::~RVMDIChildFrame()
{
    // The panels go after this frame's members.
    for (const auto& [panel, width] : naturalWidths_) {
        panel->Unbind(wxEVT_DESTROY, &RVMDIChildFrame::OnPanelDestroyed, this);
        panel->Unbind(wxEVT_MOUSEWHEEL, &RVMDIChildFrame::OnColumnWheel, this);
    }
    if (column_ != nullptr)
        column_->Unbind(wxEVT_MOUSEWHEEL, &RVMDIChildFrame::OnColumnWheel, this);
    wxMenuBar* bar = GetMenuBar();
    RVDocManager* manager = wxGetApp().GetDocManager();
    if (bar != nullptr && manager != nullptr && bar->GetMenuCount() > 0) {
        manager->FileHistoryRemoveMenu(bar->GetMenu(0));
    }
    ForgetInsertion();
}

void RVMDIChildFrame::ForgetInsertion()
{
#if defined(__WXGTK__)
    // On GTK the parent frame brings its last page forward at the idle pass after a child frame was
    // made, and attaches that page's menu bar without asking whether it is attached already. A
    // frame made and gone before that pass (a worksheet that fails to load, one opened and closed
    // at once) would leave the pass to bring forward a worksheet the user did not choose, and to
    // attach the bar of the one in front a second time (the toolkit asserts). When the newest page
    // goes, the pass has nothing to bring forward, and the tab that was in front before it came is
    // in front again (the toolkit puts a neighbour of the page that goes there).
    wxMDIParentFrame* parent = GetMDIParent();
    if (parent == nullptr || !parent->m_justInserted || parent->GetClientWindow() == nullptr)
        return;
    const wxWindow* newest = nullptr;
    for (const wxWindow* child : parent->GetClientWindow()->GetChildren())
        if (dynamic_cast<const wxMDIChildFrame*>(child) != nullptr)
            newest = child;
    if (newest != this)
        return;
    parent->m_justInserted = false;
    if (wxMDIChildFrame* before = frontBefore_.get(); before != nullptr && before != this && !before->IsBeingDeleted())
        before->Activate();
#endif
}

bool RVMDIChildFrame::TryBefore(wxEvent& event)
{
    wxView* own = GetView();
    const wxDocument* document = GetDocument();
    const wxDocManager* manager = document != nullptr ? document->GetDocumentManager() : nullptr;
    if (own == nullptr || manager == nullptr || manager->GetAnyUsableView() == own) {
        return wxDocMDIChildFrame::TryBefore(event);
    }
    return own->ProcessEventLocally(event) || wxMDIChildFrame::TryBefore(event);
}

void RVMDIChildFrame::SetEditor(wxWindow* editor, wxWindow* plainView)
{
    editor_ = editor;
    plainView_ = plainView;
    LayoutPanels(nullptr);
}

bool RVMDIChildFrame::IsPanel(const wxWindow* child, const wxWindow* shownPanel) const
{
    return dynamic_cast<const wxPanel*>(child) != nullptr && (child->IsShown() || child == shownPanel);
}

int RVMDIChildFrame::NaturalWidth(wxWindow* panel)
{
    const auto [entry, added] = naturalWidths_.try_emplace(panel, panel->GetSize().x);
    if (added) {
        // A panel made later may get the same address.
        panel->Bind(wxEVT_DESTROY, &RVMDIChildFrame::OnPanelDestroyed, this);
        panel->Bind(wxEVT_MOUSEWHEEL, &RVMDIChildFrame::OnColumnWheel, this);
    }
    return entry->second;
}

void RVMDIChildFrame::OnPanelDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The event climbs from the panel's own children too: only the panel's own end counts.
    naturalWidths_.erase(event.GetWindow());
}

wxWindow* RVMDIChildFrame::GetPanelColumn()
{
    if (column_ == nullptr) {
        column_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxTAB_TRAVERSAL | wxBORDER_NONE);
        column_->Bind(wxEVT_MOUSEWHEEL, &RVMDIChildFrame::OnColumnWheel, this);
        column_->Hide();
    }
    return column_;
}

void RVMDIChildFrame::LayoutPanels(wxWindow* shownPanel)
{
    if (shownPanel != nullptr) {
        shownPanel_ = shownPanel;
    }
    const wxWindowList noPanels;
    const wxWindowList& panels = column_ != nullptr ? column_->GetChildren() : noPanels;
    int width = 0;
    for (wxWindow* child : panels) {
        if (IsPanel(child, shownPanel)) {
            width = std::max(width, NaturalWidth(child));
        }
    }
    const int stripHeight = plainView_ != nullptr ? plainView_->GetSize().y : 0;
    const wxSize client = GetClientSize();
    const int room = std::max(client.y - stripHeight, 0);
    int total = 0;
    for (wxWindow* child : panels) {
        if (IsPanel(child, shownPanel))
            total += child->GetSize().y;
    }
    // A frame not yet given its size (a new one) has no room to scroll in: a scroll bar smaller
    // than its own arrows is refused by the toolkit.
    constexpr int kLeastScrollRoom = 64;
    const bool scrolls = width > 0 && total > room && room >= kLeastScrollRoom;
    columnScroll_ = scrolls ? std::clamp(columnScroll_, 0, total - room) : 0;
    int barWidth = 0;
    if (scrolls) {
        if (columnBar_ == nullptr) {
            columnBar_ = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
            columnBar_->Bind(wxEVT_SCROLL_TOP, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_BOTTOM, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_LINEUP, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_LINEDOWN, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_PAGEUP, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_PAGEDOWN, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_THUMBTRACK, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_THUMBRELEASE, &RVMDIChildFrame::OnColumnScroll, this);
            columnBar_->Bind(wxEVT_SCROLL_CHANGED, &RVMDIChildFrame::OnColumnScroll, this);
        }
        barWidth = columnBar_->GetBestSize().x;
        columnBar_->SetSize(width, stripHeight, barWidth, room);
        columnBar_->SetScrollbar(columnScroll_, room, total, room);
        columnBar_->Show();
    } else if (columnBar_ != nullptr) {
        columnBar_->Hide();
    }
    if (column_ != nullptr) {
        column_->SetSize(0, stripHeight, width, room);
        column_->Show(width > 0);
    }
    int y = -columnScroll_;
    for (wxWindow* child : panels) {
        if (IsPanel(child, shownPanel)) {
            const int height = child->GetSize().y;
            child->SetSize(0, y, width, height);
            child->Show();
            child->Refresh();
            y += height;
        }
    }
    // A frame still smaller than the panels (a new one before its first size) gives the editor
    // little room rather than a negative size, which the toolkit refuses (and -1 would keep the old).
    if (plainView_ != nullptr) {
        plainView_->SetSize(plainView_->GetPosition().x, 0, std::max(client.x, 0), stripHeight);
    }
    if (editor_ != nullptr) {
        // Nor less than its scroll bars need (the toolkit refuses a scroll bar smaller than its
        // arrows); the frame cuts off what does not fit until it has its size.
        const int left = width + barWidth;
        editor_->SetSize(
            left, stripHeight, std::max(client.x - left, kLeastScrollRoom), std::max(room, kLeastScrollRoom));
    }
}

void RVMDIChildFrame::ScrollColumnTo(int scroll)
{
    if (columnBar_ == nullptr || !columnBar_->IsShown() || scroll == columnScroll_)
        return;
    columnScroll_ = scroll;
    LayoutPanels(nullptr);
}

void RVMDIChildFrame::OnColumnScroll(wxScrollEvent& event) { ScrollColumnTo(event.GetPosition()); }

void RVMDIChildFrame::OnColumnWheel(wxMouseEvent& event)
{
    if (columnBar_ == nullptr || !columnBar_->IsShown() || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL
        || event.GetWheelDelta() == 0) {
        event.Skip();
        return;
    }
    // A notch moves the column by its lines of a panel's text.
    const int lineHeight = std::max(GetCharHeight(), 1);
    const int notches = event.GetWheelRotation() / event.GetWheelDelta();
    ScrollColumnTo(columnScroll_ - notches * event.GetLinesPerAction() * lineHeight);
}

void RVMDIChildFrame::ShowInColumn(wxWindow* window)
{
    if (columnBar_ == nullptr || !columnBar_->IsShown() || window == nullptr)
        return;
    wxWindow* panel = window;
    while (panel != nullptr && panel->GetParent() != column_)
        panel = panel->GetParent();
    // A click on a window half in sight leaves it where it is: moved under the pointer between
    // the press and the release, the click would miss it.
    if (panel == nullptr || wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
        return;
    const int stripHeight = plainView_ != nullptr ? plainView_->GetSize().y : 0;
    const int room = GetClientSize().y - stripHeight;
    // The window's top and bottom in the column, unscrolled.
    const int top = ScreenToClient(window->GetScreenPosition()).y - stripHeight + columnScroll_;
    const int bottom = top + window->GetSize().y;
    if (top < columnScroll_)
        ScrollColumnTo(top);
    else if (bottom > columnScroll_ + room)
        ScrollColumnTo(std::min(top, bottom - room));
}

void RVMDIChildFrame::OnSize(wxSizeEvent& event)
{
    wxGetApp().SetOption(rv::kOptChildFramesMaximised, IsMaximized());
    if (plainView_ != nullptr && editor_ != nullptr) {
        LayoutPanels(nullptr);
    } else {
        event.Skip();
    }
}

void RVMDIChildFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // A panel made or gone (closed by its own button) changes the column.
    const std::size_t count = GetChildren().size() + (column_ != nullptr ? column_->GetChildren().size() : 0);
    if (count != childCount_) {
        childCount_ = count;
        LayoutPanels(nullptr);
    }
}

bool RVFileDropTarget::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& files)
{
    for (const wxString& file : files) {
        wxGetApp().OpenDocumentFile(file);
    }
    return true;
}
