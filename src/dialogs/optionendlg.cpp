#include "dialogs/optionendlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "core/settings.h"

namespace {

// The option-word bits the general page shows, by their check boxes.
struct OptionBox {
    const char* name;
    int bit;
};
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
constexpr int kGraphNoSymbol = 1;
constexpr int kGraphBold = 1;
constexpr int kScrollTracking = 1;

int WithBit(int word, int bit, bool set) { return set ? (word | bit) : (word & ~bit); }

} // namespace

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
    if (!InitDialog(parent, "dlgOptionen", helpId, title))
        return false;
    FillControls();
    return true;
}

bool TRVOptionenDlg::Ticked(const char* name) const
{
    const wxCheckBox* box = FindCheckBox(name);
    return box != nullptr && box->GetValue();
}

void TRVOptionenDlg::Tick(const char* name, bool ticked)
{
    if (wxCheckBox* box = FindCheckBox(name))
        box->SetValue(ticked);
}

void TRVOptionenDlg::FillControls()
{
    const MyAppSettings& s = wxGetApp().Settings();
    Tick("ID_SW10", s.numberFormat != 0);
    Tick("ID_SW21", s.winSeparators != 0);
    for (const OptionBox& box : kOptionBoxes)
        Tick(box.name, (s.options & box.bit) != 0);
    for (const OptionBox& box : kDiagramBoxes)
        Tick(box.name, (s.diagFlags & box.bit) != 0);
    if (wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS"))
        path->ChangeValue(s.GetFilePath());

    Tick("ID_LABELBOLD", rv::FontStyleHas(s.labelFontStyle, rv::kFontStyleBold));
    Tick("ID_LABELITALIC", rv::FontStyleHas(s.labelFontStyle, rv::kFontStyleItalic));
    Tick("ID_LABELUNDERLINE", rv::FontStyleHas(s.labelFontStyle, rv::kFontStyleUnderline));
    Tick("ID_COMMENTBOLD", rv::FontStyleHas(s.commentFontStyle, rv::kFontStyleBold));
    Tick("ID_COMMENTITALIC", rv::FontStyleHas(s.commentFontStyle, rv::kFontStyleItalic));
    Tick("ID_COMMENTUNDERLINE", rv::FontStyleHas(s.commentFontStyle, rv::kFontStyleUnderline));
    Tick("ID_SCROLLTRACK", (s.editFlags & kScrollTracking) != 0);

    Tick("ID_GRAPHSYMBOL", (s.graphSymb & kGraphNoSymbol) == 0);
    Tick("ID_GRAPHFETT", (s.graphOpt & kGraphBold) != 0);
    const char* display = (s.graphDarst & kGraphDisplayInterpolated) != 0 ? "ID_INTERPTS"
        : (s.graphDarst & kGraphDisplayMarked) != 0                       ? "ID_INTERPTSM"
                                                                          : "ID_SINGLEPTS";
    if (wxRadioButton* radio = FindRadioButton(display))
        radio->SetValue(true);
    if (wxSpinCtrl* undo = FindSpinCtrl("ID_DIAGUNDOCOUNT"))
        undo->SetValue(s.undoCount);

    const GraphFileLoadOptions& load = s.graphLoadOptions;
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
    MyApp& app = wxGetApp();
    MyAppSettings& s = app.Settings();
    s.numberFormat = Ticked("ID_SW10") ? 1 : 0;
    // Bits the dialog does not show (the maximised frames among them) keep their values.
    for (const OptionBox& box : kOptionBoxes)
        s.options = WithBit(s.options, box.bit, Ticked(box.name));
    s.winSeparators = Ticked("ID_SW21") ? 1 : 0;
    if (const wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS"))
        app.SetFilePath(path->GetValue().Left(kMaxFilePath));

    s.labelFontStyle
        = rv::ComposeFontStyle(Ticked("ID_LABELBOLD"), Ticked("ID_LABELITALIC"), Ticked("ID_LABELUNDERLINE"));
    s.commentFontStyle
        = rv::ComposeFontStyle(Ticked("ID_COMMENTBOLD"), Ticked("ID_COMMENTITALIC"), Ticked("ID_COMMENTUNDERLINE"));

    const wxRadioButton* interpolated = FindRadioButton("ID_INTERPTS");
    const wxRadioButton* marked = FindRadioButton("ID_INTERPTSM");
    s.graphDarst = interpolated != nullptr && interpolated->GetValue() ? kGraphDisplayInterpolated
        : marked != nullptr && marked->GetValue()                      ? kGraphDisplayMarked
                                                                       : 0;
    s.diagFlags = 0;
    for (const OptionBox& box : kDiagramBoxes)
        s.diagFlags = WithBit(s.diagFlags, box.bit, Ticked(box.name));
    s.graphSymb = WithBit(s.graphSymb, kGraphNoSymbol, !Ticked("ID_GRAPHSYMBOL"));
    s.graphOpt = WithBit(s.graphOpt, kGraphBold, Ticked("ID_GRAPHFETT"));
    s.editFlags = Ticked("ID_SCROLLTRACK") ? kScrollTracking : 0;
    if (const wxSpinCtrl* undo = FindSpinCtrl("ID_DIAGUNDOCOUNT"))
        s.undoCount = undo->GetValue();

    GraphFileLoadOptions& load = s.graphLoadOptions;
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
    EndModal(wxID_OK);
}

void TRVOptionenDlg::OnReset(wxCommandEvent& /*event*/)
{
    wxGetApp().ReadConfig(true);
    FillControls();
}

namespace {

void ChooseSettingColour(wxWindow* parent, int& colour, const wxString& title)
{
    auto value = static_cast<unsigned>(colour);
    ChooseColour(parent, &value, title.wc_str());
    colour = static_cast<int>(value);
}

} // namespace

void TRVOptionenDlg::OnLabelColour(wxCommandEvent& /*event*/)
{
    ChooseSettingColour(this, wxGetApp().Settings().labelFontColour, _("Label color"));
}

void TRVOptionenDlg::OnCommentColour(wxCommandEvent& /*event*/)
{
    ChooseSettingColour(this, wxGetApp().Settings().commentFontColour, _("Comment color"));
}

void TRVOptionenDlg::OnDiagramColour(wxCommandEvent& /*event*/)
{
    ChooseSettingColour(this, wxGetApp().Settings().diagColour, _("Diagram color"));
}

void TRVOptionenDlg::OnSelectPath(wxCommandEvent& /*event*/)
{
    wxTextCtrl* path = FindTextCtrl("ID_ERGEBNIS");
    if (path == nullptr)
        return;
    wxDirDialog chooser(this, _("Choose the default document path"), path->GetValue(),
        wxDD_DEFAULT_STYLE | wxRESIZE_BORDER, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (chooser.ShowModal() == wxID_OK)
        path->SetValue(chooser.GetPath());
}
