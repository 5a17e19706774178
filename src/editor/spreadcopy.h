// The spreadsheet copy: the function lines of a worksheet become two rows of tab-separated text
// that a spreadsheet pastes as names over formulas. References to other functions become
// references to the cell below that function's name, the built-ins take their spreadsheet names
// from the function table, and the worksheet's variables (X, F, ...) become extra columns holding
// 1, so that the pasted sheet computes at once.
#pragma once

#include "core/formatstr.h"
#include "core/klpstr.h"
#include "parser/zahlformat.h"

// What one conversion needs: the editor's number format (separators of the typed numbers) and
// the raw line texts, format codes included.
struct EditNumberFormat {
    ZahlFormatObj format;
    KLStrListObj lines;
};

namespace rv {

// The spreadsheet's name of column k (0-based): A..Z, AA..ZZ, then AAA and on.
KLPStr SpreadsheetColumn(int k);

} // namespace rv

// Replaces out with the clipboard text: the names joined by TAB, CR LF, the formulas joined by
// TAB, CR LF. Empty when no line defines a function. Text lines (empty, or starting with a blank,
// a control character or a format code) are dropped.
// The walk moves the cursor of the record's line list.
void FunctionsToSheetFormulas(EditNumberFormat& record, FormatStrObj& out);
