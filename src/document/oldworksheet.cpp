#include "document/oldworksheet.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <istream>
#include <new>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/textfunc.h"
#include "diagram/diagdata.h"
#include "document/filenumber.h"
#include "document/rvdaten.h"
#include "parser/parser.h"
#include "parser/scan.h"

namespace rv {

namespace {

// Messages.
const char* const kDamagedFile = wxTRANSLATE("The worksheet file is damaged in line %d: %s");
const char* const kOutOfRange = wxTRANSLATE("a count or an index is out of range");
const char* const kLineTooLong = wxTRANSLATE("the line is too long");
const char* const kNoMemory = wxTRANSLATE("not enough memory");

// The index of a key line that has none before its ':'.
constexpr int kNoIndex = 255;
// Lines of a function file are cut here.
constexpr std::size_t kFunctionFileLineChars = 1999;
constexpr std::uintmax_t kMaxFunctionFileBytes = std::uintmax_t(64) << 20;

struct DamagedFile {
    const char* reason;
};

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

KLPStr Wide(const std::string& line) { return ToKLPStr(line.c_str()); }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A decimal number with sign after leading blanks; reading stops at the first other character,
// no digits give 0. fits is false when the number is beyond an int.
long long ParseDecimal(const wchar_t* text, bool& fits)
{
    fits = true;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == L'+' || *text == L'-')
        negative = *text++ == L'-';
    long long value = 0;
    for (; IsDigit(*text); ++text) {
        if (value <= UINT32_MAX)
            value = value * 10 + (*text - L'0');
    }
    if (value > INT_MAX + (negative ? 1LL : 0LL))
        fits = false;
    return negative ? -value : value;
}

// A plain value: one beyond an int is taken at the nearest end.
std::int32_t IntValue(const KLPStr& value)
{
    bool fits = true;
    const long long n = ParseDecimal(value.GetData(), fits);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<std::int32_t>(n);
}

// Unsigned values: 0 to 4294967295, and negative ones wrapped as the C library reads them.
std::uint32_t UnsignedValue(const KLPStr& value)
{
    bool fits = true;
    const long long n = ParseDecimal(value.GetData(), fits);
    if (n > static_cast<long long>(UINT32_MAX))
        return UINT32_MAX;
    return n < INT_MIN ? static_cast<std::uint32_t>(INT_MIN) : static_cast<std::uint32_t>(n);
}

bool BoolValue(const KLPStr& value) { return IntValue(value) != 0; }

// A count or an index that selects or grows a list: negative values select nothing (-1), values
// above max fail the load.
int Bounded(long long n, bool fits, int max)
{
    if (!fits || n > max)
        throw DamagedFile { kOutOfRange };
    return n < 0 ? -1 : static_cast<int>(n);
}

int CountValue(const KLPStr& value, int max)
{
    bool fits = true;
    const long long n = ParseDecimal(value.GetData(), fits);
    return Bounded(n, fits, max);
}

// One key line: the key runs to the first blank, digit or ':'; the index is the first run of
// digits before the first ':' (255 when a ':' comes first, 0 when the line has neither); the
// value is everything after the first ':' (the whole line without one).
struct KeyLine {
    std::wstring key;
    long long index = 0;
    bool indexFits = true;
    KLPStr value;
};

KeyLine SplitKeyLine(const KLPStr& line)
{
    KeyLine split;
    const wchar_t* text = line.GetData();
    const wchar_t* p = text;
    while (*p != 0 && !IsBlank(*p) && !IsDigit(*p) && *p != L':')
        ++p;
    split.key.assign(text, p);
    const wchar_t* colon = std::wcschr(text, L':');
    const wchar_t* digit = text;
    while (*digit != 0 && digit != colon && !IsDigit(*digit))
        ++digit;
    if (IsDigit(*digit) && (colon == nullptr || digit < colon))
        split.index = ParseDecimal(digit, split.indexFits);
    else
        split.index = colon != nullptr ? kNoIndex : 0;
    split.value = colon != nullptr ? KLPStr(colon + 1) : line;
    return split;
}

// An entry stands for a key when it is the key, or the key followed by its index placeholder
// ("Funktion_#" for "Funktion_", "[Diagramm #]" for "[Diagramm"). The placeholder has to follow
// directly: a longer name that merely starts with the key is another key.
bool EntryMatches(const wchar_t* entry, const std::wstring& key)
{
    if (key.empty() || std::wcsncmp(entry, key.c_str(), key.size()) != 0)
        return false;
    const wchar_t* rest = entry + key.size();
    return *rest == 0 || *rest == L'#' || (rest[0] == L' ' && rest[1] == L'#');
}

template <std::size_t N> int FindRow(const wchar_t* const (&table)[N], const std::wstring& key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (EntryMatches(table[i], key))
            return static_cast<int>(i);
    }
    return -1;
}

// The keys of the worksheet itself, in table order (the row numbers are the cases below).
const wchar_t* const kDocumentKeys[] = {
    L"Ak._Funktion_NR", // 0
    L"Funktion_#",
    L"Fu.-Name_#",
    L"Post_Term",
    L"Fkt_Datei_Name",
    L"SuchString", // 5
    L"ErhaltString",
    L"AuflsMode",
    L"AuflsBereich",
    L"Anhngen",
    L"Funktions_Anz", // 10
    L"Solver_Ergebnis",
    L"Solver_Parameter",
    L"Solver_Mode",
    L"Solver_Bereich",
    L"Solver_Optionen", // 15
    L"Bildschirm_Mode",
    L"Editor_Font",
    L"Editor_Fontsize",
    L"Editor_Fontstyle",
    L"Editor_Fontcolor", // 20
    L"Bildschirm_Teilung",
    L"Einzelwert_History#",
    L"Ergebnis_History#",
    L"Parameter_History#",
    L"Bruchdarstellung", // 25
    L"Klammern_anzeigen",
    L"Editor_Scrollpos",
    L"Editor_SelAnf",
    L"Editor_SelEnde",
    L"Naeherung_X#", // 30
    L"Naeherung_Y#",
    L"Naeherung_Bezeichnung",
    L"Naeherung_Werte",
    L"Naeherung_Optionen",
    L"Naeherung_Modus", // 35
    L"[Diagramm #]",
    L"Zoom",
    L"SeiteQuer",
    L"Diagramme_verstecken",
    L"Editor_ScrollposX", // 40
    L"Labels_markieren",
    L"[Picture #]",
    L"Solver_Zusammenhalten",
    L"Zusammenhalten_History#",
    L"Editor_ScrollposY", // 45
    L"[SolverVorlage #]",
    L"SolverParams_Anz",
    L"SolverVorlage_Name",
    L"[Equations #]",
};

const wchar_t* const kPictureKeys[] = {
    L"Picture_Type",
    L"Picture_Size",
    L"Picture_Data",
    L"Picture_XPos",
    L"Picture_YPos",
    L"Picture_Width",
    L"Picture_Height",
};

const wchar_t* const kEquationsKeys[] = {
    L"Equations_Lines",
    L"Equations_XPos",
    L"Equations_YPos",
    L"Equations_Width",
    L"Equations_Height",
    L"Equations_Font", // 5
    L"Equations_Fontsize",
    L"Equations_Fontstyle",
    L"Equations_Fontcolor",
    L"Equations_Viewoptions",
    L"Equations_ScrollPosX", // 10
    L"Equations_ScrollPosY",
    L"Equations_SelAnf",
    L"Equations_SelEnd",
};

const wchar_t* const kDiagramKeys[] = {
    L"Anzahl_Punkte", // 0
    L"Diagramm#",
    L"XMin_#",
    L"XMax_#",
    L"YMin_#",
    L"YMax_#", // 5
    L"hi-Anfang",
    L"hi-Ende",
    L"hi-Delta",
    L"hi-Mode",
    L"X-Modus", // 10
    L"hi-Bezeichner",
    L"hi-Einheit",
    L"XEin_#",
    L"YEin_#",
    L"Dia-Mode#", // 15
    L"Dia-Titel#",
    L"Ak_Graph",
    L"Post_Proc",
    L"X-Mode_#",
    L"Berech_XMin", // 20
    L"Berech_XMax",
    L"Berech_XMode",
    L"Berech_XLog",
    L"Auto_Mode",
    L"Legend_Font", // 25
    L"Legend_Fontsize",
    L"Legend_Fontstyle",
    L"Legend_Fontcolor",
    L"Legend_frame",
    L"Axis_Font", // 30
    L"Axis_Fontsize",
    L"Axis_Fontstyle",
    L"Axis_Fontcolor",
    L"Title_Font",
    L"Title_Fontsize", // 35
    L"Title_Fontstyle",
    L"Title_Fontcolor",
    L"Graph-Daten",
    L"hi-Parameterliste",
    L"Debug", // 40
    L"WinXPos",
    L"WinYPos",
    L"WinWidth",
    L"WinHeight",
    L"LegendeX", // 45
    L"LegendeY",
    L"AxisLabel_Font",
    L"AxisLabel_Fontsize",
    L"AxisLabel_Fontstyle",
    L"AxisLabel_Fontcolor", // 50
    L"AutoUpdate",
    L"Label_Title#",
    L"Label_Font#",
    L"Label_Fontsize#",
    L"Label_Fontstyle#", // 55
    L"Label_Fontcolor#",
    L"Label_Flags#",
    L"Label_XPos#",
    L"Label_YPos#",
    L"Label_XOffs#", // 60
    L"Label_YOffs#",
    L"Num_Digits_#",
    L"PostProc_Term",
};

void TrimRight(KLPStr& text)
{
    std::wstring s(text.GetData());
    while (!s.empty() && IsBlank(s.back()))
        s.pop_back();
    text = s.c_str();
}

const wchar_t* SkipBlanks(const wchar_t* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

// Splits a line at its separating '=' into name and term; without one the whole line is the term.
void SplitFunctionLine(const KLPStr& line, KLPStr& name, KLPStr& term)
{
    const int equal = FindEqualSign(line.GetData());
    if (equal < 0) {
        name = L"";
        term = line;
        return;
    }
    name = std::wstring(line.GetData(), static_cast<std::size_t>(equal)).c_str();
    TrimRight(name);
    term = SkipBlanks(line.GetData() + equal + 1);
}

void ReadFunctionLine(CpxObj& entry, const KLPStr& line, bool equationsMode, KLPStr* postProcTerm)
{
    const wchar_t first = line.GetData()[0];
    if (first == 0 || first <= L' ') {
        entry.label = line; // a text line
        return;
    }
    SplitFunctionLine(line, entry.label, entry.term);
    if (!equationsMode) {
        const int bracket = FindOpenBracket(entry.label.GetData());
        if (bracket > 0) {
            KLPStr params(entry.label.GetData() + bracket);
            NormaliseParameterList(params);
            entry.parameters = params;
            entry.label = std::wstring(entry.label.GetData(), static_cast<std::size_t>(bracket)).c_str();
        }
        if (entry.label.GetLength() != 0 && entry.label.GetData()[0] != L'[') {
            KLPStr bracketed(L"[");
            bracketed.Append(entry.label);
            bracketed.Append(L"]");
            entry.label = bracketed;
        }
    }
    if (postProcTerm != nullptr && (entry.label == L"[PostProc]" || entry.label == L"PostProc"))
        *postProcTerm = entry.term;
}

bool ReadFunctionLinesFrom(FunctionArrObj& list, int n, LineReader& lines, bool equationsMode, KLPStr* postProcTerm)
{
    list.Clear(true);
    std::string line;
    for (int i = 0; i < n && lines.Next(line); ++i) {
        list.Append();
        ReadFunctionLine(*list.GetCurrent(), Wide(line), equationsMode, postProcTerm);
    }
    return !lines.TooLong();
}

wxString ResolveInFolder(const wchar_t* fileName, const wchar_t* baseFolder)
{
    wxFileName file(fileName);
    if (file.IsRelative() && baseFolder != nullptr && *baseFolder != 0)
        file.MakeAbsolute(baseFolder);
    return file.GetFullPath();
}

// The reading of one old worksheet into a fresh record.
class OldWorksheetReader {
public:
    OldWorksheetReader(RVDaten& data, std::istream& in, const wchar_t* baseFolder)
        : data_(data),
          lines_(in),
          baseFolder_(baseFolder)
    {
    }

    // False when the first line is empty or missing; throws DamagedFile.
    bool Read();
    int LineNumber() const { return lines_.Number(); }

private:
    void DocumentRow(int row, const KeyLine& line);
    void OfferToSections(const KeyLine& line);
    bool PictureRow(PictureObj& picture, const KeyLine& line);
    bool EquationsRow(EquationsObj& equations, const KeyLine& line);
    bool DiagramRow(DiagDataObj& diagram, const KeyLine& line);
    void ReadFunctionEntry(int index, const KLPStr& text, bool name);
    void ReadPictureData(PictureObj& picture);
    void ReadFont(FontRec& font, int part, const KLPStr& value, bool scaled);
    std::int32_t FontSize(const KLPStr& value, bool scaled) const;
    int LineIndex(const KeyLine& line, int max) const { return Bounded(line.index, line.indexFits, max); }
    AuflVorlageStruct* Template() { return data_.SolveTemplates.GetCurrent(); }
    double Number(const KLPStr& value) const { return ReadFileNumber(value.GetData(), blankBeforeSuffix_); }

    RVDaten& data_;
    LineReader lines_;
    const wchar_t* baseFolder_;
    ParserObj parser_;
    KLPStr postProcTerm_;
    bool blankBeforeSuffix_ = true;
    bool stop_ = false;
    int version_ = kOldNewestVersion;
};

bool OldWorksheetReader::Read()
{
    std::string line;
    if (!lines_.Next(line) || line.empty()) {
        if (lines_.TooLong())
            throw DamagedFile { kLineTooLong };
        return false;
    }
    const std::size_t v = line.find(" V ");
    if (v != std::string::npos) {
        bool fits = true;
        const long long n = ParseDecimal(Wide(line.substr(v + 3)).GetData(), fits);
        version_ = fits ? static_cast<int>(n) : kOldNewestVersion;
    }
    if (version_ <= 4)
        data_.Diagrams->Append();

    while (!stop_ && lines_.Next(line)) {
        if (line.empty())
            continue;
        const KeyLine key = SplitKeyLine(Wide(line));
        if (!key.indexFits)
            throw DamagedFile { kOutOfRange };
        const int row = FindRow(kDocumentKeys, key.key);
        if (row >= 0 && row != 21)
            DocumentRow(row, key);
        else
            OfferToSections(key);
    }
    if (lines_.TooLong())
        throw DamagedFile { kLineTooLong };

    DiagDataArrObj& diagrams = *data_.Diagrams;
    if (diagrams.MoveFirst()) {
        do {
            DiagDataObj& diagram = *diagrams.GetCurrent();
            if (postProcTerm_.GetLength() != 0 && diagram.PostProcTerm.GetLength() == 0)
                diagram.PostProcTerm.Set(postProcTerm_.GetData());
            diagram.ResetPlots();
        } while (diagrams.MoveNext());
    }
    return true;
}

void OldWorksheetReader::ReadFunctionEntry(int index, const KLPStr& text, bool name)
{
    FunctionArrObj& list = *data_.FunctionList;
    const int saved = list.GetIndex();
    list.SetCurrentGrow(index + 1);
    CpxObj& entry = *list.GetCurrent();
    (name ? entry.label : entry.term) = text;
    list.SetCurrent(saved);
}

std::int32_t OldWorksheetReader::FontSize(const KLPStr& value, bool scaled) const
{
    const std::int32_t size = IntValue(value);
    return scaled && version_ <= 4 ? static_cast<std::int32_t>(std::int64_t(size) * 3 / 4) : size;
}

// part: 0 face, 1 size, 2 style, 3 colour.
void OldWorksheetReader::ReadFont(FontRec& font, int part, const KLPStr& value, bool scaled)
{
    switch (part) {
    case 0:
        font.Face.Set(value.GetData());
        break;
    case 1:
        font.Size = FontSize(value, scaled);
        break;
    case 2:
        font.Style = IntValue(value);
        break;
    default:
        font.Colour = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    }
}

void OldWorksheetReader::DocumentRow(int row, const KeyLine& line)
{
    const KLPStr& value = line.value;
    AuflVorlageStruct* solve = Template();
    switch (row) {
    case 0: {
        const int n = CountValue(value, kOldMaxFunctions - 1);
        if (n >= 0)
            data_.FunctionList->SetCurrentGrow(n + 1);
        break;
    }
    case 1:
    case 2: {
        const int j = LineIndex(line, kOldMaxFunctions - 1);
        if (j >= 0)
            ReadFunctionEntry(j, value, row == 2);
        break;
    }
    case 3:
        if (value.GetLength() != 0)
            postProcTerm_ = value;
        break;
    case 4:
        ReadFunctionFile(data_, value.GetData(), baseFolder_);
        break;
    case 5:
    case 11:
        if (solve)
            solve->ErgStr = value;
        break;
    case 6:
    case 12:
        if (solve)
            solve->KeepStr = value;
        break;
    case 7:
    case 13:
        if (solve)
            solve->Mode = static_cast<std::uint16_t>(UnsignedValue(value));
        break;
    case 8:
    case 14:
        if (solve)
            solve->Range = static_cast<std::uint16_t>(UnsignedValue(value));
        break;
    case 9:
    case 15:
        if (solve)
            solve->Append = static_cast<std::uint16_t>(UnsignedValue(value));
        break;
    case 10: {
        const int n = CountValue(value, kOldMaxFunctions - 1);
        if (!ReadFunctionLinesFrom(*data_.FunctionList, n, lines_, false, &postProcTerm_))
            throw DamagedFile { kLineTooLong };
        blankBeforeSuffix_ = false;
        break;
    }
    case 16:
        break;
    case 17:
    case 18:
    case 19:
    case 20:
        ReadFont(data_.EditorFont, row - 17, value, true);
        break;
    case 22:
        data_.SinglevalueHistory.SetItem(static_cast<int>(std::min(line.index, 255LL)), value.GetData());
        break;
    case 23:
        data_.ResultHistory.SetItem(static_cast<int>(std::min(line.index, 255LL)), value.GetData());
        break;
    case 24:
        data_.KeepHistory.SetItem(static_cast<int>(std::min(line.index, 255LL)), value.GetData());
        break;
    case 44:
        data_.KeeptogetherHistory.SetItem(static_cast<int>(std::min(line.index, 255LL)), value.GetData());
        break;
    case 25:
        data_.ViewOptions.SetFractionDisplay(BoolValue(value));
        break;
    case 26:
        data_.ViewOptions.SetBrackets(BoolValue(value));
        break;
    case 39:
        data_.ViewOptions.SetHideDiags(BoolValue(value));
        break;
    case 41:
        data_.ViewOptions.SetMarkLabels(BoolValue(value));
        break;
    case 27:
        data_.ScrollLine = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    case 28:
        data_.SelStart = IntValue(value);
        break;
    case 29:
        data_.SelEnd = IntValue(value);
        break;
    case 40:
        data_.ScrollPosX = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    case 45:
        data_.ScrollPosY = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    case 30:
    case 31:
        if (line.index >= 0 && line.index <= 2)
            (row == 30 ? data_.ApproximationData.XStr : data_.ApproximationData.YStr)[line.index] = value;
        break;
    case 32:
        data_.ApproximationData.ErgStr = value;
        break;
    case 33:
        data_.ApproximationData.ParamStr = value;
        break;
    case 34:
        data_.ApproximationData.CurGraph = IntValue(value) > 0;
        break;
    case 35:
        data_.ApproximationData.Mode = static_cast<std::uint16_t>(IntValue(value));
        break;
    case 36: {
        const int n = CountValue(value, kOldMaxDiagrams - 1);
        if (n >= 0)
            data_.Diagrams->SetCurrentGrow(n);
        break;
    }
    case 37:
        data_.Zoom = IntValue(value);
        break;
    case 38:
        data_.PageLandscape = IntValue(value);
        break;
    case 42: {
        const int n = CountValue(value, kOldMaxPictures - 1);
        if (n >= 0)
            data_.Pictures->SetCurrentGrow(n);
        break;
    }
    case 43:
        if (solve)
            solve->KeeptogetherStr = value;
        break;
    case 46: {
        const int n = CountValue(value, kOldMaxTemplates - 1);
        if (n >= 0)
            data_.SolveTemplates.SetCurrentGrow(n);
        break;
    }
    case 47: {
        const int n = CountValue(value, kOldMaxTemplateParams);
        if (solve)
            solve->ParamList.Clear();
        std::string text;
        for (int i = 0; i < n && lines_.Next(text); ++i) {
            if (solve) {
                solve->ParamList.Append();
                solve->ParamList.SetCurrentText(Wide(text).GetData());
            }
        }
        if (lines_.TooLong())
            throw DamagedFile { kLineTooLong };
        break;
    }
    case 48:
        if (solve)
            solve->Name = value;
        break;
    case 49: {
        const int n = CountValue(value, kOldMaxEquations);
        if (n >= 1)
            data_.EquationsWindows->SetCurrentGrow(n - 1);
        break;
    }
    default:
        break;
    }
}

void OldWorksheetReader::OfferToSections(const KeyLine& line)
{
    PictureObj* picture = data_.Pictures->GetCurrent();
    if (picture != nullptr && PictureRow(*picture, line))
        return;
    EquationsObj* equations = data_.EquationsWindows->GetCurrent();
    if (equations != nullptr && EquationsRow(*equations, line))
        return;
    if (DiagDataObj* diagram = data_.Diagrams->GetCurrent())
        DiagramRow(*diagram, line);
}

void OldWorksheetReader::ReadPictureData(PictureObj& picture)
{
    // The bytes are taken as they come, so a stated size never allocates more than the file holds.
    std::vector<std::uint8_t> bytes;
    std::istream& in = lines_.Stream();
    const std::size_t size = picture.Size;
    char block[65536];
    while (bytes.size() < size) {
        const std::size_t want = std::min(sizeof block, size - bytes.size());
        in.read(block, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.insert(bytes.end(), block, block + got);
        if (got < want)
            break;
    }
    // A file that ends inside the picture ends the reading, keeping what was there.
    stop_ = bytes.size() < size;
    picture.SetData(std::move(bytes));
}

bool OldWorksheetReader::PictureRow(PictureObj& picture, const KeyLine& line)
{
    const int row = FindRow(kPictureKeys, line.key);
    switch (row) {
    case 0:
        picture.Type = line.value;
        break;
    case 1:
        picture.Size = static_cast<std::uint32_t>(std::max(0, CountValue(line.value, kOldMaxPictureBytes)));
        break;
    case 2:
        ReadPictureData(picture);
        break;
    case 3:
        picture.WinXPos = IntValue(line.value);
        break;
    case 4:
        picture.WinYPos = IntValue(line.value);
        break;
    case 5:
        picture.WinWidth = IntValue(line.value);
        break;
    case 6:
        picture.WinHeight = IntValue(line.value);
        break;
    default:
        return false;
    }
    return true;
}

bool OldWorksheetReader::EquationsRow(EquationsObj& equations, const KeyLine& line)
{
    const KLPStr& value = line.value;
    const int row = FindRow(kEquationsKeys, line.key);
    switch (row) {
    case 0: {
        const int n = CountValue(value, kOldMaxFunctions - 1);
        FunctionArrObj scratch;
        if (!ReadFunctionLinesFrom(scratch, n, lines_, true, nullptr))
            throw DamagedFile { kLineTooLong };
        KLPStr text;
        bool first = true;
        if (scratch.SetCurrent(1)) {
            do {
                const CpxObj& entry = *scratch.GetCurrent();
                if (!first)
                    text.Append(L"\r\n");
                first = false;
                text.Append(entry.label);
                if (entry.label.GetLength() != 0 && entry.term.GetLength() != 0)
                    text.Append(L" = ");
                text.Append(entry.term);
            } while (scratch.MoveNext());
        }
        equations.text = text;
        break;
    }
    case 1:
        equations.WinXPos = IntValue(value);
        break;
    case 2:
        equations.WinYPos = IntValue(value);
        break;
    case 3:
        equations.WinWidth = IntValue(value);
        break;
    case 4:
        equations.WinHeight = IntValue(value);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        ReadFont(equations.font, row - 5, value, false);
        break;
    case 9:
        equations.Options.Set(IntValue(value));
        break;
    case 10:
        equations.ScrollPosX = IntValue(value);
        break;
    case 11:
        equations.ScrollPosY = IntValue(value);
        break;
    case 12:
        equations.SelStart = IntValue(value);
        break;
    case 13:
        equations.SelEnd = IntValue(value);
        break;
    default:
        return false;
    }
    return true;
}

// The diagram a line with a d0 index means (255, none written, is diagram 1), or -1.
int FirstKindDiagram(long long index)
{
    if (index == kNoIndex || index == 0)
        return 0;
    return index == 1 ? 1 : -1;
}

// The diagram a line with a d1 index means (1 or 2), or -1.
int SecondKindDiagram(long long index) { return index == 1 || index == 2 ? static_cast<int>(index) - 1 : -1; }

// The first axis of each kind of a diagram, left current in both arrays.
AxisRec& FirstX(DiagramSettings& settings)
{
    settings.XAxes.SetCurrent(0);
    return *settings.XAxes.GetCurrent();
}

AxisRec& FirstY(DiagramSettings& settings)
{
    settings.YAxes.SetCurrent(0);
    return *settings.YAxes.GetCurrent();
}

bool OldWorksheetReader::DiagramRow(DiagDataObj& d, const KeyLine& line)
{
    const KLPStr& value = line.value;
    const int row = FindRow(kDiagramKeys, line.key);
    if (row < 0)
        return false;
    // Rows 2 to 5, 13 and 14 leave slot 0 current in both arrays of the diagram.
    const int d0 = FirstKindDiagram(line.index);
    const int d1 = SecondKindDiagram(line.index);
    auto firstAxes = [&](bool x) -> AxisRec& {
        DiagramSettings& s = d.Settings[d0];
        AxisRec& xAxis = FirstX(s);
        AxisRec& yAxis = FirstY(s);
        return x ? xAxis : yAxis;
    };
    switch (row) {
    case 0:
        d.Points = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    case 1:
        if (d1 >= 0) {
            const std::int32_t m = IntValue(value);
            if (m >= 0 && m <= 255)
                d.Settings[d1].Conversion = static_cast<std::uint8_t>(m);
            FirstY(d.Settings[d1]).SetLog(m == 3);
        }
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        if (d0 >= 0) {
            AxisRec& axis = firstAxes(row <= 3);
            (row % 2 == 0 ? axis.Min : axis.Max) = Number(value);
        }
        break;
    case 6:
        d.Range.Start = Number(value);
        break;
    case 7:
        d.Range.End = Number(value);
        break;
    case 8:
        d.Range.Step = Number(value);
        break;
    case 9:
        d.Range.Mode = IntValue(value);
        break;
    case 10:
        for (int k = 0; k < 2; ++k)
            FirstX(d.Settings[k]).SetLog(BoolValue(value));
        break;
    case 11:
        d.Range.Label.Set(value.GetData());
        break;
    case 12:
        d.Range.Unit.Set(value.GetData());
        break;
    case 13:
    case 14:
        if (d0 >= 0)
            firstAxes(row == 13).Unit.Set(value.GetData());
        break;
    case 15:
        if (d1 >= 0)
            d.Settings[d1].Mode = IntValue(value);
        break;
    case 16:
        if (d1 >= 0)
            d.Settings[d1].Title.Set(value.GetData());
        break;
    case 17:
        d.AkGraph = IntValue(value);
        break;
    case 18:
        d.SetMode(IntValue(value));
        break;
    case 19:
        if (d1 >= 0)
            FirstX(d.Settings[d1]).SetLog(BoolValue(value));
        break;
    case 20:
        d.CXMin = Number(value);
        break;
    case 21:
        d.CXMax = Number(value);
        break;
    case 22:
        d.XMode = IntValue(value);
        break;
    case 23:
        d.XLog = IntValue(value);
        break;
    case 24:
        d.AutoMode = IntValue(value);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        ReadFont(d.Legend.FontLegend, row - 25, value, true);
        break;
    case 29:
        d.Legend.LegendFrame = IntValue(value);
        break;
    case 30:
    case 31:
    case 32:
    case 33:
        ReadFont(d.FontAxis, row - 30, value, true);
        break;
    case 34:
    case 35:
    case 36:
    case 37:
        ReadFont(d.FontTitle, row - 34, value, true);
        break;
    case 38:
        // A bad tag leaves the stream at the next key line; a record cut short leaves it failed,
        // which ends the reading.
        d.Graphs.ReadGraphs(lines_.Stream(), baseFolder_);
        break;
    case 39:
        d.Range.SetListText(value.GetData());
        break;
    case 40:
        d.Debug = IntValue(value);
        break;
    case 41:
        d.WinXPos = IntValue(value);
        break;
    case 42:
        d.WinYPos = IntValue(value);
        break;
    case 43:
        d.WinWidth = IntValue(value);
        break;
    case 44:
        d.WinHeight = IntValue(value);
        break;
    case 45:
        d.LegX = IntValue(value);
        break;
    case 46:
        d.LegY = IntValue(value);
        break;
    case 47:
    case 48:
    case 49:
    case 50:
        ReadFont(d.FontAxisLabels, row - 47, value, true);
        break;
    case 51:
        d.AutoUpdate = IntValue(value);
        break;
    case 52: {
        const int i = LineIndex(line, kOldMaxLabels);
        if (i >= 1) {
            d.Labels.SetCurrentGrow(i - 1);
            d.Labels.GetCurrent()->Text = value;
        }
        break;
    }
    default:
        if (row >= 53 && row <= 61) {
            LabelObj* label = d.Labels.GetCurrent();
            if (label == nullptr)
                break;
            if (row <= 56)
                ReadFont(label->Font, row - 53, value, false);
            else if (row == 57)
                label->Flags = IntValue(value);
            else if (row == 58)
                label->XPos = Number(value);
            else if (row == 59)
                label->YPos = Number(value);
            else if (row == 60)
                label->XOffs = IntValue(value);
            else
                label->YOffs = IntValue(value);
        } else if (row == 62) {
            if (line.index == 0 || line.index == 1)
                d.Settings[static_cast<int>(line.index)].NumDigits = IntValue(value);
        } else if (row == 63) {
            d.PostProcTerm.Set(value.GetData());
        }
        break;
    }
    return true;
}

} // namespace

bool ReadOldWorksheet(RVDaten& data, std::istream& in, const wchar_t* baseFolder)
{
    if (!in.good())
        return false;
    int line = 0;
    try {
        RVDaten read(data.GetSeparators());
        OldWorksheetReader reader(read, in, baseFolder);
        try {
            if (!reader.Read())
                return false;
        } catch (...) {
            line = reader.LineNumber();
            throw;
        }
        data.Swap(read);
        return true;
    } catch (const DamagedFile& damaged) {
        wxLogError(wxGetTranslation(kDamagedFile), line, wxGetTranslation(damaged.reason));
    } catch (const std::bad_alloc&) {
        wxLogError(wxGetTranslation(kDamagedFile), line, wxGetTranslation(kNoMemory));
    }
    return false;
}

bool ReadFunctionFile(RVDaten& data, const wchar_t* fileName, const wchar_t* baseFolder)
{
    FunctionArrObj& list = *data.FunctionList;
    const int cursor = list.GetIndex();
    list.Clear(true);
    if (fileName == nullptr || *fileName == 0)
        return false;
    const std::filesystem::path path(ResolveInFolder(fileName, baseFolder).utf8_string());
    std::error_code error;
    // Only a regular file: a pipe or a device named in a worksheet must not block or flood the
    // reader.
    if (!std::filesystem::is_regular_file(path, error)
        || std::filesystem::file_size(path, error) > kMaxFunctionFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    LineReader lines(in);
    std::string line;
    bool more = lines.Next(line);
    if (more && line.compare(0, 13, "Ravelo Vektis") == 0) {
        lines.Next(line); // the date
        more = lines.Next(line);
    }
    bool ok = true;
    for (int i = 1; more; ++i) {
        if (i > kOldMaxFunctions) {
            ok = false;
            break;
        }
        // Longer lines are cut, not split into further entries.
        const KLPStr text = Wide(line.substr(0, kFunctionFileLineChars));
        list.SetCurrentGrow(i);
        CpxObj& entry = *list.GetCurrent();
        entry.label = L"";
        entry.term = L"";
        if (text.GetLength() != 0 && text.GetData()[0] < L'!')
            entry.label = text; // a text line
        else
            SplitFunctionLine(text, entry.label, entry.term);
        more = lines.Next(line);
    }
    list.SetCurrent(cursor);
    return ok && !lines.TooLong() && !in.bad();
}

bool ReadFunctionLines(
    FunctionArrObj& list, int n, ParserObj& parser, std::istream& in, bool equationsMode, KLPStr* postProcTerm)
{
    (void)parser; // parameter lists are split by a default parser of their own
    LineReader lines(in);
    return ReadFunctionLinesFrom(list, n, lines, equationsMode, postProcTerm);
}

void NormaliseParameterList(KLPStr& params)
{
    ParserObj parser;
    ParserArgList args;
    if (!parser.CollectLabelRefs(params.GetData(), &args))
        return;
    KLPStr normal(L"(");
    for (std::size_t i = 0; i < args.labels.size(); ++i) {
        if (i > 0)
            normal.Append(L",");
        normal.Append(args.labels[i]);
    }
    normal.Append(L")");
    params = normal;
}

} // namespace rv
