/*
 * Converts a child window's rectangle between x, y, width and height and a macro step's two
 * corners, written through WriteMacroSelection and read back through ReadMacroInt within plus or
 * minus kMaxReplayPosition.
 */
#include "editor/editmacro.h"

#include "xml/xmltree.h"

namespace rv {

void WriteEditRect(XmlNodeObj& step, int x, int y, int width, int height)
{
    WriteMacroSelection(step, x, y, x + width, y + height);
}

bool ReadEditRect(const XmlNodeObj& step, int& x, int& y, int& width, int& height)
{
    int v[4] = { 0, 0, 0, 0 };
    const wchar_t* names[4]
        = { macro::kStartXAttribute, macro::kStartYAttribute, macro::kEndXAttribute, macro::kEndYAttribute };
    for (int i = 0; i < 4; ++i)
        if (!ReadMacroInt(step, names[i], -macro::kMaxReplayPosition, macro::kMaxReplayPosition, v[i]))
            return false;
    // A zero or negative extent is refused: startx 50 with endx 50 would give width 0.
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    x = v[0];
    y = v[1];
    width = v[2] - v[0];
    height = v[3] - v[1];
    return true;
}

} // namespace rv
