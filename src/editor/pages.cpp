#include "editor/pages.h"

#include <climits>

namespace rv {

int MillimetresToPixels(int millimetres, int pixelsPerInch)
{
    return static_cast<int>(static_cast<long long>(millimetres) * 10 * pixelsPerInch / 254);
}

PagePixels PageInPixels(const PageMillimetres& page, int ppiX, int ppiY)
{
    PagePixels p;
    p.width = MillimetresToPixels(page.width, ppiX);
    p.height = MillimetresToPixels(page.height, ppiY);
    p.left = MillimetresToPixels(page.left, ppiX);
    p.right = MillimetresToPixels(page.right, ppiX);
    p.top = MillimetresToPixels(page.top, ppiY);
    p.bottom = MillimetresToPixels(page.bottom, ppiY);
    return p;
}

int FindPageEnd(BruchArrObj& lines, const PageFlow& flow, int& counter, bool* hasText, int* column)
{
    const int scrollLines = flow.vScrollLines > 0 ? flow.vScrollLines : 1;
    int start = counter > 0 ? counter : 1;
    int c = 0;
    while (start > scrollLines) {
        start -= scrollLines;
        ++c;
    }
    if (hasText != nullptr)
        *hasText = false;
    if (column != nullptr)
        *column = c;
    const long long columnLeft = static_cast<long long>(c) * flow.printableWidth;
    const int last = lines.GetLastIndex();
    const int keep = lines.GetIndex();
    long long sum = 0;
    int next = 0;
    int i = start;
    for (;;) {
        const BruchType* line = i <= last && lines.SetCurrent(i) ? lines.GetCurrent() : nullptr;
        sum += static_cast<long long>(line != nullptr ? line->GetHeight() : 2) * flow.unit;
        const bool reaches = line != nullptr && line->width > columnLeft;
        if (sum > flow.printableHeight) {
            // A line taller than a page ends the sequence on a page of its own, which shows it
            // clipped: that page holds its text, or the rest of the text would not print.
            if (i == start && reaches && hasText != nullptr)
                *hasText = true;
            next = i != start ? i : 0;
            break;
        }
        if (reaches && hasText != nullptr)
            *hasText = true;
        const bool pageBreak = line != nullptr && IsPageBreakLine(line->text);
        if (++i > scrollLines) {
            // Also after a page break on the last line: its next line would name the next column.
            // Content exactly n widths wide fills n columns, not n + 1.
            if (flow.printableWidth > 0 && static_cast<long long>(c + 1) * flow.printableWidth < flow.hScrollRange) {
                ++c;
                next = 1;
            }
            break;
        }
        if (pageBreak) {
            next = i;
            break;
        }
    }
    lines.SetCurrent(keep);
    const long long encoded = next + static_cast<long long>(c) * scrollLines;
    counter = encoded > INT_MAX ? INT_MAX : static_cast<int>(encoded);
    return next;
}

std::vector<PageRow> BuildPageTable(BruchArrObj& lines, const PageFlow& flow)
{
    std::vector<PageRow> rows;
    int counter = 1;
    int start = 1;
    while (start > 0) {
        PageRow row;
        row.counter = counter;
        row.firstLine = start;
        row.nextStart = FindPageEnd(lines, flow, counter, &row.hasText, &row.column);
        rows.push_back(row);
        start = row.nextStart;
    }
    return rows;
}

PageRow LocatePage(BruchArrObj& lines, const PageFlow& flow, int page)
{
    PageRow row;
    int counter = 1;
    int start = 1;
    for (int n = 1;; ++n) {
        row.counter = counter;
        row.firstLine = start;
        row.nextStart = FindPageEnd(lines, flow, counter, &row.hasText, &row.column);
        if (n >= page || row.nextStart <= 0)
            return row;
        start = row.nextStart;
    }
}

int LastLineOfPage(const PageRow& row, int vScrollLines)
{
    // A next page in another column starts at line 1: this page ran to the end of the lines.
    if (row.nextStart <= 1)
        return vScrollLines;
    return row.nextStart - 1;
}

} // namespace rv
