/*
 * Each method builds the matching dialog on the caller's data, initialises it with parent, help id
 * and title, shows it modally and turns the toolkit's result into the role's codes. If
 * initialisation fails, the dialog is never shown and the method returns kDialogCancel.
 * InstallProgramDialogs installs these diagram dialogs and the main frame's about and options
 * dialogs in their two services.
 */
#include "view/programdialogs.h"

#include "diagram/diagramdialogs.h"
#include "dialogs/darstellungdlg.h"
#include "dialogs/fourierdlg.h"
#include "dialogs/graphdlg.h"
#include "dialogs/graphfiledlg.h"
#include "dialogs/labeldlg.h"
#include "dialogs/wertedlg.h"
#include "view/maindialogs.h"

namespace rv {
namespace {

// wxID_OK becomes kDialogOk; any other modal result, such as wxID_CANCEL or a closed window,
// becomes kDialogCancel.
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

    int EditGraph(wxWindow* parent, GraphDialogData& data, bool newGraph, int helpId, const wxString& title) override
    {
        TRVGraphDlg dialog(&data);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        // A new graph has no points yet: only its values or Cancel.
        if (newGraph)
            for (const int id : { wxID_OK, wxID_YES })
                if (wxWindow* button = dialog.FindWindow(id))
                    button->Enable(false);
        const int result = dialog.ShowModal();
        // The three buttons pass through unchanged so the caller can tell OK, Yes and No apart;
        // any other result becomes kDialogCancel.
        return result == wxID_OK || result == wxID_YES || result == wxID_NO ? result : kDialogCancel;
    }

    int EditValues(wxWindow* parent, KLPStr& text, int helpId, const wxString& title, int selectLine,
        const wxString& note) override
    {
        TRVWerteDlg dialog(&text);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        // The note and the line to select are set only after Init succeeded, and before the dialog
        // is shown.
        dialog.SetNote(note);
        dialog.SelectLine(selectLine);
        return ResultOf(dialog.ShowModal());
    }

    int EditValueLines(wxWindow* parent, std::shared_ptr<const rv::LineSource>& lines, int helpId,
        const wxString& title, int selectLine, const wxString& note) override
    {
        // This is the same dialog class, built on a shared line source instead of a text, and set
        // up the same way.
        TRVWerteDlg dialog(&lines);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        dialog.SetNote(note);
        dialog.SelectLine(selectLine);
        return ResultOf(dialog.ShowModal());
    }

    int EditDiagramProperties(wxWindow* parent, DiagramPropertiesData& data, int helpId, const wxString& title) override
    {
        TRVDarstellungDlg dialog(&data);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        return ResultOf(dialog.ShowModal());
    }

    int EditFourier(wxWindow* parent, FourierSettings& data, int helpId, const wxString& title) override
    {
        TRVFourierDlg dialog(&data);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        return ResultOf(dialog.ShowModal());
    }

    int LoadGraphFile(wxWindow* parent, GraphFileLoadOptions& options, int helpId, const wxString& title) override
    {
        TRVGraphladenDlg dialog(&options);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        return ResultOf(dialog.ShowModal());
    }

    int SaveGraphFile(wxWindow* parent, IntStringRec& options, int helpId, const wxString& title) override
    {
        TRVGraphspeichernDlg dialog(&options);
        if (!dialog.Init(parent, helpId, title))
            return kDialogCancel;
        return ResultOf(dialog.ShowModal());
    }
};

} // namespace

void InstallProgramDialogs()
{
    // This function-local static is built on the first call and lives until the process ends, so
    // the pointer handed to the service stays valid. A second call installs the same object again.
    static ProgramDialogs dialogs;
    DiagramDialogsService::Install(&dialogs);
    ShellDialogsService::Install(&MainFrameDialogs());
}

} // namespace rv
