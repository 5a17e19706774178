/*
 * Reads worksheets of the old key-line format into an RVDaten, and reads the function files they
 * name. Reader::Read takes the version from the header line. It then hands each non-empty key line
 * to the worksheet's key table (FindDocumentRow), or else to the current picture, equations window
 * or diagram (OfferToSections). Section keys such as "[Diagramm #]" or "[SolverVorlage #]" make a
 * list element current, and the keys that follow fill that element. Damage is thrown as
 * DamagedFile. ReadOldWorksheet reads into a fresh RVDaten, swaps it into the caller's data only
 * when the read succeeds, and turns each kind of failure into one logged message.
 */
#include "document/oldworksheet.h"

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <new>
#include <sstream>
#include <utility>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/fileio.h"
#include "core/sharednames.h"
#include "diagram/diagdata.h"
#include "document/oldworksheetreader.h"

namespace rv::oldformat {

namespace {

// A relative name is made absolute against baseFolder. An absolute name, or a missing or empty
// folder, leaves the name as it is.
wxString ResolveInFolder(const wchar_t* fileName, const wchar_t* baseFolder)
{
    wxFileName file(fileName);
    if (file.IsRelative() && baseFolder != nullptr && *baseFolder != 0)
        file.MakeAbsolute(baseFolder);
    return file.GetFullPath();
}

} // namespace

// Returns false only for a stream whose first read yields no line and counts none. Every other
// failure is thrown, and every other outcome returns true.
bool Reader::Read()
{
    std::string line;
    if (!lines_.Next(line) || line.empty()) {
        if (lines_.TooLong())
            throw DamagedFile { kLineTooLong };
        // A file of nothing is no worksheet of this format; one that begins with an empty line is
        // one without its header, and the user is told so like of any other damage.
        if (lines_.Number() > 0)
            throw DamagedFile { kHeaderEmpty };
        return false;
    }
    // For a header "… V 5", v + 3 is the '5': versioned holds and version_ becomes 5. If
    // ParseDecimal reports that the number does not fit, the newest version, 6, is taken.
    const std::size_t v = line.find(" V ");
    const bool versioned
        = v != std::string::npos && v + 3 < line.size() && std::isdigit(static_cast<unsigned char>(line[v + 3]));
    if (v != std::string::npos) {
        bool fits = true;
        const long long n = ParseDecimal(Wide(line.substr(v + 3)).GetData(), fits);
        version_ = fits ? static_cast<int>(n) : kOldNewestVersion;
    }
    // Files of version 4 or below start with one diagram already in the list. Their editor font
    // sizes are scaled in FontSize.
    if (version_ <= 4)
        data_.Diagrams->Append();

    // Whether a line named a key of the format in full: with no version in the header either,
    // the file is some other file (a text, a picture) and is refused rather than read as an
    // empty worksheet that a save would write over it.
    bool recognised = false;
    while (lines_.Next(line)) {
        if (line.empty())
            continue;
        // A stated size smaller than the picture left the rest of its bytes to be read as lines:
        // skipped as unknown keys, they would cut the picture short without a word.
        if (pictureEnded_ && !IsKeyLineText(line))
            throw DamagedFile { kPictureRunsOn };
        pictureEnded_ = false;
        // An index that SplitKeyLine could not hold fails the load rather than being clamped or
        // dropped.
        const KeyLine key = SplitKeyLine(Wide(line));
        if (!key.indexFits)
            throw DamagedFile { kOutOfRange };
        // A row with no reader, such as "Bildschirm_Teilung", is passed on to the sections like a
        // key the table does not know.
        const KeyRow<RVDaten>* row = FindDocumentRow(key.key);
        if (row != nullptr && row->read != nullptr) {
            // Only a key equal to the row's own text marks the file as recognised; a row found for
            // a different key text still reads its value.
            recognised = recognised || key.key == row->key;
            row->read(*this, data_, key);
        } else {
            // OfferToSections stands before the "||" so that it runs for every line; the other
            // order would stop section keys from being read once recognised is true.
            recognised = OfferToSections(key) || recognised;
        }
    }
    if (lines_.TooLong())
        throw DamagedFile { kLineTooLong };
    // The lines end at the end of the file; a stream that failed before it (a step back over a
    // key line that did not succeed) would pass for a shorter worksheet.
    const std::istream& in = lines_.Stream();
    if (in.bad() || (in.fail() && !in.eof()))
        throw DamagedFile { kUnreadable };
    if (!versioned && !recognised)
        throw NotAWorksheet {};

    DiagDataArrObj& diagrams = *data_.Diagrams;
    int n = 0;
    if (diagrams.MoveFirst()) {
        do {
            DiagDataObj& diagram = *diagrams.GetCurrent();
            // A worksheet-wide "Post_Term" fills in only diagrams that have no term of their own.
            if (postProcTerm_.GetLength() != 0 && diagram.PostProcTerm.GetLength() == 0)
                diagram.PostProcTerm.Set(postProcTerm_.GetData());
            // n numbers the diagrams from 1 in list order, for the messages about axis ranges they
            // cannot show.
            for (std::wstring& axis : UnshownAxisRanges(diagram, ++n))
                unshownAxes_.push_back(std::move(axis));
            diagram.ResetPlots();
        } while (diagrams.MoveNext());
    }
    return true;
}

// The list's current element is saved and restored, so that the function chosen by
// "Ak._Funktion_NR" stays current whatever entries follow. File index j goes to element j + 1,
// matching "Ak._Funktion_NR" and leaving entry 0 aside.
void Reader::ReadFunctionEntry(int index, const KLPStr& text, bool name)
{
    FunctionArrObj& list = *data_.FunctionList;
    const int saved = list.GetIndex();
    list.SetCurrentGrow(index + 1);
    CpxObj& entry = *list.GetCurrent();
    if (name)
        entry.label = text;
    else
        entry.term = text;
    list.SetCurrent(saved);
}

// Sizes of version 4 or below are scaled by 3/4 in 64 bits, so a large size cannot overflow. The
// division truncates: 16 gives 12, and 10 gives 7.
std::int32_t Reader::FontSize(const KLPStr& value, bool scaled) const
{
    const std::int32_t size = IntValue(value);
    return scaled && version_ <= 4 ? static_cast<std::int32_t>(std::int64_t(size) * 3 / 4) : size;
}

// Each key line sets one part of the font. The colour is read unsigned and stored in a signed
// 32-bit field.
void Reader::ReadFont(FontRec& font, FontPart part, const KLPStr& value, bool scaled)
{
    switch (part) {
    case FontPart::Face:
        font.Face.Set(value.GetData());
        break;
    case FontPart::Size:
        font.Size = FontSize(value, scaled);
        break;
    case FontPart::Style:
        font.Style = IntValue(value);
        break;
    case FontPart::Colour:
        font.Colour = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    }
}

// The table is built once. FindRow looks the key up in it.
const KeyRow<RVDaten>* Reader::FindDocumentRow(const std::wstring& key)
{
    using Row = KeyRow<RVDaten>;
    // Keys that two generations of the format wrote for the same field share one reading.
    static constexpr auto solveResult = [](Reader& r, RVDaten&, const KeyLine& line) {
        if (AuflVorlageStruct* solve = r.Template())
            solve->ErgStr = line.value;
    };
    static constexpr auto solveKeep = [](Reader& r, RVDaten&, const KeyLine& line) {
        if (AuflVorlageStruct* solve = r.Template())
            solve->KeepStr = line.value;
    };
    static constexpr auto solveMode = [](Reader& r, RVDaten&, const KeyLine& line) {
        if (AuflVorlageStruct* solve = r.Template())
            solve->Mode = static_cast<std::uint16_t>(UnsignedValue(line.value));
    };
    static constexpr auto solveRange = [](Reader& r, RVDaten&, const KeyLine& line) {
        if (AuflVorlageStruct* solve = r.Template())
            solve->Range = static_cast<std::uint16_t>(UnsignedValue(line.value));
    };
    static constexpr auto solveAppend = [](Reader& r, RVDaten&, const KeyLine& line) {
        if (AuflVorlageStruct* solve = r.Template())
            solve->Append = static_cast<std::uint16_t>(UnsignedValue(line.value));
    };
    // An index that LineIndex turns down (a negative result) skips the line.
    static constexpr auto functionEntry = [](Reader& r, const KeyLine& line, bool name) {
        const int j = r.LineIndex(line, kOldMaxFunctions - 1);
        if (j >= 0)
            r.ReadFunctionEntry(j, line.value, name);
    };
    // A history keeps its first 256 entries; an index beyond them writes the last.
    static constexpr auto historyEntry = [](HistoryArr& history, const KeyLine& line) {
        history.SetItem(static_cast<int>(std::min(line.index, 255LL)), line.value.GetData());
    };

    static constexpr Row kRows[] = {
        { L"Ak._Funktion_NR",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                // A count that CountValue turns down (a negative result) leaves the current
                // function as it was. The accepted count n makes element n + 1 current.
                const int n = CountValue(line.value, kOldMaxFunctions - 1);
                if (n >= 0)
                    d.FunctionList->SetCurrentGrow(n + 1);
            } },
        { L"Funktion_#", [](Reader& r, RVDaten&, const KeyLine& line) { functionEntry(r, line, false); } },
        { L"Fu.-Name_#", [](Reader& r, RVDaten&, const KeyLine& line) { functionEntry(r, line, true); } },
        { L"Post_Term",
            [](Reader& r, RVDaten&, const KeyLine& line) {
                // An empty "Post_Term" does not clear a term read earlier.
                if (line.value.GetLength() != 0)
                    r.postProcTerm_ = line.value;
            } },
        { L"Fkt_Datei_Name",
            [](Reader& r, RVDaten& d, const KeyLine& line) {
                // The result is not checked: ReadFunctionFile empties the list before it tries the
                // file, so a function file that cannot be read leaves the list empty and the load
                // goes on.
                ReadFunctionFile(d, line.value.GetData(), r.baseFolder_);
            } },
        { L"SuchString", solveResult },
        { L"ErhaltString", solveKeep },
        { L"AuflsMode", solveMode },
        { L"AuflsBereich", solveRange },
        { L"Anhngen", solveAppend },
        { L"Funktions_Anz",
            [](Reader& r, RVDaten& d, const KeyLine& line) {
                // The n function lines that follow are read straight from the same line reader, so
                // they are never taken as key lines.
                const int n = CountValue(line.value, kOldMaxFunctions - 1);
                if (!ReadFunctionLinesFrom(*d.FunctionList, n, r.lines_, false, &r.postProcTerm_))
                    throw DamagedFile { kLineTooLong };
                r.blankBeforeSuffix_ = false;
            } },
        { L"Solver_Ergebnis", solveResult },
        { L"Solver_Parameter", solveKeep },
        { L"Solver_Mode", solveMode },
        { L"Solver_Bereich", solveRange },
        { L"Solver_Optionen", solveAppend },
        { L"Bildschirm_Mode", [](Reader&, RVDaten&, const KeyLine&) {} },
        { L"Editor_Font",
            [](Reader& r, RVDaten& d, const KeyLine& line) {
                // The editor font keys pass scaled = true, so their sizes shrink for version 4 or
                // below.
                r.ReadFont(d.EditorFont, FontPart::Face, line.value, true);
            } },
        { L"Editor_Fontsize",
            [](Reader& r, RVDaten& d, const KeyLine& line) {
                r.ReadFont(d.EditorFont, FontPart::Size, line.value, true);
            } },
        { L"Editor_Fontstyle",
            [](Reader& r, RVDaten& d, const KeyLine& line) {
                r.ReadFont(d.EditorFont, FontPart::Style, line.value, true);
            } },
        { L"Editor_Fontcolor",
            [](Reader& r, RVDaten& d, const KeyLine& line) {
                r.ReadFont(d.EditorFont, FontPart::Colour, line.value, true);
            } },
        // Not the worksheet's: offered to the section tables as an unknown key is.
        { L"Bildschirm_Teilung", nullptr },
        { L"Einzelwert_History#",
            [](Reader&, RVDaten& d, const KeyLine& line) { historyEntry(d.SinglevalueHistory, line); } },
        { L"Ergebnis_History#", [](Reader&, RVDaten& d, const KeyLine& line) { historyEntry(d.ResultHistory, line); } },
        { L"Parameter_History#", [](Reader&, RVDaten& d, const KeyLine& line) { historyEntry(d.KeepHistory, line); } },
        { L"Bruchdarstellung",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ViewOptions.SetFractionDisplay(BoolValue(line.value)); } },
        { L"Klammern_anzeigen",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ViewOptions.SetBrackets(BoolValue(line.value)); } },
        { L"Editor_Scrollpos",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                d.ScrollLine = static_cast<std::int32_t>(UnsignedValue(line.value));
            } },
        { L"Editor_SelAnf", [](Reader&, RVDaten& d, const KeyLine& line) { d.SelStart = IntValue(line.value); } },
        { L"Editor_SelEnde", [](Reader&, RVDaten& d, const KeyLine& line) { d.SelEnd = IntValue(line.value); } },
        { L"Naeherung_X#",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                // Only indices 0 to 2 are kept; other indices are dropped without a message.
                if (line.index >= 0 && line.index <= 2)
                    d.ApproximationData.XStr[line.index] = line.value;
            } },
        { L"Naeherung_Y#",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                if (line.index >= 0 && line.index <= 2)
                    d.ApproximationData.YStr[line.index] = line.value;
            } },
        { L"Naeherung_Bezeichnung",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ApproximationData.ErgStr = line.value; } },
        { L"Naeherung_Werte",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ApproximationData.ParamStr = line.value; } },
        { L"Naeherung_Optionen",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ApproximationData.CurGraph = IntValue(line.value) > 0; } },
        { L"Naeherung_Modus",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                d.ApproximationData.Mode = static_cast<std::uint16_t>(IntValue(line.value));
            } },
        { L"[Diagramm #]",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                // Diagrams and pictures are numbered from 0 in the file: value 2 makes element 2
                // current.
                const int n = CountValue(line.value, kOldMaxDiagrams - 1);
                if (n >= 0)
                    d.Diagrams->SetCurrentGrow(n);
            } },
        { L"Zoom", [](Reader&, RVDaten& d, const KeyLine& line) { d.Zoom = IntValue(line.value); } },
        { L"SeiteQuer", [](Reader&, RVDaten& d, const KeyLine& line) { d.PageLandscape = IntValue(line.value); } },
        { L"Diagramme_verstecken",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ViewOptions.SetHideDiags(BoolValue(line.value)); } },
        { L"Editor_ScrollposX",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                d.ScrollPosX = static_cast<std::int32_t>(UnsignedValue(line.value));
            } },
        { L"Labels_markieren",
            [](Reader&, RVDaten& d, const KeyLine& line) { d.ViewOptions.SetMarkLabels(BoolValue(line.value)); } },
        { L"[Picture #]",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                const int n = CountValue(line.value, kOldMaxPictures - 1);
                if (n >= 0)
                    d.Pictures->SetCurrentGrow(n);
            } },
        { L"Solver_Zusammenhalten",
            [](Reader& r, RVDaten&, const KeyLine& line) {
                if (AuflVorlageStruct* solve = r.Template())
                    solve->KeeptogetherStr = line.value;
            } },
        { L"Zusammenhalten_History#",
            [](Reader&, RVDaten& d, const KeyLine& line) { historyEntry(d.KeeptogetherHistory, line); } },
        { L"Editor_ScrollposY",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                d.ScrollPosY = static_cast<std::int32_t>(UnsignedValue(line.value));
            } },
        { L"[SolverVorlage #]",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                // The template number n makes element n of the worksheet's templates current, so
                // the solver keys that follow fill it.
                const int n = CountValue(line.value, kOldMaxTemplates - 1);
                if (n >= 0)
                    d.SolveTemplates.SetCurrentGrow(n);
            } },
        { L"SolverParams_Anz",
            [](Reader& r, RVDaten&, const KeyLine& line) {
                // The n lines that follow are consumed even when there is no template to take
                // them, so they are never read as keys. The list is emptied first, and a stream
                // that ends early gives fewer parameters.
                const int n = CountValue(line.value, kOldMaxTemplateParams);
                AuflVorlageStruct* solve = r.Template();
                if (solve)
                    solve->ParamList.Clear();
                std::string text;
                for (int i = 0; i < n && r.lines_.Next(text); ++i) {
                    if (solve) {
                        solve->ParamList.Append();
                        solve->ParamList.SetCurrentText(Wide(text).GetData());
                    }
                }
                if (r.lines_.TooLong())
                    throw DamagedFile { kLineTooLong };
            } },
        { L"SolverVorlage_Name",
            [](Reader& r, RVDaten&, const KeyLine& line) {
                if (AuflVorlageStruct* solve = r.Template())
                    solve->Name = line.value;
            } },
        { L"[Equations #]",
            [](Reader&, RVDaten& d, const KeyLine& line) {
                // Equations windows are numbered from 1 in the file: value 3 makes element 2
                // current. A value of 0, or a count that CountValue turns down, changes nothing.
                const int n = CountValue(line.value, kOldMaxEquations);
                if (n >= 1)
                    d.EquationsWindows->SetCurrentGrow(n - 1);
            } },
    };
    return FindRow(kRows, key);
}

// A key goes to the first current element that takes it: picture, then equations window, then
// diagram. A key that two of them know therefore always reaches the earlier one.
bool Reader::OfferToSections(const KeyLine& line)
{
    PictureObj* picture = data_.Pictures->GetCurrent();
    if (picture != nullptr && PictureRow(*picture, line))
        return true;
    EquationsObj* equations = data_.EquationsWindows->GetCurrent();
    if (equations != nullptr && EquationsRow(*equations, line))
        return true;
    DiagDataObj* diagram = data_.Diagrams->GetCurrent();
    return diagram != nullptr && DiagramRow(*diagram, line);
}

} // namespace rv::oldformat

namespace rv {

using namespace oldformat;

// Reading into a separate RVDaten keeps data unchanged on every failure. Exceptions other than the
// four caught below leave the function, with data also unchanged.
bool ReadOldWorksheet(RVDaten& data, std::istream& in, const wchar_t* baseFolder, std::size_t maxLinkedPoints,
    std::vector<std::wstring>* missingLinks, std::vector<std::wstring>* unshownAxes)
{
    if (!in.good())
        return false;
    int line = 0;
    try {
        RVDaten read(data.GetSeparators());
        Reader reader(read, in, baseFolder, maxLinkedPoints);
        try {
            if (!reader.Read())
                return false;
        } catch (...) {
            line = reader.LineNumber();
            throw;
        }
        data.Swap(read);
        if (missingLinks != nullptr)
            *missingLinks = reader.Links().Missing();
        if (unshownAxes != nullptr)
            *unshownAxes = reader.UnshownAxes();
        return true;
    } catch (const NotAWorksheet&) {
        wxLogError(wxGetTranslation(kNotAWorksheet));
    } catch (const LinkedPointsExceeded& exceeded) {
        wxLogError("%s", wxString(exceeded.message));
    } catch (const DamagedFile& damaged) {
        wxLogError(wxGetTranslation(kDamagedFile), line, wxGetTranslation(damaged.reason));
    } catch (const std::bad_alloc&) {
        wxLogError(wxGetTranslation(kDamagedFile), line, wxGetTranslation(kNoMemory));
    }
    return false;
}

// The list is emptied before the name is checked, so an empty name or a file that cannot be read
// leaves an empty list. The current element is restored only after a read that got as far as the
// lines.
bool ReadFunctionFile(RVDaten& data, const wchar_t* fileName, const wchar_t* baseFolder)
{
    FunctionArrObj& list = *data.FunctionList;
    const int cursor = list.GetIndex();
    list.Clear(true);
    if (fileName == nullptr || *fileName == 0)
        return false;
    // Only a regular file: a pipe or a device named in a worksheet must not block or flood the
    // reader.
    std::string bytes;
    if (!ReadRegularFile(ResolveInFolder(fileName, baseFolder).utf8_string(),
            static_cast<std::size_t>(kMaxFunctionFileBytes), bytes))
        return false;
    std::istringstream in(std::move(bytes));
    LineReader lines(in);
    std::string line;
    bool more = lines.Next(line);
    // A first line that begins with the product caption is a header; it and the date line after it
    // are skipped.
    if (more && line.compare(0, kProductCaptionLength, kProductCaption) == 0) {
        lines.Next(line); // the date
        more = lines.Next(line);
    }
    bool ok = true;
    // File line k becomes element k, starting at 1. Beyond kOldMaxFunctions lines the read stops
    // and returns false, keeping the entries already read.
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
        // A line that starts with a blank, a tab or another character below '!' is a text line.
        // For example, " note" becomes the label " note" with an empty term, while an empty line
        // goes to SplitFunctionLine.
        if (text.GetLength() != 0 && text.GetData()[0] < L'!')
            entry.label = text; // a text line
        else
            SplitFunctionLine(text, entry.label, entry.term.Edit());
        more = lines.Next(line);
    }
    list.SetCurrent(cursor);
    // Entries read before a line that was too long, or before a stream failure, stay in the list
    // even though the result is false.
    return ok && !lines.TooLong() && !in.bad();
}

bool ReadFunctionLines(
    FunctionArrObj& list, int n, ParserObj& parser, std::istream& in, bool equationsMode, KLPStr* postProcTerm)
{
    (void)parser; // parameter lists are split by a default parser of their own
    LineReader lines(in);
    return ReadFunctionLinesFrom(list, n, lines, equationsMode, postProcTerm);
}

// The parser's labels are joined in the order it gives them. A text it accepts but finds no labels
// in becomes "()".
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
