#include "document/trvdocument.h"

#include <filesystem>
#include <fstream>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "core/settings.h"
#include "diagram/diagdata.h"
#include "document/oldworksheet.h"
#include "document/rvxmlio.h"
#include "parser/parser.h"

namespace rv {

namespace {

ZahlFormatRec ActiveSeparatorsRecord()
{
    const SettingsSeparators active = ActiveSeparators();
    ZahlFormatRec record;
    record.listSeparator = active.listSeparator;
    record.decimalSeparator = active.decimalSeparator;
    record.leadingZero = active.leadingZero;
    return record;
}

std::unique_ptr<ParserObj> NewParser(const ZahlFormatRec& separators)
{
    const ZahlFormatObj format(separators);
    if (IsOptionSet(kOptRealResultsOnly)) {
        return std::make_unique<ParserBaseObj<double>>(format);
    }
    return std::make_unique<ParserBaseObj<Cpx>>(format);
}

void Convert(KLPStr& text, const ZahlFormatObj& format, bool toDisplay)
{
    if (toDisplay) {
        format.ToUserFormat(text);
    } else {
        format.FromUserFormat(text);
    }
}

void ConvertFixed(FixedWStr& text, const ZahlFormatObj& format, bool toDisplay)
{
    if (text.GetLength() == 0) {
        return;
    }
    KLPStr converted(text.GetText());
    Convert(converted, format, toDisplay);
    text.Set(converted.GetData());
}

void ConvertFunctions(FunctionArrObj& list, const ZahlFormatObj& format, bool toDisplay)
{
    const int current = list.GetIndex();
    for (bool more = list.SetCurrent(1); more; more = list.MoveNext()) {
        CpxObj* entry = list.GetCurrent();
        if (entry->term.GetLength() == 0) {
            continue;
        }
        Convert(entry->term, format, toDisplay);
        Convert(entry->parameters, format, toDisplay);
    }
    list.SetCurrent(current);
}

void ConvertEquations(EquationsArrObj& list, const ZahlFormatObj& format, bool toDisplay)
{
    // Every window, the first included: skipping it would store its numbers with the user's
    // separators, which a reader with other separators then misreads.
    for (bool more = list.MoveFirst(); more; more = list.MoveNext()) {
        EquationsObj* equations = list.GetCurrent();
        if (equations->text.GetLength() != 0) {
            TRVDocument::ConvertLines(equations->text, format, toDisplay);
        }
    }
}

void ConvertPostProcTerms(DiagDataPtArrObj& diagrams, const ZahlFormatObj& format, bool toDisplay)
{
    for (bool more = diagrams.MoveFirst(); more; more = diagrams.MoveNext()) {
        DiagDataObj* diagram = *diagrams.GetCurrent();
        if (diagram != nullptr) {
            ConvertFixed(diagram->PostProcTerm, format, toDisplay);
        }
    }
}

void ShowFileError(const wxString& text, const wxString& title, wxWindow* parent)
{
    wxMessageBox(text, title, wxOK | wxICON_EXCLAMATION, parent);
}

// Saving opens the target for writing, which a read-only file refuses; the save writes a sibling
// and renames it over the target, which would replace such a file, so it is refused first.
bool CanWriteTo(const wxString& path)
{
    const wxFileName name(path);
    if (name.FileExists()) {
        return name.IsFileWritable();
    }
    return wxFileName::IsDirWritable(name.GetPath().empty() ? wxString(".") : name.GetPath());
}

} // namespace

bool IsRegularFile(const wxString& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path.utf8_string()), error);
}

} // namespace rv

wxIMPLEMENT_DYNAMIC_CLASS(TRVDocument, wxDocument);

TRVDocument::TRVDocument() : RVDaten(rv::ActiveSeparatorsRecord()), parser_(rv::NewParser(GetSeparators())) { }

TRVDocument::~TRVDocument() = default;

WorksheetViewRole* TRVDocument::ViewRole() const { return dynamic_cast<WorksheetViewRole*>(GetFirstView()); }

wxString TRVDocument::MessageTitle() const
{
    const wxString name = wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString();
    return name.empty() ? _("File error") : name;
}

bool TRVDocument::IsModified() const
{
    if (wxDocument::IsModified()) {
        return true;
    }
    const WorksheetViewRole* view = ViewRole();
    return view != nullptr && view->IsEditorModified();
}

void TRVDocument::Modify(bool modified)
{
    wxDocument::Modify(modified);
    if (!modified) {
        if (WorksheetViewRole* view = ViewRole()) {
            view->ClearModified();
        }
    }
}

bool TRVDocument::OnOpenDocument(const wxString& path)
{
    if (!OnSaveModified() || !LoadFile(path)) {
        return false;
    }
    SetFilename(path, true);
    Modify(false);
    SetDocumentSaved(true);
    UpdateAllViews();
    return true;
}

bool TRVDocument::OnSaveDocument(const wxString& path)
{
    if (path.empty() || !SaveFile(path)) {
        return false;
    }
    SetDocumentSaved(true);
    Modify(false);
    SetFilename(path, false);
    return true;
}

bool TRVDocument::LoadFile(const wxString& path)
{
    const wxString title = MessageTitle();
    // Only a regular file: a folder reads as nothing and a pipe or device could block for ever.
    std::ifstream in;
    if (rv::IsRegularFile(path)) {
        in.open(std::filesystem::path(path.utf8_string()), std::ios::binary);
    }
    if (!in.is_open()) {
        rv::ShowFileError(_("Error opening file ") + path, title, GetDocumentWindow());
        return false;
    }
    const wxString folder = wxFileName(path).GetPath();
    const std::wstring base = folder.ToStdWstring();
    bool ok = true;
    {
        wxBusyCursor busy;
        const auto first = in.peek();
        if (first == std::char_traits<char>::eof()) {
            loadedEmpty_ = true;
        } else if (first == '<') {
            ok = rv::LoadWorksheetXml(*this, in, base.c_str());
        } else {
            ok = rv::ReadOldWorksheet(*this, in, base.c_str());
        }
        FunctionsToDisplayForm();
        EquationsToDisplayForm();
        rv::Convert(ApproximationData.ParamStr, *parser_, true);
        DiagramTermsToDisplayForm();
    }
    if (!ok) {
        rv::ShowFileError(wxString::Format(_("Error reading file %s"), path), title, GetDocumentWindow());
    }
    return ok;
}

bool TRVDocument::SaveFile(const wxString& path)
{
    const wxString title = MessageTitle();
    if (!rv::CanWriteTo(path)) {
        rv::ShowFileError(_("Sorry, could not open this file for saving."), title, GetDocumentWindow());
        return false;
    }
    std::wstring error;
    bool ok = false;
    {
        wxBusyCursor busy;
        Pictures->Clear();
        Diagrams->Clear();
        EquationsWindows->Clear();
        DiagDataPtArrObj diagrams;
        if (WorksheetViewRole* view = ViewRole()) {
            view->StoreWindows(diagrams);
        }
        FunctionsToFileForm();
        EquationsToFileForm();
        const KLPStr paramStr = ApproximationData.ParamStr;
        if (ApproximationData.CurGraph) {
            ApproximationData.ParamStr = L"";
        } else {
            rv::Convert(ApproximationData.ParamStr, *parser_, false);
        }
        PostProcTermsToFileForm(diagrams);

        ok = rv::SaveWorksheetXmlFile(path.utf8_string(), *this, diagrams, error);

        Pictures->Clear();
        Diagrams->Clear();
        EquationsWindows->Clear();
        FunctionsToDisplayForm();
        ApproximationData.ParamStr = paramStr;
        PostProcTermsToDisplayForm(diagrams);
    }
    if (!ok) {
        rv::ShowFileError(_("Sorry, could not save this file."), title, GetDocumentWindow());
    }
    return ok;
}

void TRVDocument::FunctionsToFileForm() { rv::ConvertFunctions(*FunctionList, *parser_, false); }
void TRVDocument::FunctionsToDisplayForm() { rv::ConvertFunctions(*FunctionList, *parser_, true); }
void TRVDocument::EquationsToFileForm() { rv::ConvertEquations(*EquationsWindows, *parser_, false); }
void TRVDocument::EquationsToDisplayForm() { rv::ConvertEquations(*EquationsWindows, *parser_, true); }

void TRVDocument::PostProcTermsToFileForm(DiagDataPtArrObj& diagrams)
{
    rv::ConvertPostProcTerms(diagrams, *parser_, false);
}

void TRVDocument::PostProcTermsToDisplayForm(DiagDataPtArrObj& diagrams)
{
    rv::ConvertPostProcTerms(diagrams, *parser_, true);
}

void TRVDocument::DiagramTermsToDisplayForm()
{
    for (bool more = Diagrams->MoveFirst(); more; more = Diagrams->MoveNext()) {
        rv::ConvertFixed(Diagrams->GetCurrent()->PostProcTerm, *parser_, true);
    }
}

void TRVDocument::ConvertLines(KLPStr& text, const ZahlFormatObj& format, bool toDisplay)
{
    const std::wstring whole(text.GetData());
    std::wstring joined;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = whole.find(L"\r\n", start);
        KLPStr line(whole.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start).c_str());
        rv::Convert(line, format, toDisplay);
        joined += line.GetData();
        if (end == std::wstring::npos) {
            break;
        }
        joined += L"\r\n";
        start = end + 2;
    }
    text = joined.c_str();
}
