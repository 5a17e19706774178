// Writes the help book's page of built-in functions from the parser's own table, so the page
// names exactly the functions, operators and texts the program knows. Run at build time:
//   rv_helpgen OUTPUT.html
#include <cstdio>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rv_helpgen OUTPUT.html\n");
        return 2;
    }
    // Written beside the target and renamed, so a failed run never leaves half a page behind.
    const std::string target = argv[1];
    const std::string temp = target + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        std::perror(temp.c_str());
        return 1;
    }
    const std::string page = Page();
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::perror(target.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
