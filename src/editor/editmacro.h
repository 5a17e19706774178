// The formula editor's macro steps: the names it records, the way a step carries a selection
// and typed text, and the reading of both back when a macro is replayed.
//
// The recorder itself lives in the application; the editor reaches it only through the recorder
// role of rv_controls, so the step's attributes are written here, in the recorder's own layout
// (startx, starty, endx, endy and one text child "text").
#pragma once

#include <wx/string.h>

#include "core/klpstr.h"
#include "editor/textpos.h"

class XmlNodeObj;

namespace rv {

inline constexpr char kCmdEditInsert[] = "CMD_EDITINSERT";
inline constexpr char kCmdEditDelete[] = "CMD_EDITDELETE";
inline constexpr char kCmdEditBackspace[] = "CMD_EDITBACKSPACE";
inline constexpr char kCmdEditReturn[] = "CMD_EDITRETURN";
inline constexpr char kCmdSetEditSelection[] = "CMD_SETEDITSELECTION";
inline constexpr char kCmdCopyBrackets[] = "CMD_COPYBRACKETS";
inline constexpr char kCmdExtendSel[] = "CMD_EXTENDSEL";
inline constexpr char kCmdEditReplace[] = "CMD_EDITREPLACE";

// A replayed position beyond this is taken for damage: the step does nothing.
inline constexpr int kMaxReplayPosition = 1000000;
// Replaying an insertion appends at most this many empty lines to reach its line.
inline constexpr int kMaxReplayNewLines = 10000;

// Records `name` for the window and writes the two positions as the step's selection.
void RecordEditSelection(int windowId, TextPos start, TextPos end);
// A typed character that ends at `after`: continues the last insertion step of the window when
// it ends where the character starts, else starts a new one.
void RecordEditInsert(wchar_t c, int windowId, TextPos after);
// Text inserted at `at`: one insertion step per line and a Return step per line break.
void RecordEditText(const wchar_t* text, int windowId, TextPos at);

// A replayed font height outside these points is taken for damage.
inline constexpr int kMinReplayPoints = 1;
inline constexpr int kMaxReplayPoints = 255;

// The attribute name of a replayed font height.
inline constexpr wchar_t kPointsAttribute[] = L"points";

// Writes an integer attribute of the step, replacing one of that name.
void SetEditStepInt(XmlNodeObj& step, const wchar_t* name, int value);
// The step's integer attribute; false when it is missing, no whole number or outside lo..hi.
bool ReadEditStepInt(const XmlNodeObj& step, const wchar_t* name, int lo, int hi, int& value);
// A child window's rectangle as startx, starty (its corner) and endx, endy (beyond its far
// corner), and back; false when it is missing, outside +-kMaxReplayPosition or empty.
void WriteEditRect(XmlNodeObj& step, int x, int y, int width, int height);
bool ReadEditRect(const XmlNodeObj& step, int& x, int& y, int& width, int& height);

// The step's selection; false when it has none, or one outside 0..kMaxReplayPosition.
bool ReadEditSelection(const XmlNodeObj& step, TextPos& start, TextPos& end);
// The step's text child; false when it has none.
bool ReadEditText(const XmlNodeObj& step, KLPStr& text);

} // namespace rv
