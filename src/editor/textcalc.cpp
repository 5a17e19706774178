/*
 * Converts font-size codes into extra line height and measures text for the editor's layout.
 * TextCalcObj holds the base-font metrics that SetBaseFont reads. ApplyZoom derives the half-line
 * unit and the margin from those metrics and invalidates the built fonts. SelectFormat then builds
 * the formula, label and comment fonts that MeasureRun and MeasureText use. current_ stays a
 * default FontRec until SelectFormat or UseFont sets it.
 */
#include "editor/textcalc.h"

#include <algorithm>

#include "core/saturate.h"

namespace rv {

namespace {

constexpr wchar_t kLabelOpen = L'[';
constexpr wchar_t kLabelClose = L']';
constexpr wchar_t kQuote = L'"';

// A page-break code carries no height, even when its character has the 0x40 bit.
bool HasHeight(int attribute) { return attribute != FormatStrObj::kPageBreak && (attribute & kAttrHeightFollows) != 0; }

// Half-line units that a font of `height` points needs in a line of `base` points.
int RowsForHeight(int height, int base)
{
    // With base 12: height 24 gives q 2, r 0, j 4, so 2 extra half-lines; height 18 gives r 6, not
    // above 6, so j is 2 plus 1, so 1 extra; height 12 gives none.
    if (base <= 0)
        return 0;
    const int q = height / base;
    const int r = height % base;
    int j = r > base / 2 ? 2 * q + 2 : 2 * q;
    if (r != 0)
        ++j;
    return j >= 3 ? j - 2 : 0;
}

} // namespace

int StepFontSize(int size, bool larger)
{
    // Example: 12 steps up to 15 and down to 9; 34 steps up to 38, which is cut to 36.
    if (larger)
        return size > kLargestStepSize - 1 ? size : std::min(size + size / 12 + 2, kLargestStepSize);
    return size < kSmallestStepSize + 1 ? size : std::max(size - size / 12 - 2, kSmallestStepSize);
}

int ExtraTextRows(const FormatStrObj& text, int basePointSize)
{
    const wchar_t* d = text.GetData();
    const unsigned len = text.GetLength();
    int rows = 0;
    // j + 2 < len keeps the attribute and the height character inside the text, so a code too near
    // the end is ignored. A height code spans three characters and any other code two, which the
    // skip below matches.
    for (unsigned j = 0; j + 2 < len; ++j) {
        if (d[j] != FormatStrObj::kCodeStart)
            continue;
        if (HasHeight(d[j + 1]))
            rows = std::max(rows, RowsForHeight(static_cast<int>(d[j + 2] & 0xFF), basePointSize));
        j += HasHeight(d[j + 1]) ? 2 : 1;
    }
    return rows;
}

} // namespace rv

using namespace rv;

void TextCalcObj::ReadFontMetrics(EditFontRec& record, const FontRec& font)
{
    record.faceName = font.Face;
    record.pointSize = font.Size;
    const FontMetrics metrics = MeasureFont(font);
    record.charHeight = metrics.charHeight;
    record.averageWidth = metrics.averageWidth;
    // Descent and leading come from the extent of Mg; style, weight and underline are reset to
    // plain.
    const TextExtent mg = rv::MeasureText(font, L"Mg", 2);
    record.descent = mg.descent;
    record.externalLeading = mg.leading;
    record.style = EditFontRec::kNormal;
    record.weight = EditFontRec::kNormal;
    record.underlined = false;
}

void TextCalcObj::SetBaseFont(const FontRec& font)
{
    ReadFontMetrics(fontInfo, font);
    ApplyZoom(zoom);
}

void TextCalcObj::ApplyZoom(float newZoom)
{
    zoom = newZoom;
    const double height = static_cast<double>(fontInfo.charHeight) * static_cast<double>(lineSpacing);
    // The half-line is half the zoomed line height (character height times line spacing) plus one,
    // and at least 1. zoomRatio compares it with the unzoomed half-line, so it gives the zoom that
    // the whole-pixel unit really yields.
    halfLine = std::max(1, SaturateToInt((height * static_cast<double>(zoom) + 1.0) / 2.0));
    const int unzoomed = SaturateToInt((height + 1.0) / 2.0);
    // A font with no height (nothing measures) keeps the ratio of the zoom asked for.
    zoomRatio = unzoomed > 0 ? static_cast<float>(halfLine) / static_cast<float>(unzoomed) : zoom;
    marginWidth = SaturateToInt(static_cast<double>(fontInfo.averageWidth) * static_cast<double>(zoom));
    // -1 matches no base size, so the next SelectFormat rebuilds the fonts at the new zoom.
    builtSize_ = -1;
}

FontRec TextCalcObj::CreateFont(int attribute, int argument) const
{
    int size = fontInfo.pointSize;
    if (HasHeight(attribute) && (argument & 0xFF) != 0)
        size = argument & 0xFF;
    FontRec font;
    font.Face = fontInfo.faceName;
    font.Size = std::max(1, SaturateToInt(static_cast<double>(size) * static_cast<double>(zoom)));
    font.Style = 0;
    // The style constants include the '0' bits, so each test needs all of them: 0x33 gives bold
    // and italic, and 0x76 gives italic and underline.
    if ((attribute & kAttrItalic) == kAttrItalic)
        font.Style |= FontRec::kItalic;
    if ((attribute & kAttrBold) == kAttrBold)
        font.Style |= FontRec::kBold;
    if ((attribute & kAttrUnderline) == kAttrUnderline)
        font.Style |= FontRec::kUnderline;
    return font;
}

void TextCalcObj::SelectFormat(int attribute, int argument, bool force)
{
    // The cache is keyed on base size and attribute only, so any non-zero argument rebuilds the
    // fonts each time.
    if (force || !hasFonts || builtSize_ != fontInfo.pointSize || builtAttribute_ != attribute || argument != 0) {
        formulaFont = CreateFont(attribute, argument);
        labelFont = CreateFont(labelStyle, 0);
        commentFont = CreateFont(commentStyle, 0);
        hasFonts = true;
        builtSize_ = fontInfo.pointSize;
        builtAttribute_ = attribute;
    }
    current_ = formulaFont;
    // Without a measurer, the bracket extents keep their previous or default values.
    if (TextMeasurerService::Get() != nullptr) {
        const TextExtent bracket = rv::MeasureText(formulaFont, L"(", 1);
        bracketWidth = bracket.width;
        bracketHeight = bracket.height;
    }
}

TextExtent TextCalcObj::MeasureRun(const wchar_t* text, unsigned n) const
{
    if (!measureByCharacter)
        return rv::MeasureText(current_, text, n);
    TextExtent sum;
    // The loop also stops at a NUL, so n may exceed the string; height, descent and leading are
    // taken from the last character.
    for (unsigned i = 0; i < n && text[i] != 0; ++i) {
        const TextExtent one = rv::MeasureText(current_, text + i, 1);
        sum.width += one.width;
        sum.height = one.height;
        sum.descent = one.descent;
        sum.leading = one.leading;
    }
    return sum;
}

TextExtent TextCalcObj::MeasureText(const wchar_t* text, unsigned n, bool markLabels)
{
    if (!markLabels)
        return MeasureRun(text, n);
    TextExtent total;
    KLPStr piece;
    unsigned i = 0;
    while (i < n && text[i] != 0) {
        const wchar_t c = text[i];
        unsigned end = i;
        piece.Assign(L"");
        // Example: F[m] measures F in the formula font and " m " in the label font. A quote inside
        // a label is plain text, since only the label's closer is searched for.
        if (c == kLabelOpen || c == kQuote) {
            const wchar_t close = c == kLabelOpen ? kLabelClose : kQuote;
            UseFont(c == kLabelOpen ? labelFont : commentFont);
            piece.Append(L' ');
            end = i + 1;
            while (end < n && text[end] != 0 && text[end] != close)
                piece.Append(text[end++]);
            if (end < n && text[end] == close) {
                piece.Append(L' ');
                ++end;
            }
        } else {
            UseFont(formulaFont);
            while (end < n && text[end] != 0 && text[end] != kLabelOpen && text[end] != kQuote)
                ++end;
            piece.Append(text + i, end - i);
        }
        // Widths add up; height, descent and leading are those of the last piece.
        const TextExtent e = MeasureRun(piece.GetData(), piece.GetLength());
        total.width += e.width;
        total.height = e.height;
        total.descent = e.descent;
        total.leading = e.leading;
        i = end;
    }
    UseFont(formulaFont);
    return total;
}
