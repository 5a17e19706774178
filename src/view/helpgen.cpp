// Writes the help book's page of built-in functions from the parser's own table, so the page
// names exactly the functions, operators and texts the program knows, and the book's index from
// its contents, so the index names every topic the contents do and no other. Run at build time:
//   rv_helpgen OUTPUT.html [CONTENTS.hhc INDEX.hhk]
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "parser/functable.h"

namespace {

// The table's texts are plain ASCII today; anything else is written as a character reference so
// the page stays valid whatever encoding the help viewer assumes.
std::string Html(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        const auto c = static_cast<unsigned long>(*p);
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += "&#" + std::to_string(c) + ";";
            }
        }
    }
    return out;
}

std::string Page()
{
    std::string page = "<html><head><title>Built-in functions</title></head><body>\n"
                       "<h1>Built-in functions</h1>\n"
                       "<p>Every name the formulas know besides your own labels, by category. Names may be "
                       "written in upper or lower case. Arg1, Arg2 and Arg3 are the arguments in the order "
                       "they are written, separated by the list separator of your regional settings. The same texts "
                       "appear in the function "
                       "catalogue beside the worksheet.</p>\n";
    page += "<ul>\n";
    for (int category = 1; category < kFunctionCategoryCount; ++category) {
        if (category == 2) {
            continue; // the labels are the worksheet's own, not built in
        }
        page += "<li><a href=\"#c" + std::to_string(category) + "\">" + Html(kFunctionCategories[category].name)
            + "</a></li>\n";
    }
    page += "</ul>\n";
    for (int category = 1; category < kFunctionCategoryCount; ++category) {
        if (category == 2) {
            continue;
        }
        page += "<h2><a name=\"c" + std::to_string(category) + "\">" + Html(kFunctionCategories[category].name)
            + "</a></h2>\n<p>" + Html(kFunctionCategories[category].description) + "</p>\n";
        page += "<table border=\"1\" cellpadding=\"3\">\n<tr><th>Name</th><th>Arguments</th><th>What it does</th>"
                "</tr>\n";
        for (int row = 1; row < kFunctionRowCount; ++row) {
            const FunctionRow& f = kFunctionTable[row];
            if ((f.flags >> 8) != category) {
                continue;
            }
            page += "<tr><td><b>" + Html(f.name) + "</b></td><td>" + std::to_string(f.flags & 0xFF) + "</td><td>"
                + Html(f.description);
            if (f.inverse[0] != 0) {
                page += " Undone by " + Html(f.inverse) + ".";
            }
            page += "</td></tr>\n";
        }
        page += "</table>\n";
    }
    page += "<p>Your own functions are called by their label, for example [U1] or, with parameters, "
            "[f] followed by its arguments in brackets. See <a href=\"worksheet.html\">Writing a "
            "worksheet</a>.</p>\n</body></html>\n";
    return page;
}

// An entry of the book's index: the name shown and the page (with its anchor) it opens.
using IndexEntry = std::pair<std::string, std::string>;

std::string SitemapItem(const IndexEntry& entry)
{
    return " <LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + entry.first
        + "\"><param name=\"Local\" value=\"" + entry.second + "\"></OBJECT>\n";
}

// The index: every entry of the contents (their names are already written as the sitemap wants
// them) and every category of the function page, in alphabetical order whatever the case.
std::string Index(const std::string& contents)
{
    std::vector<IndexEntry> entries;
    static const std::regex item(R"re(<param name="Name" value="([^"]*)"><param name="Local" value="([^"]*)">)re");
    for (auto at = std::sregex_iterator(contents.begin(), contents.end(), item); at != std::sregex_iterator(); ++at)
        entries.emplace_back((*at)[1].str(), (*at)[2].str());
    for (int category = 1; category < kFunctionCategoryCount; ++category) {
        if (category != 2)
            entries.emplace_back(
                Html(kFunctionCategories[category].name), "functions.html#c" + std::to_string(category));
    }
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::stable_sort(entries.begin(), entries.end(),
        [&lower](const IndexEntry& a, const IndexEntry& b) { return lower(a.first) < lower(b.first); });
    std::string index = "<HTML><BODY>\n<UL>\n";
    for (const IndexEntry& entry : entries)
        index += SitemapItem(entry);
    return index + "</UL>\n</BODY></HTML>\n";
}

// Written beside the target and renamed, so a failed run never leaves half a file behind.
bool WriteFile(const std::string& target, const std::string& text)
{
    const std::string temp = target + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        std::perror(temp.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::perror(target.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: rv_helpgen OUTPUT.html [CONTENTS.hhc INDEX.hhk]\n");
        return 2;
    }
    if (!WriteFile(argv[1], Page()))
        return 1;
    if (argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::perror(argv[2]);
            return 1;
        }
        if (contents.find("text/sitemap") == std::string::npos) {
            std::fprintf(stderr, "%s: no contents\n", argv[2]);
            return 1;
        }
        if (!WriteFile(argv[3], Index(contents)))
            return 1;
    }
    return 0;
}
