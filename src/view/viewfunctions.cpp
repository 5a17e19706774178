// Reading the worksheet's lines into function lists, the functions of submodules, single values.
//
// Line i of an editor (from 0) becomes entry i + 1 of a function list whose entry 0 is reserved.
// In the worksheet editor a function's name is a label and gets its square brackets ("f" is
// stored as "[f]"), and its head may carry a parameter text from its first "(" on.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "core/formatstr.h"
#include "core/settings.h"
#include "core/sharednames.h"
#include "diagram/graphcontrol.h"
#include "dialogs/dialogparts.h"
#include "dialogs/einzelwertpanel.h"
#include "editor/edit.h"
#include "parser/parser.h"
#include "parser/scan.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "view/trvview.h"
#include "view/viewcalculation.h"

namespace rv {
namespace {

// Submodules nested deeper than this are taken for a recursion.
constexpr int kMaxSubmoduleDepth = 10;
// The most worksheets the submodules of one worksheet may name in all. Each is read whole for every
// calculation; a tree of links that named the same files under ever new names read hundreds of
// thousands of them until the program ran out of memory.
constexpr std::size_t kMaxSubmoduleFiles = 1000;

// What a submodule is known by in the visited set: its device and inode, so that no spelling of its
// name (a link, "..", a second slash) reads it twice; a name that leads to no file, by itself.
wxString SubmoduleIdentity(const wxString& path)
{
    struct stat info { };
    if (::stat(path.utf8_string().c_str(), &info) == 0)
        return wxString::Format(
            "\1%llu:%llu", static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino));
    return path;
}

bool IsBlankOrControl(wchar_t c) { return c >= 1 && c <= 32; }

// A comment line's entry: its whole text as the label.
bool IsCommentLabel(const KLPStr& label) { return label.GetLength() > 0 && IsBlankOrControl(label[0]); }

bool IsWorksheetMode(TRVEdit* editor)
{
    return editor == nullptr || editor->GetEditMode() == kEditModeKept || editor->GetEditMode() == kEditModeWorksheet;
}

// The lines that become entries: all but an empty last line.
int LinesRead(TRVEdit& editor)
{
    const int count = editor.GetLastLineIndex();
    return count > 0 && editor.GetLineText(count - 1).GetVisibleLength() == 0 ? count - 1 : count;
}

// A change of this many lines or more reads the editor again whole: inserting and removing entries
// one at a time would cost more.
int WholeReadBound(int lines) { return lines / 4 + 16; }

} // namespace
} // namespace rv

// The editor's lines (entry j + 1 from line j) as a list read them, with their raw texts, so that
// the text after a change is compared with them: what lies before the first line that differs and
// after the last one is kept. The model's generation says whether anything changed at all.
struct ViewCalculation::LineCache {
    wxWeakRef<TRVEdit> editor;
    std::uint64_t generation = 0;
    int editMode = 0;
    bool worksheet = false;
    // False until the list was read through this record, and again when the list was written
    // some other way: it is then read whole.
    bool valid = false;
    std::vector<KLPStr> texts;
    // The stamp each entry's term had when it was read: the token cache rewrites a term in place
    // as it evaluates it.
    std::vector<std::uint64_t> stamps;
    // The model's last line when the lines were read: with `texts`, how many the reading left out.
    int lastLine = 0;
    long linesRead = 0;
    // Counts the readings that changed the labels other than by one comment's text becoming
    // another's, or the entries' places: the functions found by their names are the same while
    // it stands (see viewcalc.cpp).
    std::uint64_t labelsStamp = 1;
    // The labels of the entries as of `labelsIndexed` (0: none), for the parser's look-ups: a
    // comment's text, which changes without a new stamp, is never looked up in it.
    rv::LabelIndex labels;
    std::uint64_t labelsIndexed = 0;
    const FunctionArrObj* listIndexed = nullptr;
    int entriesIndexed = -1;
    // The submodules' functions appended behind the lines by the last reading: their label,
    // parameters and term. They are read from their files at every rest; only a change of them
    // changes what a name finds.
    std::vector<std::wstring> appended;
};

// The value tip's lines, and the parser of its own that evaluates them.
struct ViewCalculation::TipLines {
    LineCache lines;
    FunctionArrObj list;
    std::unique_ptr<ParserObj> parser;
    std::uint64_t formatStamp = 0; // of the document parser's format the tip's parser took
};

ViewCalculation::ViewCalculation(TRVView& view)
    : view_(view),
      tip_(std::make_unique<TipLines>()),
      graphLines_(std::make_unique<LineCache>())
{
}

ViewCalculation::~ViewCalculation() = default;

long ViewCalculation::GetTipLinesRead() const { return tip_->lines.linesRead; }

long ViewCalculation::GetGraphLinesRead() const { return graphLines_->linesRead; }

std::uint64_t ViewCalculation::GetFunctionLabelsStamp() const { return graphLines_->labelsStamp; }

void ViewCalculation::SetFunctionList(FunctionArrObj* list)
{
    functions_ = list;
    graphLines_->valid = false;
}

ParserObj& ViewCalculation::TipParser(const ParserObj& source)
{
    std::unique_ptr<ParserObj>& parser = tip_->parser;
    const bool real = dynamic_cast<const ParserBaseObj<double>*>(&source) != nullptr;
    if (!parser || real != (dynamic_cast<const ParserBaseObj<double>*>(parser.get()) != nullptr)) {
        if (real)
            parser = std::make_unique<ParserBaseObj<double>>(source);
        else
            parser = std::make_unique<ParserBaseObj<Cpx>>(source);
        tip_->formatStamp = 0;
    }
    if (tip_->formatStamp != source.GetStamp()) {
        parser->SetFormat(source.GetSeparators());
        parser->SetBlankBeforeSuffix(source.GetBlankBeforeSuffix());
        tip_->formatStamp = source.GetStamp();
    }
    return *parser;
}

bool ViewCalculation::SyncLines(LineCache& cache, FunctionArrObj& list, TRVEdit& editor)
{
    const std::uint64_t generation = editor.GetModel().GetGeneration();
    const bool worksheet = &editor == view_.GetEditor();
    // A list that lost entries behind the reading's back (the document took a loaded list over) is
    // read whole.
    const bool same = cache.valid && cache.editor.get() == &editor && cache.editMode == editor.GetEditMode()
        && cache.worksheet == worksheet && list.GetLastIndex() >= static_cast<int>(cache.texts.size());
    if (same && cache.generation == generation)
        return false;
    const std::uint64_t previous = cache.generation;
    cache.editor = &editor;
    cache.editMode = editor.GetEditMode();
    cache.worksheet = worksheet;
    cache.generation = generation;
    cache.valid = true;
    std::vector<KLPStr>& texts = cache.texts;
    std::vector<std::uint64_t>& stamps = cache.stamps;
    if (!same) {
        list.Clear(true);
        texts.clear();
        stamps.clear();
        cache.appended.clear();
        ++cache.labelsStamp;
    }
    // Entries beyond the lines' (submodule functions) are the caller's to put back.
    while (list.GetLastIndex() > static_cast<int>(texts.size()) && list.SetCurrent(list.GetLastIndex()))
        list.DeleteCurrent();
    const int count = rv::LinesRead(editor);
    const int old = same ? static_cast<int>(texts.size()) : 0;
    const int common = std::min(old, count);
    // The lines the model says every change since the reading kept are not compared: only those
    // between, and only until the first that differs from each side.
    const int lastLine = editor.GetLastLineIndex();
    int keptHead = 0;
    int keptTail = 0;
    if (same && editor.GetModel().KeptSince(previous, keptHead, keptTail)) {
        keptHead = std::min(keptHead, common);
        // The kept tail counts the model's lines; a reading leaves out an empty last line.
        const int dropped = lastLine - count;
        keptTail = dropped == cache.lastLine - old ? std::clamp(keptTail - dropped, 0, common - keptHead) : 0;
    } else {
        keptHead = 0;
        keptTail = 0;
    }
    cache.lastLine = lastLine;
    int head = keptHead;
    while (head < common - keptTail && texts[static_cast<std::size_t>(head)] == editor.GetLineText(head))
        ++head;
    int tail = keptTail;
    while (
        tail < common - head && texts[static_cast<std::size_t>(old - 1 - tail)] == editor.GetLineText(count - 1 - tail))
        ++tail;
    int removed = old - head - tail;
    const int added = count - head - tail;
    if (removed == 0 && added == 0)
        return !same;
    if (removed != added)
        ++cache.labelsStamp;
    if (std::max(removed, added) >= rv::WholeReadBound(count)) {
        // Read whole.
        list.Clear(true);
        texts.clear();
        stamps.clear();
        head = 0;
        removed = 0;
        tail = 0;
    }
    const int readTo = count - tail;
    // Entries head + 1 .. are those of lines head ..: the changed ones are made anew in place,
    // the surplus removed and the missing inserted before the kept tail.
    for (; removed > 0 && removed > readTo - head; --removed) {
        list.SetCurrent(head + removed);
        list.DeleteCurrent();
        texts.erase(texts.begin() + head + removed - 1);
        stamps.erase(stamps.begin() + head + removed - 1);
    }
    for (int j = head; j < readTo; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        bool wasComment = false;
        if (j - head < removed) {
            list.SetCurrent(j + 1);
            wasComment = rv::IsCommentLabel(list.GetCurrent()->label);
            *list.GetCurrent() = CpxObj();
        } else if (j + 1 > list.GetLastIndex()) {
            list.Append();
            texts.emplace_back();
            stamps.emplace_back();
        } else {
            list.SetCurrent(j + 1);
            list.Insert();
            texts.emplace(texts.begin() + static_cast<std::ptrdiff_t>(at));
            stamps.emplace(stamps.begin() + static_cast<std::ptrdiff_t>(at));
        }
        texts[at].Assign(editor.GetLineText(j));
        ReadLine(&editor, j, worksheet, texts[at], *list.GetCurrent());
        stamps[at] = list.GetCurrent()->term.GetStamp();
        if (!wasComment || !rv::IsCommentLabel(list.GetCurrent()->label))
            ++cache.labelsStamp;
        ++cache.linesRead;
    }
    return true;
}

void ViewCalculation::AppendSubmodulesKept(LineCache& cache, FunctionArrObj& list)
{
    const int lines = static_cast<int>(cache.texts.size());
    AppendSubmoduleFunctions(list);
    std::vector<std::wstring> appended;
    for (int i = lines + 1; i <= list.GetLastIndex(); ++i) {
        const CpxObj& entry = *list.ElementAt(i);
        appended.emplace_back(entry.label.GetData(), entry.label.GetLength());
        appended.emplace_back(entry.parameters.GetData(), entry.parameters.GetLength());
        appended.emplace_back(entry.term.GetData(), entry.term.GetLength());
    }
    if (appended != cache.appended) {
        cache.appended = std::move(appended);
        ++cache.labelsStamp;
    }
}

void ViewCalculation::IndexLabels(LineCache& cache, const FunctionArrObj& list, ParserObj& parser)
{
    if (!cache.valid
        || list.GetLastIndex() != static_cast<int>(cache.texts.size()) + static_cast<int>(cache.appended.size() / 3)) {
        parser.SetLabelIndex(nullptr);
        return;
    }
    if (cache.labelsIndexed != cache.labelsStamp || cache.listIndexed != &list
        || cache.entriesIndexed != list.GetLastIndex()) {
        cache.labels.Build(list);
        cache.labelsIndexed = cache.labelsStamp;
        cache.listIndexed = &list;
        cache.entriesIndexed = list.GetLastIndex();
    }
    parser.SetLabelIndex(&cache.labels);
}

void ViewCalculation::ReadFunctionsKept(TRVEdit& editor, bool withSubmodules)
{
    FunctionArrObj& list = *functions_;
    LineCache& cache = *graphLines_;
    SyncLines(cache, list, editor);
    // Entries beyond the lines' are the submodules' functions of the last reading.
    while (list.GetLastIndex() > static_cast<int>(cache.texts.size()) && list.SetCurrent(list.GetLastIndex()))
        list.DeleteCurrent();
    // What an evaluation or a calculation left in the kept entries is put back as a fresh reading
    // has it: the marks (a calculation clears those of the lines it used, and an evaluation passes
    // them on to the entries that read marked ones), and the typed text of a term the token cache
    // rewrote or of a function called with arguments.
    // Walked through the elements of both lists, not their cursors: this runs at every rest.
    const int count = static_cast<int>(cache.texts.size());
    const BruchArrObj& lines = editor.GetModel().lines;
    list.ForEachElement([&](CpxObj& entry, int i) {
        if (i < 1 || i > count)
            return;
        const auto at = static_cast<std::size_t>(i - 1);
        if (entry.term.GetStamp() != cache.stamps[at] || entry.argList != nullptr) {
            entry = CpxObj();
            ReadLine(&editor, i - 1, cache.worksheet, cache.texts[at], entry);
            cache.stamps[at] = entry.term.GetStamp();
        } else {
            const BruchType* line = lines.ElementAt(i);
            const int flags = line != nullptr && line->changed ? CpxObj::kPropagated : 0;
            if (entry.flags != flags)
                entry.flags = flags;
        }
    });
    list.SetCurrent(std::clamp(editor.GetSelection().end.line, 0, editor.GetLastLineIndex()));
    TRVDocument* document = view_.GetRVDocument();
    ParserObj* parser = document != nullptr ? document->GetParser() : nullptr;
    if (parser != nullptr)
        parser->SetFunctionList(functions_);
    if (withSubmodules) {
        AppendSubmodulesKept(cache, list);
    } else if (!cache.appended.empty()) {
        cache.appended.clear();
        ++cache.labelsStamp;
    }
    if (parser != nullptr)
        IndexLabels(cache, list, *parser);
}

void ViewCalculation::SplitFunctionLine(const wchar_t* text, CpxObj& entry, TRVEdit* editor)
{
    if (rv::IsBlankOrControl(text[0])) {
        // A comment line.
        entry.label = text;
        entry.term = L"";
        return;
    }
    const int equal = rv::FindEqualSign(text);
    if (equal < 0) {
        entry.term = text;
        entry.label = L"";
        return;
    }
    const wchar_t* term = text + equal + 1;
    while (*term == L' ')
        ++term;
    entry.term = term;
    int nameEnd = equal;
    while (nameEnd > 0 && text[nameEnd - 1] == L' ')
        --nameEnd;
    KLPStr name;
    name.Append(text, static_cast<unsigned>(nameEnd));
    entry.parameters = L"";
    if (rv::IsWorksheetMode(editor)) {
        const int bracket = rv::FindOpenBracket(name.GetData());
        if (bracket > 0) {
            entry.parameters = name.GetData() + bracket;
            name.Truncate(static_cast<unsigned>(bracket));
        }
    }
    entry.label = name;
}

void ViewCalculation::ReadLine(TRVEdit* editor, int j, bool worksheet, const KLPStr& text, CpxObj& entry)
{
    // The raw text: a comment line keeps its character formats (and a page-break line its code),
    // which the file stores with the line.
    entry.flags = editor->IsLineMarked(j + 1) ? CpxObj::kPropagated : 0;
    SplitFunctionLine(text.GetData(), entry, editor);
    if (worksheet && entry.label.GetLength() > 0 && entry.term.GetLength() > 0 && entry.label[0] != L'[') {
        KLPStr bracketed(L"[");
        bracketed.Append(entry.label);
        bracketed.Append(L']');
        entry.label = bracketed;
    }
}

bool ViewCalculation::ReadFunctions(FunctionArrObj& list, bool allLines, TRVEdit* editor)
{
    if (editor == nullptr)
        editor = view_.GetEditor();
    if (&list == functions_)
        graphLines_->valid = false;
    list.Clear(true);
    if (editor == nullptr)
        return true;
    const int lineCount = editor->GetLastLineIndex();
    // The caret's entry: its line + 1.
    const int current = std::clamp(editor->GetSelection().end.line, 0, lineCount);
    // The selected lines; finding them walks the worksheet, which reading it all does not need.
    int firstLine = 0;
    int endLine = lineCount;
    if (!allLines) {
        int start = 0;
        int end = 0;
        editor->GetSelectionOffsets(start, end);
        firstLine = editor->GetLineFromOffset(start);
        const int lastLine = editor->GetLineFromOffset(end);
        endLine = firstLine == lastLine || end > editor->GetLineStartOffset(lastLine) ? lastLine + 1 : lastLine;
    }
    const bool worksheet = editor == view_.GetEditor();
    const int readCount = rv::LinesRead(*editor);
    for (int j = 0; j < readCount; ++j) {
        if (!allLines && (j < firstLine || j >= endLine))
            continue;
        list.Append();
        ReadLine(editor, j, worksheet, editor->GetLineText(j), *list.GetCurrent());
    }
    list.SetCurrent(current);
    if (TRVDocument* document = view_.GetRVDocument();
        &list == functions_ && document != nullptr && document->GetParser() != nullptr)
        document->GetParser()->SetFunctionList(functions_);
    return true;
}

void ViewCalculation::ReadCurrentFunctions(FunctionArrObj& list, bool allLines)
{
    ReadFunctions(list, allLines, textTarget_ != nullptr ? textTarget_ : view_.GetEditor());
}

bool ViewCalculation::ReadFunctionsWithSubmodules(FunctionArrObj& list, bool allLines, TRVEdit* editor)
{
    const bool result = ReadFunctions(list, allLines, editor);
    AppendSubmoduleFunctions(list);
    return result;
}

void ViewCalculation::AppendSubmoduleFunctions(FunctionArrObj& list)
{
    TRVDocument* document = view_.GetRVDocument();
    if (document == nullptr)
        return;
    const int current = list.GetIndex();
    std::set<wxString> visited;
    if (!document->GetFilename().empty())
        visited.insert(rv::SubmoduleIdentity(rv::ResolveSubmodule(document->GetFilename(), wxString())));
    int depth = 0;
    submodulesRefused_.clear();
    if (AddSubmoduleFunctions(*document, list, visited, depth)) {
        submodulesReported_.clear();
    } else {
        // One command reads the functions several times (a calculation's error is looked for
        // again), and the value tip at every rest: a failure is said once, not at each reading.
        const wxString message = submodulesRefused_.empty() ? _("Recursive call of submodules !") : submodulesRefused_;
        if (message != submodulesReported_) {
            submodulesReported_ = message; // before the box, whose loop may let a rest read again
            rv::ShowMessageBox(message, wxOK, wxTheApp->GetTopWindow());
        }
    }
    list.SetCurrent(current);
}

bool ViewCalculation::AddSubmoduleFunctions(
    TRVDocument& document, FunctionArrObj& list, std::set<wxString>& visited, int& depth)
{
    ++depth;
    if (depth > rv::kMaxSubmoduleDepth)
        return false;
    if (depth > 1) {
        FunctionArrObj& own = *document.FunctionList;
        for (int i = 0; i <= own.GetLastIndex(); ++i) {
            own.SetCurrent(i);
            const CpxObj& source = *own.GetCurrent();
            list.Append();
            CpxObj& entry = *list.GetCurrent();
            if (source.label.GetLength() > 0) {
                entry.term = source.term;
                entry.label = source.label;
                entry.parameters = source.parameters;
            } else {
                SplitFunctionLine(source.term.GetData(), entry, nullptr);
            }
        }
    }
    KLStrListObj& names = document.Submodules;
    for (int i = 0; i <= names.GetLastIndex(); ++i) {
        names.SetCurrent(i);
        const wxString path(document.SubmoduleReference(wxString(names.GetCurrent()->GetData())).Path());
        if (!visited.insert(rv::SubmoduleIdentity(path)).second)
            continue;
        if (visited.size() > rv::kMaxSubmoduleFiles) {
            submodulesRefused_ = wxString::Format(
                _("The submodules of this worksheet name more than %zu worksheets in all; only the functions of the "
                  "first %zu are read."),
                rv::kMaxSubmoduleFiles, rv::kMaxSubmoduleFiles);
            return false;
        }
        TRVDocument hidden;
        hidden.SetFilename(path, false);
        // A file that cannot be read is named with the reason, not taken for a recursion.
        if (!hidden.LoadFile(path, &submodulesRefused_) || !AddSubmoduleFunctions(hidden, list, visited, depth))
            return false;
    }
    --depth;
    return true;
}

void ViewCalculation::WriteFunctionsToEditor()
{
    if (functions_ == nullptr || view_.GetEditor() == nullptr)
        return;
    graphLines_->valid = false;
    const int current = functions_->GetIndex();
    KLPStr text;
    for (int i = 1; i <= functions_->GetLastIndex(); ++i) {
        functions_->SetCurrent(i);
        const CpxObj& entry = *functions_->GetCurrent();
        text.Append(entry.label);
        text.Append(entry.parameters);
        if (entry.term.GetLength() > 0 && entry.label.GetLength() > 0)
            text.Append(L" = ");
        text.Append(entry.term);
        text.Append(L"\r\n");
    }
    view_.GetEditor()->InsertText(text.GetData(), false, false, false);
    functions_->SetCurrent(current);
}

bool ViewCalculation::ComputeValueText(TRVEdit* editor, int index, wxString& text)
{
    TRVDocument* document = view_.GetRVDocument();
    if (editor == nullptr || document == nullptr || document->GetParser() == nullptr)
        return false;
    ParserObj& parser = TipParser(*document->GetParser());
    FunctionArrObj& list = tip_->list;
    bool changed = SyncLines(tip_->lines, list, *editor);
    // The submodules are read from their files at every rest, as they may have changed there.
    const int lineEntries = static_cast<int>(tip_->lines.texts.size());
    if (list.GetLastIndex() > lineEntries || document->Submodules.GetLastIndex() >= 0
        || !tip_->lines.appended.empty()) {
        while (list.GetLastIndex() > lineEntries && list.SetCurrent(list.GetLastIndex()))
            list.DeleteCurrent();
        AppendSubmodulesKept(tip_->lines, list);
        changed = true;
    }
    // A changed entry may be read by any other: every value held is stale.
    if (changed || parser.GetFunctionList() != &list)
        parser.SetFunctionList(&list);
    IndexLabels(tip_->lines, list, parser);
    if (index < 1 || !list.SetCurrent(index))
        return false;
    // An empty line or a comment has no term, which the parser would count as 0.
    if (list.GetCurrent()->term.GetLength() == 0)
        return false;
    Cpx value;
    ParserFehlerRec error;
    parser.Evaluate(value, 0.0, Cpx(), error, 0.0, 1, nullptr);
    if (error.code != 0)
        return false;
    const int kind = rv::ReadSetting(rv::setting::kNumberFormat) != 0 ? 1 : 3;
    KLPStr number;
    parser.FormatNumber(number, value.re, kind, 0);
    text = _("Function value (x = 0) : ");
    if (value.im != 0.0)
        text += _("Real :");
    text += number.GetData();
    if (value.im != 0.0) {
        KLPStr imaginary;
        parser.FormatNumber(imaginary, value.im, kind, 0);
        text += parser.GetSeparators()[0].GetData();
        text += _(" Imag :");
        text += imaginary.GetData();
    }
    return true;
}

void ViewCalculation::ComputeValue(TRVEdit* editor, int index)
{
    textTarget_ = editor;
    if (editor == nullptr)
        return;
    if (auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view_.GetPanels().FindPanel(rv::xrc::pnlEinzelwert));
        panel != nullptr && panel->IsShown()) {
        panel->SetOwner(editor);
        wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kWertBerechnen));
        request.SetEventObject(editor);
        request.SetInt(index);
        panel->ProcessWindowEventLocally(request);
    } else {
        wxString text;
        if (ComputeValueText(editor, index, text))
            editor->ShowValueTip(KLPStr(text.wc_str()));
    }
    // The editor may have gone while a message or the graph update ran. Until the notices of the
    // windows a worksheet was opened with have come, the editor's modified flag tells of them, not
    // of a change: a rest then updates no graph.
    if (editor == view_.GetEditor() && view_.IsEditorModified())
        UpdateGraphs(false);
}

bool TRVView::ReadFunctions(FunctionArrObj& list, bool allLines, TRVEdit* editor)
{
    return calculation_.ReadFunctions(list, allLines, editor);
}

bool TRVView::ReadFunctionsWithSubmodules(FunctionArrObj& list, bool allLines, TRVEdit* editor)
{
    return calculation_.ReadFunctionsWithSubmodules(list, allLines, editor);
}

void TRVView::ReadCurrentFunctions(FunctionArrObj& list, bool allLines)
{
    calculation_.ReadCurrentFunctions(list, allLines);
}

void TRVView::OnGetFunctions(wxCommandEvent& /*event*/)
{
    // A diagram asks for them after each calculation (to scale its axes): a worksheet's lines are
    // not read whole again for it.
    if (calculation_.GetFunctionList() != nullptr && editor_ != nullptr)
        calculation_.ReadFunctionsKept(*editor_, false);
}

void TRVView::OnComputeValue(wxCommandEvent& event)
{
    calculation_.ComputeValue(dynamic_cast<TRVEdit*>(event.GetEventObject()), event.GetInt());
}
