// What several dialogs' source files share: numbers in the program's separators, the message of a
// parser error, and a check box's state by its name.
#pragma once

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/spinctrl.h>

#include "core/settings.h"
#include "dialogs/hilfedlg.h"
#include "parser/errorcodes.h"
#include "parser/fieldnumber.h"
#include "parser/parsertypes.h"
#include "parser/zahlformat.h"

namespace rv {

inline ZahlFormatObj ActiveFormat() { return ZahlFormatObj(ActiveSeparatorsRecord()); }

// What the user is told of a parser error: the message of its code, or, for a number written
// with a separator that is not the decimal separator here, that, with the number as written here
// (the code's message would name what the parser took the separator for).
inline wxString ParserFaultMessage(const ParserFehlerRec& err)
{
    if (!err.separatorWritten.empty())
        return OtherSeparatorMessage(wxString(err.separatorWritten), wxString(err.numberMeant));
    return wxGetTranslation(ParserErrorMessage(err.code));
}

// A field that takes a number, read whole (ReadFieldNumber) with the active separators. A text
// that is no such number is named with the field's label and what it takes, under "Invalid entry
// !", and the field selected for the user to mend it; false then, value untouched, and the dialog
// stays open.
bool ReadNumberField(
    const TRVHilfeDlg& dialog, const char* name, const wxString& label, double& value, const FieldBounds& bounds = {});
// A spin control read from its text, as typed, as a whole number within its range; the control
// then holds the number read.
bool ReadSpinField(const TRVHilfeDlg& dialog, const char* name, const wxString& label, int& value);
// A spin control's range, as a field's bounds: a whole number within it.
FieldBounds SpinBounds(const wxSpinCtrl& spin);
// Every spin control in the window keeps what is typed as typed (KeepTypedSpinText), read whole
// as a number within its range; a dialog's opening steps do this for its controls.
void KeepTypedSpinTexts(wxWindow* window);
// The message of a field whose text was refused, and the field selected.
void TellFieldFault(
    wxWindow* parent, wxWindow* field, const wxString& label, const wxString& typed, const wxString& message);

inline bool IsChecked(const TRVHilfeDlg& dialog, const char* name)
{
    const wxCheckBox* box = dialog.FindCheckBox(name);
    return box != nullptr && box->GetValue();
}

} // namespace rv
