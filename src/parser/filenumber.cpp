#include "parser/filenumber.h"

#include "parser/errorcodes.h"
#include "parser/zahlformat.h"

namespace rv {

double ReadFileNumber(const wchar_t* text, bool blankBeforeSuffix)
{
    if (text == nullptr)
        return 0.0;
    ZahlFormatObj format; // file form: the default separators
    format.SetBlankBeforeSuffix(blankBeforeSuffix);
    unsigned pos = 0;
    int error = 0;
    const double value = format.ParseNumber(text, pos, error);
    // Where no number stands the reader gives 0 already.
    return error == kErrOverflow ? 0.0 : value;
}

} // namespace rv
