#include "app/myapp.h"

#include <algorithm>
#include <clocale>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/display.h>
#include <wx/docmdi.h>
#include <wx/filename.h>
#include <wx/html/helpfrm.h>
#include <wx/imaggif.h>
#include <wx/imagpng.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "app/filetypes.h"
#include "app/mainframe.h"
#include "app/resources.h"
#include "core/utf8.h"
#include "document/trvdocument.h"
#include "platform/messagebox.h"
#include "platform/processsymbol.h"
#include "res/app_icon_rv.xpm"
#include "res/splash.xpm"
#include "res/xrcnames.h"

MyApp& wxGetApp() { return *static_cast<MyApp*>(wxApp::GetInstance()); }

namespace rv {

namespace {

constexpr const char* kSplashNotice = "Ravelo Vektis 6 is starting...";
const wxPoint kSplashNoticePos(10, 160);

// Positions in "menuEdit" of the items a context menu takes: Cut to Paste, then Select all.
constexpr int kFirstEditItem = 3;
constexpr int kLastEditItemWithoutSelectAll = 6;
constexpr int kSelectAllItem = 7;

wxMenu* LoadMenu(const char* name) { return wxXmlResource::Get()->LoadMenu(name); }

} // namespace

RegistrationSwitch FindRegistrationSwitch(const wxArrayString& args)
{
    if (args.size() < 2) {
        return RegistrationSwitch::None;
    }
    const wxString& last = args.back();
    if (last == "/reg") {
        return RegistrationSwitch::Register;
    }
    if (last == "/regd") {
        return RegistrationSwitch::RegisterDebug;
    }
    if (last == "/unreg") {
        return RegistrationSwitch::Unregister;
    }
    return RegistrationSwitch::None;
}

wxString CommandLineDocument(const wxArrayString& args)
{
    if (args.size() < 2 || args[1] == "/t") {
        return wxString();
    }
    wxString path = args[1];
    if (!path.Contains(".")) {
        path += ".kvx";
    }
    return path;
}

} // namespace rv

MyApp::MyApp(wxClassInfo* viewClass) : viewClass_(viewClass)
{
    // A reset through the settings role reloads the file history from the defaults too, as the
    // application's own ReadConfig does.
    settings_.SetResetHistoryHook([this](wxConfigBase& config) { LoadFileHistory(config); });
}

void MyApp::LoadFileHistory(wxConfigBase& config)
{
    if (docManager_ != nullptr) {
        docManager_->FileHistoryLoad(config);
    }
}

MyApp::~MyApp() = default;

bool MyApp::OnInit()
{
    // GTK sets the user's locale when it starts; numbers are written and read with '.'.
    std::setlocale(LC_NUMERIC, "C");
    // The toolkit runs: from here on the user reads the log's messages in boxes.
    if (dynamic_cast<rv::StartLog*>(wxLog::GetActiveTarget()) != nullptr)
        delete wxLog::SetActiveTarget(new wxLogGui);
    // Message boxes without a caption of their own and the log's error boxes take the product's
    // name, not one made from the program file's.
    SetAppDisplayName(rv::kProductCaption);
    const wxArrayString args = argv.GetArguments();
    if (const rv::RegistrationSwitch registration = rv::FindRegistrationSwitch(args);
        registration != rv::RegistrationSwitch::None) {
        // The process ends without a window: OnRun finds no tool bar and returns at once.
        const wxString program = wxStandardPaths::Get().GetExecutablePath();
        if (registration == rv::RegistrationSwitch::Unregister)
            rv::UnregisterFileTypes();
        else
            rv::RegisterFileTypes(program, registration == rv::RegistrationSwitch::RegisterDebug);
        return true;
    }
    ShowSplash();
    RegisterClipboardFormats();
    if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr) {
        wxImage::AddHandler(new wxGIFHandler);
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_XPM) == nullptr) {
        wxImage::AddHandler(new wxXPMHandler);
    }
    // GTK carries pictures on the clipboard as PNG, both ways.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxXmlResource::Get()->InitAllHandlers();
    SetProgramDir(wxStandardPaths::Get().GetExecutablePath());
    InitXmlResource();
    SetLanguage();
    ReadRegionalSettings();
    previousSettings_ = rv::SettingsService::Install(&settings_);
    previousHelp_ = rv::HelpService::Install(this);
    previousRecorder_ = rv::MacroRecorderService::Install(&recorder_);
    previousEditorHost_ = rv::EditorHostService::Install(&hosts_);
    previousDiagramHost_ = rv::DiagramHostService::Install(&hosts_);
    servicesInstalled_ = true;
    MacroCommandTable::Init();
    CreateDocManager();
    ReadConfig(false);
    CreateMainFrame();
    // The splash stays on top: a message about the first document must not open beneath it.
    HideSplash();
    ReportMissingFilePath();
    OpenFirstDocument(args);
    return true;
}

namespace rv {

wxRect HelpWindowPlace(const wxRect& main, const wxRect& screen, const wxSize& left)
{
    constexpr int kReadableWidth = 720;
    constexpr int kReadableHeight = 600;
    const int width = std::min(std::max(left.x, kReadableWidth), screen.width);
    const int height = std::min(std::max({ left.y, main.height, kReadableHeight }), screen.height);
    int x = screen.GetRight() + 1 - width;
    if (main.GetRight() + 1 + width <= screen.GetRight() + 1)
        x = main.GetRight() + 1;
    else if (main.x - width >= screen.x)
        x = main.x - width;
    const int y = std::clamp(main.y, screen.y, screen.GetBottom() + 1 - height);
    return { x, y, width, height };
}

bool HelpController::Display(int id) { return CreateHelpWindow() != nullptr && Shown(m_helpWindow->Display(id)); }

bool HelpController::Display(const wxString& x)
{
    return CreateHelpWindow() != nullptr && Shown(m_helpWindow->Display(x));
}

bool HelpController::DisplayContents()
{
    return CreateHelpWindow() != nullptr && Shown(m_helpWindow->DisplayContents());
}

bool HelpController::Shown(bool shown)
{
    if (wxFrame* frame = GetFrame(); frame != nullptr && !frame->IsEnabled())
        frame->Enable();
    return shown;
}

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    // A modal dialog takes the input of every window of its group: the book is a group of its own.
    using GroupNewFn = void* (*)();
    using GroupAddFn = void (*)(void* group, void* window);
    using UnrefFn = void (*)(void* object);
    const auto groupNew = rv::ProcessSymbol<GroupNewFn>("gtk_window_group_new");
    const auto groupAdd = rv::ProcessSymbol<GroupAddFn>("gtk_window_group_add_window");
    const auto unref = rv::ProcessSymbol<UnrefFn>("g_object_unref");
    if (frame != nullptr && groupNew != nullptr && groupAdd != nullptr && unref != nullptr) {
        void* group = groupNew();
        groupAdd(group, frame->GetHandle());
        unref(group);
    }
    const wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (frame != nullptr && main != nullptr && main != frame) {
        const int display = wxDisplay::GetFromWindow(main);
        const wxRect screen = wxDisplay(display != wxNOT_FOUND ? static_cast<unsigned>(display) : 0u).GetClientArea();
        frame->SetSize(HelpWindowPlace(main->GetRect(), screen, frame->GetSize()));
    }
    // The book's pages behind its contents (the index, the search) were left at the toolkit's
    // first size of 20 by 20 until shown, their lists narrower than their own scroll bars, which
    // GTK refuses as soon as the index has entries: they take the size of the page in front.
    if (frame != nullptr)
        frame->Layout();
    if (auto* book = frame != nullptr ? dynamic_cast<wxNotebook*>(frame->FindWindow("notebook")) : nullptr;
        book != nullptr && book->GetCurrentPage() != nullptr) {
        const wxSize size = book->GetCurrentPage()->GetSize();
        for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
            book->GetPage(i)->SetSize(size);
            book->GetPage(i)->Layout();
        }
    }
    return frame;
}

} // namespace rv

int MyApp::OnRun()
{
    // Without a tool bar no frame was made (a registration switch): nothing to run.
    return mainToolBar_ != nullptr ? wxApp::OnRun() : 0;
}

int MyApp::OnExit()
{
    if (docManager_ != nullptr) {
        WriteConfig();
        delete docManager_;
        docManager_ = nullptr;
    }
    locale_.reset();
    if (servicesInstalled_) {
        rv::SettingsService::Install(previousSettings_);
        rv::HelpService::Install(previousHelp_);
        rv::MacroRecorderService::Install(previousRecorder_);
        rv::EditorHostService::Install(previousEditorHost_);
        rv::DiagramHostService::Install(previousDiagramHost_);
        servicesInstalled_ = false;
    }
    MacroCommandTable::Exit();
    return wxApp::OnExit();
}

void MyApp::ReadConfig(bool fromDefaults)
{
    settings_.ReadConfig(fromDefaults, [this](wxConfigBase& config) { LoadFileHistory(config); });
}

void MyApp::ShowPageSection(int topic, int page)
{
    const int section = rv::HelpPageSectionId(topic, page);
    if (page >= 0 && !help_.GetHelpData()->FindPageById(section).empty())
        help_.Display(section);
    else
        help_.Display(topic);
}

void MyApp::ReportMissingFilePath()
{
    const wxString& path = GetFilePath();
    if (path.empty() || wxDir::Exists(path))
        return;
    rv::ShowMessageBox(wxString::Format(_("The default file path \"%s\" does not exist: the program works in the "
                                          "current folder until another one is chosen in Extras > Options."),
                           path),
        wxOK | wxICON_INFORMATION, GetTopWindow());
}

void MyApp::WriteConfig()
{
    settings_.WriteConfig([this](wxConfigBase& config) {
        if (docManager_ != nullptr) {
            docManager_->FileHistorySave(config);
        }
    });
}

void MyApp::SetOption(int bit, bool on)
{
    if (on) {
        settings_.options |= bit;
    } else {
        settings_.options &= ~bit;
    }
}

void MyApp::SetToolBars(wxToolBar* main, wxToolBar* diagram)
{
    mainToolBar_ = main;
    diagToolBar_ = diagram;
}

bool MyApp::IsZoomInToolChecked() const
{
    return diagToolBar_ != nullptr && diagToolBar_->GetToolState(XRCID(rv::xrc::CMD_ZOOMIN));
}

void MyApp::ShowSplash()
{
    splashBitmap_ = std::make_unique<wxBitmap>(splash_xpm);
    {
        wxMemoryDC dc(*splashBitmap_);
        dc.SetFont(*wxNORMAL_FONT);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(rv::kSplashNotice, rv::kSplashNoticePos);
    }
    splash_ = new wxSplashScreen(*splashBitmap_, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, nullptr, wxID_ANY,
        wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxSTAY_ON_TOP);
}

void MyApp::HideSplash()
{
    if (splash_ != nullptr) {
        splash_->Destroy();
        splash_ = nullptr;
    }
    splashBitmap_.reset();
}

void MyApp::RegisterClipboardFormats()
{
    diagramFormat_.SetId(rv::kDiagramFormatName);
    graphFormat_.SetId(rv::kGraphFormatName);
    textDataFormat_.SetId(rv::kTextDataFormatName);
}

void MyApp::SetProgramDir(const wxString& programPath)
{
    programDir_ = wxFileName(programPath).GetPath(wxPATH_GET_VOLUME);
}

void MyApp::SetLanguage()
{
    const wxString german = programDir_ + "/de";
    if (wxDir::Exists(german)) {
        const wxString cwd = wxGetCwd();
        wxSetWorkingDirectory(programDir_);
        const int language = wxLocale::GetSystemLanguage();
        locale_ = std::make_unique<wxLocale>(wxLANGUAGE_DEFAULT);
        wxLocale::AddCatalogLookupPathPrefix(programDir_);
        locale_->AddCatalog("de");
        locale_->AddCatalog("rvde");
        wxSetWorkingDirectory(cwd);
        programDir_ += language == wxLANGUAGE_GERMAN ? "/de" : "/en";
    } else {
        // The plain "C" locale would make the toolkit read file names and typed text as ASCII;
        // its UTF-8 variant keeps them, and numbers are "C" either way.
        const char* cLocale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr ? "C.UTF-8" : "C";
        locale_ = std::make_unique<wxLocale>("English", "en_EN", cLocale);
    }
    std::setlocale(LC_NUMERIC, "C");
}

void MyApp::CreateDocManager()
{
    docManager_ = new RVDocManager;
    // The toolkit leaves the folder out of the entries that share the newest entry's folder, so
    // one list would mix bare names and whole paths: every entry shows its whole path.
    if (wxFileHistory* history = docManager_->GetFileHistory()) {
        history->SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    }
    new wxDocTemplate(docManager_, _("Ravelo Vektis File"), "*.kvx", "", "kvx", "", "", CLASSINFO(TRVDocument),
        viewClass_, wxTEMPLATE_VISIBLE);
}

void MyApp::CreateMainFrame()
{
    const FrameRect& rect = settings_.frame;
    auto* frame = new MyFrame(docManager_, nullptr, wxID_ANY, rv::kProductCaption, wxPoint(rect.x, rect.y),
        wxSize(rect.width, rect.height), wxDEFAULT_FRAME_STYLE | wxHSCROLL | wxVSCROLL);
    frame->SetMenuBar(CreateMainMenuBar());
    statusBar_ = frame->CreateStatusBar(3, wxSTB_DEFAULT_STYLE, 0, "status_line");
    frame->SetIcon(wxIcon(app_icon_rv_xpm));
    zoom_ = rv::kDefaultZoom;
    if (mainToolBar_ != nullptr) {
        zoomBox_ = dynamic_cast<RVZoomBox*>(mainToolBar_->FindControl(XRCID(rv::xrc::ID_ZOOM)));
    }
    if (IsOption(rv::kOptFrameMaximised)) {
        frame->Maximize();
    }
    SetTopWindow(frame);
    frame->Show();
}

namespace {

std::vector<std::string>& RawArguments()
{
    static std::vector<std::string> raw;
    return raw;
}

} // namespace

void MyApp::KeepRawArguments(int argc, char** argv) { RawArguments().assign(argv, argv + (argc > 0 ? argc : 0)); }

void MyApp::OpenFirstDocument(const wxArrayString& args) { OpenFirstDocument(args, RawArguments()); }

void MyApp::OpenFirstDocument(const wxArrayString& args, const std::vector<std::string>& raw)
{
    // A name the toolkit could not convert arrives empty, and an empty name meant a new worksheet.
    if (raw.size() >= 2) {
        const std::string& name = raw[1];
        std::string again;
        rv::EncodeUtf8(again, rv::DecodeUtf8(name));
        if (again != name) {
            wxString shown;
            for (const unsigned char c : name)
                shown += c >= 0x20 && c < 0x7F ? wxString(wxUniChar(c)) : wxString::Format("\\x%02X", c);
            rv::ShowMessageBox(wxString::Format(_("Error opening file %s\n\nThe name given on the command line is "
                                                  "not valid UTF-8, so no file of that name can be opened."),
                                   shown),
                wxOK | wxICON_EXCLAMATION, GetTopWindow());
            return;
        }
    }
    wxString path = rv::CommandLineDocument(args);
    // A name without a '.' means its ".kvx" file; a file of that very name, without the ending,
    // is opened when there is no such ".kvx" file.
    if (!path.empty() && path != args[1] && !wxFileName::Exists(path) && wxFileName::Exists(args[1])) {
        path = args[1];
    }
    if (!path.empty()) {
        // A message names the file as the user gave it, not with the extension added to it.
        OpenDocumentFile(path, rv::IsRegularFile(path) ? path : args[1]);
    } else {
        docManager_->CreateDocument(wxString(), wxDOC_NEW);
    }
}

bool MyApp::OpenDocumentFile(const wxString& path, const wxString& given)
{
    if (docManager_ == nullptr || docManager_->FindTemplateForPath(path) == nullptr) {
        return false;
    }
    // A name from outside may be a folder, a pipe or a device; only a regular file is read.
    std::wstring reason;
    if (!rv::IsRegularFile(path, reason)) {
        wxString message = _("Error opening file ") + (given.empty() ? path : given);
        if (!reason.empty())
            message << "\n\n" << wxString(reason);
        rv::ShowMessageBox(message, wxOK | wxICON_EXCLAMATION, GetTopWindow());
        return false;
    }
    return docManager_->CreateDocument(path, wxDOC_SILENT) != nullptr;
}

wxMDIChildFrame* MyApp::CreateChildFrame(wxDocument* document, wxView* view)
{
    auto* parent = dynamic_cast<wxMDIParentFrame*>(GetTopWindow());
    auto* frame = new RVMDIChildFrame(document, view, parent, wxID_ANY, document->GetUserReadableName(),
        wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
    frame->SetIcon(wxIcon(rv::DocumentIconXpm()));
    frame->SetMenuBar(CreateDocMenuBar());
    if (IsOption(rv::kOptChildFramesMaximised)) {
        frame->Maximize();
    }
    frame->Show();
    return frame;
}

wxMenu* MyApp::CreateFileMenu()
{
    wxMenu* menu = rv::LoadMenu("menuFile");
    if (menu != nullptr && docManager_ != nullptr) {
        docManager_->FileHistoryUseMenu(menu);
        docManager_->FileHistoryAddFilesToMenu(menu);
    }
    return menu;
}

wxMenu* MyApp::CreateHelpMenu() { return rv::LoadMenu("menuHelp"); }

wxMenuBar* MyApp::CreateMainMenuBar()
{
    auto* bar = new wxMenuBar;
    bar->Append(CreateFileMenu(), _("&File"));
    bar->Append(rv::LoadMenu("menuExtras"), _("E&xtras"));
    bar->Append(CreateHelpMenu(), _("&Help"));
    return bar;
}

wxMenuBar* MyApp::CreateDocMenuBar()
{
    auto* bar = new wxMenuBar;
    bar->Append(CreateFileMenu(), _("&File"));
    bar->Append(rv::LoadMenu("menuEdit"), _("&Edit"));
    bar->Append(rv::LoadMenu("menuView"), _("&View"));
    bar->Append(rv::LoadMenu("menuInsert"), _("&Insert"));
    bar->Append(CreateCalcMenu(false), _("&Calculate"));
    bar->Append(CreateDiagramMenu(false), _("Dia&gram"));
    bar->Append(rv::LoadMenu("menuExtras"), _("E&xtras"));
    bar->Append(rv::CreateWindowMenu(), _("&Window"));
    bar->Append(CreateHelpMenu(), _("&Help"));
    return bar;
}

wxMenu* MyApp::CreateCalcMenu(bool withEditItems)
{
    wxMenu* menu = rv::LoadMenu("menuCalc");
    if (withEditItems && menu != nullptr) {
        InsertEditItems(menu, true);
    }
    return menu;
}

wxMenu* MyApp::CreateDiagramMenu(bool withEditItems)
{
    wxMenu* menu = rv::LoadMenu("menuDiagram");
    if (withEditItems && menu != nullptr) {
        InsertEditItems(menu, false);
    }
    return menu;
}

void MyApp::InsertEditItems(wxMenu* menu, bool withSelectAll)
{
    std::unique_ptr<wxMenu> edit(rv::LoadMenu("menuEdit"));
    if (edit == nullptr) {
        return;
    }
    menu->PrependSeparator();
    const int last = withSelectAll ? rv::kSelectAllItem : rv::kLastEditItemWithoutSelectAll;
    for (int pos = last; pos >= rv::kFirstEditItem; --pos) {
        const wxMenuItem* item = edit->FindItemByPosition(pos);
        menu->Prepend(item->GetId(), item->GetItemLabel(), item->GetHelp());
    }
}
