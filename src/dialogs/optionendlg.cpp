/*
 * Fills the options dialog's check boxes, radio buttons, spin and text controls from the
 * application's settings, and writes them back on OK. FillControls reads each setting and ticks
 * the boxes named in kOptionBoxes and kDiagramBoxes by their bits; OnOK checks the two spin
 * fields, the default folder and the separators, and writes only when all of them pass. The reset
 * and the three colour buttons write settings at once, so a later Cancel does not undo them.
 * Controls are looked up by resource name at each use; a missing check box reads as unticked.
 */
#include "dialogs/optionendlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/settings.h"
#include "core/sharednames.h"
#include "dialogs/dialogparts.h"
#include "dialogs/graphfiledlg.h"
#include "platform/messagebox.h"

namespace {

// The option-word bits the general page shows, by their check boxes.
struct OptionBox {
    // The resource name of the check box.
    const char* name;
    // The mask of the box's bit within its settings word.
    int bit;
};
// Used both ways: FillControls ticks a box when its bit is set, and OnOK sets or clears that bit
// in the word read back from the settings.
constexpr OptionBox kOptionBoxes[] = {
    { "ID_SW20", rv::kOptLowerCaseNames },
    { "ID_WARN_SOLVE", rv::kOptWarnBeforeSolve },
    { "ID_WARN_DELETE", rv::kOptWarnBeforeDelete },
    { "ID_EMFFORMAT", rv::kOptMetafilesAsBitmaps },
    { "ID_REALRESULTS", rv::kOptRealResultsOnly },
    { "ID_FUNCSELVISIBLE", rv::kOptShowFunctionCatalogue },
};

// The diagram flags, by their check boxes (the flags word is made from these alone).
constexpr OptionBox kDiagramBoxes[] = {
    { "ID_DIAGAVAIL", 1 },
    { "ID_DIAGFRAME", 2 },
    { "ID_DIAGENDVALUES", 4 },
    { "ID_DIAGXVALUESVERT", 8 },
};

constexpr int kGraphDisplayInterpolated = 1;
constexpr int kGraphDisplayMarked = 2;
// A set bit means no symbol, so ID_GRAPHSYMBOL is ticked when the bit is clear, and OnOK writes
// the inverse of the tick.
constexpr int kGraphNoSymbol = 1;
constexpr int kGraphBold = 1;
constexpr int kScrollTracking = 1;

// Sets or clears only the given bit, e.g. WithBit(6, 2, false) gives 4 and WithBit(4, 1, true)
// gives 5.
int WithBit(int word, int bit, bool set) { return set ? (word | bit) : (word & ~bit); }

} // namespace

// Handlers are bound by resource id on the dialog itself, so they can be bound before Init loads
// the controls; the child buttons' events reach the dialog.
TRVOptionenDlg::TRVOptionenDlg()
{
    BindOkCancel();
    const auto id = [](const char* name) { return wxXmlResource::GetXRCID(name); };
    Bind(wxEVT_BUTTON, &TRVOptionenDlg::OnReset, this, id("ID_RESET"));
    Bind(wxEVT_BUTTON, &TRVOptionenDlg::OnDiagramColour, this, id("ID_DIAGCOLOUR"));
    Bind(wxEVT_BUTTON, &TRVOptionenDlg::OnLabelColour, this, id("ID_LABELCOLOUR"));
    Bind(wxEVT_BUTTON, &TRVOptionenDlg::OnCommentColour, this, id("ID_COMMENTCOLOUR"));
    Bind(wxEVT_BUTTON, &TRVOptionenDlg::OnSelectPath, this, id("ID_SELPATH"));
}

bool TRVOptionenDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    // FillControls must follow the load: every Find call needs the controls from the "dlgOptionen"
    // resource.
    if (!InitDialog(parent, "dlgOptionen", helpId, title))
        return false;
    FillControls();
    return true;
}

// A box the resource lacks reads as false, so OnOK clears the bit it stands for.
bool TRVOptionenDlg::Ticked(const char* name) const
{
    const wxCheckBox* box = FindCheckBox(name);
    return box != nullptr && box->GetValue();
}

// A box the resource lacks is passed over.
void TRVOptionenDlg::Tick(const char* name, bool ticked)
{
    if (wxCheckBox* box = FindCheckBox(name))
        box->SetValue(ticked);
}

void TRVOptionenDlg::FillControls()
{
    using namespace rv::setting;
    const int options = rv::ReadSetting(kOptions);
    const int diagFlags = rv::ReadSetting(kDiagFlags);
    const int labelStyle = rv::ReadSetting(kLabelFontStyle);
    const int commentStyle = rv::ReadSetting(kCommentFontStyle);
    // Any nonzero stored value ticks the box; OnOK writes back only 1 or 0.
    Tick("ID_SW10", rv::ReadSetting(kNumberFormat) != 0);
    Tick("ID_SW21", rv::ReadSetting(kWinSeparators) != 0);
    for (const OptionBox& box : kOptionBoxes)
        Tick(box.name, (options & box.bit) != 0);
    for (const OptionBox& box : kDiagramBoxes)
        Tick(box.name, (diagFlags & box.bit) != 0);
    if (wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS"))
        path->ChangeValue(wxString(rv::ReadTextSetting(kFilePathPath, L"")));

    // One stored style word is split over three boxes; OnOK rebuilds it with ComposeFontStyle.
    Tick("ID_LABELBOLD", rv::FontStyleHas(labelStyle, rv::kFontStyleBold));
    Tick("ID_LABELITALIC", rv::FontStyleHas(labelStyle, rv::kFontStyleItalic));
    Tick("ID_LABELUNDERLINE", rv::FontStyleHas(labelStyle, rv::kFontStyleUnderline));
    Tick("ID_COMMENTBOLD", rv::FontStyleHas(commentStyle, rv::kFontStyleBold));
    Tick("ID_COMMENTITALIC", rv::FontStyleHas(commentStyle, rv::kFontStyleItalic));
    Tick("ID_COMMENTUNDERLINE", rv::FontStyleHas(commentStyle, rv::kFontStyleUnderline));
    Tick("ID_SCROLLTRACK", (rv::ReadSetting(kEditFlags) & kScrollTracking) != 0);

    Tick("ID_GRAPHSYMBOL", (rv::ReadSetting(kGraphSymb) & kGraphNoSymbol) == 0);
    Tick("ID_GRAPHFETT", (rv::ReadSetting(kGraphOpt) & kGraphBold) != 0);
    const int graphDisplay = rv::ReadSetting(kGraphDarst);
    // The interpolated bit wins over the marked one: a stored 3 selects ID_INTERPTS, and with both
    // bits clear the single points are selected.
    const char* display = (graphDisplay & kGraphDisplayInterpolated) != 0 ? "ID_INTERPTS"
        : (graphDisplay & kGraphDisplayMarked) != 0                       ? "ID_INTERPTSM"
                                                                          : "ID_SINGLEPTS";
    if (wxRadioButton* radio = FindRadioButton(display))
        radio->SetValue(true);
    if (wxSpinCtrl* undo = FindSpinCtrl("ID_DIAGUNDOCOUNT"))
        undo->SetValue(rv::ReadSetting(kUndoCount));

    // The load mode word is split over the sort and link-file boxes; OnOK rebuilds it from those
    // two bits alone.
    const GraphFileLoadOptions load = rv::CurrentGraphFileLoadOptions();
    Tick("ID_GRAPHSORT", (load.mode & GraphFileLoadOptions::kModeSort) != 0);
    Tick("ID_GRAPHTEXT", (load.mode & GraphFileLoadOptions::kModeLinkFile) != 0);
    if (wxTextCtrl* text = FindTextCtrl("ID_DEC_SEPARATOR"))
        text->ChangeValue(wxString(load.decimalSeparator.GetData()));
    if (wxTextCtrl* text = FindTextCtrl("ID_LIST_SEPARATOR"))
        text->ChangeValue(wxString(load.listSeparator.GetData()));
    Tick("ID_SPACE", load.spaceSeparator);
    Tick("ID_TAB", load.tabSeparator);
    Tick("ID_IMG_DATA", load.imaginaryDataIncluded);
    Tick("ID_HEADER", load.headerIncluded);
    Tick("ID_XVALUES", load.xValuesIncluded);
    if (wxSpinCtrl* column = FindSpinCtrl("ID_XCOLUMN"))
        column->SetValue(load.xValuesColumn);

    if (wxCheckBox* first = FindCheckBox("ID_SW10"))
        first->SetFocus();
}

void TRVOptionenDlg::OnOK(wxCommandEvent& /*event*/)
{
    using namespace rv::setting;
    // A count is read from the control's text whole; one that is none keeps the dialog open.
    int count = 0;
    // `count` is only scratch for both reads; the values written later come from the spin controls
    // themselves. The short-circuit stops at the first field that does not read.
    if (!rv::ReadSpinField(*this, "ID_DIAGUNDOCOUNT", _("Undo count"), count)
        || !rv::ReadSpinField(*this, "ID_XCOLUMN", _("X column"), count))
        return;
    // A folder that is not there cannot become the working folder: the toolkit's raw error
    // showed after OK and at every start. It is refused before anything is taken.
    if (wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS")) {
        // The same 199-character cut is applied when the path is written, so the folder that is
        // checked is the one that gets stored; an empty field is accepted.
        const wxString folder = path->GetValue().Left(kMaxFilePath);
        if (!folder.empty() && !wxDir::Exists(folder)) {
            rv::ShowMessageBox(wxString::Format(_("The default file path \"%s\" is not a folder that exists: please "
                                                  "choose one with \"Browse...\" or leave the field empty."),
                                   folder),
                wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
            path->SetFocus();
            path->SelectAll();
            return;
        }
    }
    // Checked before the first write, like the folder: from the next line on nothing returns
    // early, so the settings are written all together or not at all.
    if (rv::RefuseUnreadableSeparators(*this))
        return;
    rv::WriteSetting(kNumberFormat, Ticked("ID_SW10") ? 1 : 0);
    // Bits the dialog does not show (the maximised frames among them) keep their values.
    int options = rv::ReadSetting(kOptions);
    for (const OptionBox& box : kOptionBoxes)
        options = WithBit(options, box.bit, Ticked(box.name));
    rv::WriteSetting(kOptions, options);
    rv::WriteSetting(kWinSeparators, Ticked("ID_SW21") ? 1 : 0);
    if (const wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS"))
        rv::WriteTextSetting(kFilePathPath, path->GetValue().Left(kMaxFilePath).ToStdWstring());

    rv::WriteSetting(kLabelFontStyle,
        rv::ComposeFontStyle(Ticked("ID_LABELBOLD"), Ticked("ID_LABELITALIC"), Ticked("ID_LABELUNDERLINE")));
    rv::WriteSetting(kCommentFontStyle,
        rv::ComposeFontStyle(Ticked("ID_COMMENTBOLD"), Ticked("ID_COMMENTITALIC"), Ticked("ID_COMMENTUNDERLINE")));

    const wxRadioButton* interpolated = FindRadioButton("ID_INTERPTS");
    const wxRadioButton* marked = FindRadioButton("ID_INTERPTSM");
    // A radio the resource lacks counts as not selected; with neither selected, 0 is stored and
    // the graph shows single points.
    rv::WriteSetting(kGraphDarst,
        interpolated != nullptr && interpolated->GetValue() ? kGraphDisplayInterpolated
            : marked != nullptr && marked->GetValue()       ? kGraphDisplayMarked
                                                            : 0);
    int diagFlags = 0;
    for (const OptionBox& box : kDiagramBoxes)
        diagFlags = WithBit(diagFlags, box.bit, Ticked(box.name));
    rv::WriteSetting(kDiagFlags, diagFlags);
    // Read, change one bit, write, so the other bits of the word are kept.
    rv::WriteSetting(kGraphSymb, WithBit(rv::ReadSetting(kGraphSymb), kGraphNoSymbol, !Ticked("ID_GRAPHSYMBOL")));
    rv::WriteSetting(kGraphOpt, WithBit(rv::ReadSetting(kGraphOpt), kGraphBold, Ticked("ID_GRAPHFETT")));
    rv::WriteSetting(kEditFlags, Ticked("ID_SCROLLTRACK") ? kScrollTracking : 0);
    if (const wxSpinCtrl* undo = FindSpinCtrl("ID_DIAGUNDOCOUNT"))
        rv::WriteSetting(kUndoCount, undo->GetValue());

    // Starts from the stored load options, so the fields this page does not set keep their values.
    GraphFileLoadOptions load = rv::CurrentGraphFileLoadOptions();
    if (const wxTextCtrl* text = FindTextCtrl("ID_DEC_SEPARATOR"))
        load.decimalSeparator.Assign(text->GetValue().wc_str());
    if (const wxTextCtrl* text = FindTextCtrl("ID_LIST_SEPARATOR"))
        load.listSeparator.Assign(text->GetValue().wc_str());
    load.tabSeparator = Ticked("ID_TAB");
    load.spaceSeparator = Ticked("ID_SPACE");
    load.mode = (Ticked("ID_GRAPHTEXT") ? GraphFileLoadOptions::kModeLinkFile : 0)
        | (Ticked("ID_GRAPHSORT") ? GraphFileLoadOptions::kModeSort : 0);
    load.imaginaryDataIncluded = Ticked("ID_IMG_DATA");
    load.headerIncluded = Ticked("ID_HEADER");
    load.xValuesIncluded = Ticked("ID_XVALUES");
    if (const wxSpinCtrl* column = FindSpinCtrl("ID_XCOLUMN"))
        load.xValuesColumn = column->GetValue();
    rv::WriteGraphFileLoadOptions(load);
    // Reached only after every setting has been written.
    EndModal(wxID_OK);
}

// Every setting goes back to its default at once; refilling the controls shows those defaults, and
// a later Cancel does not restore the earlier values.
void TRVOptionenDlg::OnReset(wxCommandEvent& /*event*/)
{
    rv::ResetSettingsToDefaults();
    FillControls();
}

namespace {

// The colour is taken at once, as the colour choosers of the program always have: Cancel on the
// options dialog does not undo it.
void ChooseSettingColour(wxWindow* parent, const IntSettingKey& key, const wxString& title)
{
    // `value` is written back whatever the chooser returns; the setting changes only when
    // ChooseColour changes `value`.
    auto value = static_cast<unsigned>(rv::ReadSetting(key));
    ChooseColour(parent, &value, title.wc_str());
    rv::WriteSetting(key, static_cast<int>(value));
}

} // namespace

void TRVOptionenDlg::OnLabelColour(wxCommandEvent& /*event*/)
{
    ChooseSettingColour(this, rv::setting::kLabelFontColour, _("Label color"));
}

void TRVOptionenDlg::OnCommentColour(wxCommandEvent& /*event*/)
{
    ChooseSettingColour(this, rv::setting::kCommentFontColour, _("Comment color"));
}

void TRVOptionenDlg::OnDiagramColour(wxCommandEvent& /*event*/)
{
    ChooseSettingColour(this, rv::setting::kDiagColour, _("Diagram color"));
}

void TRVOptionenDlg::OnSelectPath(wxCommandEvent& /*event*/)
{
    // Without the path field there is nothing to fill, so the button does nothing.
    wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS");
    if (path == nullptr)
        return;
    // The chooser starts at the folder now typed; the folder chosen is checked for existence only
    // by OnOK.
    wxDirDialog chooser(this, _("Choose the default document path"), path->GetValue(),
        wxDD_DEFAULT_STYLE | wxRESIZE_BORDER, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (chooser.ShowModal() == wxID_OK)
        path->SetValue(chooser.GetPath());
}
