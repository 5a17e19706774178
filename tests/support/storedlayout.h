// What a worksheet file the program saved says of its windows' places, read from its text, for the
// tests that save and compare: places must come back exactly, whatever zoom and scroll they were
// saved at.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rv::test {

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The number of the first element `name` at or after `from`; `found` false when there is none.
inline long ElementAfter(const std::string& text, std::size_t from, const std::string& name, bool& found)
{
    const std::string open = "<" + name + ">";
    const std::size_t at = text.find(open, from);
    found = at != std::string::npos;
    return found ? std::strtol(text.c_str() + at + open.size(), nullptr, 10) : 0;
}

// What a saved file says of its windows' places.
struct StoredLayout {
    long scrollLine = 0;
    long scrollPosY = 0;
    // Per window in file order: its kind and number, then x, y in the worksheet, width, height.
    std::vector<std::string> names;
    std::vector<std::vector<long>> windows;
};

inline StoredLayout ReadLayout(const std::string& path)
{
    const std::string text = ReadAll(path);
    StoredLayout layout;
    bool found = false;
    const std::size_t editor = text.find("<Editor>");
    layout.scrollLine = ElementAfter(text, editor, "ScrollLine", found);
    layout.scrollPosY = ElementAfter(text, editor, "ScrollPosY", found);
    for (const char* kind : { "<Diagram", "<Picture", "<Equations" }) {
        for (std::size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
            const char next = text[at + std::string(kind).size()];
            if (next < '0' || next > '9')
                continue;
            layout.names.push_back(text.substr(at + 1, text.find('>', at) - at - 1));
            std::vector<long> window;
            for (const char* field : { "WinXPos", "WinYPos", "WinWidth", "WinHeight" })
                window.push_back(ElementAfter(text, at, field, found));
            window[1] += layout.scrollPosY;
            layout.windows.push_back(window);
        }
    }
    return layout;
}

} // namespace rv::test
