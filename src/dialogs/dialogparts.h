// What several dialogs' source files share: numbers in the program's separators, and a check
// box's state by its name.
#pragma once

#include <wx/checkbox.h>

#include "core/settings.h"
#include "dialogs/hilfedlg.h"
#include "parser/zahlformat.h"

namespace rv {

inline ZahlFormatObj ActiveFormat() { return ZahlFormatObj(ActiveSeparatorsRecord()); }

inline bool IsChecked(const TRVHilfeDlg& dialog, const char* name)
{
    const wxCheckBox* box = dialog.FindCheckBox(name);
    return box != nullptr && box->GetValue();
}

} // namespace rv
