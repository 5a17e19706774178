/*
 * Installs the program's dialogs behind DiagramDialogsService, so code that asks that service to
 * edit a label opens TRVLabelDlg.
 */
#include "dialogs/programdialogs.h"

#include "diagram/diagramdialogs.h"
#include "dialogs/labeldlg.h"

namespace rv {
namespace {

// Every modal result but wxID_OK counts as cancel.
int ResultOf(int modalResult) { return modalResult == wxID_OK ? kDialogOk : kDialogCancel; }

class ProgramDialogs : public DiagramDialogs {
public:
    int EditLabel(wxWindow* parent, LabelObj& label, int helpId, const wxString& title) override
    {
        TRVLabelDlg dialog(&label);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        return ResultOf(dialog.ShowModal());
    }
};

} // namespace

void InstallProgramDialogs()
{
    // A function-local static lives until the program ends, so the pointer given to Install stays
    // valid; each call installs the same object.
    static ProgramDialogs dialogs;
    DiagramDialogsService::Install(&dialogs);
}

} // namespace rv
