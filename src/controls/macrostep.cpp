/*
 * Reads and writes the XML steps of a macro: it matches step names, reads and writes integer
 * attributes, reads and writes the four selection positions, and reads a step's text child. Typed
 * characters either extend the last insert step or start a new one through the caller's appender.
 * Inserted text becomes one insert step per line, with a return step between lines.
 */
#include "controls/macrostep.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

// None means no number or something other than blanks after it; TooLarge means a number outside
// the int range.
enum class Number { None, Fits, TooLarge };

// A decimal integer with blanks after it allowed.
Number ParseInteger(const wchar_t* text, long long& value)
{
    wchar_t* end = nullptr;
    // wcstoll sets ERANGE only when it overflows, so errno is cleared first; otherwise a value
    // left over from earlier could mark a fitting number TooLarge.
    errno = 0;
    value = std::wcstoll(text, &end, 10);
    if (end == text)
        return Number::None;
    // For example, L"12 " fits, while L"12x" and L"" give None.
    while (*end == L' ' || *end == L'\t')
        ++end;
    if (*end != 0)
        return Number::None;
    // A value such as 3000000000 parses, but it is outside int and so is TooLarge.
    return errno == ERANGE || value < INT_MIN || value > INT_MAX ? Number::TooLarge : Number::Fits;
}

} // namespace

bool IsMacroStep(const XmlNodeObj& step, const char* name)
{
    const wchar_t* own = step.GetName().GetData();
    // The loop ends with `name`; a shorter step name fails when its terminating zero meets a
    // nonzero char. Each byte is widened as unsigned char before the compare.
    for (; *name != 0; ++name, ++own) {
        if (*own != static_cast<wchar_t>(static_cast<unsigned char>(*name)))
            return false;
    }
    // The step name must end here too, so "CMD_EDIT" does not match a step named "CMD_EDITINSERT".
    return *own == 0;
}

const XmlPropObj* FindMacroAttribute(const XmlPropObj* attributes, const wchar_t* name)
{
    for (const XmlPropObj* attribute = attributes; attribute != nullptr; attribute = attribute->GetNext()) {
        if (attribute->GetName() == name)
            return attribute;
    }
    return nullptr;
}

bool GetMacroIntAttribute(const XmlPropObj* attributes, const wchar_t* name, int& value)
{
    const XmlPropObj* attribute = FindMacroAttribute(attributes, name);
    long long number = 0;
    if (attribute == nullptr || ParseInteger(attribute->GetValue().GetData(), number) != Number::Fits)
        return false;
    // Fits guarantees the int range, so the cast keeps the value.
    value = static_cast<int>(number);
    return true;
}

bool ReadMacroInt(const XmlNodeObj& step, const wchar_t* name, int lo, int hi, int& value)
{
    int read = 0;
    // Both bounds are inclusive; on any failure `value` is left as it was.
    if (!GetMacroIntAttribute(step.GetAttributes(), name, read) || read < lo || read > hi)
        return false;
    value = read;
    return true;
}

void SetMacroIntAttribute(XmlNodeObj& step, const wchar_t* name, int value)
{
    const KLPStr text(std::to_wstring(value).c_str());
    // The first attribute of that name is updated in place, so writing a position again never adds
    // a duplicate.
    for (XmlPropObj* attribute = step.GetAttributes(); attribute != nullptr; attribute = attribute->GetNext()) {
        if (attribute->GetName() == name) {
            attribute->SetValue(text);
            return;
        }
    }
    step.AddAttribute(KLPStr(name), text);
}

void WriteMacroSelection(XmlNodeObj& step, int startx, int starty, int endx, int endy)
{
    SetMacroIntAttribute(step, macro::kStartXAttribute, startx);
    SetMacroIntAttribute(step, macro::kStartYAttribute, starty);
    SetMacroIntAttribute(step, macro::kEndXAttribute, endx);
    SetMacroIntAttribute(step, macro::kEndYAttribute, endy);
}

bool ReadMacroSelection(const XmlNodeObj& step, int& startx, int& starty, int& endx, int& endy)
{
    return ReadMacroSelection(step.GetAttributes(), startx, starty, endx, endy);
}

bool ReadMacroSelection(const XmlPropObj* attributes, int& startx, int& starty, int& endx, int& endy)
{
    const wchar_t* names[4]
        = { macro::kStartXAttribute, macro::kStartYAttribute, macro::kEndXAttribute, macro::kEndYAttribute };
    long long v[4] = { 0, 0, 0, 0 };
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const XmlPropObj* attribute = FindMacroAttribute(attributes, names[i]);
        const Number read = attribute != nullptr ? ParseInteger(attribute->GetValue().GetData(), v[i]) : Number::None;
        // An absent or unparseable position counts as 0, but a negative, too large or above-limit
        // one fails the whole read.
        if (read == Number::None)
            v[i] = 0;
        else if (read == Number::TooLarge || v[i] < 0 || v[i] > macro::kMaxReplayPosition)
            return false;
        any = any || v[i] != 0;
    }
    // With all four at 0 the read fails and the outputs stay untouched; only endx="5" gives
    // (0,0,5,0).
    if (!any)
        return false;
    startx = static_cast<int>(v[0]);
    starty = static_cast<int>(v[1]);
    endx = static_cast<int>(v[2]);
    endy = static_cast<int>(v[3]);
    return true;
}

XmlNodeObj* MacroStepText(const XmlNodeObj& step)
{
    XmlNodeObj* child = step.GetChildren();
    // Only the first child counts, and only when it is a text node.
    return child != nullptr && child->GetType() == XmlNodeObj::kTextNode ? child : nullptr;
}

bool ReadMacroText(const XmlNodeObj& step, KLPStr& text)
{
    const XmlNodeObj* child = MacroStepText(step);
    if (child == nullptr)
        return false;
    text = child->GetContent();
    return true;
}

void RecordTypedCharacter(XmlNodeObj* current, wchar_t ch, int windowId, int x, int y, const MacroStepAppender& append)
{
    // (x, y) is the caret after the character: for 'a' with the caret at (5,2) the start is (4,2);
    // for '\n' the start is (x, y-1).
    const int startx = ch == L'\n' ? x : x - 1;
    const int starty = ch == L'\n' ? y - 1 : y;
    XmlNodeObj* step = current;
    bool continues = false;
    if (step != nullptr && IsMacroStep(*step, rv::xrc::CMD_EDITINSERT)) {
        const XmlPropObj* attributes = step->GetAttributes();
        int window = 0;
        int endx = 0;
        int endy = 0;
        const bool sameWindow = GetMacroIntAttribute(attributes, macro::kWindowAttribute, window) && window == windowId;
        GetMacroIntAttribute(attributes, macro::kEndXAttribute, endx);
        GetMacroIntAttribute(attributes, macro::kEndYAttribute, endy);
        // After an end at (4,2), typing at (5,2) continues the step; '\r' continues whatever the
        // column. Missing end attributes read as 0.
        continues = sameWindow && endy == starty && (endx == startx || ch == L'\r');
    }
    if (continues) {
        SetMacroIntAttribute(*step, macro::kEndXAttribute, x);
        SetMacroIntAttribute(*step, macro::kEndYAttribute, y);
    } else {
        step = append(rv::xrc::CMD_EDITINSERT);
        // With no step from the appender, nothing is recorded.
        if (step == nullptr)
            return;
        WriteMacroSelection(*step, startx, starty, x, y);
    }
    XmlNodeObj* text = MacroStepText(*step);
    if (text == nullptr)
        text = new XmlNodeObj(step, XmlNodeObj::kTextNode, KLPStr(macro::kTextChild));
    KLPStr content = text->GetContent();
    const wchar_t piece[2] = { ch, 0 };
    content.Append(piece);
    text->SetContent(content);
}

void RecordInsertedText(const wchar_t* text, int x, int y, const MacroStepAppender& append)
{
    if (text == nullptr)
        return;
    const wchar_t* p = text;
    for (;;) {
        const wchar_t* end = p;
        while (*end != 0 && *end != L'\r' && *end != L'\n')
            ++end;
        const auto length = static_cast<int>(end - p);
        // An empty line makes no insert step, though its line break still adds a return step.
        if (length > 0) {
            if (XmlNodeObj* step = append(rv::xrc::CMD_EDITINSERT)) {
                WriteMacroSelection(*step, x, y, x + length, y);
                new XmlNodeObj(
                    step, XmlNodeObj::kTextNode, KLPStr(macro::kTextChild), KLPStr(std::wstring(p, end).c_str()));
            }
        }
        if (*end == 0)
            break;
        append(rv::xrc::CMD_EDITRETURN);
        x = 0;
        ++y;
        // "\r\n" counts as one break and "\n\r" as two: L"ab\r\ncd" gives insert "ab", a return,
        // then insert "cd" from (0, y+1) to (2, y+1).
        p = end + (end[0] == L'\r' && end[1] == L'\n' ? 2 : 1);
    }
}

} // namespace rv
