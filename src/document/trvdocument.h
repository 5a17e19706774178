// The worksheet document of the toolkit's document/view framework: the worksheet's data
// (RVDaten) plus the framework's document, owning the parser that evaluates the worksheet. It
// decides the format of what it opens (XML, an empty file, or the older text format), converts
// the stored formulas between file form ('.' and ',') and the separators the user sees, and
// carries the open and save roads with their messages.
//
// The worksheet view lives above this library; the document reaches it through the small role
// WorksheetViewRole, which the view implements: it stores its windows' state into the document
// before a save and tells whether its editor holds unsaved changes.
#pragma once

#include <memory>
#include <wx/docview.h>

#include "document/rvdaten.h"

class DiagDataPtArrObj;
class ParserObj;

// What the document asks of its worksheet view.
class WorksheetViewRole {
public:
    virtual ~WorksheetViewRole() = default;
    // Fills the document's function, picture and equations lists and editor values from the
    // windows, and the list with the data of each diagram window.
    virtual void StoreWindows(DiagDataPtArrObj& diagrams) = 0;
    virtual bool IsEditorModified() const = 0;
    virtual void ClearModified() = 0;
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
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;

    // Reads a worksheet file into this document (also used for submodules in hidden
    // documents). Only regular files are opened. Messages on failure.
    bool LoadFile(const wxString& path);
    // Writes the worksheet as XML, replacing the file only once the new one is complete.
    bool SaveFile(const wxString& path);

    void FunctionsToFileForm();
    void FunctionsToDisplayForm();
    void EquationsToFileForm();
    void EquationsToDisplayForm();
    void PostProcTermsToFileForm(DiagDataPtArrObj& diagrams);
    void PostProcTermsToDisplayForm(DiagDataPtArrObj& diagrams);
    void DiagramTermsToDisplayForm();
    // Converts a text of lines joined by CR LF line by line.
    static void ConvertLines(KLPStr& text, const ZahlFormatObj& format, bool toDisplay);

private:
    WorksheetViewRole* ViewRole() const;
    wxString MessageTitle() const;

    std::unique_ptr<ParserObj> parser_;
    bool loadedEmpty_ = false;

    wxDECLARE_DYNAMIC_CLASS(TRVDocument);
};

namespace rv {

// True for a path that names a regular file (after following links): what the program opens
// when a name comes from outside (command line, drag and drop, a worksheet's references).
bool IsRegularFile(const wxString& path);

} // namespace rv
