// The layout of a macro step, shared by everything that records steps or replays them: the
// recorder's own core in the application, the formula editor, the diagram windows. A step is an
// element named after its command ("CMD_EDITINSERT", ...) with the attribute "window" (the id of
// the window that handled it), for a selection, an inserted text or a rectangle the four
// positions startx, starty, endx, endy, and for typed text one text child.
//
// Headless, so that the application's macro core (which knows no windows) and the recorder role
// of the window libraries (controls/macrorecorder.h, which includes this header) use the same
// names and the same reading of numbers.
#pragma once

#include <functional>

class KLPStr;
class XmlNodeObj;
class XmlPropObj;

namespace rv::macro {

inline constexpr const wchar_t* kWindowAttribute = L"window";
inline constexpr const wchar_t* kCheckedAttribute = L"checked";
inline constexpr const wchar_t* kStartXAttribute = L"startx";
inline constexpr const wchar_t* kStartYAttribute = L"starty";
inline constexpr const wchar_t* kEndXAttribute = L"endx";
inline constexpr const wchar_t* kEndYAttribute = L"endy";
// The name of the text child of a step with typed text.
inline constexpr const wchar_t* kTextChild = L"text";

// A replayed position beyond this (either way) is taken for damage: the step does nothing.
inline constexpr int kMaxReplayPosition = 1000000;

} // namespace rv::macro

namespace rv {

// Whether the step's element name is `name`.
bool IsMacroStep(const XmlNodeObj& step, const char* name);

const XmlPropObj* FindMacroAttribute(const XmlPropObj* attributes, const wchar_t* name);
// The attribute's value as a decimal integer (blanks after it allowed). False, value untouched,
// when the attribute is absent or its value is no integer that fits an int.
bool GetMacroIntAttribute(const XmlPropObj* attributes, const wchar_t* name, int& value);
// The same on a step, and only when the value lies within lo..hi.
bool ReadMacroInt(const XmlNodeObj& step, const wchar_t* name, int lo, int hi, int& value);
// Writes an integer attribute of the step, replacing one of that name.
void SetMacroIntAttribute(XmlNodeObj& step, const wchar_t* name, int value);

// The four positions (column, line) of a selection or an inserted text.
void WriteMacroSelection(XmlNodeObj& step, int startx, int starty, int endx, int endy);
// The four positions back; a missing one, or one that is no number, is 0. False when all four are
// 0, or when one lies outside 0..kMaxReplayPosition (a damaged step does nothing).
bool ReadMacroSelection(const XmlNodeObj& step, int& startx, int& starty, int& endx, int& endy);
bool ReadMacroSelection(const XmlPropObj* attributes, int& startx, int& starty, int& endx, int& endy);

// The step's text child, or null.
XmlNodeObj* MacroStepText(const XmlNodeObj& step);
// The text of the step's text child; false when it has none.
bool ReadMacroText(const XmlNodeObj& step, KLPStr& text);

// How the recording of typed text appends a step: a new step `name` with the window attribute,
// which becomes the current one; null when nothing is recorded.
using MacroStepAppender = std::function<XmlNodeObj*(const char* name)>;

// One typed character, (x, y) being the caret after it; `current` is the step recorded last. It is
// continued when it is an insert step of the same window ending where the character starts (a
// carriage return continues on its line, a line feed starts at the end of the line before);
// otherwise a new insert step from the character's start to (x, y) gets it.
void RecordTypedCharacter(XmlNodeObj* current, wchar_t ch, int windowId, int x, int y, const MacroStepAppender& append);
// Text inserted at (x, y) in one operation: an insert step per line, a Return step after each
// line break (CR LF is one).
void RecordInsertedText(const wchar_t* text, int x, int y, const MacroStepAppender& append);

} // namespace rv
