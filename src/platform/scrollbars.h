// Scroll bars that do not fade. GTK 3 draws a scrolled window's bars as overlay indicators: a scroll
// fades one in, and a second later fades it out again, and each frame of the two fades draws the
// whole top window again (its tool bars, tabs and panels with the bar). A command that scrolls the
// worksheet (Select all going to the last line, a typing burst running down the page) kept the
// program drawing for two to three seconds after the screen showed its result, at any length of
// worksheet. Classic bars stand still, and a scroll costs one picture.
#pragma once

class wxWindow;

namespace rv {

// Gives the window classic scroll bars instead of fading indicators; false where its native widget
// scrolls no content of its own (no scroll style) or the toolkit has no overlay scrolling.
bool UseClassicScrollbars(wxWindow* window);

// Whether the window's scroll bars are fading overlay indicators.
bool HasFadingScrollbars(const wxWindow* window);

} // namespace rv
