// Value tables: graphs as lines of numbers, in files (.grd) and clipboard text.
#include "diagram/graphmanager.h"

bool GraphManagerObj::WriteValueTable(const wchar_t*, KLPStr*, bool, bool, bool, bool) { return false; }

bool GraphManagerObj::ReadValueTable(const wchar_t* fileName, const wchar_t* text, bool sort, bool add, bool link,
    bool resetStyle, bool imaginary, bool header, const ZahlFormatObj* format, bool xIncluded, int xColumn, bool tab,
    bool blank, const wchar_t* baseFolder)
{
    ValueTableReadOptions o;
    o.sort = sort;
    o.add = add;
    o.link = link;
    o.resetStyle = resetStyle;
    o.imaginary = imaginary;
    o.header = header;
    o.format = format;
    o.xIncluded = xIncluded;
    o.xColumn = xColumn;
    o.tab = tab;
    o.blank = blank;
    return ReadValueTable(fileName, text, o, baseFolder);
}

bool GraphManagerObj::ReadValueTable(const wchar_t*, const wchar_t*, const ValueTableReadOptions&, const wchar_t*)
{
    return false;
}
