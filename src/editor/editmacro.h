// The formula editor's macro steps: the names it records and what its replays read beyond the
// common step layout. Positions, typed text and the reading of numbers are the recorder role's
// (controls/macrorecorder.h, controls/macrostep.h), shared with the recorder itself and the
// diagram windows.
#pragma once

#include "controls/macrorecorder.h"

class XmlNodeObj;

namespace rv {

// Replaying an insertion appends at most this many empty lines to reach its line.
inline constexpr int kMaxReplayNewLines = 10000;

// A replayed font height outside these points is taken for damage.
inline constexpr int kMinReplayPoints = 1;
inline constexpr int kMaxReplayPoints = 255;

// The attribute name of a replayed font height.
inline constexpr wchar_t kPointsAttribute[] = L"points";

// A child window's rectangle as startx, starty (its corner) and endx, endy (beyond its far
// corner), and back; false when it is missing, outside +-kMaxReplayPosition or empty.
void WriteEditRect(XmlNodeObj& step, int x, int y, int width, int height);
bool ReadEditRect(const XmlNodeObj& step, int& x, int& y, int& width, int& height);

} // namespace rv
