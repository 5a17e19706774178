/*
 * Holds the catalogue of function, constant, variable and operator names, with per-row flags, plus
 * the category list, and finds which name stands at a position in a formula's text. Each row packs
 * a category into the high byte and an argument count into the low byte of its flags;
 * FunctionCategoryOf and FunctionArgCount unpack them by row index. LookupFunction searches only
 * the named rows 1 to 64 through kNameGroups, which depends on those rows being sorted by name
 * length. It returns the row index, so inserting or moving a row changes every index callers hold
 * and needs kNameGroups adjusted to match.
 */
#include "parser/functable.h"

#include <cwchar>

#include "core/charclass.h"
#include "core/textfunc.h"

// The texts are shown and written exactly as they stand here, typos included:
// the catalogue's message catalogues and older spreadsheets key on them.
const FunctionRow kFunctionTable[kFunctionRowCount] = {
    /*  0 */ { L"", L"", L"", 0, L"" },
    /*  1 */ { L"X", L"", L"$", 5 * 256 + 0, L"Variable. Holds the x-values during calculation." },
    /*  2 */ { L"F", L"", L"$", 5 * 256 + 0, L"Variable. Holds the x-values during calculation." },
    /*  3 */ { L"T", L"", L"$", 5 * 256 + 0, L"Variable. Holds the x-values during calculation." },
    /*  4 */ { L"W", L"", L"$", 5 * 256 + 0, L"Variable. Holds 2*PI*X during calculation." },
    /*  5 */ { L"J", L"", L"ERROR", 4 * 256 + 0, L"Imaginary Number. (J*J = -1)." },
    /*  6 */ { L"Y", L"", L"ERROR", 5 * 256 + 0, L"Current result for the PostProc function or S (DIFF) function." },
    /*  7 */ { L"E", L"", L"exp(1)", 4 * 256 + 0, L"Constant. E = 2.718281828." },
    /*  8 */ { L"S", L"", L"ERROR", 1 * 256 + 2, L"Integrates function Arg2. Arg1 is the optional start value." },
    /*  9 */
    { L"D", L"", L"ERROR", 1 * 256 + 1,
        L"Differentiates function Arg1, using the values of Arg1 at the current and the previous x value." },
    /* 10 */ { L"PI", L"", L"pi()", 4 * 256 + 0, L"Constant. PI = 3.141592654." },
    /* 11 */
    { L"HI", L"", L"$", 5 * 256 + 0,
        L"Helper variable. Holds the values from the Calculation Options-Window during calculation." },
    /* 12 */ { L"IM", L"", L"imaginary", 3 * 256 + 1, L"Returns imaginary part of Arg1." },
    /* 13 */ { L"RE", L"", L"imreal", 3 * 256 + 1, L"Returns real part of Arg1." },
    /* 14 */ { L"DB", L"", L"ERROR", 8 * 256 + 1, L"Converts Arg1 to deziBel 20*LOG(ABS(Arg1))." },
    /* 15 */ { L"LN", L"EXP", L"ln", 1 * 256 + 1, L"Returns natural logarithm of Arg1." },
    /* 16 */
    { L"XC", L"", L"ERROR", 3 * 256 + 1,
        L"Returns the impedance of a capacitor of value Arg1 [Farad] at frequency F." },
    /* 17 */
    { L"XL", L"", L"ERROR", 3 * 256 + 1, L"Returns the impedance of a inductor of value Arg1 [Henry] at frequency F." },
    /* 18 */ { L"IF", L"", L"if", 1 * 256 + 3, L"Condition. Is Arg1 valid, returns Arg2, else Arg3." },
    /* 19 */
    { L"CPX", L"", L"ERROR", 6 * 256 + 2, L"Defines complex number with real part Arg1 and imaginary part Arg2." },
    /* 20 */ { L"CDV", L"", L"ERROR", 3 * 256 + 2, L"Returns the value of the complex divider Arg1/(Arg1+Arg2)." },
    /* 21 */ { L"CPA", L"", L"ERROR", 6 * 256 + 2, L"Returns the parallel value of  Arg1 and Arg2 Arg1|Arg2." },
    /* 22 */ { L"MAX", L"", L"max", 1 * 256 + 2, L"Returns the larger value out of Arg1 and Arg2." },
    /* 23 */ { L"MIN", L"", L"min", 1 * 256 + 2, L"Returns the smaller value out of Arg1 and Arg2." },
    /* 24 */ { L"LOG", L"", L"log10", 1 * 256 + 1, L"Returns the logarithm of base 10 of Arg1." },
    /* 25 */ { L"SIN", L"ASIN", L"sin", 9 * 256 + 1, L"Returns the sine of Arg1 (in radians)." },
    /* 26 */ { L"COS", L"ACOS", L"cos", 9 * 256 + 1, L"Returns the cosine of Arg1 (in radians)." },
    /* 27 */ { L"TAN", L"ATAN", L"tan", 9 * 256 + 1, L"Returns the tangens of Arg1 (in radians)." },
    /* 28 */ { L"EXP", L"LN", L"exp", 1 * 256 + 1, L"Returns E^Arg1 (E = 2.718281828)." },
    /* 29 */ { L"SQT", L"SQR", L"sqrt", 6 * 256 + 1, L"Returns the square root of Arg1." },
    /* 30 */ { L"SQR", L"SQRT", L"ERROR", 1 * 256 + 1, L"Returns the square of Arg1." },
    /* 31 */ { L"ABS", L"", L"abs", 1 * 256 + 1, L"Returns the absolute Arg1 (also for complex arguments)." },
    /* 32 */ { L"FAC", L"", L"fact", 1 * 256 + 1, L"Returns the Fakultaet of Arg1." },
    /* 33 */ { L"SGN", L"", L"ERROR", 1 * 256 + 1, L"Returns 1 if Arg1 positiv, -1 if Arg1 negativ or 0 if Arg1 = 0." },
    /* 34 */ { L"ODD", L"", L"odd", 1 * 256 + 1, L"Returns 1 if Arg1 odd of 0 if Arg1 even." },
    /* 35 */ { L"INT", L"", L"trunc", 1 * 256 + 1, L"Returns the  Arg1." },
    /* 36 */ { L"CXC", L"", L"ERROR", 6 * 256 + 1, L"Identical with XC." },
    /* 37 */ { L"CXL", L"", L"ERROR", 6 * 256 + 1, L"Identical with XL." },
    /* 38 */ { L"VAL", L"", L"ERROR", 6 * 256 + 1, L"Returns the value of the function with number Arg1." },
    /* 39 */ { L"CEX", L"", L"imexp", 6 * 256 + 1, L"Identical with EXP." },
    /* 40 */ { L"CAB", L"", L"imabs", 6 * 256 + 1, L"Identical with ABS." },
    /* 41 */ { L"CTI", L"", L"ERROR", 6 * 256 + 1, L"Returns the delay time of the complex argument Arg1." },
    /* 42 */ { L"CAN", L"", L"ERROR", 6 * 256 + 1, L"Identical ANG." },
    /* 43 */
    { L"RAD", L"", L"radians", 8 * 256 + 1, L"Converts the value of Arg1 in angles into radians Arg1*2*PI/360." },
    /* 44 */
    { L"DEG", L"", L"degrees", 8 * 256 + 1, L"Converts the value of Arg1 im radians into angles Arg1*360/2/PI." },
    /* 45 */ { L"XCF", L"", L"ERROR", 3 * 256 + 2, L"Like XC, Arg2 is frequency F." },
    /* 46 */ { L"XLF", L"", L"ERROR", 3 * 256 + 2, L"Like XL, Arg2 is frequency F." },
    /* 47 */ { L"ANG", L"", L"ERROR", 3 * 256 + 1, L"Returns the angle of complex argument Arg1." },
    /* 48 */
    { L"AVG", L"", L"ERROR", 1 * 256 + 2,
        L"Calculates the average for argument Arg2. Arg1 is the optional start value." },
    /* 49 */ { L"ARG", L"", L"ERROR", 3 * 256 + 1, L"Returns the angle (radians) of complex argument Arg1." },
    /* 50 */ { L"ASIN", L"SIN", L"arcsin", 9 * 256 + 1, L"Returns the Arcus sine of Arg1 (in radians)." },
    /* 51 */ { L"ACOS", L"COS", L"arccos", 9 * 256 + 1, L"Returns the Arcus cosine of Arg1 (in radians)." },
    /* 52 */ { L"ATAN", L"TAN", L"arctan", 9 * 256 + 1, L"Returns the Arcus Tangens of Arg1 (in radians)." },
    /* 53 */ { L"SINH", L"ARSINH", L"sinhyp", 9 * 256 + 1, L"Returns the Sinus Hyperbolicus of Arg1." },
    /* 54 */ { L"COSH", L"ARCOSH", L"coshyp", 9 * 256 + 1, L"Returns the Cosinus Hyperbolicus of Arg1." },
    /* 55 */ { L"TANH", L"ARTANH", L"tanhyp", 9 * 256 + 1, L"Returns the Tangens Hyperbolicus of Arg1." },
    /* 56 */ { L"SQRT", L"SQR", L"sqrt", 1 * 256 + 1, L"Returns the square root of Arg1." },
    /* 57 */
    { L"DIFF", L"", L"ERROR", 6 * 256 + 2,
        L"Defines Arg1 as start value of the differential equation Arg2 in the form Arg2 = y' = f(y,x). Identical with "
        L"S." },
    /* 58 */ { L"ARSINH", L"SINH", L"arcsinhyp", 9 * 256 + 1, L"Returns the Area Sinus Hyperbolicus of Arg1." },
    /* 59 */ { L"ARCOSH", L"COSH", L"arccoshyp", 9 * 256 + 1, L"Returns the Area Cosinus Hyperbolicus of Arg1." },
    /* 60 */ { L"ARTANH", L"TANH", L"arctanhyp", 9 * 256 + 1, L"Returns the Area Tangens Hyperbolicus of Arg1." },
    /* 61 */
    { L"POLDEG", L"", L"ERROR", 8 * 256 + 1,
        L"Converts the value of Arg1 in polar coordinates. Real part:absolute, Imaginary part:angle in degrees." },
    /* 62 */
    { L"POLRAD", L"", L"ERROR", 8 * 256 + 1,
        L"Converts the value of Arg1 in polar coordinates. Real part:absolute, Imaginary part:angle in radians." },
    /* 63 */
    { L"KRTDEG", L"", L"ERROR", 8 * 256 + 1,
        L"Converts the value of Arg1 in the format of POLDEG back into karthesian coordinates." },
    /* 64 */
    { L"KRTRAD", L"", L"ERROR", 8 * 256 + 1,
        L"Converts the value of Arg1 in the format of POLRAD back into karthesian coordinates." },
    /* 65 */ { L"+", L"", L"+", 7 * 256 + 0, L"Addition." },
    /* 66 */ { L"-", L"", L"-", 7 * 256 + 0, L"Subtraction." },
    /* 67 */ { L"*", L"", L"*", 7 * 256 + 0, L"Multiplication." },
    /* 68 */ { L"/", L"", L"/", 7 * 256 + 0, L"Division." },
    /* 69 */ { L"\\", L"", L"/", 7 * 256 + 0, L"Division. Fraction stroke." },
    /* 70 */ { L"|", L"", L"ERROR", 7 * 256 + 0, L"Parallel operator. A|B = (A*B)/(A+B)." },
    /* 71 */ { L"^", L"", L"^", 7 * 256 + 0, L"Exponential operator. A^B = EXP(B*LN(A))." },
    /* 72 */ { L"(", L"", L"(", 7 * 256 + 0, L"Bracket open." },
    /* 73 */ { L")", L"", L")", 7 * 256 + 0, L"Bracket closed." },
    /* 74 */
    { L"=", L"", L"=", 7 * 256 + 0,
        L"Separates function label from term. Or equal operator (Use only within brackets !)." },
    /* 75 */ { L"<>", L"", L"<>", 7 * 256 + 0, L"Not equal operator. If Arg1 <> Arg2 returns 1, else 0." },
    /* 76 */
    { L"<=", L"", L"<=", 7 * 256 + 0,
        L"Smaller or equal operator. If Arg1 <= Arg2 returns 1, else 0 (Use only within brackets !)." },
    /* 77 */
    { L">=", L"", L">=", 7 * 256 + 0,
        L"Larger or equal Operator. If Arg1 >= Arg2 returns 1, else 0 (Use only within brackets !)." },
    /* 78 */ { L"<", L"", L"<", 7 * 256 + 0, L"Smaller operator. If Arg1 < Arg2 returns 1, else 0." },
    /* 79 */ { L">", L"", L">", 7 * 256 + 0, L"Larger operator. If Arg1 > Arg2 returns 1, else 0." },
};

// Pairs of a title and a description, in a fixed order; nothing here indexes into it, so any tie
// to the high byte of a row's flags lives outside this code.
const FunctionCategory kFunctionCategories[kFunctionCategoryCount] = {
    { L"All", L"All available funktions, Operators and Labels." },
    { L"General Functions", L"General mathematical funktions." },
    { L"Labels", L"All Labels of entered equations." },
    { L"Complex Functions", L"Special function for complex numbers." },
    { L"Constants", L"General mathematical constants." },
    { L"Variables", L"Variables that get set during calculation." },
    { L"Obsolete", L"Functions for compatibility with older program versions." },
    { L"Operators", L"All available operators." },
    { L"Conversion Functions", L"Functions for conversion of numbers in other systems." },
    { L"Angular Functions", L"All available triangular functions." },
};

// A single description text kept apart from the table, since no row of kFunctionTable carries it.
const wchar_t* const kLabelDescription = L"Returns the value of the function with the specified name.";

namespace {

// First and one-past-last row of the names of each length (index = length).
struct NameGroup {
    // Index of the first row whose name has this group's length.
    int first;
    // One past the last such row; a group with first equal to end holds no names, as for lengths 0
    // and 5.
    int end;
};

// Indexed by name length, so the array size caps the longest name LookupFunction can match. The
// bounds must match the table: rows 1-9 have one-letter names, 10-18 two letters, 19-49 three,
// 50-57 four and 58-64 six. Operator rows 65 onward and the empty row 0 fall in no group and are
// never returned by LookupFunction.
constexpr NameGroup kNameGroups[kMaxFunctionNameLength + 1] = {
    { 0, 0 }, // no names of length 0
    { 1, 10 },
    { 10, 19 },
    { 19, 50 },
    { 50, 58 },
    { 58, 58 }, // no names of length 5
    { 58, 65 },
};

} // namespace

namespace rv {

// Low byte of the row's flags; for example, row 18 (IF) holds 1 * 256 + 3, giving 3.
int FunctionArgCount(int row)
{
    // An index outside the table yields 0 instead of reading past the array.
    if (row < 0 || row >= kFunctionRowCount)
        return 0;
    // Masking with 0xFF drops the category byte, so a count above 255 could not be stored.
    return kFunctionTable[row].flags & 0xFF;
}

// High byte of the row's flags; for row 25 (SIN), 9 * 256 + 1 gives 9.
int FunctionCategoryOf(int row)
{
    // Same guard as FunctionArgCount: an out-of-range row yields 0.
    if (row < 0 || row >= kFunctionRowCount)
        return 0;
    // The shift discards the argument-count byte; flags are non-negative in every row, so no sign
    // bits enter.
    return kFunctionTable[row].flags >> 8;
}

// Longest match wins. For "SINH(x)" at pos 0: length 1 matches S (row 8), the next character 'I'
// is a letter so the search goes on, "SI" matches nothing, "SIN" matches row 25, 'H' continues,
// "SINH" matches row 53, and '(' stops it; pos advances by 4 and 53 is returned. A shorter match
// is kept when no longer name fits, so "SX" yields row 8 with pos advanced by 1.
unsigned char LookupFunction(int& pos, const wchar_t* text)
{
    // Null text, a negative position or a position already on the terminator finds nothing and
    // leaves pos unchanged.
    if (text == nullptr || pos < 0 || text[pos] == 0)
        return kNoFunction;
    // Names are compared from here; pos itself moves only once a match is certain.
    const wchar_t* start = text + pos;
    // Stays kNoFunction when no length matches, which also keeps pos where it was.
    int found = kNoFunction;
    // Length of the best match so far, added to pos at the end.
    int foundLength = 0;
    // The text is only read while it goes on with letters, so a name is never
    // compared beyond the terminator.
    for (int length = 1; length <= kMaxFunctionNameLength; ++length) {
        // Only rows whose names have exactly this length are compared, so each comparison covers
        // the whole name and never a prefix of a longer one.
        for (int row = kNameGroups[length].first; row < kNameGroups[length].end; ++row) {
            // Compares exactly length characters of the text against the row's name with
            // CompareNoCaseN from core/textfunc.h.
            if (CompareNoCaseN(start, kFunctionTable[row].name, length) == 0) {
                // A longer length found later overwrites this row; the first hit within one group
                // wins, so two rows of equal name in a group would leave the later one
                // unreachable.
                found = row;
                foundLength = length;
                break;
            }
        }
        // The search stops at the longest name length or when the next character is no letter,
        // since no longer name could then match; this is also what keeps the next comparison
        // within the text.
        if (length == kMaxFunctionNameLength || !rv::IsAsciiLetter(start[length]))
            break;
    }
    // pos ends just after the matched name, where the caller reads on.
    if (found != kNoFunction)
        pos += foundLength;
    // Row indices fit in an unsigned char; the cast assumes kNoFunction does too.
    return static_cast<unsigned char>(found);
}

} // namespace rv
