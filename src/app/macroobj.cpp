#include "app/macroobj.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>

#include "core/fileio.h"
#include "res/xrcnames.h"
#include "xml/logcollect.h"

namespace rv {

namespace {

std::unique_ptr<MacroObj>& CurrentMacro()
{
    static std::unique_ptr<MacroObj> macro;
    return macro;
}

// The macro waiting while a sub-macro plays (at most one).
std::unique_ptr<MacroObj>& CallingMacro()
{
    static std::unique_ptr<MacroObj> macro;
    return macro;
}

XmlNodeObj* FirstElement(XmlNodeObj* node)
{
    while (node != nullptr && node->GetType() != XmlNodeObj::kElementNode)
        node = node->GetNext();
    return node;
}

wxString Decimal(int value) { return wxString::Format("%i", value); }

std::wstring Wide(const char* name) { return std::wstring(name, name + std::char_traits<char>::length(name)); }

// Typed text is escaped while the macro is written, as worksheet lines are (the tree's writer
// would take an '&' that starts a reference as escaped already, the parser drops text of blanks
// alone and turns a carriage return into a line feed, and XML has no form for U+FFFE, U+FFFF and
// most control characters), and given back as typed afterwards.
class TypedTextEscape {
public:
    explicit TypedTextEscape(XmlNodeObj& root)
    {
        for (XmlNodeObj* step = root.GetChildren(); step != nullptr; step = step->GetNext()) {
            XmlNodeObj* text = IsMacroStep(*step, rv::xrc::CMD_EDITINSERT) ? MacroStepText(*step) : nullptr;
            if (text == nullptr)
                continue;
            typed_.emplace_back(text, text->GetContent());
            KLPStr escaped = text->GetContent();
            EscapeWorksheetText(escaped);
            text->SetContent(escaped);
        }
    }
    ~TypedTextEscape()
    {
        for (auto& [node, text] : typed_)
            node->SetContent(text);
    }
    TypedTextEscape(const TypedTextEscape&) = delete;
    TypedTextEscape& operator=(const TypedTextEscape&) = delete;

private:
    std::vector<std::pair<XmlNodeObj*, KLPStr>> typed_;
};

} // namespace

} // namespace rv

MacroObj::MacroObj() = default;

MacroObj::~MacroObj() = default;

MacroObj& MacroObj::Current()
{
    std::unique_ptr<MacroObj>& macro = rv::CurrentMacro();
    if (macro == nullptr)
        macro = std::make_unique<MacroObj>();
    return *macro;
}

void MacroObj::Exit()
{
    rv::CallingMacro().reset();
    rv::CurrentMacro().reset();
}

void MacroObj::Stop()
{
    rv::CallingMacro().reset();
    Current().Clear();
}

bool MacroObj::EnterSubMacro(const wxString& fileName)
{
    wxString ignored;
    return EnterSubMacro(fileName, ignored);
}

bool MacroObj::EnterSubMacro(const wxString& fileName, wxString& reason)
{
    reason.clear();
    if (fileName.empty()) {
        reason = _("The sub-macro step names no file.");
        return false;
    }
    MacroObj& caller = Current();
    wxFileName file(fileName);
    if (file.IsRelative())
        file.MakeAbsolute(caller.folder_);
    auto sub = std::make_unique<MacroObj>();
    if (!sub->Load(file.GetFullPath(), reason))
        return false;
    // A macro that calls itself, directly or through its sub-macro, would play until the program
    // is killed; links and other spellings of its name lead to the same file.
    const MacroObj* waiting = rv::CallingMacro().get();
    if (sub->file_ == caller.file_ || (waiting != nullptr && sub->file_ == waiting->file_)) {
        reason = wxString::Format(_("The macro '%s' calls itself."), file.GetFullPath());
        return false;
    }
    if (waiting != nullptr) {
        reason = _("A sub-macro cannot play another macro.");
        return false;
    }
    rv::CallingMacro() = std::move(rv::CurrentMacro());
    rv::CurrentMacro() = std::move(sub);
    return true;
}

bool MacroObj::SetInDispatch(bool inDispatch)
{
    const bool previous = inDispatch_;
    inDispatch_ = inDispatch;
    return previous;
}

XmlNodeObj* MacroObj::GetCurrentStep()
{
    written_.reset(); // the caller may change the step
    if (currentStep_ != nullptr || rv::CallingMacro() == nullptr || rv::CurrentMacro().get() != this)
        return currentStep_;
    // The sub-macro has ended; `ended` keeps this object alive until the caller's step is known.
    const std::unique_ptr<MacroObj> ended = std::move(rv::CurrentMacro());
    rv::CurrentMacro() = std::move(rv::CallingMacro());
    MacroObj& caller = *rv::CurrentMacro();
    caller.NextStep();
    return caller.currentStep_;
}

void MacroObj::Clear()
{
    document_.SetRoot(nullptr);
    written_.reset();
    currentStep_ = nullptr;
    playing_ = false;
    recording_ = false;
    repeatCount_ = 0;
    stepping_ = false;
}

void MacroObj::StartRecording()
{
    Clear();
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, rv::macro::kRootName);
    root->AddAttribute(rv::macro::kVersionAttribute, rv::macro::kVersion);
    document_.SetRoot(root);
    recording_ = true;
}

bool MacroObj::Load(const wxString& path)
{
    wxString ignored;
    return Load(path, ignored);
}

bool MacroObj::Load(const wxString& path, wxString& reason)
{
    reason.clear();
    wxFileName file(path);
    file.MakeAbsolute();
    // The folder stays valid when the working folder changes while the macro plays.
    folder_ = file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    Clear();
    file_ = {};
    std::string bytes;
    std::wstring error;
    if (!rv::ReadRegularFile(
            std::string(file.GetFullPath().utf8_str()), rv::macro::kMaxFileBytes, bytes, error, &file_)) {
        reason = error;
        return false;
    }
    std::istringstream in(std::move(bytes));
    if (!document_.Load(in) || document_.GetRoot() == nullptr) {
        Clear();
        return false;
    }
    const XmlNodeObj& root = *document_.GetRoot();
    // A worksheet or other XML file has elements that no step names; it would play nothing.
    if (root.GetName() != rv::macro::kRootName) {
        reason = wxString::Format(_("'%s' is not a macro: its root element is <%s>, not <%s>."), file.GetFullPath(),
            wxString(root.GetName().GetData()), wxString(rv::macro::kRootName));
        Clear();
        return false;
    }
    int repeat = 0;
    if (rv::GetMacroIntAttribute(root.GetAttributes(), rv::macro::kRepeatCountAttribute, repeat))
        repeatCount_ = repeat < 0 ? 0 : repeat > rv::macro::kMaxRepeatCount ? rv::macro::kMaxRepeatCount : repeat;
    int stepping = 0;
    if (rv::GetMacroIntAttribute(root.GetAttributes(), rv::macro::kSteppingAttribute, stepping))
        stepping_ = stepping > 0;
    currentStep_ = rv::FirstElement(root.GetChildren());
    playing_ = currentStep_ != nullptr;
    if (!playing_)
        reason = wxString::Format(_("The macro '%s' has no step."), file.GetFullPath());
    return playing_;
}

bool MacroObj::Save(const wxString& path, wxString& reason)
{
    XmlNodeObj* root = document_.GetRoot();
    if (root == nullptr)
        return false;
    // The tree gives up its CDATA sections as it writes them, so the text is made once and kept
    // for another attempt until a further step changes the macro.
    if (!written_) {
        const rv::TypedTextEscape escape(*root);
        std::ostringstream out;
        bool saved = false;
        {
            // What the tree cannot write it logs, which would be a message box of its own beside
            // the one that says the macro was not written.
            const rv::CollectedLog writerSays;
            saved = document_.Save(out);
            reason = writerSays.Text();
        }
        if (!saved)
            return false;
        written_ = out.str();
    }
    std::wstring error;
    if (!rv::WriteFileAtomically(std::string(path.utf8_str()), *written_, error)) {
        reason = error;
        return false;
    }
    return true;
}

bool MacroObj::Finish(const wxString& path)
{
    wxString ignored;
    return Finish(path, ignored);
}

bool MacroObj::Finish(const wxString& path, wxString& reason)
{
    if (repeatCount_ > 0) {
        --repeatCount_;
        const XmlNodeObj* root = document_.GetRoot();
        currentStep_ = root != nullptr ? rv::FirstElement(root->GetChildren()) : nullptr;
        return false;
    }
    if (!path.empty() && !Save(path, reason))
        return false;
    Clear();
    return true;
}

void MacroObj::NextStep()
{
    if (currentStep_ != nullptr)
        currentStep_ = rv::FirstElement(currentStep_->GetNext());
}

XmlNodeObj* MacroObj::AppendStep(const wchar_t* name)
{
    XmlNodeObj* root = document_.GetRoot();
    if (root == nullptr)
        return nullptr;
    currentStep_ = new XmlNodeObj(root, XmlNodeObj::kElementNode, name);
    written_.reset();
    return currentStep_;
}

void MacroObj::RecordFoundCommand(const wchar_t* name, int windowId, bool checked)
{
    if (!AcceptsCommands() || AppendStep(name) == nullptr)
        return;
    if (windowId != 0)
        currentStep_->AddAttribute(rv::macro::kWindowAttribute, rv::Decimal(windowId).wc_str());
    if (checked)
        currentStep_->AddAttribute(rv::macro::kCheckedAttribute, L"1");
}

void MacroObj::RecordCommand(const wchar_t* name, int windowId)
{
    if (!recording_ || playing_ || AppendStep(name) == nullptr)
        return;
    currentStep_->AddAttribute(rv::macro::kWindowAttribute, rv::Decimal(windowId).wc_str());
}

void MacroObj::WriteSelection(int startx, int starty, int endx, int endy)
{
    if (currentStep_ == nullptr)
        return;
    written_.reset();
    rv::WriteMacroSelection(*currentStep_, startx, starty, endx, endy);
}

rv::MacroStepAppender MacroObj::AppenderFor(int windowId)
{
    return [this, windowId](const char* name) {
        RecordCommand(rv::Wide(name).c_str(), windowId);
        return currentStep_;
    };
}

void MacroObj::RecordText(const wchar_t* text, int windowId, int x, int y)
{
    if (!recording_ || playing_)
        return;
    written_.reset();
    rv::RecordInsertedText(text, x, y, AppenderFor(windowId));
}

void MacroObj::RecordInsert(wchar_t ch, int windowId, int x, int y)
{
    if (!recording_ || playing_)
        return;
    written_.reset();
    rv::RecordTypedCharacter(currentStep_, ch, windowId, x, y, AppenderFor(windowId));
}
