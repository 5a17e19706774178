#include "editor/editmacro.h"

#include <cerrno>
#include <cwchar>
#include <string>

#include "controls/macrorecorder.h"
#include "xml/xmltree.h"

namespace rv {

namespace {

constexpr const wchar_t* kWindowAttr = L"window";
constexpr const wchar_t* kStartX = L"startx";
constexpr const wchar_t* kStartY = L"starty";
constexpr const wchar_t* kEndX = L"endx";
constexpr const wchar_t* kEndY = L"endy";
constexpr const wchar_t* kTextChild = L"text";

void SetInt(XmlNodeObj& step, const wchar_t* name, int value)
{
    step.DeleteAttribute(name);
    step.AddAttribute(KLPStr(name), KLPStr(std::to_wstring(value).c_str()));
}

// An attribute's integer; false when it is missing or not a whole number.
bool GetInt(const XmlNodeObj& step, const wchar_t* name, long long& value)
{
    KLPStr text;
    if (!step.GetAttribute(name, text))
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstoll(text.GetData(), &end, 10);
    return errno == 0 && end != text.GetData() && *end == 0;
}

void WritePositions(XmlNodeObj& step, TextPos start, TextPos end)
{
    SetInt(step, kStartX, start.column);
    SetInt(step, kStartY, start.line);
    SetInt(step, kEndX, end.column);
    SetInt(step, kEndY, end.line);
}

XmlNodeObj* TextOf(const XmlNodeObj& step)
{
    XmlNodeObj* child = step.GetChildren();
    return child != nullptr && child->GetType() == XmlNodeObj::kTextNode ? child : nullptr;
}

XmlNodeObj* RecordStep(const char* name, int windowId)
{
    RecordMacroCommand(name, windowId);
    return GetCurrentMacroStep();
}

} // namespace

void RecordEditSelection(int windowId, TextPos start, TextPos end)
{
    if (XmlNodeObj* step = RecordStep(kCmdSetEditSelection, windowId))
        WritePositions(*step, start, end);
}

void RecordEditInsert(wchar_t c, int windowId, TextPos after)
{
    const TextPos from { after.column - 1, after.line };
    XmlNodeObj* step = GetCurrentMacroStep();
    long long window = 0;
    long long endx = 0;
    long long endy = 0;
    const bool continues = step != nullptr && step->GetName() == KLPStr(L"CMD_EDITINSERT")
        && GetInt(*step, kWindowAttr, window) && window == windowId && GetInt(*step, kEndX, endx)
        && GetInt(*step, kEndY, endy) && endx == from.column && endy == from.line && TextOf(*step) != nullptr;
    if (continues) {
        SetInt(*step, kEndX, after.column);
        SetInt(*step, kEndY, after.line);
    } else {
        step = RecordStep(kCmdEditInsert, windowId);
        if (step == nullptr)
            return;
        WritePositions(*step, from, after);
        new XmlNodeObj(step, XmlNodeObj::kTextNode, KLPStr(kTextChild));
    }
    XmlNodeObj* text = TextOf(*step);
    if (text == nullptr)
        return;
    KLPStr content = text->GetContent();
    content.Append(c);
    text->SetContent(content);
}

void RecordEditText(const wchar_t* text, int windowId, TextPos at)
{
    if (text == nullptr)
        return;
    const wchar_t* p = text;
    for (;;) {
        const wchar_t* end = p;
        while (*end != 0 && *end != L'\r' && *end != L'\n')
            ++end;
        const auto length = static_cast<int>(end - p);
        if (length > 0) {
            if (XmlNodeObj* step = RecordStep(kCmdEditInsert, windowId)) {
                WritePositions(*step, at, TextPos { at.column + length, at.line });
                new XmlNodeObj(step, XmlNodeObj::kTextNode, KLPStr(kTextChild), KLPStr(std::wstring(p, end).c_str()));
            }
        }
        if (*end == 0)
            break;
        RecordMacroCommand(kCmdEditReturn, windowId);
        at = TextPos { 0, at.line + 1 };
        p = end + (end[0] == L'\r' && end[1] == L'\n' ? 2 : 1);
    }
}

bool ReadEditSelection(const XmlNodeObj& step, TextPos& start, TextPos& end)
{
    long long v[4] = { 0, 0, 0, 0 };
    const wchar_t* names[4] = { kStartX, kStartY, kEndX, kEndY };
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (!GetInt(step, names[i], v[i]))
            v[i] = 0;
        if (v[i] < 0 || v[i] > kMaxReplayPosition)
            return false;
        any = any || v[i] != 0;
    }
    start = TextPos { static_cast<int>(v[0]), static_cast<int>(v[1]) };
    end = TextPos { static_cast<int>(v[2]), static_cast<int>(v[3]) };
    return any;
}

void SetEditStepInt(XmlNodeObj& step, const wchar_t* name, int value) { SetInt(step, name, value); }

bool ReadEditStepInt(const XmlNodeObj& step, const wchar_t* name, int lo, int hi, int& value)
{
    long long v = 0;
    if (!GetInt(step, name, v) || v < lo || v > hi)
        return false;
    value = static_cast<int>(v);
    return true;
}

void WriteEditRect(XmlNodeObj& step, int x, int y, int width, int height)
{
    SetInt(step, kStartX, x);
    SetInt(step, kStartY, y);
    SetInt(step, kEndX, x + width);
    SetInt(step, kEndY, y + height);
}

bool ReadEditRect(const XmlNodeObj& step, int& x, int& y, int& width, int& height)
{
    int v[4] = { 0, 0, 0, 0 };
    const wchar_t* names[4] = { kStartX, kStartY, kEndX, kEndY };
    for (int i = 0; i < 4; ++i)
        if (!ReadEditStepInt(step, names[i], -kMaxReplayPosition, kMaxReplayPosition, v[i]))
            return false;
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    x = v[0];
    y = v[1];
    width = v[2] - v[0];
    height = v[3] - v[1];
    return true;
}

bool ReadEditText(const XmlNodeObj& step, KLPStr& text)
{
    const XmlNodeObj* child = TextOf(step);
    if (child == nullptr)
        return false;
    text = child->GetContent();
    return true;
}

} // namespace rv
