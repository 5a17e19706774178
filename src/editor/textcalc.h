// The editor's fonts, zoom, half-line unit and text measuring, apart from any window.
//
// The formula editor turns text into pixels through one object that knows the base font and its
// metrics, the zoom, the vertical half-line unit and the three fonts of the current character
// format (formula text, labels, comments). Line layout and typesetting measure every piece of
// text through it, and they must run without a window: so the fonts here are FontRec values and
// the measuring goes through the text-measurer role (core/textmeasurer.h). The editor window
// class TRVTextCalc (textcalcwindow.h) derives from this and adds the device contexts.
#pragma once

#include "core/fixedwstr.h"
#include "core/formatstr.h"
#include "core/textmeasurer.h"

// Metrics of the editor's base font at zoom 1.
struct EditFontRec {
    static constexpr int kNormal = 90; // style and weight of a plain font

    int charHeight = 0;
    int averageWidth = 0;
    int style = kNormal;
    int weight = kNormal;
    int externalLeading = 0;
    int descent = 0;
    bool underlined = false;
    FixedWStr faceName;
    int pointSize = 12;
};

namespace rv {

// Attribute characters of a character format: '0' plus style bits; 0x40 says a height follows.
inline constexpr int kAttrPlain = 0x30;
inline constexpr int kAttrBold = 0x31;
inline constexpr int kAttrItalic = 0x32;
inline constexpr int kAttrUnderline = 0x34;
inline constexpr int kAttrHeightFollows = 0x40;

inline constexpr float kDefaultLineSpacing = 1.15f;
inline constexpr int kDefaultHalfLine = 5;
inline constexpr int kDefaultMarginWidth = 5;
inline constexpr int kDefaultBracketExtent = 5;
inline constexpr int kDefaultLabelColour = 0xC00000; // 0x00BBGGRR: RGB 0, 0, 192
inline constexpr int kDefaultCommentColour = 0x7F00; // RGB 0, 127, 0

// The largest base font of an editor, in points: a larger one (from a damaged file) makes lines
// and a caret taller than the toolkit can make a picture of, even at the largest zoom.
inline constexpr int kLargestFontSize = FontRec::kLargestSize;

// The font sizes StepFontSize moves between.
inline constexpr int kLargestStepSize = 36;
inline constexpr int kSmallestStepSize = 6;

// The next size up or down from `size` points: s + s/12 + 2 up to 36, s - s/12 - 2 down to 6;
// above 35 (up) or below 7 (down) the size stays.
int StepFontSize(int size, bool larger);

// The extra half-line units a text line needs for its largest font-height code.
int ExtraTextRows(const FormatStrObj& text, int basePointSize);

} // namespace rv

class TextCalcObj {
public:
    TextCalcObj() = default;
    virtual ~TextCalcObj() = default;
    TextCalcObj(const TextCalcObj&) = default;
    TextCalcObj& operator=(const TextCalcObj&) = default;

    // The base font: its metrics are read through the installed measurer, then the zoom is
    // applied again (the half-line unit follows the character height).
    void SetBaseFont(const FontRec& font);
    // Fills `record` from `font` as the measurer reports it at the font's own size.
    static void ReadFontMetrics(EditFontRec& record, const FontRec& font);

    // Sets the zoom asked for and recomputes the half-line unit, the effective zoom and the
    // margin width; the three fonts are rebuilt at the next SelectFormat.
    void ApplyZoom(float zoom);

    // A font for a character format: the height argument's low byte when the attribute has
    // 0x40 and the byte is not 0, else the base size; times the zoom, truncated, at least 1.
    FontRec CreateFont(int attribute, int argument) const;
    // Makes the attribute the current character format (see the .cpp for when the fonts are
    // built again); the formula font becomes the font that measures.
    void SelectFormat(int attribute, int argument, bool force);
    // Selects one of the three fonts as the one MeasureRun uses.
    void UseFont(const FontRec& font) { current_ = font; }

    // The first n characters in the current font. When measuring for a printer the width is
    // the sum of the characters' widths one by one (the height is the last character's).
    TextExtent MeasureRun(const wchar_t* text, unsigned n) const;
    // With markLabels, labels [..] and comments ".." are measured in their fonts with their
    // opening and closing characters as blanks; the formula font is current again afterwards.
    TextExtent MeasureText(const wchar_t* text, unsigned n, bool markLabels);

    int GetExtraTextRows(const FormatStrObj& text) const { return rv::ExtraTextRows(text, fontInfo.pointSize); }

    float GetZoom() const { return zoomRatio; }
    float GetZoomAsked() const { return zoom; }
    int GetHalfLine() const { return halfLine; }
    int GetLineHeight() const { return 2 * halfLine; }
    int GetMarginWidth() const { return marginWidth; }
    const EditFontRec& GetFontInfo() const { return fontInfo; }
    int GetBracketWidth() const { return bracketWidth; }
    int GetBracketHeight() const { return bracketHeight; }
    const FontRec& GetFormulaFont() const { return formulaFont; }
    const FontRec& GetLabelFont() const { return labelFont; }
    const FontRec& GetCommentFont() const { return commentFont; }
    bool HasFonts() const { return hasFonts; }

    int GetLabelStyle() const { return labelStyle; }
    void SetLabelFontStyle(int style) { labelStyle = style; }
    void SetLabelFontColour(int colour) { labelColour = colour; }
    void SetCommentFontStyle(int style) { commentStyle = style; }
    void SetCommentFontColour(int colour) { commentColour = colour; }
    int GetLabelColour() const { return labelColour; }
    int GetCommentColour() const { return commentColour; }
    int GetCommentStyle() const { return commentStyle; }

    // Measuring for a printer: widths add up character by character (see MeasureRun).
    void SetMeasureByCharacter(bool on) { measureByCharacter = on; }
    bool IsPrinting() const { return printing; }
    void SetPrinting(bool on) { printing = on; }

protected:
    EditFontRec fontInfo;
    float lineSpacing = rv::kDefaultLineSpacing;
    float zoomRatio = 1.0f;
    float zoom = 1.0f;
    int halfLine = rv::kDefaultHalfLine;
    FontRec formulaFont;
    FontRec labelFont;
    FontRec commentFont;
    bool hasFonts = false;
    int marginWidth = rv::kDefaultMarginWidth;
    int bracketWidth = rv::kDefaultBracketExtent;
    int bracketHeight = rv::kDefaultBracketExtent;
    int labelStyle = rv::kAttrItalic;
    int commentStyle = rv::kAttrPlain;
    int labelColour = rv::kDefaultLabelColour;
    int commentColour = rv::kDefaultCommentColour;
    bool printing = false;

private:
    FontRec current_;
    bool measureByCharacter = false;
    // The base size and attribute the fonts were last built for. Kept per editor: one cache
    // for all editors would let one editor's format change stand for another's.
    int builtSize_ = -1;
    int builtAttribute_ = -1;
};
