#include "document/trvdocument.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <map>
#include <ostream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "core/fileio.h"
#include "core/filereference.h"
#include "core/settings.h"
#include "core/utf8.h"
#include "diagram/diagdata.h"
#include "diagram/graphdata.h"
#include "diagram/linkedtables.h"
#include "document/oldworksheet.h"
#include "document/rvxmlio.h"
#include "parser/parser.h"
#include "platform/messagebox.h"
#include "xml/logcollect.h"

namespace rv {

namespace {

std::unique_ptr<ParserObj> NewParser(const ZahlFormatRec& separators)
{
    const ZahlFormatObj format(separators);
    if (IsOptionSet(kOptRealResultsOnly)) {
        return std::make_unique<ParserBaseObj<double>>(format);
    }
    return std::make_unique<ParserBaseObj<Cpx>>(format);
}

// A stream over a C file, so that the readers and the writer work on what the program's file
// access opened. The file stays the caller's. It seeks, as the reader of the older format steps
// back over the key line that ends a block of graph records.
class FileStreamBuf : public std::streambuf {
public:
    explicit FileStreamBuf(std::FILE* file) : file_(file) { }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override
    {
        if (way == std::ios_base::cur) {
            const long at = std::ftell(file_);
            if (at < 0) {
                return pos_type(off_type(-1));
            }
            // The file stands after the buffered bytes that have not been taken yet.
            const off_type here = at - (egptr() - gptr());
            if (offset == 0) {
                return pos_type(here); // a question of the position keeps the buffer
            }
            offset += here;
            way = std::ios_base::beg;
        }
        if (std::fseek(file_, static_cast<long>(offset), way == std::ios_base::beg ? SEEK_SET : SEEK_END) != 0) {
            return pos_type(off_type(-1));
        }
        setg(buffer_, buffer_, buffer_);
        return pos_type(std::ftell(file_));
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
    int_type underflow() override
    {
        const std::size_t n = std::fread(buffer_, 1, sizeof buffer_, file_);
        if (n == 0) {
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(buffer_[0]);
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char ch = traits_type::to_char_type(c);
        return std::fwrite(&ch, 1, 1, file_) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
    }

private:
    std::FILE* file_;
    char buffer_[65536];
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

std::wstring SystemReason() { return errno != 0 ? DecodeUtf8(std::strerror(errno)) : std::wstring(); }

void Convert(KLPStr& text, const ZahlFormatObj& format, bool toDisplay)
{
    if (toDisplay) {
        format.ToUserFormat(text);
    } else {
        format.FromUserFormat(text);
    }
}

} // namespace

// The texts a conversion to the file form changed, by kind and place: the file form it made
// and the display form it replaced. The way back puts the display form back where a text is
// still the one the conversion made, so that after a save the user finds exactly what they saw,
// also where converting there and back would not give it; any other text is converted.
class ShownTexts {
public:
    enum Kind { kFunctions, kEquations, kPostProcTerms, kKinds };

    template <class Change> void ToFileForm(Kind kind, int place, KLPStr& text, const Change& change)
    {
        std::wstring display(text.GetData());
        change(text);
        if (display != text.GetData()) {
            shown_[kind][place] = { std::wstring(text.GetData()), std::move(display) };
        } else {
            shown_[kind].erase(place);
        }
    }
    template <class Change> void ToDisplayForm(Kind kind, int place, KLPStr& text, const Change& change) const
    {
        const auto& shown = shown_[kind];
        const auto it = shown.find(place);
        if (it != shown.end() && it->second.first == text.GetData()) {
            text.Assign(it->second.second.c_str());
        } else {
            change(text);
        }
    }
    void Forget(Kind kind) { shown_[kind].clear(); }

private:
    std::map<int, std::pair<std::wstring, std::wstring>> shown_[kKinds];
};

namespace {

// Walks the function entries from entry 1 with a non-empty term; the cursor stays. Each text has
// a place of its own: the term at 2 i, the parameters at 2 i + 1.
template <class Visit> void ForEachFunctionText(FunctionArrObj& list, const Visit& visit)
{
    const int current = list.GetIndex();
    for (bool more = list.SetCurrent(1); more; more = list.MoveNext()) {
        CpxObj* entry = list.GetCurrent();
        if (entry->term.GetLength() == 0) {
            continue;
        }
        visit(2 * list.GetIndex(), entry->term.Edit());
        visit(2 * list.GetIndex() + 1, entry->parameters);
    }
    list.SetCurrent(current);
}

// Every window, the first included: skipping it would store its numbers with the user's
// separators, which a reader with other separators then misreads.
template <class Visit> void ForEachEquationsText(EquationsArrObj& list, const Visit& visit)
{
    int place = 0;
    for (bool more = list.MoveFirst(); more; more = list.MoveNext(), ++place) {
        EquationsObj* equations = list.GetCurrent();
        if (equations->text.GetLength() != 0) {
            visit(place, equations->text);
        }
    }
}

// A post-processor term is a fixed text: it is changed through a copy.
template <class Visit> void VisitFixed(FixedWStr& text, int place, const Visit& visit)
{
    if (text.GetLength() == 0) {
        return;
    }
    KLPStr changed(text.GetText());
    visit(place, changed);
    text.Set(changed.GetData());
}

template <class Visit> void ForEachPostProcTerm(DiagDataPtArrObj& diagrams, const Visit& visit)
{
    int place = 0;
    for (bool more = diagrams.MoveFirst(); more; more = diagrams.MoveNext(), ++place) {
        if (DiagDataObj* diagram = *diagrams.GetCurrent()) {
            VisitFixed(diagram->PostProcTerm, place, visit);
        }
    }
}

// Saving replaces the target by renaming a new file over it, which a file the user made
// read-only does not prevent; such a file is refused first, as writing into it would be. The
// check is made with the ids the process acts under, as the writing itself would be.
bool CanWriteTo(const wxString& path, std::wstring& reason)
{
    const std::string name = path.utf8_string();
    struct stat info { };
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = _("The file is read-only.").ToStdWstring();
        return false;
    }
    return true;
}

// The folder of a file, as a full path.
std::wstring AbsoluteFolder(const wxString& path)
{
    wxFileName file(path);
    file.MakeAbsolute();
    return file.GetPath().ToStdWstring();
}

// The names of a worksheet's references to other files for one save: each named as the saved
// worksheet reaches the same file from its folder (FileReference::NameFrom), the linked value file
// of each graph and every submodule by the same rule. The names as they were are put back when the
// save is over unless it is kept: the windows keep naming their linked files from the folder they
// were read from (the diagrams' undo holds those names), while the submodules, which the user sees
// and edits in the worksheet's panel, take the names of the file saved.
class ReferencesForSave {
public:
    ReferencesForSave(DiagDataPtArrObj& diagrams, const std::wstring& linkFolder, KLStrListObj& submodules,
        const std::wstring& moduleFolder, const std::wstring& toFolder)
        : submodules_(submodules)
    {
        for (bool more = diagrams.MoveFirst(); more; more = diagrams.MoveNext()) {
            DiagDataObj* diagram = *diagrams.GetCurrent();
            if (diagram == nullptr)
                continue;
            diagram->Graphs.GetGraphList().ForEachElement([&](GraphDataObj& graph, int) {
                const std::wstring was = graph.GetFileName();
                const std::wstring now = Rebased(FileReference(was, linkFolder), toFolder);
                if (now == was)
                    return;
                // A graph holds a name of limited length; a submodule's name has no such bound.
                if (now.size() > GraphDataObj::kMaxNameLength && tooLong_.empty())
                    tooLong_ = now;
                graph.SetFileName(now.c_str());
                graphs_.emplace_back(&graph, was);
            });
        }
        const int current = submodules.GetIndex();
        for (int i = 0; i <= submodules.GetLastIndex(); ++i) {
            submodules.SetCurrent(i);
            const std::wstring was = submodules.GetCurrent()->GetData();
            const std::wstring now = Rebased(FileReference(was, moduleFolder), toFolder);
            if (now == was)
                continue;
            submodules.SetCurrentText(now.c_str());
            modules_.emplace_back(i, was);
        }
        submodules.SetCurrent(current);
    }
    ~ReferencesForSave()
    {
        for (const auto& [graph, name] : graphs_)
            graph->SetFileName(name.c_str());
        if (keepModules_)
            return;
        const int current = submodules_.GetIndex();
        for (const auto& [index, name] : modules_) {
            submodules_.SetCurrent(index);
            submodules_.SetCurrentText(name.c_str());
        }
        submodules_.SetCurrent(current);
    }
    ReferencesForSave(const ReferencesForSave&) = delete;
    ReferencesForSave& operator=(const ReferencesForSave&) = delete;

    // The first name that a graph cannot keep whole (empty when every one fits).
    const std::wstring& TooLong() const { return tooLong_; }
    // The saved file is the worksheet's now: its submodules keep the names it holds.
    void KeepSubmodules() { keepModules_ = true; }
    bool SubmodulesRenamed() const { return !modules_.empty(); }

private:
    static std::wstring Rebased(const FileReference& reference, const std::wstring& toFolder)
    {
        return reference.NameFrom(toFolder, GraphDataObj::kMaxNameLength);
    }

    KLStrListObj& submodules_;
    std::vector<std::pair<GraphDataObj*, std::wstring>> graphs_;
    std::vector<std::pair<int, std::wstring>> modules_;
    std::wstring tooLong_;
    bool keepModules_ = false;
};

// Writes the worksheet into the open temporary file and puts it in the target's place; false and
// the reason when a step failed (the target is then untouched).
bool WriteWorksheet(const RVDaten& data, AtomicFileWriter& file, const DiagDataPtArrObj& diagrams, std::wstring& reason)
{
    // Nothing is written that a load would not read back.
    if (!CheckWorksheetLimits(data, diagrams, reason))
        return false;
    FileStreamBuf buffer(file.Stream());
    std::ostream out(&buffer);
    errno = 0;
    std::wstring refused;
    if (!WriteWorksheetXml(data, out, diagrams, refused)) {
        reason = refused.empty() ? SystemReason() : refused;
        return false; // the writer removes the temporary file
    }
    return file.Commit(reason);
}

// A file's failure as the user reads it: what went wrong, and below it why.
wxString FileErrorText(const wxString& text, const std::wstring& reason)
{
    wxString message = text;
    if (!reason.empty()) {
        message << "\n\n" << wxString(reason);
    }
    return message;
}

} // namespace

bool IsRegularFile(const wxString& path)
{
    std::wstring ignored;
    return IsRegularFile(path, ignored);
}

bool IsRegularFile(const wxString& path, std::wstring& reason)
{
    const InputFile file(OpenRegularFile(path.utf8_string(), reason));
    return file != nullptr;
}

bool IsSameFile(const wxString& one, const wxString& other)
{
    if (one.empty() || other.empty())
        return false;
    struct stat a { };
    struct stat b { };
    if (::stat(one.utf8_string().c_str(), &a) == 0 && ::stat(other.utf8_string().c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return FileReference(one.ToStdWstring(), std::wstring()).Path()
        == FileReference(other.ToStdWstring(), std::wstring()).Path();
}

wxDocument* DocumentHoldingFile(const wxDocManager& manager, const wxString& path, const wxDocument* except)
{
    for (wxDocument* document : manager.GetDocumentsVector())
        if (document != except && IsSameFile(document->GetFilename(), path))
            return document;
    return nullptr;
}

wxString ResolveSubmodule(const wxString& name, const wxString& documentPath)
{
    const std::wstring folder = documentPath.empty() ? std::wstring() : AbsoluteFolder(documentPath);
    return wxString(FileReference(name.ToStdWstring(), folder).Path());
}

} // namespace rv

wxIMPLEMENT_DYNAMIC_CLASS(TRVDocument, wxDocument);

TRVDocument::TRVDocument()
    : RVDaten(rv::ActiveSeparatorsRecord()),
      parser_(rv::NewParser(GetSeparators())),
      shown_(std::make_unique<rv::ShownTexts>())
{
}

TRVDocument::~TRVDocument() = default;

WorksheetViewRole* TRVDocument::ViewRole() const { return dynamic_cast<WorksheetViewRole*>(GetFirstView()); }

void TRVDocument::ShowFileError(const wxString& text, const std::wstring& reason) const
{
    rv::ShowMessageBox(rv::FileErrorText(text, reason), wxOK | wxICON_EXCLAMATION, GetDocumentWindow());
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

TRVDocument::SaveAnswer TRVDocument::AskToSaveChanges()
{
    if (!IsModified())
        return SaveAnswer::kNothingLost;
    switch (rv::ShowMessageBox(wxString::Format(_("Do you want to save changes to %s?"), GetUserReadableName()),
        wxYES_NO | wxCANCEL | wxICON_QUESTION, GetDocumentWindow())) {
    case wxYES:
        return Save() ? SaveAnswer::kNothingLost : SaveAnswer::kCancelled;
    case wxNO:
        return SaveAnswer::kDropChanges;
    default:
        return SaveAnswer::kCancelled;
    }
}

bool TRVDocument::OnSaveModified()
{
    switch (AskToSaveChanges()) {
    case SaveAnswer::kDropChanges:
        Modify(false);
        return true;
    case SaveAnswer::kCancelled:
        return false;
    default:
        return true;
    }
}

bool TRVDocument::OnOpenDocument(const wxString& path)
{
    if (!OnSaveModified() || !LoadFile(path)) {
        return false;
    }
    // Saved first: what the views show of the new name (the tab's tooltip, the window's title)
    // asks whether the worksheet is in that file.
    SetDocumentSaved(true);
    SetFilename(path, true);
    Modify(false);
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

bool TRVDocument::SaveAs()
{
    wxDocTemplate* docTemplate = GetDocumentTemplate();
    wxDocManager* manager = GetDocumentManager();
    if (docTemplate == nullptr || manager == nullptr) {
        return wxDocument::SaveAs();
    }
    wxString folder = wxPathOnly(GetFilename());
    if (folder.empty()) {
        folder = manager->GetLastDirectory();
    }
    const wxString filter
        = docTemplate->GetDescription() + " (" + docTemplate->GetFileFilter() + ")|" + docTemplate->GetFileFilter();
    wxFileDialog dialog(GetDocumentWindow(), _("Save As"), folder, wxFileNameFromPath(GetFilename()), filter,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    // The path is known once the dialog was shown; its folder and name are there either way.
    wxString chosen = dialog.GetPath();
    if (chosen.empty()) {
        chosen = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
    }
    wxFileName name(chosen);
    // The toolkit's file dialog takes a name as typed: without the worksheet's extension the file
    // would not show in the program's own Open dialog, and its name from the command line would
    // have ".kvx" appended. The dialog asked about the name typed, so a file that the extension
    // makes it meet is asked about here.
    const bool typedWithoutExtension = !name.HasExt();
    if (typedWithoutExtension)
        name.SetExt(docTemplate->GetDefaultExtension());
    // Another window's worksheet in this file would be overwritten at its next save, and its own
    // changes would then be in no file: the user closes it first.
    if (const wxDocument* holder = rv::DocumentHoldingFile(*manager, name.GetFullPath(), this)) {
        rv::ShowMessageBox(wxString::Format(_("%s is open in another worksheet window, and saving this worksheet "
                                              "over it would lose that window's work.\n\nClose that window first, "
                                              "or save this worksheet under another name."),
                               holder->GetFilename()),
            wxOK | wxICON_EXCLAMATION, GetDocumentWindow());
        return false;
    }
    if (typedWithoutExtension) {
        if (name.FileExists()
            && rv::ShowMessageBox(
                   wxString::Format(_("A file named %s already exists. Replace it ?"), name.GetFullName()),
                   wxYES_NO | wxICON_QUESTION, GetDocumentWindow())
                != wxYES) {
            return false;
        }
    }
    const wxString path = name.GetFullPath();
    if (!OnSaveDocument(path)) {
        return false;
    }
    SetTitle(wxFileNameFromPath(path));
    SetFilename(path, true);
    if (docTemplate->FileMatchesTemplate(path)) {
        manager->AddFileToHistory(path);
    }
    // The next Open or Save as starts where the user just saved, as after an Open.
    manager->SetLastDirectory(name.GetPath());
    return true;
}

bool TRVDocument::Revert() { return false; }

rv::FileReference TRVDocument::SubmoduleReference(const wxString& name) const
{
    return rv::FileReference(
        name.ToStdWstring(), GetFilename().empty() ? std::wstring() : rv::AbsoluteFolder(GetFilename()));
}

bool TRVDocument::LoadFile(const wxString& path, wxString* failure)
{
    const auto fail = [&](const wxString& text, const std::wstring& reason) {
        if (failure == nullptr) {
            ShowFileError(text, reason);
        } else {
            *failure = rv::FileErrorText(text, reason);
        }
        return false;
    };
    // Only a regular file: a folder reads as nothing and a pipe or device could block for ever.
    std::wstring reason;
    const rv::InputFile file(rv::OpenRegularFile(path.utf8_string(), reason));
    if (file == nullptr) {
        return fail(_("Error opening file ") + path, reason);
    }
    rv::FileStreamBuf buffer(file.get());
    std::istream in(&buffer);
    const std::wstring folder = wxFileName(path).GetPath().ToStdWstring();
    RVDaten read(GetSeparators());
    std::vector<std::wstring> leftOut;
    std::vector<std::wstring> missingLinks;
    std::vector<std::wstring> unreadable;
    bool empty = false;
    bool ok = true;
    {
        const rv::CollectedLog readersSay;
        wxBusyCursor busy;
        errno = 0;
        // Editors often begin a UTF-8 file with a byte order mark; it says nothing the readers
        // need. A UTF-16 one is named, since the worksheet readers take UTF-8 alone.
        char mark[4] = {};
        in.read(mark, sizeof mark);
        const std::streamsize marked = in.gcount();
        // UTF-32 first: its little-endian mark begins as UTF-16's does.
        const bool utf32
            = marked >= 4 && (std::memcmp(mark, "\xFF\xFE\0\0", 4) == 0 || std::memcmp(mark, "\0\0\xFE\xFF", 4) == 0);
        const bool utf16 = !utf32 && marked >= 2
            && ((mark[0] == '\xFF' && mark[1] == '\xFE') || (mark[0] == '\xFE' && mark[1] == '\xFF'));
        in.clear();
        in.seekg(marked >= 3 && std::memcmp(mark, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0);
        const auto first = in.peek();
        if (utf32) {
            ok = false;
            reason = _("The file is written in UTF-32 (it begins with that byte order mark); worksheets are read in "
                       "UTF-8.")
                         .ToStdWstring();
        } else if (utf16) {
            ok = false;
            reason = _("The file is written in UTF-16 (it begins with that byte order mark); worksheets are read in "
                       "UTF-8.")
                         .ToStdWstring();
        } else if (first == std::char_traits<char>::eof()) {
            empty = true;
        } else if (first == '<') {
            ok = rv::LoadWorksheetXml(read, in, folder.c_str(), &leftOut, &missingLinks, &unreadable);
        } else {
            ok = rv::ReadOldWorksheet(
                read, in, folder.c_str(), LinkedTableCache::kMaxLinkedPoints, &missingLinks, &unreadable);
        }
        // A read error ends the stream like the end of the file; it must not pass for a short file.
        if (std::ferror(file.get())) {
            ok = false;
            reason = rv::SystemReason();
        }
        // Checked before any picture is unpacked; refused whole, so that a save cannot lose any.
        if (ok && !rv::CheckPictureMemory(*read.Pictures, reason))
            ok = false;
        if (!ok && reason.empty()) {
            reason = readersSay.Text().ToStdWstring();
        }
    }
    if (!ok) {
        // What the readers found wrong with the content is the reason, in the same box.
        return fail(wxString::Format(_("Error reading file %s"), path), reason);
    }
    TakeOver(read);
    linkFolder_ = rv::AbsoluteFolder(path);
    // What was read, in the form the user sees; converted once it is the document's, so that a
    // failed load leaves the open worksheet's texts as they were.
    FunctionsToDisplayForm();
    EquationsToDisplayForm();
    rv::Convert(ApproximationData.ParamStr, *parser_, true);
    DiagramTermsToDisplayForm();
    loadedEmpty_ = empty;
    if (failure != nullptr) {
        // A file read again and again for its functions (a submodule, at every update and every
        // rest of the value tip) says nothing of its graphs and pictures: they are never shown.
        unreadable.clear();
        missingLinks.clear();
    }
    // A damaged file can name thousands; the first of them say what happened.
    const auto list = [](wxString& message, const std::vector<std::wstring>& parts) {
        constexpr std::size_t kNamed = 20;
        for (std::size_t i = 0; i < parts.size() && i < kNamed; ++i) {
            message << "\n- " << wxString(parts[i]);
        }
        if (parts.size() > kNamed) {
            message << "\n- " << wxString::Format(_("and %zu more"), parts.size() - kNamed);
        }
    };
    if (!leftOut.empty() || !unreadable.empty()) {
        // Said before the user can save over the longer file.
        wxString message;
        if (!unreadable.empty()) {
            message << wxString::Format(_("Parts of %s could not be read and were not loaded:"), path);
            list(message, unreadable);
        }
        if (!leftOut.empty()) {
            if (!message.empty()) {
                message << "\n\n";
            }
            message << wxString::Format(
                _("Parts of %s lie beyond what a worksheet can hold and were not loaded:"), path);
            list(message, leftOut);
        }
        message << "\n\n" << _("Saving the worksheet under this name would remove them from the file.");
        rv::ShowMessageBox(message, wxOK | wxICON_WARNING, GetDocumentWindow());
    }
    if (!missingLinks.empty()) {
        wxString message
            = wxString::Format(_("Graphs of %s take their values from files that could not be read:"), path);
        list(message, missingLinks);
        message << "\n\n"
                << _("The graphs keep their names and their links, and a save keeps them; once the files are back, "
                     "open the worksheet again to see their values.");
        rv::ShowMessageBox(message, wxOK | wxICON_WARNING, GetDocumentWindow());
    }
    return true;
}

void TRVDocument::TakeOver(RVDaten& read)
{
    Swap(read);
    std::swap(FunctionList, read.FunctionList);
    *FunctionList = *read.FunctionList;
    if (parser_->GetFunctionList() == FunctionList.get()) {
        parser_->SetFunctionList(FunctionList.get()); // its caches belonged to the old entries
    }
}

bool TRVDocument::SaveFile(const wxString& path)
{
    std::wstring reason;
    rv::AtomicFileWriter file;
    if (!rv::CanWriteTo(path, reason) || !file.Open(path.utf8_string(), reason)) {
        ShowFileError(_("Sorry, could not open this file for saving."), reason);
        return false;
    }
    bool ok = false;
    bool modulesRenamed = false;
    {
        wxBusyCursor busy;
        // With a view the windows hold diagrams, pictures and equations windows and hand them over
        // for the save; without one (a hidden submodule) the document's own lists are the worksheet.
        WorksheetViewRole* view = ViewRole();
        DiagDataPtArrObj diagrams;
        if (view != nullptr) {
            Pictures->Clear();
            Diagrams->Clear();
            EquationsWindows->Clear();
            view->StoreWindows(diagrams);
        } else {
            for (bool more = Diagrams->MoveFirst(); more; more = Diagrams->MoveNext()) {
                diagrams.Append();
                *diagrams.GetCurrent() = Diagrams->GetCurrent();
            }
        }
        const KLPStr paramStr = ApproximationData.ParamStr;
        FunctionsToFileForm();
        EquationsToFileForm();
        // The typed points are kept with a fit from the current graph too, whose points never
        // replace them: stored empty, the list was gone when the worksheet was opened again.
        rv::Convert(ApproximationData.ParamStr, *parser_, false);
        PostProcTermsToFileForm(diagrams);

        {
            const std::wstring toFolder = rv::AbsoluteFolder(path);
            rv::ReferencesForSave references(diagrams, linkFolder_.empty() ? wxGetCwd().ToStdWstring() : linkFolder_,
                Submodules, SubmoduleReference(wxString()).Folder(), toFolder);
            if (!references.TooLong().empty()) {
                reason = wxString::Format(_("The value file %s that a graph takes its values from cannot be named "
                                            "from this folder in %u characters."),
                    wxString(references.TooLong()), static_cast<unsigned>(GraphDataObj::kMaxNameLength))
                             .ToStdWstring();
            } else {
                ok = rv::WriteWorksheet(*this, file, diagrams, reason);
            }
            if (ok) {
                references.KeepSubmodules();
                modulesRenamed = references.SubmodulesRenamed();
            }
        }

        FunctionsToDisplayForm();
        if (view != nullptr) {
            Pictures->Clear();
            Diagrams->Clear();
            EquationsWindows->Clear();
            shown_->Forget(rv::ShownTexts::kEquations);
        } else {
            EquationsToDisplayForm();
        }
        ApproximationData.ParamStr = paramStr;
        PostProcTermsToDisplayForm(diagrams);
    }
    if (modulesRenamed) {
        if (WorksheetViewRole* view = ViewRole())
            view->SubmodulesRenamed();
    }
    if (!ok) {
        ShowFileError(_("Sorry, could not save this file."), reason);
    } else if (!file.Warning().empty()) {
        rv::ShowMessageBox(wxString(file.Warning()), wxOK | wxICON_INFORMATION, GetDocumentWindow());
    }
    return ok;
}

void TRVDocument::FunctionsToFileForm()
{
    rv::ForEachFunctionText(*FunctionList, [this](int place, KLPStr& text) {
        shown_->ToFileForm(
            rv::ShownTexts::kFunctions, place, text, [this](KLPStr& t) { rv::Convert(t, *parser_, false); });
    });
}

void TRVDocument::FunctionsToDisplayForm()
{
    rv::ForEachFunctionText(*FunctionList, [this](int place, KLPStr& text) {
        shown_->ToDisplayForm(
            rv::ShownTexts::kFunctions, place, text, [this](KLPStr& t) { rv::Convert(t, *parser_, true); });
    });
    shown_->Forget(rv::ShownTexts::kFunctions);
}

void TRVDocument::EquationsToFileForm()
{
    rv::ForEachEquationsText(*EquationsWindows, [this](int place, KLPStr& text) {
        shown_->ToFileForm(
            rv::ShownTexts::kEquations, place, text, [this](KLPStr& t) { ConvertLines(t, *parser_, false); });
    });
}

void TRVDocument::EquationsToDisplayForm()
{
    rv::ForEachEquationsText(*EquationsWindows, [this](int place, KLPStr& text) {
        shown_->ToDisplayForm(
            rv::ShownTexts::kEquations, place, text, [this](KLPStr& t) { ConvertLines(t, *parser_, true); });
    });
    shown_->Forget(rv::ShownTexts::kEquations);
}

void TRVDocument::PostProcTermsToFileForm(DiagDataPtArrObj& diagrams)
{
    rv::ForEachPostProcTerm(diagrams, [this](int place, KLPStr& text) {
        shown_->ToFileForm(
            rv::ShownTexts::kPostProcTerms, place, text, [this](KLPStr& t) { rv::Convert(t, *parser_, false); });
    });
}

void TRVDocument::PostProcTermsToDisplayForm(DiagDataPtArrObj& diagrams)
{
    rv::ForEachPostProcTerm(diagrams, [this](int place, KLPStr& text) {
        shown_->ToDisplayForm(
            rv::ShownTexts::kPostProcTerms, place, text, [this](KLPStr& t) { rv::Convert(t, *parser_, true); });
    });
    shown_->Forget(rv::ShownTexts::kPostProcTerms);
}

void TRVDocument::DiagramTermsToDisplayForm()
{
    int place = 0;
    for (bool more = Diagrams->MoveFirst(); more; more = Diagrams->MoveNext(), ++place) {
        rv::VisitFixed(Diagrams->GetCurrent()->PostProcTerm, place,
            [this](int, KLPStr& text) { rv::Convert(text, *parser_, true); });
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
