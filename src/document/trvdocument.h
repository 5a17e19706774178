// The worksheet document of the toolkit's document/view framework: the worksheet's data
// (RVDaten) plus the framework's document, owning the parser that evaluates the worksheet. It
// decides the format of what it opens (XML, an empty file, or the older text format), converts
// the stored formulas between file form ('.' and ',') and the separators the user sees, and
// carries the open and save roads with their messages.
//
// A load reads into fresh data and takes it over only when the whole file was read, so a damaged
// file leaves an open worksheet as it was. A save writes a temporary file beside the target and
// renames it over the target once it is complete and on the disk, so a failed save leaves the old
// file as it was; both say why they failed.
//
// The worksheet view lives above this library; the document reaches it through the small role
// WorksheetViewRole, which the view implements: it stores its windows' state into the document
// before a save and tells whether its editor holds unsaved changes.
#pragma once

#include <memory>
#include <string>
#include <wx/docview.h>

#include "core/filereference.h"
#include "document/rvdaten.h"

class DiagDataPtArrObj;
class ParserObj;
namespace rv {
class ShownTexts;
}

// What the document asks of its worksheet view.
class WorksheetViewRole {
public:
    virtual ~WorksheetViewRole() = default;
    // Fills the document's function, picture and equations lists and editor values from the
    // windows, and the list with the data of each diagram window.
    virtual void StoreWindows(DiagDataPtArrObj& diagrams) = 0;
    // Builds the windows from a freshly created or opened worksheet; createDiagram adds the
    // default diagram of a new one. Called by the document manager once the document is read.
    virtual bool BuildWindows(bool createDiagram) = 0;
    virtual bool IsEditorModified() const = 0;
    virtual void ClearModified() = 0;
    // A save named the submodules anew from the folder it saved into; what shows them shows the
    // new names.
    virtual void SubmodulesRenamed() { }
};

class TRVDocument : public RVDaten, public wxDocument {
public:
    // The data takes the application's active separators; the parser evaluates over real
    // numbers only when the option for real results is set, else over complex numbers.
    TRVDocument();
    ~TRVDocument() override;

    ParserObj* GetParser() const { return parser_.get(); }
    void SetModified(bool modified) { Modify(modified); }
    bool IsLoadedEmpty() const { return loadedEmpty_; }

    bool IsModified() const override;
    void Modify(bool modified) override;

    // The user's answer to the question whether to save the changes.
    enum class SaveAnswer {
        kNothingLost, // saved, or there was nothing to save
        kDropChanges, // No: the worksheet is left as it is, changed, for the caller to close
        kCancelled, // Cancel, or Yes and the save did not happen
    };
    // Asks whether to save the changes, when there are any; Yes saves (Save as for a worksheet
    // without a file). A command that closes several worksheets asks about each before it closes
    // any, so that a Cancel leaves every one as it was, its changes too.
    SaveAnswer AskToSaveChanges();
    // The question of AskToSaveChanges; No drops the changes.
    bool OnSaveModified() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool SaveAs() override;
    // The worksheet's live state is in the view's windows, which cannot be rebuilt over a
    // reloaded file; the framework's revert would only mark the worksheet unchanged, and the
    // changes would then be lost at close without a question. So nothing is reverted.
    bool Revert() override;

    // Reads a worksheet file into this document (also used for submodules in hidden
    // documents). Only regular files are opened. On failure a message says why and the
    // document keeps what it held; with `failure` the message is put there instead of shown, for
    // a caller that reads the same file again and again for its functions and says so once (the
    // file's graphs and pictures that could not be read are not named then).
    bool LoadFile(const wxString& path, wxString* failure = nullptr);
    // Writes the worksheet as XML, replacing the file only once the new one is complete. On
    // failure a message says why and the old file stays as it was. The references to other files
    // are written as the saved file reaches them from its folder; a graph's linked file that no
    // name a graph holds reaches from there refuses the save. Once saved, the submodules keep the
    // names the file holds, named from its folder, and the document is to take the file's name
    // (OnSaveDocument does); the graphs keep the names they were read with and the folder they are
    // named from.
    bool SaveFile(const wxString& path);

    // A submodule name of this worksheet with the folder it is named from: the folder of the
    // worksheet's file, or the working folder while it has none.
    rv::FileReference SubmoduleReference(const wxString& name) const;

    // The texts of a save in file form, and back to the form the user sees. The way back gives
    // every text the file-form conversion changed and nothing changed since exactly what it was
    // before (the conversions there and back need not meet); every other text is converted, as a
    // load converts what it read once the document took it over.
    void FunctionsToFileForm();
    void FunctionsToDisplayForm();
    // Every equations window, the first included.
    void EquationsToFileForm();
    void EquationsToDisplayForm();
    void PostProcTermsToFileForm(DiagDataPtArrObj& diagrams);
    void PostProcTermsToDisplayForm(DiagDataPtArrObj& diagrams);
    // The document's own diagram list (a load).
    void DiagramTermsToDisplayForm();
    // Converts a text of lines joined by CR LF line by line.
    static void ConvertLines(KLPStr& text, const ZahlFormatObj& format, bool toDisplay);

private:
    WorksheetViewRole* ViewRole() const;
    void ShowFileError(const wxString& text, const std::wstring& reason) const;
    // Takes over what a load read, keeping the function list object that the parser and the
    // view hold by address.
    void TakeOver(RVDaten& read);

    std::unique_ptr<ParserObj> parser_;
    std::unique_ptr<rv::ShownTexts> shown_;
    bool loadedEmpty_ = false;
    // The folder that the relative names of the graphs' linked value files are read from: the
    // folder of the file they were loaded from, which a Save as elsewhere does not change (each
    // save names the files anew from its own folder); empty for the working folder.
    std::wstring linkFolder_;

    wxDECLARE_DYNAMIC_CLASS(TRVDocument);
};

namespace rv {

// True for a path that names a regular file (after following links): what the program opens
// when a name comes from outside (command line, drag and drop, a worksheet's references). The
// check is the one of the program's file access, so what passes here is what a load opens.
bool IsRegularFile(const wxString& path);
// As above; `reason` says why not (missing, a folder, a pipe, a device, unreadable).
bool IsRegularFile(const wxString& path, std::wstring& reason);

// A submodule name found in a worksheet, taken relative to the worksheet's own folder (none:
// as it stands), with "." and ".." folded away.
wxString ResolveSubmodule(const wxString& name, const wxString& documentPath);

// Whether the two paths lead to one file: by device and inode where both lead to a file, so that a
// link or ".." is the same file; else by the paths with "." and ".." folded away.
bool IsSameFile(const wxString& one, const wxString& other);
// The open document, other than `except`, whose file is the file at path; null when none is. One
// file is held by one worksheet window: two windows saving it would overwrite each other's work.
wxDocument* DocumentHoldingFile(const wxDocManager& manager, const wxString& path, const wxDocument* except = nullptr);

} // namespace rv
