/*
 * Tests the table of named functions and operators, the name lookup over it and the parser's error
 * texts. Rows 1 to kLastNamedRow hold upper-case names grouped by length in ascending order. Row 0
 * is empty, and the rows after the last named one are operators with category 7 and no arguments.
 * LookupFunction takes a position by reference and moves it past the name it matched, leaving it
 * unchanged when nothing matches. Descriptions and spreadsheet texts are compared character for
 * character.
 */
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

#include "parser/errorcodes.h"
#include "parser/functable.h"

namespace rv {

namespace {

TEST(FunctionTable, NamesOfEachLengthLieTogether)
{
    // The lookup searches by name length; a row out of its group is never found.
    const int groupSizes[kMaxFunctionNameLength + 1] = { 0, 9, 9, 31, 8, 0, 7 };
    // Row 0 is the empty entry, so counting starts at 1. The groups sum to 9+9+31+8+0+7 = 64, so
    // the loop ends with row 65, which must equal kLastNamedRow + 1. A name added to the table
    // must also raise its group count here.
    int row = 1;
    for (int length = 1; length <= kMaxFunctionNameLength; ++length) {
        for (int i = 0; i < groupSizes[length]; ++i, ++row) {
            SCOPED_TRACE(row);
            const wchar_t* name = kFunctionTable[row].name;
            EXPECT_EQ(std::wcslen(name), static_cast<size_t>(length));
            // Only A to Z are stored, yet "SiN(x)" and "ArCoSh" are found below, so the lookup has
            // to match regardless of case.
            for (const wchar_t* c = name; *c != 0; ++c)
                EXPECT_TRUE(*c >= L'A' && *c <= L'Z');
        }
    }
    EXPECT_EQ(row, kLastNamedRow + 1);
    EXPECT_STREQ(kFunctionTable[0].name, L"");
    EXPECT_EQ(kFunctionTable[0].flags, 0);
    // Operator rows such as "\\" and ">" sit after the named ones and carry no argument count.
    for (int op = kLastNamedRow + 1; op < kFunctionRowCount; ++op) {
        EXPECT_EQ(FunctionCategoryOf(op), 7) << op;
        EXPECT_EQ(FunctionArgCount(op), 0) << op;
    }
}

// Every non-empty inverse has to resolve to a row and be consumed in full. "SQRT" must not stop at
// SQR, so the length check catches an inverse that only starts with a known name.
TEST(FunctionTable, EveryInverseNamesARow)
{
    for (int row = 1; row < kFunctionRowCount; ++row) {
        const wchar_t* inverse = kFunctionTable[row].inverse;
        if (*inverse == 0)
            continue;
        int pos = 0;
        const unsigned char found = LookupFunction(pos, inverse);
        EXPECT_NE(found, kNoFunction) << row;
        EXPECT_EQ(static_cast<size_t>(pos), std::wcslen(inverse)) << row;
    }
}

TEST(FunctionTable, RowsKeepTheirTextsAndCounts)
{
    struct Case {
        int row;
        const wchar_t* name;
        const wchar_t* inverse;
        const wchar_t* spreadsheet;
        int category;
        int args;
        const wchar_t* description;
    };
    const Case cases[] = {
        { kFnX, L"X", L"", L"$", 5, 0, L"Variable. Holds the x-values during calculation." },
        { kFnS, L"S", L"", L"ERROR", 1, 2, L"Integrates function Arg2. Arg1 is the optional start value." },
        { kFnDB, L"DB", L"", L"ERROR", 8, 1, L"Converts Arg1 to deziBel 20*LOG(ABS(Arg1))." },
        { kFnIF, L"IF", L"", L"if", 1, 3, L"Condition. Is Arg1 valid, returns Arg2, else Arg3." },
        { kFnCPA, L"CPA", L"", L"ERROR", 6, 2, L"Returns the parallel value of  Arg1 and Arg2 Arg1|Arg2." },
        { kFnSQR, L"SQR", L"SQRT", L"ERROR", 1, 1, L"Returns the square of Arg1." },
        { kFnINT, L"INT", L"", L"trunc", 1, 1, L"Returns the  Arg1." },
        { kFnSINH, L"SINH", L"ARSINH", L"sinhyp", 9, 1, L"Returns the Sinus Hyperbolicus of Arg1." },
        { kFnKRTRAD, L"KRTRAD", L"", L"ERROR", 8, 1,
            L"Converts the value of Arg1 in the format of POLRAD back into karthesian coordinates." },
        { kFnFraction, L"\\", L"", L"/", 7, 0, L"Division. Fraction stroke." },
        { kFnGreater, L">", L"", L">", 7, 0, L"Larger operator. If Arg1 > Arg2 returns 1, else 0." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const FunctionRow& r = kFunctionTable[c.row];
        EXPECT_STREQ(r.name, c.name);
        EXPECT_STREQ(r.inverse, c.inverse);
        EXPECT_STREQ(r.spreadsheet, c.spreadsheet);
        EXPECT_EQ(FunctionCategoryOf(c.row), c.category);
        EXPECT_EQ(FunctionArgCount(c.row), c.args);
        EXPECT_STREQ(r.description, c.description);
    }
    // Indexes outside the table, including kNoFunction, give 0 arguments.
    EXPECT_EQ(FunctionArgCount(-1), 0);
    EXPECT_EQ(FunctionArgCount(kNoFunction), 0);
    EXPECT_STREQ(kFunctionCategories[0].description, L"All available funktions, Operators and Labels.");
    EXPECT_STREQ(kFunctionCategories[9].name, L"Angular Functions");
    EXPECT_STREQ(kLabelDescription, L"Returns the value of the function with the specified name.");
}

// The lookup takes the longest name that fits. "pix" finds no 3-letter name and falls back to PI,
// leaving pos at 2 so that the x is read next. "arcoshx" stops after six letters. Operators such
// as "+" and "(" are never matched by name. A start other than 0 is honoured: "3*Pi" from 2 ends
// at 4. A text with no match, or a start at its end, leaves pos where it was.
TEST(FunctionTable, LookupTakesTheLongestNameWhileLettersFollow)
{
    struct Case {
        const wchar_t* text;
        int start;
        unsigned char row;
        int pos;
    };
    const Case cases[] = {
        { L"asinh(x)", 0, kFnASIN, 4 }, // no name of length 5, and ASINH... is no 6-letter name
        { L"exp(1)", 0, kFnEXP, 3 }, // not E
        { L"sqrt(x)", 0, kFnSQRT, 4 }, // passes S and SQR on the way
        { L"sqr2", 0, kFnSQR, 3 }, { L"pix", 0, kFnPI, 2 }, // no 3-letter name fits: PI, and the x is left
        { L"ex", 0, kFnE, 1 }, { L"SiN(x)", 0, kFnSIN, 3 }, { L"ArCoSh", 0, kFnARCOSH, 6 },
        { L"arcoshx", 0, kFnARCOSH, 6 }, // six letters at most
        { L"3*Pi", 2, kFnPI, 4 }, { L"diff(", 0, kFnDIFF, 4 }, { L"di", 0, kFnD, 1 }, { L"ln2", 0, kFnLN, 2 },
        { L"x", 0, kFnX, 1 }, { L"polde", 0, kNoFunction, 0 }, { L"q", 0, kNoFunction, 0 },
        { L"+x", 0, kNoFunction, 0 }, { L"(", 0, kNoFunction, 0 }, // operators are never looked up by name
        { L"", 0, kNoFunction, 0 }, { L"ab", 2, kNoFunction, 2 }, // at the end of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.text));
        // pos goes in as the start and comes out just past the matched name.
        int pos = c.start;
        EXPECT_EQ(LookupFunction(pos, c.text), c.row);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST(ErrorMessages, EveryCodeHasItsTextAndOthersAreUnknown)
{
    struct Case {
        int code;
        const wchar_t* message;
    };
    // Codes 101 to 117 each have their own text. Any other code, whether 118, 0 or negative, gives
    // the same text as 110.
    const Case cases[] = {
        { 101, L"Overflow !" },
        { 102, L"Value invalid !" },
        { 103, L"Division by zero !" },
        { 104, L"Unknown function !" },
        { 105, L"Invalid character !" },
        { 106, L"Unknown label !" },
        { 107, L"Parenthesis error !" },
        { 108, L"Parameter out of valid range !" },
        { 109, L"Singularity error !" },
        { 110, L"Unknown error !" },
        { 111, L"Too many recursions !" },
        { 112, L"Function not allowed here !" },
        { 113, L"Invalid number of arguments !" },
        { 114, L"Syntax error occured !" },
        { 115, L"Graph specified as function parameter not found in current diagram !" },
        { 116, L"No convergence for integration !" },
        { 117, L"Result is not defined for real numbers !" },
        { 118, L"Unknown error !" },
        { 0, L"Unknown error !" },
        { -5, L"Unknown error !" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ParserErrorMessage(c.code), c.message) << c.code;
}

} // namespace

} // namespace rv
