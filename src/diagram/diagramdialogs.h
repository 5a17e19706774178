// The dialogs the diagram window opens (label options, graph properties, data points, diagram
// properties and Fourier options now; the graph file dialogs as their commands come). They belong to the dialogs
// library far above this one, which implements this role and is installed by the program at start-up; tests install a
// fake. With nothing installed every dialog answers Cancel and changes nothing, so a window without dialogs (a test, a
// tool) never blocks.
//
// Every dialog follows one protocol: it edits the record it is given, returns kDialogOk after OK
// (the record then holds the edited values) and kDialogCancel otherwise (the record unchanged).
// A dialog this role does not have yet answers kDialogCancel in its default form, so an
// implementation grows one dialog at a time.
#pragma once

#include <memory>
#include <wx/string.h>

#include "core/linesource.h"
#include "core/service.h"

class KLPStr;
class LabelObj;
struct GraphFileLoadOptions;
struct IntStringRec;
class wxWindow;
struct DiagramPropertiesData;
struct FourierSettings;
struct GraphDialogData;

namespace rv {

// The dialog results every dialog of the program returns.
inline constexpr int kDialogOk = 5100;
inline constexpr int kDialogCancel = 5101;
// The graph properties dialog's further ways out: apply to all graphs, edit the data points.
inline constexpr int kDialogAll = 5103;
inline constexpr int kDialogValues = 5104;

// Help topics of the diagram window's dialogs.
inline constexpr int kHelpLabelDialog = 3017;
inline constexpr int kHelpGraphDialog = 3004;
inline constexpr int kHelpValuesDialog = 3015;
inline constexpr int kHelpDiagramDialog = 3003;
inline constexpr int kHelpFourierDialog = 3005;
inline constexpr int kHelpLoadGraphDialog = 3008;
inline constexpr int kHelpSaveGraphDialog = 3009;

} // namespace rv

class DiagramDialogs {
public:
    virtual ~DiagramDialogs() = default;

    // The label options dialog ("dlgLabel") on `label`, modal over parent.
    virtual int EditLabel(wxWindow* parent, LabelObj& label, int helpId, const wxString& title);
    // The graph properties dialog ("dlgGraph") on `data`; for a new graph OK and All are disabled.
    // It returns kDialogOk, kDialogAll, kDialogValues or kDialogCancel, and the record holds the
    // controls' values after each: the caller drops them after Cancel.
    virtual int EditGraph(wxWindow* parent, GraphDialogData& data, bool newGraph, int helpId, const wxString& title);
    // The data points dialog on `text`; after kDialogOk the text holds the edited lines. A
    // selectLine from 1 opens it with that line selected (the line a read named), else the caret
    // stands at the start. A note that is not empty stands in the dialog above the table (what the
    // values are, where the diagram shows others).
    virtual int EditValues(
        wxWindow* parent, KLPStr& text, int helpId, const wxString& title, int selectLine, const wxString& note);
    // The same for a text given as its lines, which the dialog reads only as far as it shows them;
    // after kDialogOk `lines` are the lines as edited, where a line the user never reached may
    // stand as the line it was (rv::LineSource::GetOrigin); after anything else they are as they
    // were.
    virtual int EditValueLines(wxWindow* parent, std::shared_ptr<const rv::LineSource>& lines, int helpId,
        const wxString& title, int selectLine, const wxString& note);
    // The diagram properties dialog ("dlgDarstellung") on `data`, opened at the record's page.
    virtual int EditDiagramProperties(wxWindow* parent, DiagramPropertiesData& data, int helpId, const wxString& title);
    // The Fourier options dialog ("dlgFourier"); after kDialogOk the record's result word says
    // whether its entries are valid.
    virtual int EditFourier(wxWindow* parent, FourierSettings& data, int helpId, const wxString& title);
    // The load graph dialog ("dlgGraphladen") and the save graph dialog ("dlgGraphspeichern").
    virtual int LoadGraphFile(wxWindow* parent, GraphFileLoadOptions& options, int helpId, const wxString& title);
    virtual int SaveGraphFile(wxWindow* parent, IntStringRec& options, int helpId, const wxString& title);
};

inline int DiagramDialogs::EditLabel(wxWindow*, LabelObj&, int, const wxString&) { return rv::kDialogCancel; }
inline int DiagramDialogs::EditGraph(wxWindow*, GraphDialogData&, bool, int, const wxString&)
{
    return rv::kDialogCancel;
}
inline int DiagramDialogs::EditValues(wxWindow*, KLPStr&, int, const wxString&, int, const wxString&)
{
    return rv::kDialogCancel;
}
inline int DiagramDialogs::EditValueLines(wxWindow* parent, std::shared_ptr<const rv::LineSource>& lines, int helpId,
    const wxString& title, int selectLine, const wxString& note)
{
    KLPStr edited;
    if (lines != nullptr && !rv::AppendLines(*lines, edited))
        return rv::kDialogCancel;
    const int result = EditValues(parent, edited, helpId, title, selectLine, note);
    if (result == rv::kDialogOk) {
        auto text = std::make_shared<const KLPStr>(std::move(edited));
        const wchar_t* data = text->GetData();
        lines = std::make_shared<const rv::TextLines>(data, std::move(text));
    }
    return result;
}
inline int DiagramDialogs::EditDiagramProperties(wxWindow*, DiagramPropertiesData&, int, const wxString&)
{
    return rv::kDialogCancel;
}
inline int DiagramDialogs::EditFourier(wxWindow*, FourierSettings&, int, const wxString&) { return rv::kDialogCancel; }
inline int DiagramDialogs::LoadGraphFile(wxWindow*, GraphFileLoadOptions&, int, const wxString&)
{
    return rv::kDialogCancel;
}
inline int DiagramDialogs::SaveGraphFile(wxWindow*, IntStringRec&, int, const wxString&) { return rv::kDialogCancel; }

namespace rv {

using DiagramDialogsService = Service<DiagramDialogs>;

inline int ShowLabelDialog(wxWindow* parent, LabelObj& label, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditLabel(parent, label, kHelpLabelDialog, title) : kDialogCancel;
}

inline int ShowGraphDialog(wxWindow* parent, GraphDialogData& data, bool newGraph, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditGraph(parent, data, newGraph, kHelpGraphDialog, title) : kDialogCancel;
}

inline int ShowValuesDialog(
    wxWindow* parent, KLPStr& text, const wxString& title, int selectLine = 0, const wxString& note = wxString())
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditValues(parent, text, kHelpValuesDialog, title, selectLine, note)
                              : kDialogCancel;
}

inline int ShowValuesDialog(wxWindow* parent, std::shared_ptr<const LineSource>& lines, const wxString& title,
    int selectLine = 0, const wxString& note = wxString())
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditValueLines(parent, lines, kHelpValuesDialog, title, selectLine, note)
                              : kDialogCancel;
}

inline int ShowDiagramPropertiesDialog(wxWindow* parent, DiagramPropertiesData& data, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditDiagramProperties(parent, data, kHelpDiagramDialog, title) : kDialogCancel;
}

inline int ShowFourierDialog(wxWindow* parent, FourierSettings& data, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditFourier(parent, data, kHelpFourierDialog, title) : kDialogCancel;
}

inline int ShowLoadGraphDialog(wxWindow* parent, GraphFileLoadOptions& options, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->LoadGraphFile(parent, options, kHelpLoadGraphDialog, title) : kDialogCancel;
}

inline int ShowSaveGraphDialog(wxWindow* parent, IntStringRec& options, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->SaveGraphFile(parent, options, kHelpSaveGraphDialog, title) : kDialogCancel;
}

} // namespace rv
