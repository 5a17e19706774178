// The reader of worksheets of earlier program versions: line-based 8-bit (Windows-1252) text
// files of key lines ("Key<index>  :value"), with blocks of function lines, picture bytes and
// binary graph records after the lines that announce them. The program reads them and never
// writes them; saving always writes XML.
//
// Everything in such a file is untrusted: counts and indices are bounded before any list grows
// (a number beyond its bound, or beyond an int, fails the load with a message), lines have a
// length limit, picture sizes are taken from the bytes that are there, and a function file the
// worksheet names is looked for in the worksheet's folder and opened only when it is a regular
// file. A load that fails leaves the data it was given as it was.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/klpstr.h"
#include "diagram/linkedtables.h"

class FunctionArrObj;
class ParserObj;
class RVDaten;

namespace rv {

// Bounds on what an old worksheet may ask for.
inline constexpr int kOldMaxFunctions = 100000; // entries of a function list
inline constexpr int kOldMaxDiagrams = 256;
inline constexpr int kOldMaxPictures = 1000;
inline constexpr int kOldMaxEquations = 1000;
inline constexpr int kOldMaxTemplates = 1000;
inline constexpr int kOldMaxTemplateParams = 10000;
inline constexpr int kOldMaxLabels = 256; // labels of one diagram
inline constexpr int kOldMaxPictureBytes = 256 << 20;
inline constexpr std::size_t kOldMaxLineBytes = std::size_t(1) << 20;
// The version of a header that names none.
inline constexpr int kOldNewestVersion = 6;

// Reads the whole stream (opened in binary mode) into data, over the defaults of a new
// worksheet. False, with data unchanged, when the stream is not readable or holds no line, or
// the file is damaged beyond its bounds or its first line is empty (the log says why). Function
// files and linked value files with relative names are taken in baseFolder (the worksheet's
// folder). Each linked value file is read once, and all graphs together take at most
// maxLinkedPoints points from them: beyond that the load fails, naming the file. Linked files that
// could not be read are named in missingLinks (their graphs keep their links); axis ranges that a
// diagram cannot show, which get 1..10, in unshownAxes.
bool ReadOldWorksheet(RVDaten& data, std::istream& in, const wchar_t* baseFolder = nullptr,
    std::size_t maxLinkedPoints = LinkedTableCache::kMaxLinkedPoints, std::vector<std::wstring>* missingLinks = nullptr,
    std::vector<std::wstring>* unshownAxes = nullptr);

// Replaces the function list by the lines of a function file; false when the file is not a
// regular file, cannot be read, or holds more lines than a function list may.
bool ReadFunctionFile(RVDaten& data, const wchar_t* fileName, const wchar_t* baseFolder = nullptr);

// Empties list (keeping its reserved entry 0) and appends an entry for each of the next n lines
// of in (fewer when the stream ends first). In equations mode names stay as written; otherwise a
// parameter list is split off the name and the name is put in square brackets. A function named
// PostProc also gives its term to postProcTerm when one is given. False when a line was longer
// than the limit.
bool ReadFunctionLines(
    FunctionArrObj& list, int n, ParserObj& parser, std::istream& in, bool equationsMode, KLPStr* postProcTerm);

// "(x, y)" and the like become the parser's label references joined by ",": "([x],[y])". A text
// the parser cannot split stays as it was.
void NormaliseParameterList(KLPStr& params);

} // namespace rv
