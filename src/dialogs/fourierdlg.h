// The Fourier options dialog: the fundamental frequency (or the pulse width), the number of
// harmonics (or the settling time to 5 %), a description and how the post-processor scales the
// sum. The fields convert as the user switches between the two ways of giving each value; OK
// writes the odd harmonics as the parameter range. OK refuses an entry the diagram cannot use
// where it stands, naming its field, so that nothing typed is lost.
#pragma once

#include "diagram/diagprops.h"
#include "dialogs/hilfedlg.h"

class TRVFourierDlg : public TRVHilfeDlg {
public:
    // Preselects "Do not adjust output" each time by setting the record's result word to 2.
    explicit TRVFourierDlg(FourierSettings* data);

    // Loads "dlgFourier" and fills it from the record; false when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // x in the other way of giving the fundamental when the modes differ (frequency and pulse
    // width are 0.5 / each other); 1 for values at or below 1e-18.
    static double ConvertFrequency(int modeTo, int modeFrom, double x);

    void OnFrequencyMode(wxCommandEvent& event);
    // Reads the harmonics field (a settling time in count mode 1) into the harmonics and shows
    // them again in the mode now chosen.
    void UpdateHarmonics(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event) override;

    int GetHarmonics() const { return harmonics_; }
    double GetFrequency() const { return frequency_; }

private:
    void RecountHarmonics();
    // An entry the sum cannot be made with (no fundamental, no harmonics, a sum beyond the
    // doubles) is named with what its field takes, and the field is selected for the user to
    // mend; true when one was, and the dialog stays open with everything typed. `typedCount` is
    // the harmonics field as typed, before the recount wrote its count there.
    bool RefuseUnusableEntry(const wxString& typedCount);
    // A field whose text does not read as a number, read whole (the harmonics a whole number), is
    // named with what it takes and selected; true when one was.
    bool RefuseUnreadableFields();

    int frequencyMode_ = 0; // 0: the field holds the frequency, 1: the pulse width
    int countMode_ = 0; // 0: the field holds the harmonics, 1: the settling time
    int harmonics_ = 0;
    double frequency_ = 0.0; // always a frequency, whatever the field shows
    FourierSettings* data_;
};

namespace rv {

// The most harmonics a Fourier sum may take.
inline constexpr int kMaxHarmonics = 999999;

} // namespace rv
