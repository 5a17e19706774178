// The vocabulary of the expression parser: the built-in functions, constants,
// variables and operators with their categories, and the lookup of a name.
//
// The function catalogue, the spreadsheet copy and the symbolic solver read the
// same rows; the evaluator gives each row its meaning. The rows of each name
// length lie together (1: rows 1-9, 2: 10-18, 3: 19-49, 4: 50-57, 5: none,
// 6: 58-64), which the lookup relies on. Rows 65 to 79 are the operators: they
// are never looked up by name, the table only carries their texts.
#pragma once

// One row of the function table.
struct FunctionRow {
    const wchar_t* name; // upper case; empty for row 0
    const wchar_t* inverse; // row whose function undoes this one; empty when none
    const wchar_t* spreadsheet; // "$": a variable that becomes a cell; "ERROR": none
    int flags; // category * 256 + number of arguments
    const wchar_t* description; // shown by the function catalogue
};

// Names and descriptions of the categories (the high byte of a row's flags).
struct FunctionCategory {
    const wchar_t* name;
    const wchar_t* description;
};

inline constexpr int kFunctionRowCount = 80; // rows 0 to 79; row 0 stands for no row
inline constexpr int kLastNamedRow = 64; // rows above are operators
inline constexpr int kFunctionCategoryCount = 10;
inline constexpr int kMaxFunctionNameLength = 6;
inline constexpr unsigned char kNoFunction = 255; // "no such name"

extern const FunctionRow kFunctionTable[kFunctionRowCount];
extern const FunctionCategory kFunctionCategories[kFunctionCategoryCount];
// What the catalogue shows for the labels of the worksheet (category 2).
extern const wchar_t* const kLabelDescription;

// Rows by name, for the code that gives the rows their meaning.
enum FunctionRowId : unsigned char {
    kFnNone = 0,
    kFnX = 1,
    kFnF,
    kFnT,
    kFnW,
    kFnJ,
    kFnY,
    kFnE,
    kFnS,
    kFnD,
    kFnPI = 10,
    kFnHI,
    kFnIM,
    kFnRE,
    kFnDB,
    kFnLN,
    kFnXC,
    kFnXL,
    kFnIF,
    kFnCPX = 19,
    kFnCDV,
    kFnCPA,
    kFnMAX,
    kFnMIN,
    kFnLOG,
    kFnSIN,
    kFnCOS,
    kFnTAN,
    kFnEXP,
    kFnSQT,
    kFnSQR,
    kFnABS,
    kFnFAC,
    kFnSGN,
    kFnODD,
    kFnINT,
    kFnCXC,
    kFnCXL,
    kFnVAL,
    kFnCEX,
    kFnCAB,
    kFnCTI,
    kFnCAN,
    kFnRAD,
    kFnDEG,
    kFnXCF,
    kFnXLF,
    kFnANG,
    kFnAVG,
    kFnARG,
    kFnASIN = 50,
    kFnACOS,
    kFnATAN,
    kFnSINH,
    kFnCOSH,
    kFnTANH,
    kFnSQRT,
    kFnDIFF,
    kFnARSINH = 58,
    kFnARCOSH,
    kFnARTANH,
    kFnPOLDEG,
    kFnPOLRAD,
    kFnKRTDEG,
    kFnKRTRAD,
    kFnPlus = 65,
    kFnMinus,
    kFnMultiply,
    kFnDivide,
    kFnFraction, // the backslash
    kFnParallel,
    kFnPower,
    kFnBracketOpen,
    kFnBracketClose,
    kFnEqual,
    kFnNotEqual,
    kFnLessEqual,
    kFnGreaterEqual,
    kFnLess,
    kFnGreater,
};

namespace rv {

// Number of arguments and category of a row; 0 for a row outside the table.
int FunctionArgCount(int row);
int FunctionCategoryOf(int row);

// The table row of the name that starts at pos, kNoFunction when none; pos is
// moved past the name, and stays where it was when there is none. Names are
// compared without case, and the longest name that fits wins; a longer name is
// only tried while letters follow, so "pix" finds PI and "sqr2" finds SQR.
unsigned char LookupFunction(int& pos, const wchar_t* text);

} // namespace rv
