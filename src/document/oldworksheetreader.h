// The inside of the older worksheet format's reader, shared by its three files: reading lines
// and key lines without reading ahead of the binary blocks between them, the value readings of
// the format with their bounds, the function lines, and the reader that walks a file through the
// document table and the picture, equations and diagram tables (oldworksheet.cpp,
// oldworksheetsections.cpp). Only oldworksheet.h is for other code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/klpstr.h"
#include "diagram/linkedtables.h"
#include "document/oldworksheet.h"
#include "document/rvdaten.h"
#include "parser/filenumber.h"
#include "parser/parser.h"

class DiagDataObj;

namespace rv::oldformat {

// Messages.
extern const char* const kDamagedFile;
extern const char* const kOutOfRange;
extern const char* const kLineTooLong;
extern const char* const kNoMemory;
extern const char* const kCutShort;
extern const char* const kUnreadable;
extern const char* const kSizeNoCount;
extern const char* const kPictureRunsOn;
extern const char* const kNotAWorksheet;
extern const char* const kHeaderEmpty;

// The index of a key line that has none before its ':'.
inline constexpr int kNoIndex = 255;
// Lines of a function file are cut here.
inline constexpr std::size_t kFunctionFileLineChars = 1999;
inline constexpr std::uintmax_t kMaxFunctionFileBytes = std::uintmax_t(64) << 20;

// Thrown where the file breaks a bound; the load fails with the reason.
struct DamagedFile {
    const char* reason;
};

// The graphs' linked value files together hold more points than a load may give them.
struct LinkedPointsExceeded {
    std::wstring message;
};

// A file that is not in the format at all (no version in its header, no key of the format).
struct NotAWorksheet { };

// Reads lines ending with LF from a stream without reading ahead, so that the binary blocks
// between the lines can be read from the same stream.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) { }

    // False at the end of the stream, or for a line beyond the limit (TooLong() then tells).
    bool Next(std::string& line)
    {
        line.clear();
        if (!in_.good())
            return false;
        bool any = false;
        char block[4096];
        for (;;) {
            // Stops before the line feed (or when the block is full) and never reads past it.
            in_.get(block, sizeof block, '\n');
            const auto got = static_cast<std::size_t>(in_.gcount());
            if (got > kOldMaxLineBytes - line.size()) {
                tooLong_ = true;
                ++number_; // the message names the line that is too long, not the one before it
                return false;
            }
            line.append(block, got);
            any = any || got > 0;
            if (in_.eof())
                break;
            in_.clear(); // a line feed right away extracts nothing and sets the fail bit
            const int next = in_.peek();
            if (next == '\n') {
                in_.ignore();
                any = true;
                break;
            }
            if (next == std::char_traits<char>::eof())
                break;
        }
        if (!any)
            return false;
        ++number_;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    bool TooLong() const { return tooLong_; }
    int Number() const { return number_; }
    std::istream& Stream() { return in_; }

private:
    std::istream& in_;
    int number_ = 0;
    bool tooLong_ = false;
};

// One key line: the key runs to the first blank, digit or ':'; the index is the first run of
// digits before the first ':' (255 when a ':' comes first, 0 when the line has neither); the
// value is everything after the first ':' (the whole line without one).
struct KeyLine {
    std::wstring key;
    long long index = 0;
    bool indexFits = true;
    KLPStr value;
};

KLPStr Wide(const std::string& line);
bool IsBlank(wchar_t c);
// A decimal number with sign after leading blanks; reading stops at the first other character,
// no digits give 0. fits is false when the number is beyond an int.
long long ParseDecimal(const wchar_t* text, bool& fits);
// A plain value: one beyond an int is taken at the nearest end.
std::int32_t IntValue(const KLPStr& value);
// Unsigned values: 0 to 4294967295, and negative ones wrapped as the C library reads them.
std::uint32_t UnsignedValue(const KLPStr& value);
bool BoolValue(const KLPStr& value);
// A count or an index that selects or grows a list: negative values select nothing (-1), values
// above max throw DamagedFile.
int Bounded(long long n, bool fits, int max);
int CountValue(const KLPStr& value, int max);
// Digits alone, with blanks around them: what a size of bytes is written as.
bool IsCount(const KLPStr& value);
// A line as the format writes its keys: a key of printable characters, what follows it, ':' and
// the value. The bytes of a picture that run on past its stated size read as no such line.
bool IsKeyLineText(const std::string& line);
KeyLine SplitKeyLine(const KLPStr& line);
// An entry stands for a key when it is the key, or the key followed by its index placeholder
// ("Funktion_#" for "Funktion_", "[Diagramm #]" for "[Diagramm"). The placeholder has to follow
// directly: a longer name that merely starts with the key is another key.
bool EntryMatches(const wchar_t* entry, const std::wstring& key);

class Reader;

// One row of a key table: the key as the format writes it (with its index placeholder) and what
// its line does to the record the table reads into. A row that reads nothing names a key the
// table knows but leaves to the others.
template <class Record> struct KeyRow {
    const wchar_t* key;
    void (*read)(Reader& reader, Record& record, const KeyLine& line);
};

// The first row of the table that stands for the key, or null.
template <class Record, std::size_t N>
const KeyRow<Record>* FindRow(const KeyRow<Record> (&table)[N], const std::wstring& key)
{
    for (const KeyRow<Record>& row : table) {
        if (EntryMatches(row.key, key))
            return &row;
    }
    return nullptr;
}

// The four key lines of a font, in the order of their rows in every table.
enum class FontPart { Face, Size, Style, Colour };

// Splits a line at its separating '=' into name and term; without one the whole line is the term.
void SplitFunctionLine(const KLPStr& line, KLPStr& name, KLPStr& term);
bool ReadFunctionLinesFrom(FunctionArrObj& list, int n, LineReader& lines, bool equationsMode, KLPStr* postProcTerm);

// The reading of one old worksheet into a fresh record.
class Reader {
public:
    Reader(RVDaten& data, std::istream& in, const wchar_t* baseFolder, std::size_t maxLinkedPoints)
        : data_(data),
          lines_(in),
          baseFolder_(baseFolder),
          links_(baseFolder, maxLinkedPoints)
    {
    }

    // False when there is no line; throws DamagedFile (an empty first line among them).
    bool Read();
    int LineNumber() const { return lines_.Number(); }
    const LinkedTableCache& Links() const { return links_; }
    // The axis ranges the diagrams could not show, as the user is told of them.
    const std::vector<std::wstring>& UnshownAxes() const { return unshownAxes_; }

private:
    // The row of the worksheet's own table for the key, or null.
    static const KeyRow<RVDaten>* FindDocumentRow(const std::wstring& key);
    // True when one of the section tables knew the key.
    bool OfferToSections(const KeyLine& line);
    // Each reads a line of its section's table into the record; false when the key is not in it.
    bool PictureRow(PictureObj& picture, const KeyLine& line);
    bool EquationsRow(EquationsObj& equations, const KeyLine& line);
    bool DiagramRow(DiagDataObj& diagram, const KeyLine& line);
    void ReadFunctionEntry(int index, const KLPStr& text, bool name);
    void ReadPictureData(PictureObj& picture);
    void ReadFont(FontRec& font, FontPart part, const KLPStr& value, bool scaled);
    std::int32_t FontSize(const KLPStr& value, bool scaled) const;
    int LineIndex(const KeyLine& line, int max) const { return Bounded(line.index, line.indexFits, max); }
    AuflVorlageStruct* Template() { return data_.SolveTemplates.GetCurrent(); }
    double Number(const KLPStr& value) const { return ReadFileNumber(value.GetData(), blankBeforeSuffix_); }

    RVDaten& data_;
    LineReader lines_;
    const wchar_t* baseFolder_;
    // One read per linked file for the whole load, however many graphs name it.
    LinkedTableCache links_;
    ParserObj parser_;
    KLPStr postProcTerm_;
    std::vector<std::wstring> unshownAxes_;
    bool blankBeforeSuffix_ = true;
    // The bytes of a picture were read: the next line that is not empty must be a key line.
    bool pictureEnded_ = false;
    int version_ = kOldNewestVersion;
};

} // namespace rv::oldformat
