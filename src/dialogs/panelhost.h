// What the side panels and the label entry dialog need of the worksheet they serve. The worksheet
// view lies above the dialogs and implements this role; a panel holds it in place of the view.
//
// The text target is the editor that last had the focus: an equations window's editor, else the
// worksheet editor. Results go there, and the labels offered come from there.
#pragma once

#include <memory>

class FunctionArrObj;
class SolverObj;
class TRVDocument;
class TRVEdit;
struct InteractiveSolverJob;
struct ParserFehlerRec;

class PanelHostRole {
public:
    virtual ~PanelHostRole() = default;

    // The text target's lines (all, or those the selection touches) into the list; the caret's
    // entry becomes current.
    virtual void ReadCurrentFunctions(FunctionArrObj& list, bool allLines) = 0;
    // Inserts the text at the text target's selection, selects selFrom..selTo counted from the
    // insertion point and gives that editor the focus.
    virtual void InsertResult(const wchar_t* text, int selFrom, int selTo) = 0;
    // A job of the interactive solver over the text target's selected lines, copied here on the
    // user-interface thread so that the worker never reads the editor. Null when there is no
    // interactive solver panel or no text target. The worksheet editor is never solved
    // interactively: its job comes back with the solver's error 209 set and must not be run.
    virtual std::unique_ptr<InteractiveSolverJob> RunInteractiveSolver(const wchar_t* operand, wchar_t operation) = 0;
    // Writes the equations back in place of the lines the text target's selection touches and
    // selects them; with a solver that reports an error, shows its message instead, which for a
    // syntax error names the fault found in the expression as typed (null: none) or in the
    // equations.
    virtual void InsertSolverResult(const FunctionArrObj& equations, SolverObj* solver, const wchar_t* expression) = 0;

    // What the single-value and submodules panels need besides; a host that serves only the
    // other panels keeps these neutral.
    //
    // The editor's lines (null: the worksheet editor) into the list; the caret's entry becomes
    // current.
    virtual bool ReadFunctions(FunctionArrObj& list, bool allLines, TRVEdit* /*editor*/)
    {
        ReadCurrentFunctions(list, allLines);
        return true;
    }
    // The same, with the functions of the worksheet's submodules behind the lines, as a graph
    // reads them: a line may use a label that only a submodule defines.
    virtual bool ReadFunctionsWithSubmodules(FunctionArrObj& list, bool allLines, TRVEdit* editor)
    {
        return ReadFunctions(list, allLines, editor);
    }
    // The message of an evaluation error; with offerPosition the user may jump to the fault in
    // the editor.
    virtual void ShowCalcError(const ParserFehlerRec& /*err*/, bool /*offerPosition*/, TRVEdit* /*editor*/) { }
    // The worksheet's document (its submodule list, its file name, its modified state); null
    // when the worksheet is closing.
    virtual TRVDocument* GetWorksheetDocument() { return nullptr; }
};
