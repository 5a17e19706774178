// What several dialogs' source files share: numbers in the program's separators, the message of a
// parser error, and a check box's state by its name.
#pragma once

#include <wx/checkbox.h>
#include <wx/intl.h>

#include "core/settings.h"
#include "dialogs/hilfedlg.h"
#include "parser/errorcodes.h"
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
        return wxString::Format(
            wxGetTranslation(kSeparatorSlipMessage), wxString(err.separatorWritten), wxString(err.numberMeant));
    return wxGetTranslation(ParserErrorMessage(err.code));
}

inline bool IsChecked(const TRVHilfeDlg& dialog, const char* name)
{
    const wxCheckBox* box = dialog.FindCheckBox(name);
    return box != nullptr && box->GetValue();
}

} // namespace rv
