// The calculation of one worksheet view: the document's function list that the worksheet's lines
// are read into, the editor the results go to (the text target: the editor that last had the
// keyboard, the worksheet editor or an equations window's), and the progress dialog of a running
// calculation, which a batch of graphs shares. Reading lines into function lists, calculating
// graphs, showing an evaluation error at its place and the value tip's single value all work on
// that state and on nothing else of the view but its windows; the view holds one and hands it the
// calculation commands and the calls of its roles that read lines or insert results.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

#include "parser/parsertypes.h"

class CpxObj;
class FunctionArrObj;
class KLPStr;
class ParserObj;
class TRVBerechnenDlg;
class TRVDocument;
class TRVEdit;
class TRVGraphControl;
class TRVView;
class wxWindow;
struct CalcJobRec;

class ViewCalculation {
public:
    explicit ViewCalculation(TRVView& view);
    ~ViewCalculation();
    ViewCalculation(const ViewCalculation&) = delete;
    ViewCalculation& operator=(const ViewCalculation&) = delete;

    // The document's function list (not owned), which the worksheet editor's lines are read into
    // and which the document's parser evaluates.
    void SetFunctionList(FunctionArrObj* list);
    FunctionArrObj* GetFunctionList() const { return functions_; }
    // The editor results go to and the panels read from; null until an editor had the keyboard.
    TRVEdit* GetTextTarget() const { return textTarget_; }
    void SetTextTarget(TRVEdit* editor) { textTarget_ = editor; }
    // A window about to go takes the text target with it when the target lies inside it.
    void ForgetWindow(const wxWindow* window);
    TRVBerechnenDlg* GetProgressDialog() const { return progress_; }

    // --- Function lines, submodules, single values (viewfunctions.cpp) ---
    // Line i of an editor (from 0) becomes entry i + 1; editor null means the worksheet editor.
    static void SplitFunctionLine(const wchar_t* text, CpxObj& entry, TRVEdit* editor);
    bool ReadFunctions(FunctionArrObj& list, bool allLines, TRVEdit* editor);
    // The lines of the text target (the worksheet editor when there is none).
    void ReadCurrentFunctions(FunctionArrObj& list, bool allLines);
    bool ReadFunctionsWithSubmodules(FunctionArrObj& list, bool allLines, TRVEdit* editor);
    // The function list as ReadFunctions (with the submodules' functions: ReadFunctionsWithSubmodules)
    // reads it from the worksheet editor, with only the lines changed since the last such reading
    // read again.
    void ReadFunctionsKept(TRVEdit& editor, bool withSubmodules);
    void WriteFunctionsToEditor();
    // The text the value tip shows for entry `index` of the editor's lines read with the
    // submodules; false (and nothing) when there is no such entry or its evaluation failed.
    bool ComputeValueText(TRVEdit* editor, int index, wxString& text);
    // How many lines the value tip read from an editor since the view began: a rest on an
    // unchanged text reads none, and one after an edit only the lines the edit changed.
    long GetTipLinesRead() const;
    // How many lines the automatic graph update read since the view began: one after an edit
    // reads only the lines the edit changed.
    long GetGraphLinesRead() const;
    // Changes when a reading of ReadFunctionsKept may have changed which entry a function's name
    // finds: the labels changed other than by a comment's text, or entries moved, or the
    // submodules' functions are others than at the last reading.
    std::uint64_t GetFunctionLabelsStamp() const;
    // An editor asks for the value of its entry `index` (the value tip, or the single-value panel
    // when it is shown); it becomes the text target, and a changed worksheet updates its graphs.
    void ComputeValue(TRVEdit* editor, int index);

    // --- Calculation commands and error display (viewcalc.cpp) ---
    // Appends the current entry's label without its square brackets.
    void GetCurrentFunctionName(KLPStr& out);
    // The current function into a diagram (null: the active one); true when it ran to its end
    // without cancel and without error. Mode 1 updates the graph of the function's name, 0 adds
    // a new graph; batch calculations take no undo snapshot and leave the rescaling to the caller.
    // `stored`, when given, tells whether a graph was stored: a run that failed, was cancelled or
    // whose graph was declined changed nothing, and a single one then leaves no undo step and
    // does not mark the worksheet modified.
    bool Calculate(int mode, bool batch, TRVGraphControl* diagram, bool* stored = nullptr);
    // Closes the progress that a batch of calculations (`batch` above) kept for all of them.
    void EndProgress();
    void UpdateGraphs(bool activeOnly);
    // The message of an evaluation error; with offerPosition the user may jump to the fault in the
    // editor (null: the worksheet editor).
    void ShowCalcError(const ParserFehlerRec& err, bool offerPosition, TRVEdit* editor);
    // Labels of entries from..to (to 0: the last) get square brackets.
    static void BracketLabels(FunctionArrObj* list, int from, int to);
    void InsertResult(const wchar_t* text, int selFrom, int selTo);
    // The commands Update graph, Update all graphs and New graph; each ends its progress dialog.
    void UpdateGraphCommand();
    void UpdateAllGraphsCommand();
    void NewGraphCommand();

private:
    // Line j of the editor (from 0), whose raw text is `text`, into a fresh entry: the text split
    // into label, parameters and term, a marked line flagged, a name of the worksheet editor
    // bracketed.
    static void ReadLine(TRVEdit* editor, int j, bool worksheet, const KLPStr& text, CpxObj& entry);
    // The submodules' functions after the list's entries; a recursion, or a submodule that could
    // not be read, is reported to the user unless it is the failure reported last (see
    // submodulesReported_).
    void AppendSubmoduleFunctions(FunctionArrObj& list);
    // The value tip's reading of the editor it served last, kept from rest to rest (see
    // viewfunctions.cpp), and the parser of its own that evaluates it, so that a rest neither
    // reads the whole worksheet again nor takes the document's parser from its list.
    struct LineCache;
    struct TipLines;
    // Brings the entries of a list read through `cache` up to the editor's lines; true when an
    // entry changed.
    bool SyncLines(LineCache& cache, FunctionArrObj& list, TRVEdit& editor);
    // The submodules' functions behind the lines' entries of a list read through `cache` (which
    // holds none beyond them); a reading that brought other functions than the last one counts as
    // a change of the labels.
    void AppendSubmodulesKept(LineCache& cache, FunctionArrObj& list);
    // Has the parser, attached to a list read through `cache` and holding the lines' entries and
    // the submodules' functions appended through it, look labels up in an index of them, made
    // again when a reading changed the labels.
    static void IndexLabels(LineCache& cache, const FunctionArrObj& list, ParserObj& parser);
    // The functions the graph update may calculate, each with the entry of its last definition
    // (the one that counts) and its name, in the order their names first stand, and found by
    // name; kept while the labels stand (viewcalc.cpp).
    struct UnitCache {
        std::uint64_t labelsStamp = 0; // of the reading they were made from; 0: none made
        // A label other than a comment's that a comment could be found under (a name in brackets
        // beginning with a blank): a comment's text then counts.
        bool commentNames = false;
        std::vector<int> lasts;
        std::vector<std::wstring> names;
        std::unordered_multimap<std::wstring, std::size_t> byName;
    };
    UnitCache units_;
    // The tip's parser: the document parser's kind and number format.
    ParserObj& TipParser(const ParserObj& source);
    // False when submodules nest deeper than 10 levels, a submodule could not be read (named with
    // its reason in submodulesRefused_), or the submodules name more worksheets in all than are
    // read (submodulesRefused_ then says so).
    // A worksheet is visited once however it is named: by its device and inode.
    bool AddSubmoduleFunctions(TRVDocument& document, FunctionArrObj& list, std::set<wxString>& visited, int& depth);
    wxString submodulesRefused_;
    // The submodules' failure last reported: a reading that fails the same way says nothing
    // again. A reading that succeeds forgets it, and so does each calculation command the user
    // gives, which then reports the failure once.
    wxString submodulesReported_;
    // Graphs evaluate with the token cache, whose rewritten texts hold no positions of the typed
    // ones: an evaluation error of the job is found again on the typed texts for its position.
    void LocateCalcError(CalcJobRec& job);
    // The offset of the error's position in line `index - 1` of the editor: the term begins after
    // the line's equals sign and the blanks behind it.
    static int GetErrorOffset(TRVEdit* editor, int index, int position);
    // What the diagram's range adds to the name of every graph it calculates (" F Hi=1-11 d2" in
    // Fourier mode): a graph's name without it is the name of its function.
    static std::wstring GraphNameEnding(TRVGraphControl& diagram);

    TRVView& view_;
    FunctionArrObj* functions_ = nullptr;
    TRVEdit* textTarget_ = nullptr;
    TRVBerechnenDlg* progress_ = nullptr;
    std::unique_ptr<TipLines> tip_;
    // The function list's reading by the automatic graph update (see ReadFunctionsKept).
    std::unique_ptr<LineCache> graphLines_;
};
