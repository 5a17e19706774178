// What the diagram window's source files share: the window its message boxes and dialogs sit on,
// the list question, a stored text as a toolkit string, and the options part of a diagram record.
#pragma once

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/klpstr.h"
#include "diagram/diagdata.h"

class GraphManagerObj;
class TRVGraphControl;
class ZahlFormatObj;

namespace rv {

// The program's main window, or none while the program starts or ends.
inline wxWindow* TopWindow() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

inline wxString ToWx(const KLPStr& s) { return wxString(s.GetData()); }

// A question with one item to choose from a list, on the main window; the chosen item's index, or
// -1 when the user gave up.
int ChooseFromList(const wxString& message, const wxArrayString& items);

// The graphs a load or a paste appended after the first `kept` take names of their own, asked for
// as a paste asks (graphs without a name too); Cancel drops that graph and the ones after it.
void NameLoadedGraphs(TRVGraphControl& window, int kept);

// Why a value table (confirmed in the values dialog, pasted) did not read: the first line at fault
// (from 1, with its text; none when no line is but there are too few points) and the form a line
// has, with every separator the reader of `format` takes between columns (a list separator of ','
// splits "1,5 2" into three numbers), or, where the line was written with the other decimal
// separator, that.
wxString UnreadableTableMessage(const GraphManagerObj& graphs, const ZahlFormatObj& format);

// The options part of the record: the reference a recorded step is written against.
inline DiagDataObj OptionsCopy(const DiagDataObj& data)
{
    DiagDataObj copy;
    static_cast<DiagramOptions&>(copy) = data;
    return copy;
}

} // namespace rv
