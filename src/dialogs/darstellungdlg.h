// The diagram properties dialog: four notebook pages for the axis ranges, the styles, the
// calculation settings and the helper variable Hi of one diagram. Every number field but the point
// count is read as a term; OK refuses a field whose text gives no number, on its page. The command
// that opened it checks the record and opens it again while a check fails.
#pragma once

#include "diagram/diagprops.h"
#include "dialogs/hilfedlg.h"

class TRVDarstellungDlg : public TRVHilfeDlg {
public:
    explicit TRVDarstellungDlg(DiagramPropertiesData* data);

    // Loads "dlgDarstellung" and fills its pages from the record; false when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // Shows the Y axis now chosen; an event with an id (a real change of the choice) first stores
    // the fields into the axis shown before.
    void OnAxisNumber(wxCommandEvent& event);
    void StoreYAxis(int axis);
    // A custom title, the post processor, a Hi mode or a calculation range chosen: the fields that
    // depend on them follow (UpdateEnabling).
    void OnToggle(wxCommandEvent& event);
    void UpdateEnabling();
    void OnOK(wxCommandEvent& event) override;

private:
    // Shows the first enabled term field whose text gives no number, with a message; false when
    // every one gives a number.
    bool RefuseNonNumbers();
    // Shows the first field that takes a number (the resolution, the number of points, each entry
    // of the parameter list) whose text is none, read whole; false when all read.
    bool RefuseUnreadableNumbers();
    // Names the field's fault on its page and selects it.
    void RefuseField(int page, wxWindow* field, const wxString& label, const wxString& message);
    // Shows the parser's message for an active post-processor term that it cannot read; false
    // when the term reads or the post-processor is off.
    bool RefuseUnreadablePostProcessor();
    void OnNumbersFont(wxCommandEvent& event);
    void OnTitleFont(wxCommandEvent& event);
    void OnLabelsFont(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);

    DiagramPropertiesData* data_;
    int shownAxis_ = 0;
};

namespace rv {

// The point count field is read as a plain number: values beyond the limits become the nearest
// value outside them, so that the command's check refuses them.
std::int32_t PointsFromField(double value);

} // namespace rv
