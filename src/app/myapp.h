// The application object: start-up and shut-down, the settings record every part of the program
// reads, the private clipboard formats, the document manager, the tool bars and zoom box of the
// main frame, the help controller, and the menus that frames and context menus are built from.
// The shell reaches it through wxGetApp(); the dialogs and panels, which lie beside the shell,
// through the settings and help roles it installs.
//
// Start-up (OnInit) handles the registration switches, shows the splash screen, registers the
// clipboard formats and the embedded resources, picks the language, reads the regional
// separators and the settings, builds the main frame and opens the worksheet named on the
// command line or a new one. Each start is its own process: a second start with a file name opens
// it in a new main window, as there is no single-instance hand-over.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include "app/appmacrorecorder.h"
#include "app/appsettings.h"
#include "app/shellhosts.h"
#include "core/help.h"
#include "core/sharednames.h"

class RVDocManager;
class RVZoomBox;
class wxClassInfo;
class wxConfigBase;
class wxDocument;
class wxLocale;
class wxMDIChildFrame;
class wxMenu;
class wxMenuBar;
class wxSplashScreen;
class wxStatusBar;
class wxToolBar;
class wxView;

namespace rv {

// The switches that end the process after (un)registering the file type; looked for in the last
// argument only.
enum class RegistrationSwitch { None, Register, RegisterDebug, Unregister };
RegistrationSwitch FindRegistrationSwitch(const wxArrayString& args);

// The worksheet named by the first argument after the program path: ".kvx" is appended when the
// name holds no '.'. Empty when there is none or it is "/t" (a new worksheet).
wxString CommandLineDocument(const wxArrayString& args);

inline constexpr int kDefaultZoom = 100;

} // namespace rv

namespace rv {

// The program's log until its application has started: messages go to the standard error. The
// toolkit says that it cannot reach the display through the log, and a log that shows messages in
// boxes would show that one as the process ends, without a toolkit to show it in, which ends the
// process with a trap instead of the message. The application's start puts the log that shows
// boxes in its place.
class StartLog : public wxLogStderr { };

// Where the help book's window goes: at a size its pages read at (at least as large as it was
// last left), as high as the program's window `main`, beside it on the side of `screen` with room
// for it, else against the screen's right edge.
wxRect HelpWindowPlace(const wxRect& main, const wxRect& screen, const wxSize& left);

// The help book's controller: its window opens beside the program's window at HelpWindowPlace;
// the toolkit's own opened small at the screen's top-left corner, over the program.
// Opened from a modal dialog, the toolkit's controller took every click and key for the book until
// the book was closed (a nested loop inside Display), so the dialog looked frozen, and more so
// when the book went behind the program's window: the book opens beside the dialog instead, and
// both take input.
class HelpController : public wxHtmlHelpController {
public:
    bool Display(int id);
    bool Display(const wxString& x);
    bool DisplayContents() override;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    // After the book was shown: a book already open when a modal dialog came is made usable again
    // (the dialog's start disabled every window there was).
    bool Shown(bool shown);
};

} // namespace rv

// It is the help book of the dialogs and panels too.
class MyApp : public wxApp, private HelpBook {
public:
    // The worksheet view lies above the application library; the program names its class.
    explicit MyApp(wxClassInfo* viewClass);
    ~MyApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // Settings (the record the options dialog edits through the settings role).
    MyAppSettings& Settings() { return settings_; }
    const MyAppSettings& Settings() const { return settings_; }
    void ReadConfig(bool fromDefaults);
    void WriteConfig();
    void ReadRegionalSettings() { settings_.ReadRegionalSettings(); }
    const ZahlFormatRec& GetSeparators() const { return settings_.GetSeparatorsRecord(); }
    int GetOptions() const { return settings_.options; }
    bool IsOption(int bit) const { return (settings_.options & bit) != 0; }
    void SetOption(int bit, bool on);
    const wxString& GetFilePath() const { return settings_.GetFilePath(); }
    void SetFilePath(const wxString& path) { settings_.SetFilePath(path); }
    // At start: a default file path whose folder is gone is passed over with one sentence.
    void ReportMissingFilePath();

    const wxDataFormat& GetGraphFormat() const { return graphFormat_; }
    const wxDataFormat& GetDiagramFormat() const { return diagramFormat_; }
    const wxDataFormat& GetTextDataFormat() const { return textDataFormat_; }

    RVDocManager* GetDocManager() const { return docManager_; }
    wxStatusBar* GetStatusBar() const { return statusBar_; }
    wxToolBar* GetMainToolBar() const { return mainToolBar_; }
    wxToolBar* GetDiagramToolBar() const { return diagToolBar_; }
    void SetToolBars(wxToolBar* main, wxToolBar* diagram);
    RVZoomBox* GetZoomBox() const { return zoomBox_; }
    void SetZoomBox(RVZoomBox* box) { zoomBox_ = box; }
    int GetZoom() const { return zoom_; }
    void SetZoom(int zoom) { zoom_ = zoom; }
    // The program's folder, with the language subfolder when there is one.
    wxString GetProgramDir() const { return programDir_; }
    rv::HelpController& GetHelpController() { return help_; }
    bool IsZoomInToolChecked() const;

    // Frames and menus.
    wxMDIChildFrame* CreateChildFrame(wxDocument* document, wxView* view);
    wxMenuBar* CreateMainMenuBar();
    wxMenuBar* CreateDocMenuBar();
    wxMenu* CreateFileMenu();
    wxMenu* CreateHelpMenu();
    wxMenu* CreateCalcMenu(bool withEditItems);
    wxMenu* CreateDiagramMenu(bool withEditItems);
    void InsertEditItems(wxMenu* menu, bool withSelectAll);

    // Opens a worksheet named from outside (command line, dropped file): only a regular file,
    // and only when the template takes its name. A file that is missing or not a regular file is
    // reported in a message box. False when no document was opened.
    // `given`: the name as the user gave it, for the message when the file cannot be opened.
    bool OpenDocumentFile(const wxString& path, const wxString& given = wxString());

    // The start-up steps after the settings, in the order OnInit runs them; separate so that
    // tests can build the program's windows on their own application object.
    void CreateDocManager();
    void CreateMainFrame();
    void OpenFirstDocument(const wxArrayString& args);
    // As above, with the arguments as the process got them, before the toolkit converted them: a
    // name that is not valid UTF-8 converts to nothing, and is refused with a message.
    void OpenFirstDocument(const wxArrayString& args, const std::vector<std::string>& raw);
    // The process's arguments as bytes, kept by the program's main for OpenFirstDocument.
    static void KeepRawArguments(int argc, char** argv);

private:
    void ShowSplash();
    void HideSplash();
    void RegisterClipboardFormats();
    void SetProgramDir(const wxString& programPath);
    void SetLanguage();
    void LoadFileHistory(wxConfigBase& config);
    void ShowTopic(int topic) override { help_.Display(topic); }
    void ShowPageSection(int topic, int page) override;
    std::wstring PageFolder() const override { return programDir_.ToStdWstring(); }

    MyAppSettings settings_;
    wxSplashScreen* splash_ = nullptr;
    std::unique_ptr<wxBitmap> splashBitmap_;
    wxDataFormat graphFormat_;
    wxDataFormat diagramFormat_;
    wxDataFormat textDataFormat_;
    std::unique_ptr<wxLocale> locale_;
    wxClassInfo* viewClass_;
    RVDocManager* docManager_ = nullptr;
    wxStatusBar* statusBar_ = nullptr;
    wxToolBar* mainToolBar_ = nullptr;
    wxToolBar* diagToolBar_ = nullptr;
    RVZoomBox* zoomBox_ = nullptr;
    int zoom_ = rv::kDefaultZoom;
    wxString programDir_;
    rv::HelpController help_;
    AppMacroRecorder recorder_;
    AppSettings* previousSettings_ = nullptr;
    HelpBook* previousHelp_ = nullptr;
    MacroRecorder* previousRecorder_ = nullptr;
    ShellHosts hosts_;
    EditorHost* previousEditorHost_ = nullptr;
    DiagramHost* previousDiagramHost_ = nullptr;
    bool servicesInstalled_ = false;
};

wxDECLARE_APP(MyApp);
