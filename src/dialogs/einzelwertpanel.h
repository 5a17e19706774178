// The single-value panel: a side panel of the worksheet's child frame that evaluates one function
// at one X, either the function line at the caret of its target editor or an expression typed
// into the panel with a keypad of the formula syntax. It shows the result as a value, as
// magnitude and angle, or as magnitude in dB and angle; Insert writes the result into the
// worksheet as a comment, and Show all lists every named function without parameters in a table.
//
// While the panel is shown the view hands it the value requests of the editors' value tips, and
// results of the catalogue and the label entry go into its expression field while it evaluates an
// expression of its own.
//
// The target editor can be an equations window's editor that is deleted while the panel lives, so
// the panel holds it by a weak reference; the worksheet and its history are forgotten when the
// view goes (DetachHost).
#pragma once

#include <memory>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "core/klpstr.h"
#include "parser/cpx.h"
#include "parser/cpxobj.h"
#include "parser/parsertypes.h"
#include "parser/zahlformat.h"

class HistoryArr;
class PanelHostRole;
class ParserObj;
class TRVEdit;
class wxComboBox;

struct EinzelwertContext {
    FunctionArrObj functions;
    TRVEdit* target = nullptr;
    HistoryArr* history = nullptr;
    PanelHostRole* host = nullptr;
    ZahlFormatRec separators;
};

class TRVEinzelwertPanel : public wxPanel {
public:
    static constexpr int kHelpId = 3011;
    static constexpr int kShowAllHelpId = 3020;
    // The expression field never grows beyond this many characters by an insertion.
    static constexpr unsigned kMaxExpressionLength = 254;
    // The forms of the result, as the conversion choice lists them.
    enum Form : int { kFormNormal = 0, kFormAbsolute = 1, kFormDecibel = 2 };

    struct ResultText {
        KLPStr first; // the first result line
        KLPStr second; // the second one; empty for a real value
        KLPStr insertion; // what Insert writes (without its leading double quote)
    };

    // Form 1: magnitude and angle in degrees; form 2: magnitude in dB and angle; form 0 the value.
    // Faults (the dB of 0) give what the checked math calls give, never a signal.
    static Cpx Convert(Cpx value, int form);
    // The texts of a result. numberFormat is the number-format setting: in table mode the format
    // type itself, else it chooses between the exponent (non-zero) and the fixed form. The name is
    // the entry's label and parameter text; without one the term stands for it.
    static ResultText FormatResult(const ZahlFormatObj& format, int numberFormat, Cpx value, double x, bool tableMode,
        const KLPStr& name, const KLPStr& term, int form);
    // The table of Show all: every entry from 1 on (up to lastEntry when it is not negative) that has
    // no parameter text and a label starting with a printing character, evaluated at x, one line
    // each.
    static KLPStr MakeTable(
        ParserObj& parser, FunctionArrObj& list, double x, int numberFormat, int form, int lastEntry = -1);

    explicit TRVEinzelwertPanel(const EinzelwertContext& context);
    ~TRVEinzelwertPanel() override;

    // After the layout "pnlEinzelwert" was loaded into the panel: own-expression mode, X = 0,
    // Insert disabled, the history in the expression field, which gets the focus.
    void Init();
    // Evaluates the current function or the typed expression; false on an error, which is shown
    // when asked (an error in the typed expression puts the caret at its position).
    bool Calculate(bool showErrors);
    bool IsOwnFunction() const;
    // Appends the text to the expression field and selects from..to of it; nothing when the field
    // would grow beyond kMaxExpressionLength.
    void InsertText(const wchar_t* text, int from, int to);
    void SetOwner(TRVEdit* editor);
    TRVEdit* GetOwner() const { return context_.target; }
    // The worksheet goes before the panel: from now on it reads, writes and stores nothing.
    void DetachHost();

    const KLPStr& GetInsertionText() const { return insertion_; }
    int GetCaretPosition() const { return caret_; }
    wxComboBox* GetExpressionField() const { return field_; }
    // The table Show all shows, for the target editor's lines at the panel's X and form.
    KLPStr MakeTable();

private:
    void OnIdle(wxIdleEvent& event);
    void OnValueRequest(wxCommandEvent& event);
    void OnKey(wxCommandEvent& event);
    void OnCalculate(wxCommandEvent& event);
    void OnInsert(wxCommandEvent& event);
    void OnShowAll(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnExpressionChanged(wxCommandEvent& event);
    // The X field's term at x = 0, read with the application's separators as typed; 0 on an
    // error, which `fault` holds.
    double ReadX(ParserFehlerRec& fault) const;
    // An X written with a separator that is not the decimal separator would be taken as 0, an empty
    // one as 0 and "2x" as 2, without a word: true when it is one of those, after saying so (when
    // `tell`) with the field selected.
    bool RefuseUnreadableX(bool tell);
    // The decimal separator of the panel's separators, which its separator key types.
    wxString DecimalSeparator() const;
    int ReadForm() const;
    int NumberFormatSetting() const;
    void ShowResult(const wxString& first, const wxString& second);
    void EnableInsert(bool on);

    struct Context {
        FunctionArrObj functions;
        wxWeakRef<TRVEdit> target;
        HistoryArr* history = nullptr;
        PanelHostRole* host = nullptr;
        ZahlFormatRec separators;
    };
    Context context_;
    wxComboBox* field_ = nullptr;
    KLPStr insertion_;
    std::unique_ptr<ParserObj> parser_;
    int caret_ = 0;
};
