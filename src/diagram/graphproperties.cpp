// The diagram window's diagram properties and Fourier commands: each hands a working record to
// its dialog, checks what comes back (diagprops.h), and applies it with one undo snapshot taken
// before anything is stored, one macro step and a rescale.
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "controls/macrorecorder.h"
#include "diagram/diagprops.h"
#include "diagram/diagramdialogs.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphwindowparts.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

// What the caption named (the axis whose values were refused) stands above the message.
void Warn(const wxString& message, const wxString& caption)
{
    const bool named = !caption.empty() && caption != wxString::FromUTF8(kProductCaption);
    ShowMessageBox(named ? caption + ":\n" + message : message, wxOK | wxICON_EXCLAMATION, TopWindow());
}

} // namespace
} // namespace rv

void TRVGraphControl::OnDiagramOptions(wxCommandEvent&) { DiagramPropertiesDialog(0, 0); }

void TRVGraphControl::OnFourierOptions(wxCommandEvent&) { FourierOptionsDialog(); }

int TRVGraphControl::DiagramPropertiesDialog(int page, int axis)
{
    // Without the program's dialogs nobody could ever correct a record that fails its checks.
    if (rv::DiagramDialogsService::Get() == nullptr)
        return rv::kDialogCancel;
    const int diagram = activeDiagram_;
    DiagramPropertiesData props = rv::DiagramPropertiesFrom(Data, diagram, page, axis);
    const DiagramPropertiesData stored = props;
    const AxisArr oldX = props.XAxes;
    const AxisArr oldY = props.YAxes;
    // The auto switches the confirmed ranges turn off are decided here and reach the diagram only
    // with the rest of the record, so that a later Cancel, and undo, find them as they were.
    std::int32_t autoMode = Data.AutoMode;
    wxString title = _("Diagram properties");
    if (IsSecondDiagramShown())
        title += diagram == 1 ? wxS(" #2") : wxS(" #1");
    int result = rv::kDialogCancel;
    bool failed = false;
    // The checks run after Cancel too: a diagram whose stored values fail them keeps the dialog
    // coming back until they are corrected, rather than keeping values it cannot calculate with.
    // Cancel gives up this command's entries, also those an earlier round refused, so only the
    // stored values can hold the user in the dialog.
    do {
        result = rv::ShowDiagramPropertiesDialog(rv::TopWindow(), props, title);
        if (result == rv::kDialogOk) {
            rv::OrderRangesAndAutoMode(props, oldX, oldY, autoMode);
        } else {
            props = stored;
            autoMode = Data.AutoMode;
        }
        const std::vector<rv::PropertiesFault> faults = rv::CheckDiagramProperties(props, autoMode);
        for (const rv::PropertiesFault& fault : faults)
            rv::Warn(fault.message, fault.caption);
        failed = !faults.empty();
        // Opened again where the first refused value is, not where the command first opened it.
        if (failed) {
            props.Page = faults.front().page;
            if (faults.front().page == rv::kPropertiesAxisPage)
                props.AxisNumber = faults.front().axis;
        }
    } while (failed);
    if (result != rv::kDialogOk)
        return rv::kDialogCancel;

    PushDiagramUndo(DiagUndoItem::kUndoFunctions | DiagUndoItem::kUndoOptions);
    const bool recording = rv::IsMacroRecording();
    const DiagDataObj reference = recording ? rv::OptionsCopy(Data) : DiagDataObj();
    rv::ApplyDiagramProperties(props, Data, diagram, autoMode);
    Functions.GetCurrent()->term = Data.PostProcTerm.GetText();
    if (recording) {
        rv::RecordMacroCommand(rv::xrc::CMD_MODIFYDIAGRAM, GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteDiagramSettingsXml(Data, step, &reference);
    }
    AutoScale(true);
    NotifyModified();
    NotifyDiagramModified();
    Refresh(false);
    return rv::kDialogOk;
}

void TRVGraphControl::FourierOptionsDialog()
{
    FourierSettings settings = rv::FourierSettingsFrom(Data);
    if (rv::ShowFourierDialog(rv::TopWindow(), settings, _("Fourier options")) != rv::kDialogOk)
        return;
    PushDiagramUndo(DiagUndoItem::kUndoFunctions | DiagUndoItem::kUndoOptions);
    const bool recording = rv::IsMacroRecording();
    const DiagDataObj reference = recording ? rv::OptionsCopy(Data) : DiagDataObj();
    if (!rv::ApplyFourierSettings(settings, Data)) {
        rv::Warn(_("Invalid values entered, operation cancelled."), wxString::FromAscii(rv::kProductCaption));
    } else {
        const std::int32_t kind = settings.Result & rv::kFourierKindMask;
        if (kind == rv::kFourierSymmetric || kind == rv::kFourierPositive) {
            Functions.GetCurrent()->term = Data.PostProcTerm.GetText();
            AutoScale();
        }
        if (recording) {
            rv::RecordMacroCommand(rv::xrc::CMD_MODIFYFOURIERSETTINGS, GetId());
            if (XmlNodeObj* step = rv::GetCurrentMacroStep())
                rv::WriteDiagramSettingsXml(Data, step, &reference);
        }
        Refresh(false);
    }
    NotifyModified();
}
