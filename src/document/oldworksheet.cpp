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

wxString ResolveInFolder(const wchar_t* fileName, const wchar_t* baseFolder)
{
    wxFileName file(fileName);
    if (file.IsRelative() && baseFolder != nullptr && *baseFolder != 0)
        file.MakeAbsolute(baseFolder);
    return file.GetFullPath();
}

} // namespace

bool Reader::Read()
{
    std::string line;
    if (!lines_.Next(line) || line.empty()) {
        if (lines_.TooLong())
            throw DamagedFile { kLineTooLong };
        return false;
    }
    const std::size_t v = line.find(" V ");
    const bool versioned
        = v != std::string::npos && v + 3 < line.size() && std::isdigit(static_cast<unsigned char>(line[v + 3]));
    if (v != std::string::npos) {
        bool fits = true;
        const long long n = ParseDecimal(Wide(line.substr(v + 3)).GetData(), fits);
        version_ = fits ? static_cast<int>(n) : kOldNewestVersion;
    }
    if (version_ <= 4)
        data_.Diagrams->Append();

    // Whether a line named a key of the format in full: with no version in the header either,
    // the file is some other file (a text, a picture) and is refused rather than read as an
    // empty worksheet that a save would write over it.
    bool recognised = false;
    while (lines_.Next(line)) {
        if (line.empty())
            continue;
        const KeyLine key = SplitKeyLine(Wide(line));
        if (!key.indexFits)
            throw DamagedFile { kOutOfRange };
        const int row = FindRow(kDocumentKeys, key.key);
        if (row >= 0 && row != 21) {
            recognised = recognised || key.key == kDocumentKeys[row];
            DocumentRow(row, key);
        } else {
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

std::int32_t Reader::FontSize(const KLPStr& value, bool scaled) const
{
    const std::int32_t size = IntValue(value);
    return scaled && version_ <= 4 ? static_cast<std::int32_t>(std::int64_t(size) * 3 / 4) : size;
}

// part: 0 face, 1 size, 2 style, 3 colour.
void Reader::ReadFont(FontRec& font, int part, const KLPStr& value, bool scaled)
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

void Reader::DocumentRow(int row, const KeyLine& line)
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

bool ReadOldWorksheet(RVDaten& data, std::istream& in, const wchar_t* baseFolder, std::size_t maxLinkedPoints)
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
    if (more && line.compare(0, kProductCaptionLength, kProductCaption) == 0) {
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
            SplitFunctionLine(text, entry.label, entry.term.Edit());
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
