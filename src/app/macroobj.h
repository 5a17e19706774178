// The macro recorder and player's core: the macro as an XML tree of steps, recording steps with
// their attributes and text, the macro file (loading, saving, repeat count, stepping, one level of
// sub-macros) and the walk over the steps while a macro plays. It knows nothing of windows or
// events: the window side looks commands up in the command tables and hands over names, and the
// worksheet view turns steps back into commands (see macroplayer.h).
//
// There is one macro of the whole program, created on first use; while a sub-macro plays, the
// calling macro waits aside and becomes current again when the sub-macro has no step left.
#pragma once

#include <optional>
#include <string>
#include <wx/string.h>

#include "controls/macrostep.h"
#include "core/fileio.h"
#include "core/sharednames.h"
#include "xml/xmltree.h"

namespace rv::macro {

// Element and attribute names of macro files; those of the steps are the step layout's
// (controls/macrostep.h).
inline constexpr const wchar_t* kRootName = kMacroFileRoot;
inline constexpr const wchar_t* kVersionAttribute = L"version";
inline constexpr const wchar_t* kVersion = L"1.0";
inline constexpr const wchar_t* kRepeatCountAttribute = L"repeatcount";
inline constexpr const wchar_t* kSteppingAttribute = L"stepping";
inline constexpr const wchar_t* kSubMacroStep = L"ICM_SUBMACRO";
inline constexpr const wchar_t* kDefaultFileName = L"macro.xml";

// Bounds on what a macro file may ask for.
inline constexpr int kMaxRepeatCount = 100000;
inline constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

} // namespace rv::macro

class MacroObj {
public:
    MacroObj();
    MacroObj(const MacroObj&) = delete;
    MacroObj& operator=(const MacroObj&) = delete;
    virtual ~MacroObj();

    // The program's macro (created empty, neither recording nor playing, on first use).
    static MacroObj& Current();
    // Program end: deletes the current macro and a calling macro.
    static void Exit();
    // Ends playing or recording at once: repeats left, a calling macro waiting for its sub-macro
    // and an unsaved recording are dropped.
    static void Stop();
    // Plays the macro file `fileName` in place of the current macro until it ends; a relative name
    // is taken in the current macro's folder. Refused (false) while a sub-macro is playing, and
    // false when the file cannot be loaded (the current macro stays current).
    static bool EnterSubMacro(const wxString& fileName);
    // As above; `reason` says why a sub-macro was refused: what Load found, the file being a
    // macro playing already (known by the file, not its name), or the sub-macro calling another.
    static bool EnterSubMacro(const wxString& fileName, wxString& reason);

    bool IsRecording() const { return recording_; }
    bool IsPlaying() const { return playing_; }
    bool IsStepping() const { return stepping_; }
    int GetRepeatCount() const { return repeatCount_; }
    // The view sets it while it dispatches a command itself, so that the handlers it reaches do
    // not record the command a second time. Returns the previous value.
    bool SetInDispatch(bool inDispatch);
    // Whether a handled menu command may become a step now.
    bool AcceptsCommands() const { return recording_ && !playing_ && !inDispatch_; }
    // The folder of the loaded macro file with a trailing separator.
    const wxString& GetMacroFolder() const { return folder_; }
    const XmlDocObj& GetDocument() const { return document_; }

    // Recording: the step just recorded. Playing: the step to execute next; when a sub-macro has
    // run out of steps, the calling macro becomes current again and its step after the
    // sub-macro's is returned (the sub-macro object is deleted).
    XmlNodeObj* GetCurrentStep();

    // A new empty macro, recording.
    void StartRecording();
    // Loads a macro file and starts playing it; false (nothing to play) when the file is missing,
    // not a regular file, damaged or has no step.
    bool Load(const wxString& path);
    // As above; `reason` says why nothing is played, empty when the XML reader logged it (a file
    // that is not well-formed).
    bool Load(const wxString& path, wxString& reason);
    // With repeats left: back to the first step, false (the macro goes on). Otherwise the macro
    // is written to `path` when one is given, then cleared, and true is returned. When the file
    // cannot be written the recording is kept (still recording), false is returned and `reason`
    // says why (what the XML writer refused, or the step of the file system that failed).
    bool Finish(const wxString& path, wxString& reason);
    bool Finish(const wxString& path = wxString());
    void NextStep();

    // A step of a handled menu command, found in the command tables as `name`, when
    // AcceptsCommands(): the window attribute unless windowId is 0, checked="1" when checked.
    void RecordFoundCommand(const wchar_t* name, int windowId, bool checked);
    // A step `name` with the window attribute, while recording and not playing.
    void RecordCommand(const wchar_t* name, int windowId);
    // The positions (column, line) of a selection or an inserted text on the current step.
    void WriteSelection(int startx, int starty, int endx, int endy);
    // The same back from a step's attributes, as rv::ReadMacroSelection reads them: true when any
    // of the four is not 0 and none is damaged.
    static bool ReadSelection(const XmlPropObj* attributes, int& startx, int& starty, int& endx, int& endy)
    {
        return rv::ReadMacroSelection(attributes, startx, starty, endx, endy);
    }
    // Text inserted in one operation, ending with the caret at (x, y) once typed.
    // Kept for the headless tests of the macro file, which have no recorder role installed; the
    // editor records through rv::RecordMacroText and rv::RecordMacroInsert into the same steps.
    void RecordText(const wchar_t* text, int windowId, int x, int y);
    // One typed character; (x, y) is the caret after it. Consecutive characters join one step.
    void RecordInsert(wchar_t ch, int windowId, int x, int y);

private:
    void Clear();
    XmlNodeObj* AppendStep(const wchar_t* name);
    // Appends a step of the window for the step layout's recording of typed text.
    rv::MacroStepAppender AppenderFor(int windowId);
    bool Save(const wxString& path, wxString& reason);

    wxString folder_;
    rv::FileIdentity file_; // of the loaded macro file
    bool inDispatch_ = false;
    bool stepping_ = false;
    XmlDocObj document_;
    XmlNodeObj* currentStep_ = nullptr; // owned by document_
    bool playing_ = false;
    bool recording_ = false;
    int repeatCount_ = 0;
    std::optional<std::string> written_; // the file's text after a write that failed
};
