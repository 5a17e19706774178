// The approximation dialog: the name of the function to insert, the kind of fit, and the points,
// typed as a list, taken from the current graph of the active diagram, or, for the exponential
// through three points, as three X/Y pairs with equidistant X values. It edits the worksheet's
// approximation record; the approximation command runs the fit after OK.
#pragma once

#include <functional>
#include <vector>
#include <wx/string.h>

#include "dialogs/hilfedlg.h"
#include "parser/fieldnumber.h"

struct ApproximationData;
class ZahlFormatObj;

namespace rv {

// What is said of an entry of the point list that does not read as a point: the entry as typed
// and the form of a point with the separators of `format`.
wxString NoPointMessage(const wxString& entry, const ZahlFormatObj& format);
// What is wrong with a number of an entry that holds two (X and Y apart by the list separator or
// a blank), each read whole as a field's number is; empty when both read, or when no fault that
// `counts` (when given) takes is found.
wxString PointEntryFault(const wxString& entry, const ZahlFormatObj& format,
    const std::function<bool(const FieldNumber&)>& counts = nullptr);
// The message for an entry that is no point: its number's fault where it has one, else
// NoPointMessage.
wxString PointMessage(const wxString& entry, const ZahlFormatObj& format);

} // namespace rv

class TRVNaeherungDlg : public TRVHilfeDlg {
public:
    static constexpr int kHelpId = 3014;
    // The point count range: up to 1000 for the polynomial, up to 20 for the other fits.
    static constexpr int kMinPoints = 2;
    static constexpr int kMaxPolynomialPoints = 1000;
    static constexpr int kMaxRegressionPoints = 20;

    explicit TRVNaeherungDlg(ApproximationData* data);

    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // X3 := X2 + (X2 - X1), so that the three points lie equidistant.
    void UpdateThirdX();
    // Takes the "From current graph" box into the record at once and enables the point list or
    // the point count accordingly.
    void UpdateSourceControls();

    void OnOK(wxCommandEvent& event) override;
    void OnCancel(wxCommandEvent& event) override;

private:
    void OnAddEntry(wxCommandEvent& event);
    void OnDeleteEntry(wxCommandEvent& event);
    void OnDeleteAll(wxCommandEvent& event);
    void OnListSelected(wxCommandEvent& event);
    void OnCurrentGraph(wxCommandEvent& event);
    void OnPointChanged(wxCommandEvent& event);
    void OnTypeChanged(wxCommandEvent& event);
    // The digit of the selected type radio; -1 when none is selected.
    int SelectedType() const;
    // Whether the list holds the text, compared without regard to case.
    bool IsListed(const wxString& text) const;
    // Whether the text reads as exactly one point, with nothing left over.
    static bool ReadsAsOnePoint(const wxString& text);
    // The list's entries from the record's point list, each point whole.
    static std::vector<wxString> ListEntries(const wxString& stored);
    // The typed point list (the entries and the text left in the field), each entry read as a
    // point: false, after naming the first entry that does not read and selecting it, when one
    // does not.
    bool PointListReads();
    // On the page of the three points: each X and Y that counts is a number, read whole; one
    // that is not is named and selected, and false returned.
    bool ThreePointsRead();
    void SetPointRange(int type);

    ApproximationData* data;
    wxListBox* points = nullptr; // ID_PARAMETER
};
