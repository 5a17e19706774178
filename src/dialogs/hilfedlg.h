// The base of every modal dialog and the helpers the dialogs of several subsystems share.
//
// A dialog is opened the same way everywhere: the opener creates it with the record it edits (a
// pointer the dialog does not own), calls its Init with parent, help topic and title, shows it
// modally, destroys it and, after OK, reads the record back. Init begins with the opening steps
// of TRVHilfeDlg::InitDialog: the layout is loaded from the XRC resources, the default button
// remembered, the help topic becomes the window id (the Help button opens that topic), the title
// is set and the dialog centred. Controls are found by their XRC names through typed lookups
// that return null for a missing control or one of another class, since the same name stands
// for different controls in different layouts.
#pragma once

#include <wx/dialog.h>

struct FontRec;
class HistoryArr;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class TRVHilfeDlg : public wxDialog {
public:
    TRVHilfeDlg();

    // The opening steps: false when the layout is not in the resources.
    bool InitDialog(wxWindow* parent, const wxString& layout, int helpId, const wxString& title, bool centre = true);
    using wxDialog::InitDialog; // the window's own, which the toolkit calls, stays reachable

    virtual void OnHelp(wxCommandEvent& event);
    virtual void OnCancel(wxCommandEvent& event);
    virtual void OnOK(wxCommandEvent& event);
    virtual void OnIdle(wxIdleEvent& event);

    wxWindow* GetDefaultButton() const { return defaultButton; }

    // Typed lookups by XRC name.
    wxButton* FindButton(const char* name) const;
    wxChoice* FindChoice(const char* name) const;
    wxListBox* FindListBox(const char* name) const;
    wxRadioButton* FindRadioButton(const char* name) const;
    wxSpinCtrl* FindSpinCtrl(const char* name) const;
    wxStaticText* FindStaticText(const char* name) const;
    wxTextCtrl* FindTextCtrl(const char* name) const;
    wxCheckBox* FindCheckBox(const char* name) const;
    wxComboBox* FindComboBox(const char* name) const;

    // Radio groups are named "<prefix><digit>" ("ID_SW2" + '0' for value 0 gives "ID_SW20").
    // Selecting a value without a radio does nothing; reading gives -1 when none of the first
    // count radios is set.
    void SetRadioValue(const char* prefix, int value);
    int GetRadioValue(const char* prefix, int count) const;

protected:
    // Derived dialogs bind OK and Cancel through the virtual handlers with this.
    void BindOkCancel();

    wxWindow* defaultButton = nullptr;

private:
    wxWindow* FindByName(const char* name) const;
};

class ZahlFormatRec;

namespace rv {

// "<prefix><'0' + value>".
wxString RadioName(const char* prefix, int value);

// The combo-box histories with the separators given (the free functions below take the
// application's active separators).
void StoreComboHistory(wxComboBox* box, HistoryArr* history, const ZahlFormatRec& separators);
void FillComboHistory(wxComboBox* box, HistoryArr* history, const ZahlFormatRec& separators);

} // namespace rv

// The system colour dialog (basic colours) with *colour (0x00BBGGRR) preselected; OK stores the
// chosen colour there, Cancel leaves it.
void ChooseColour(wxWindow* parent, unsigned* colour, const wchar_t* title);
// The system font dialog with the record's font and colour; OK stores the chosen size, face (at
// most 99 characters), style bits and colour; Cancel leaves the record.
void ChooseFont(wxWindow* parent, FontRec* font, const wchar_t* title);
// The box's list and current text into the history (newest last, at most 9 entries), compared in
// the stored form (the file's separators).
void StoreComboHistory(wxComboBox* box, HistoryArr* history);
// The history into the box in the active separators, entries equal but for case only once.
void FillComboHistory(wxComboBox* box, HistoryArr* history);
