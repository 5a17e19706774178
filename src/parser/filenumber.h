// Numbers that the worksheet formats store as text (range limits, positions,
// steps) are read back here: the number at the start of a text in file form
// ('.' decimal point), whatever follows it ignored. A term is not evaluated.
#pragma once

namespace rv {

// 0 when the text does not begin with a number or its exponent is out of
// range. With blankBeforeSuffix one blank may stand between the number and its
// unit prefix ("5 k" is 5000), as the older worksheet format writes it.
double ReadFileNumber(const wchar_t* text, bool blankBeforeSuffix);

} // namespace rv
