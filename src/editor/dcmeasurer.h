// The real text measurer: measuring text on a wxDC for the headless layout (core/textmeasurer.h).
//
// The editor installs one over its measuring device context for each relayout and paint
// (TRVTextCalc::BeginMeasure); tests and benchmarks install one over a memory DC. Fonts are
// made from FontRec values here and kept, since a relayout measures thousands of runs in the
// same few fonts.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <wx/dc.h>
#include <wx/font.h>

#include "core/service.h"
#include "core/textmeasurer.h"
#include "platform/wxconv.h"

namespace rv {

// The toolkit shapes a text in one piece and holds about a hundred bytes a character while it does
// (a number of 15 million digits took 1.3 GB to lay out, and as much again at each paint): a run
// longer than this is measured and drawn in pieces of this many characters from its start, so
// that one measurement takes a bounded amount, and the measurer and the painter agree on where
// each piece stands.
inline constexpr unsigned kTextPieceLength = 1024;

} // namespace rv

class DCTextMeasurer : public TextMeasurer {
public:
    explicit DCTextMeasurer(wxDC& dc) : dc_(dc) { }

    TextExtent Measure(const FontRec& font, const wchar_t* text, unsigned length) override;
    FontMetrics Metrics(const FontRec& font) override;

private:
    void Select(const FontRec& font);

    struct FontEntry {
        wxFont font;
        // Single characters as measured in this font: a printer measures text character by
        // character, and a worksheet has few distinct characters.
        std::unordered_map<wchar_t, TextExtent> characters;
    };

    wxDC& dc_;
    std::map<std::tuple<std::wstring, int, int>, FontEntry> fonts_;
    FontEntry* selectedEntry_ = nullptr;
    FontRec selected_;
    bool hasSelected_ = false;
};

// A DCTextMeasurer installed for the lifetime of a scope.
class ScopedDCMeasurer {
public:
    explicit ScopedDCMeasurer(wxDC& dc) : measurer_(dc), scope_(&measurer_) { }

private:
    DCTextMeasurer measurer_;
    rv::ScopedService<TextMeasurer> scope_;
};
