// Pages of an editor's text for printing, apart from any window or device.
//
// Lines are never wrapped: text wider than the paper's printable width goes on in further page
// columns, each running over all lines. A page is named by one counter, line + column x the
// number of scrollable lines, which the printout carries from page to page. Everything here
// works on the laid-out line list in the units of the device that prints, so page tables are
// tested with the fake measurer.
#pragma once

#include <vector>

#include "editor/bruch.h"

namespace rv {

// Paper sizes and margins are whole millimetres: pixels = mm x 10 x resolution / 254.
int MillimetresToPixels(int millimetres, int pixelsPerInch);

// The page setup in millimetres (width or height 0: no page size).
struct PageMillimetres {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The page in device pixels.
struct PagePixels {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int PrintableWidth() const { return width - left - right; }
    int PrintableHeight() const { return height - top - bottom; }
};

PagePixels PageInPixels(const PageMillimetres& page, int ppiX, int ppiY);

// What the page search needs of the editor besides its lines.
struct PageFlow {
    int vScrollLines = 1; // lines the text scrolls over (children below the text add lines)
    int hScrollRange = 0; // widest content in pixels
    int printableWidth = 0;
    int printableHeight = 0;
    int unit = 1; // pixels per half-line on the device that prints
};

// The page that starts at `counter` (line + column x vScrollLines): returns the next page's
// first line, 0 after the last page, and moves the counter on to it (0 keeps the column).
// `column` receives this page's column; `hasText` whether a line of the page reaches into it.
int FindPageEnd(BruchArrObj& lines, const PageFlow& flow, int& counter, bool* hasText, int* column);

// One raw page of the sequence.
struct PageRow {
    int counter = 0; // the counter the page starts with
    int firstLine = 0;
    int nextStart = 0; // what FindPageEnd returned
    int column = 0;
    bool hasText = false;
};

// All raw pages from line 1 of column 0 on, as the printout walks them.
std::vector<PageRow> BuildPageTable(BruchArrObj& lines, const PageFlow& flow);

// Raw page `page` (from 1) as the walk from the first page finds it; the last page when the
// sequence ends before it.
PageRow LocatePage(BruchArrObj& lines, const PageFlow& flow, int page);

// The last line shown on a page: the line before the next page's start, or the last scrollable
// line when the page ends the sequence.
int LastLineOfPage(const PageRow& row, int vScrollLines);

} // namespace rv
