/*
 * Writes a worksheet record to an XML stream and reads one back. A save first checks the record's
 * counts against the file's bounds, then builds the whole tree under one root. It checks that tree
 * with the loader's own limits before anything reaches the stream. A load parses into a fresh
 * RVDaten through WorksheetHandOff, which reads each finished part while parsing goes on; it then
 * reads the rest, judges each diagram's graphs and swaps the result in only on success. Numbers in
 * element names carry list positions, and readers grow each list to the number found, within
 * per-list bounds.
 */
#include "document/rvxmlio.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <istream>
#include <memory>
#include <ostream>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>

#include "core/sharednames.h"
#include "diagram/diagdata.h"
#include "diagram/diagramxml.h"
#include "diagram/xmlvalues.h"

namespace rv {

namespace {

// The root element's name: every save writes it, and a load refuses any other root.
constexpr wchar_t kRoot[] = L"Ravelo_Vektis_Document";
constexpr wchar_t kVersionAttribute[] = L"version";
constexpr wchar_t kDateAttribute[] = L"date";
// The version stamped on every saved file's root element.
constexpr wchar_t kFileVersion[] = L"6.07";
constexpr wchar_t kCountAttribute[] = L"count";

// Element names of the worksheet file.
namespace tag {
constexpr wchar_t Functions[] = L"Functions";
constexpr wchar_t Function[] = L"Function";
constexpr wchar_t ResultHistory[] = L"ResultHistory";
constexpr wchar_t KeepHistory[] = L"KeepHistory";
constexpr wchar_t KeeptogetherHistory[] = L"KeeptogetherHistory";
constexpr wchar_t SinglevalueHistory[] = L"SinglevalueHistory";
constexpr wchar_t Item[] = L"Item";
constexpr wchar_t Solve[] = L"Solve";
constexpr wchar_t Name[] = L"Name";
constexpr wchar_t ParamList[] = L"ParamList";
constexpr wchar_t Param[] = L"Param";
constexpr wchar_t ErgStr[] = L"ErgStr";
constexpr wchar_t KeepStr[] = L"KeepStr";
constexpr wchar_t KeeptogetherStr[] = L"KeeptogetherStr";
constexpr wchar_t Mode[] = L"Mode";
constexpr wchar_t Range[] = L"Range";
constexpr wchar_t Append[] = L"Append";
constexpr wchar_t Editor[] = L"Editor";
constexpr wchar_t FractionDisplay[] = L"FractionDisplay";
constexpr wchar_t Brackets[] = L"Brackets";
constexpr wchar_t HideDiags[] = L"HideDiags";
constexpr wchar_t MarkLabels[] = L"MarkLabels";
constexpr wchar_t Zoom[] = L"Zoom";
// Written only when the view said at which zoom the places are stored; older files lack it.
constexpr wchar_t WindowZoom[] = L"WindowZoom";
constexpr wchar_t PageLandscape[] = L"PageLandscape";
constexpr wchar_t Font[] = L"Font";
constexpr wchar_t ScrollLine[] = L"ScrollLine";
constexpr wchar_t ScrollPosX[] = L"ScrollPosX";
constexpr wchar_t ScrollPosY[] = L"ScrollPosY";
// The vertical scroll position is read only under this name, never under the
// one it is written with: the view then places the windows by ScrollLine.
constexpr wchar_t ScrollPosYRead[] = L"ScrollPoxY";
constexpr wchar_t SelStart[] = L"SelStart";
constexpr wchar_t SelEnd[] = L"SelEnd";
constexpr wchar_t ApproximationData[] = L"ApproximationData";
constexpr wchar_t XStr[] = L"XStr";
constexpr wchar_t YStr[] = L"YStr";
constexpr wchar_t ParamStr[] = L"ParamStr";
constexpr wchar_t CurGraph[] = L"CurGraph";
constexpr wchar_t CurGraphOld[] = L"Options";
constexpr wchar_t NumPts[] = L"NumPts";
constexpr wchar_t Diagram[] = L"Diagram";
constexpr wchar_t Picture[] = L"Picture";
constexpr wchar_t WinXPos[] = L"WinXPos";
constexpr wchar_t WinYPos[] = L"WinYPos";
constexpr wchar_t WinWidth[] = L"WinWidth";
constexpr wchar_t WinHeight[] = L"WinHeight";
constexpr wchar_t Type[] = L"Type";
constexpr wchar_t Size[] = L"Size";
constexpr wchar_t DataBase64[] = L"DataBase64";
constexpr wchar_t DataHex[] = L"Data";
constexpr wchar_t Equations[] = L"Equations";
constexpr wchar_t Options[] = L"Options";
constexpr wchar_t Lines[] = L"Lines";
constexpr wchar_t Submodules[] = L"Submodules";
constexpr wchar_t Module[] = L"Module";
constexpr wchar_t OpenPanels[] = L"OpenPanels";
constexpr wchar_t Panel[] = L"Panel";
} // namespace tag

// Both the writer and the reader take exactly three X and three Y strings; on read, numbers
// outside 0..2 are dropped.
constexpr int kApproximationPoints = 3;

// --- writing ---

} // namespace

// Rebuilds one line's text as label, parameters, then term. Example: label f, parameters (x) and
// term x^2 give "f(x) = x^2". Label g with an empty term gives "g =". An empty label and empty
// parameters leave the term alone.
KLPStr WorksheetLine(const CpxObj& entry)
{
    KLPStr line = entry.label;
    line.Append(entry.parameters);
    if (line.GetLength() > 0 && entry.term.GetLength() > 0) {
        line.Append(L" = ");
    } else if (entry.label.GetLength() > 0 && entry.label.GetData()[0] > L' ') {
        // A name whose term is still to come keeps its equal sign, or it would come back as a
        // formula of its own; a comment line (its whole text is the label) has none.
        line.Append(L" =");
    }
    line.Append(entry.term);
    return line;
}

namespace {

// Writes each stored line as one Function element numbered by its list index, from 1, because
// entry 0 is reserved. The count attribute is the last index, or 0 when only the reserved entry
// exists; in that case nothing more is written.
void WriteFunctions(const RVDaten& data, XmlNodeObj* root)
{
    XmlNodeObj* functions = AddElement(root, tag::Functions);
    FunctionArrObj& list = *data.FunctionList;
    const int last = list.GetLastIndex();
    functions->AddAttribute(kCountAttribute, IndexedName(L"", last > 0 ? last : 0));
    if (last < 1)
        return;
    // The list is reached through the record's pointer, so the walk moves its cursor. The cursor
    // is saved here and restored after, so a save leaves the live list's current entry unchanged.
    const int cursor = list.GetIndex();
    list.SetCurrent(1);
    do
        WriteIndexedTextElement(functions, tag::Function, list.GetIndex(), WorksheetLine(*list.GetCurrent()).GetData());
    while (list.MoveNext());
    list.SetCurrent(cursor);
}

// Items are numbered from 0 by their history position, and ReadHistory puts each back at that
// number.
void WriteHistory(XmlNodeObj* root, const wchar_t* elementName, const HistoryArr& history)
{
    XmlNodeObj* element = AddElement(root, elementName);
    for (int i = 0; i < history.GetCount(); ++i)
        WriteIndexedTextElement(element, tag::Item, i, history.GetItem(i));
}

void WriteSolveTemplates(const RVDaten& data, XmlNodeObj* root)
{
    XmlNodeObj* solve = AddElement(root, tag::Solve);
    // Walks a list object of its own, so the const record's cursor is not moved.
    AuflVorlageObj templates = data.SolveTemplates;
    if (!templates.MoveFirst())
        return;
    do {
        const AuflVorlageStruct& t = *templates.GetCurrent();
        const int n = templates.GetIndex();
        XmlNodeObj* item = AddElement(solve, IndexedName(tag::Item, n).GetData());
        // Template 0 is the working template and is written without a name; the others carry
        // theirs.
        if (n > 0)
            WriteTextElement(item, tag::Name, t.Name.GetData());
        // Parameters are numbered from 1, and the count attribute is the last index plus one. So
        // three parameters are numbered 1 to 3 with count 3.
        KLStrListObj params = t.ParamList;
        if (params.MoveFirst()) {
            XmlNodeObj* list = AddElement(item, tag::ParamList);
            list->AddAttribute(kCountAttribute, IndexedName(L"", params.GetLastIndex() + 1));
            do
                WriteIndexedTextElement(list, tag::Param, params.GetIndex() + 1, params.GetCurrent()->GetData());
            while (params.MoveNext());
        }
        WriteTextElement(item, tag::ErgStr, t.ErgStr.GetData());
        WriteTextElement(item, tag::KeepStr, t.KeepStr.GetData());
        WriteTextElement(item, tag::KeeptogetherStr, t.KeeptogetherStr.GetData());
        WriteShortElement(item, tag::Mode, t.Mode);
        WriteShortElement(item, tag::Range, t.Range);
        WriteShortElement(item, tag::Append, t.Append);
    } while (templates.MoveNext());
}

// View flags go out as 0 or 1, followed by zoom, page orientation, the editor font, and the scroll
// and selection positions cast to unsigned.
void WriteEditor(const RVDaten& data, XmlNodeObj* root)
{
    XmlNodeObj* editor = AddElement(root, tag::Editor);
    WriteFlagElement(editor, tag::FractionDisplay, data.ViewOptions.IsFractionDisplay() ? 1 : 0);
    WriteFlagElement(editor, tag::Brackets, data.ViewOptions.IsBrackets() ? 1 : 0);
    WriteFlagElement(editor, tag::HideDiags, data.ViewOptions.IsHideDiags() ? 1 : 0);
    WriteFlagElement(editor, tag::MarkLabels, data.ViewOptions.IsMarkLabels() ? 1 : 0);
    WriteIntElement(editor, tag::Zoom, data.Zoom);
    if (data.WindowZoom != 0)
        WriteIntElement(editor, tag::WindowZoom, data.WindowZoom);
    WriteIntElement(editor, tag::PageLandscape, data.PageLandscape);
    WriteFontElement(editor, tag::Font, data.EditorFont);
    WriteUIntElement(editor, tag::ScrollLine, static_cast<std::uint32_t>(data.ScrollLine));
    WriteUIntElement(editor, tag::ScrollPosX, static_cast<std::uint32_t>(data.ScrollPosX));
    WriteUIntElement(editor, tag::ScrollPosY, static_cast<std::uint32_t>(data.ScrollPosY));
    WriteUIntElement(editor, tag::SelStart, static_cast<std::uint32_t>(data.SelStart));
    WriteUIntElement(editor, tag::SelEnd, static_cast<std::uint32_t>(data.SelEnd));
}

void WriteApproximation(const ::ApproximationData& a, XmlNodeObj* root)
{
    XmlNodeObj* element = AddElement(root, tag::ApproximationData);
    for (int i = 0; i < kApproximationPoints; ++i) {
        WriteIndexedTextElement(element, tag::XStr, i, a.XStr[i].GetData());
        WriteIndexedTextElement(element, tag::YStr, i, a.YStr[i].GetData());
    }
    WriteTextElement(element, tag::ErgStr, a.ErgStr.GetData());
    WriteTextElement(element, tag::ParamStr, a.ParamStr.GetData());
    // CurGraph is written under its current name; ReadApproximation also accepts the older name
    // Options.
    WriteFlagElement(element, tag::CurGraph, a.CurGraph ? 1 : 0);
    WriteIntElement(element, tag::NumPts, a.NumPts);
    WriteShortElement(element, tag::Mode, a.Mode);
}

// Each diagram is named by its list position plus one. A null slot writes nothing but keeps its
// number, so a null second entry leaves a gap between Diagram1 and Diagram3.
void WriteDiagrams(const DiagDataPtArrObj& diagrams, XmlNodeObj* root)
{
    DiagDataPtArrObj walk = diagrams; // pointers only
    if (!walk.MoveFirst())
        return;
    do {
        if (const DiagDataObj* d = *walk.GetCurrent())
            WriteDiagramXml(*d, AddElement(root, IndexedName(tag::Diagram, walk.GetIndex() + 1).GetData()), nullptr);
    } while (walk.MoveNext());
}

void WritePictures(const RVDaten& data, XmlNodeObj* root)
{
    PictureArrObj& list = *data.Pictures;
    const int cursor = list.GetIndex();
    if (!list.MoveFirst())
        return;
    do {
        const PictureObj& p = *list.GetCurrent();
        // A picture without data gets no element. The continue still reaches the MoveNext
        // condition, so the walk goes on and later pictures keep their own numbers.
        if (!p.HasData())
            continue;
        XmlNodeObj* e = AddElement(root, IndexedName(tag::Picture, list.GetIndex() + 1).GetData());
        WriteIntElement(e, tag::WinXPos, p.WinXPos);
        WriteIntElement(e, tag::WinYPos, p.WinYPos);
        WriteIntElement(e, tag::WinWidth, p.WinWidth);
        WriteIntElement(e, tag::WinHeight, p.WinHeight);
        WriteTextElement(e, tag::Type, p.Type.GetData());
        // The size of the bytes held, whatever Size says.
        WriteIntElement(e, tag::Size, static_cast<std::int32_t>(p.Data.size()));
        WriteBase64Element(e, tag::DataBase64, p.Data.data(), p.Data.size());
    } while (list.MoveNext());
    list.SetCurrent(cursor);
}

// Unlike pictures, every equations window is written, numbered by list position plus one, and the
// list's cursor is restored afterwards.
void WriteEquationsWindows(const RVDaten& data, XmlNodeObj* root)
{
    EquationsArrObj& list = *data.EquationsWindows;
    const int cursor = list.GetIndex();
    if (!list.MoveFirst())
        return;
    do {
        const EquationsObj& q = *list.GetCurrent();
        XmlNodeObj* e = AddElement(root, IndexedName(tag::Equations, list.GetIndex() + 1).GetData());
        WriteIntElement(e, tag::WinXPos, q.WinXPos);
        WriteIntElement(e, tag::WinYPos, q.WinYPos);
        WriteIntElement(e, tag::WinWidth, q.WinWidth);
        WriteIntElement(e, tag::WinHeight, q.WinHeight);
        WriteFontElement(e, tag::Font, q.font);
        WriteIntElement(e, tag::Options, q.Options.GetFlags());
        WriteIntElement(e, tag::ScrollPosX, q.ScrollPosX);
        WriteIntElement(e, tag::ScrollPosY, q.ScrollPosY);
        WriteUIntElement(e, tag::SelStart, static_cast<std::uint32_t>(q.SelStart));
        WriteUIntElement(e, tag::SelEnd, static_cast<std::uint32_t>(q.SelEnd));
        WriteIntElement(e, tag::Lines, q.text.GetLineCount());
        WriteTextElement(e, tag::Equations, q.text.GetData());
    } while (list.MoveNext());
    list.SetCurrent(cursor);
}

// Submodules and open panels are numbered from 1. Each group's element is added only when its list
// has an entry, so an empty list leaves no element at all.
void WriteTail(const RVDaten& data, XmlNodeObj* root)
{
    KLStrListObj modules = data.Submodules;
    if (modules.MoveFirst()) {
        XmlNodeObj* element = AddElement(root, tag::Submodules);
        do
            WriteIndexedTextElement(element, tag::Module, modules.GetIndex() + 1, modules.GetCurrent()->GetData());
        while (modules.MoveNext());
    }
    KettObj<int> panels = data.OpenPanels;
    if (panels.MoveFirst()) {
        XmlNodeObj* element = AddElement(root, tag::OpenPanels);
        do
            WriteIndexedIntElement(element, tag::Panel, panels.GetIndex() + 1, *panels.GetCurrent());
        while (panels.MoveNext());
    }
}

// Formats the save time as two-digit day and month, four-digit year, then hours, minutes and
// seconds. tm_mon counts from 0 and tm_year from 1900, hence the additions. Each char is widened
// on its own, which suffices for the ASCII digits, dots, colons and space this format yields.
KLPStr DateText(const std::tm& t)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02hi.%02hi.%4i %02hi:%02hi:%02hi", static_cast<short>(t.tm_mday),
        static_cast<short>(t.tm_mon + 1), t.tm_year + 1900, static_cast<short>(t.tm_hour), static_cast<short>(t.tm_min),
        static_cast<short>(t.tm_sec));
    KLPStr text;
    for (const char* p = buffer; *p != 0; ++p)
        text.Append(static_cast<wchar_t>(*p));
    return text;
}

// --- reading ---

void ReadFunctions(RVDaten& data, const XmlNodeObj& element, WorksheetReadContext* context)
{
    FunctionArrObj& list = *data.FunctionList;
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        // The number is the list index itself: entry 0, never written back,
        // takes an element without number.
        const int n = NameSuffix(*c);
        // A number above the bound is reported through the context and skipped; no entry is
        // created for it.
        if (n > kMaxWorksheetFunctions) {
            NoteBeyondLimit(context, n, kMaxWorksheetFunctions, L"lines beyond the 100,000th");
            continue;
        }
        // Grows the list up to n if needed and makes n current. The whole written line text then
        // goes into that entry's term.
        list.SetCurrentGrow(n);
        ReadTextValue(*c, list.GetCurrent()->term.Edit());
    }
}

void ReadHistory(HistoryArr& history, const XmlNodeObj& element)
{
    // Each item lands at the number in its name, as WriteHistory gave it from 0.
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext())
        history.SetItem(NameSuffix(*c), ReadTextValue(*c).GetData());
}

void ReadTemplate(AuflVorlageStruct& t, const XmlNodeObj& element, WorksheetReadContext* context)
{
    // Fields without an element keep what they held. A file's Item0 read over the working template
    // from SetDefaults therefore keeps, for example, the default Append when Append is absent.
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, tag::Name)) {
            t.Name = ReadTextValue(*c);
        } else if (HasName(*c, tag::ErgStr)) {
            t.ErgStr = ReadTextValue(*c);
        } else if (HasName(*c, tag::KeepStr)) {
            t.KeepStr = ReadTextValue(*c);
        } else if (HasName(*c, tag::KeeptogetherStr)) {
            t.KeeptogetherStr = ReadTextValue(*c);
        } else if (HasName(*c, tag::Mode)) {
            t.Mode = static_cast<std::uint16_t>(ReadIntValue(*c));
        } else if (HasName(*c, tag::Range)) {
            t.Range = static_cast<std::uint16_t>(ReadIntValue(*c));
        } else if (HasName(*c, tag::Append)) {
            t.Append = static_cast<std::uint16_t>(ReadIntValue(*c));
        } else if (HasName(*c, tag::ParamList)) {
            for (const XmlNodeObj* p = c->GetChildren(); p != nullptr; p = p->GetNext()) {
                // Parameter numbers come as written, from 1. GrowToNumber gives null for a number
                // past kMaxTemplateParams, and the context is told instead.
                const int n = NameSuffix(*p);
                if (KLPStr* entry = GrowToNumber(t.ParamList, n, kMaxTemplateParams))
                    *entry = ReadTextValue(*p);
                else
                    NoteBeyondLimit(
                        context, n, kMaxTemplateParams, L"parameters beyond the 10,000th of a solve template");
            }
        }
    }
}

void ReadSolve(RVDaten& data, const XmlNodeObj& element, WorksheetReadContext* context)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        const int n = NameSuffix(*c); // from 0
        if (n >= kMaxSolveTemplates) {
            // The number counts from 0 and may be the largest int: the template is past the bound.
            NoteBeyondLimit(context, kMaxSolveTemplates + 1, kMaxSolveTemplates, L"solve templates beyond the 1,000th");
            continue;
        }
        // Grows the template list to n and makes it current, so ReadTemplate fills that slot;
        // Item0 refills the working template that SetDefaults created.
        data.SolveTemplates.SetCurrentGrow(n);
        ReadTemplate(*data.SolveTemplates.GetCurrent(), *c, context);
    }
}

void ReadEditor(RVDaten& data, const XmlNodeObj& element)
{
    // Unknown children are passed over. A flag or value missing from the file keeps the default
    // that SetDefaults gave the fresh record.
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, tag::FractionDisplay))
            data.ViewOptions.SetFractionDisplay(ReadFlagValue(*c));
        else if (HasName(*c, tag::Brackets))
            data.ViewOptions.SetBrackets(ReadFlagValue(*c));
        else if (HasName(*c, tag::HideDiags))
            data.ViewOptions.SetHideDiags(ReadFlagValue(*c));
        else if (HasName(*c, tag::MarkLabels))
            data.ViewOptions.SetMarkLabels(ReadFlagValue(*c));
        else if (HasName(*c, tag::Zoom))
            data.Zoom = ReadIntValue(*c);
        else if (HasName(*c, tag::WindowZoom))
            data.WindowZoom = ReadIntValue(*c);
        else if (HasName(*c, tag::PageLandscape))
            data.PageLandscape = ReadIntValue(*c);
        else if (HasName(*c, tag::ScrollLine))
            data.ScrollLine = ReadIntValue(*c);
        else if (HasName(*c, tag::ScrollPosX))
            data.ScrollPosX = ReadIntValue(*c);
        else if (HasName(*c, tag::ScrollPosYRead))
            data.ScrollPosY = ReadIntValue(*c);
        else if (HasName(*c, tag::SelStart))
            data.SelStart = ReadIntValue(*c);
        else if (HasName(*c, tag::SelEnd))
            data.SelEnd = ReadIntValue(*c);
        else if (HasName(*c, tag::Font))
            ReadFontElement(*c, data.EditorFont);
    }
}

void ReadApproximation(::ApproximationData& a, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        // X and Y strings share one branch and are told apart by the name's first letter. A number
        // outside 0..2 drops the element.
        if (NameStartsWith(*c, tag::XStr) || NameStartsWith(*c, tag::YStr)) {
            const int n = NameSuffix(*c);
            if (n >= 0 && n < kApproximationPoints)
                (c->GetName().GetData()[0] == L'X' ? a.XStr : a.YStr)[n] = ReadTextValue(*c);
        } else if (HasName(*c, tag::ErgStr)) {
            a.ErgStr = ReadTextValue(*c);
        } else if (HasName(*c, tag::ParamStr)) {
            a.ParamStr = ReadTextValue(*c);
        } else if (HasName(*c, tag::CurGraph) || HasName(*c, tag::CurGraphOld)) {
            // Any value above 0 turns CurGraph on, so 2 reads as on, and 0 or a negative value
            // reads as off.
            a.CurGraph = ReadIntValue(*c) > 0;
        } else if (HasName(*c, tag::NumPts)) {
            a.NumPts = ReadIntValue(*c);
        } else if (HasName(*c, tag::Mode)) {
            a.Mode = static_cast<std::uint16_t>(ReadIntValue(*c));
        }
    }
}

// Shared reader for lists of texts numbered in their element names. An element past the limit is
// reported with the beyond text; the others grow the list to their number and store their text.
template <typename List>
void ReadNumberedTexts(
    List& list, const XmlNodeObj& element, int limit, WorksheetReadContext* context, const wchar_t* beyond)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        const int n = NameSuffix(*c);
        if (auto* entry = GrowToNumber(list, n, limit))
            *entry = ReadTextValue(*c);
        else
            NoteBeyondLimit(context, n, limit, beyond);
    }
}

// Unlike the text lists, panels past kMaxOpenPanels are dropped without a note to the context.
void ReadPanels(KettObj<int>& panels, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext())
        if (int* entry = GrowToNumber(panels, NameSuffix(*c), kMaxOpenPanels))
            *entry = ReadIntValue(*c);
}

// Ends a load whose linked files have passed their bound: nothing after it
// could make the load succeed.
struct TooManyLinkedPoints { };

// Ends the load of an XML file whose root is not a worksheet's: read as one, it would open as an
// empty worksheet, and its next save would put a worksheet in the place of what the file held.
struct NotAWorksheetRoot {
    // The name of the root element that was found, used for the message shown to the user.
    std::wstring root;
};

// A tree without a root counts as no worksheet.
bool IsWorksheetRoot(const XmlDocObj& tree)
{
    const XmlNodeObj* root = tree.GetRoot();
    return root != nullptr && HasName(*root, kRoot);
}

// What the file is, for the user: a macro file of the program, or some other XML.
wxString NotAWorksheetText(const std::wstring& root)
{
    // A macro file's root is told apart so its message can point to where such files are played.
    if (root == kMacroFileRoot)
        return _("The file is a macro file of Ravelo Vektis, not a worksheet: Extras > Play macro... plays it.");
    return wxString::Format(_("The file is not a worksheet: it is XML with the root element <%s>, where a "
                              "worksheet has <%s>."),
        wxString(root), wxString(kRoot));
}

// The CDATA sections reach the data while the file is parsed.
class WorksheetHandOff : public XmlDocumentData {
public:
    WorksheetHandOff(RVDaten& data, WorksheetReadContext& context) : data_(data), context_(context) { }
    // Called by the parser with the tree as it stands once a part has ended. A throw leaves the
    // parse at once, and LoadWorksheetXml catches both exception types.
    void ReadXmlTree(const XmlDocObj& tree) override
    {
        // The first part of another file ends its load; the rest need not be parsed.
        if (tree.GetRoot() != nullptr && !IsWorksheetRoot(tree))
            throw NotAWorksheetRoot { tree.GetRoot()->GetName().GetData() };
        // Reads whatever parts the tree now holds into the fresh record. The link count is checked
        // after every part, so a load stops at the first part that passes the bound.
        ReadWorksheetXml(data_, tree, &context_);
        if (context_.Links().Exceeded())
            throw TooManyLinkedPoints();
    }
    // Each part of the worksheet is read as soon as it ends, so the tree holds one at a time.
    bool TakesElements() const override { return true; }
    // The lines are read in batches while the file is parsed: a worksheet of many lines would
    // otherwise hold all of them twice, as the tree and as the lines read from it.
    bool TakesChildrenOf(const XmlNodeObj& child) const override { return HasName(child, tag::Functions); }
    // The program writes CDATA only in its data elements; another writer, or a hand edit, may wrap
    // any text in a section (a formula with "<" or "&"), which is the same text.
    bool ReadsOtherSectionsAsText() const override { return true; }
    // Chooses the elements whose text is kept as data: graph data elements, and the Base64 or hex
    // data under an element whose name starts with Picture.
    bool HoldsData(const XmlNodeObj& element) const override
    {
        const XmlNodeObj* parent = element.GetParent();
        return IsGraphDataElement(element)
            || (parent != nullptr && NameStartsWith(*parent, tag::Picture)
                && (HasName(element, tag::DataBase64) || HasName(element, tag::DataHex)));
    }

private:
    RVDaten& data_;
    WorksheetReadContext& context_;
};

// The number of the last list entry that the writer gives an element: the
// written numbers are what a load bounds.
int LastWrittenPicture(const PictureArrObj& pictures)
{
    // Walks its own list object and keeps the last position with data, plus one. Example: pictures
    // at positions 0 and 2 with data and 3 without give 3, the number WritePictures gives its last
    // element.
    PictureArrObj walk = pictures;
    int last = 0;
    if (walk.MoveFirst()) {
        do
            if (walk.GetCurrent()->HasData())
                last = walk.GetIndex() + 1;
        while (walk.MoveNext());
    }
    return last;
}

bool WithinLimit(int count, int limit, const char* what, std::wstring& reason)
{
    // A count equal to the limit passes. The message is marked with wxTRANSLATE at the call,
    // translated here and filled with count and limit; the first failing check in a chain sets
    // reason.
    if (count <= limit)
        return true;
    reason = wxString::Format(wxGetTranslation(what), count, limit).ToStdWstring();
    return false;
}

std::wstring Megabytes(std::size_t bytes)
{
    // Sizes under one mebibyte are given in bytes only.
    if (bytes < (std::size_t(1) << 20))
        return wxString::Format("%zu bytes", bytes).ToStdWstring();
    // Example: 16,777,217 bytes give 16.00000095, which the tenths round to 16.0, so the text
    // reads "16.0 MB (16777217 bytes)". 16,777,216 bytes read plainly as "16.0 MB".
    const double megabytes = static_cast<double>(bytes) / (1 << 20);
    // A size that the tenths round gives its bytes as well: one byte beyond a bound of 16.0 MB
    // read "takes 16.0 MB; ... at most 16.0 MB".
    if (std::round(megabytes * 10) / 10 == megabytes)
        return wxString::Format("%.1f MB", megabytes).ToStdWstring();
    return wxString::Format("%.1f MB (%zu bytes)", megabytes, bytes).ToStdWstring();
}

// Whether the loader takes the tree within limits; the reason, for the user, when not.
bool FitsLoader(const XmlDocObj& doc, const XmlLoadLimits& limits, std::wstring& reason)
{
    // Asks the built tree how it would fare under the load limits; the kind picks the message, and
    // node names the element that passes a limit.
    const XmlDocObj::LoadFit fit = doc.CheckLoadable(limits, true);
    if (fit.kind == XmlDocObj::LoadFit::kFits)
        return true;
    const std::wstring name = fit.node != nullptr ? std::wstring(fit.node->GetName().GetData()) : std::wstring();
    // Recovers a line number from an element named Function followed by its number, so Function12
    // gives 12. Functions also starts with Function, but wcstol reads no digits from its trailing
    // s and gives 0, so it takes the other branches.
    const int line = name.rfind(tag::Function, 0) == 0 && name.size() > std::wcslen(tag::Function)
        ? std::wcstol(name.c_str() + std::wcslen(tag::Function), nullptr, 10)
        : 0;
    wxString text;
    switch (fit.kind) {
    case XmlDocObj::LoadFit::kTextTooLong:
        if (line > 0)
            text = wxString::Format(_("Line %d of the worksheet takes %s; a worksheet file holds lines of at most %s."),
                line, Megabytes(fit.amount), Megabytes(limits.maxTextBytes));
        else if (name == tag::Equations)
            text = wxString::Format(_("The text of an equations window takes %s; a worksheet file holds texts of at "
                                      "most %s."),
                Megabytes(fit.amount), Megabytes(limits.maxTextBytes));
        else
            text = wxString::Format(
                _("A text of the worksheet (%s) takes %s; a worksheet file holds texts of at most %s."), name,
                Megabytes(fit.amount), Megabytes(limits.maxTextBytes));
        break;
    case XmlDocObj::LoadFit::kCDataTooLong:
        if (name == tag::DataBase64)
            text = wxString::Format(_("A picture of the worksheet takes %s as stored; a worksheet file holds pictures "
                                      "of at most %s."),
                Megabytes(fit.amount), Megabytes(limits.maxCDataBytes));
        else
            text = wxString::Format(_("A data block of the worksheet (%s) takes %s as stored; a worksheet file holds "
                                      "blocks of at most %s."),
                name, Megabytes(fit.amount), Megabytes(limits.maxCDataBytes));
        break;
    case XmlDocObj::LoadFit::kPartTooLarge:
        if (name == tag::Functions)
            text
                = wxString::Format(_("The lines of the worksheet take %s when read; a worksheet file holds lines of at "
                                     "most %s in all (fewer or shorter lines)."),
                    Megabytes(fit.amount), Megabytes(limits.maxTreeBytes));
        else
            text
                = wxString::Format(_("A part of the worksheet (%s) takes %s when read; a worksheet file holds parts of "
                                     "at most %s."),
                    name, Megabytes(fit.amount), Megabytes(limits.maxTreeBytes));
        break;
    // Any other kind reports the element count against maxNodes.
    default:
        text = wxString::Format(
            _("The worksheet makes %zu elements; a worksheet file holds at most %zu."), fit.amount, limits.maxNodes);
        break;
    }
    reason = text.ToStdWstring();
    return false;
}

} // namespace

// Checks each count that a load bounds, in the terms the writer numbers them. Lines are counted by
// last index, since entry 0 is reserved; pictures by their last written number; the rest by last
// index plus one. The first failing check fills reason and returns false.
bool CheckWorksheetLimits(const RVDaten& data, const DiagDataPtArrObj& diagrams, std::wstring& reason)
{
    if (!WithinLimit(data.FunctionList->GetLastIndex(), kMaxWorksheetFunctions,
            wxTRANSLATE("The worksheet has %d lines; a worksheet file holds at most %d."), reason)
        || !WithinLimit(diagrams.GetLastIndex() + 1, kMaxWorksheetDiagrams,
            wxTRANSLATE("The worksheet has %d diagrams; a worksheet file holds at most %d."), reason)
        || !WithinLimit(LastWrittenPicture(*data.Pictures), kMaxWorksheetPictures,
            wxTRANSLATE("The worksheet has %d pictures; a worksheet file holds at most %d."), reason)
        || !WithinLimit(data.EquationsWindows->GetLastIndex() + 1, kMaxEquationsWindows,
            wxTRANSLATE("The worksheet has %d equations windows; a worksheet file holds at most %d."), reason)
        || !WithinLimit(data.SolveTemplates.GetLastIndex() + 1, kMaxSolveTemplates,
            wxTRANSLATE("The worksheet has %d solve templates; a worksheet file holds at most %d."), reason)
        || !WithinLimit(data.Submodules.GetLastIndex() + 1, kMaxSubmodules,
            wxTRANSLATE("The worksheet has %d submodules; a worksheet file holds at most %d."), reason))
        return false;
    AuflVorlageObj templates = data.SolveTemplates; // a walk of its own: the record is const
    if (templates.MoveFirst()) {
        do
            if (!WithinLimit(templates.GetCurrent()->ParamList.GetLastIndex() + 1, kMaxTemplateParams,
                    wxTRANSLATE("A solve template has %d parameters; a worksheet file holds at most %d in each."),
                    reason))
                return false;
        while (templates.MoveNext());
    }
    DiagDataPtArrObj walk = diagrams; // pointers only
    if (walk.MoveFirst()) {
        do {
            const DiagDataObj* d = *walk.GetCurrent();
            if (d == nullptr)
                continue;
            // Graphs and labels are bounded per diagram; null slots are skipped, as WriteDiagrams
            // skips them.
            if (!WithinLimit(d->Graphs.GetGraphCount(), kMaxDiagramGraphs,
                    wxTRANSLATE("A diagram has %d graphs; a worksheet file holds at most %d in each."), reason)
                || !WithinLimit(d->Labels.GetLastIndex() + 1, kMaxDiagramLabels,
                    wxTRANSLATE("A diagram has %d labels; a worksheet file holds at most %d in each."), reason))
                return false;
        } while (walk.MoveNext());
    }
    return true;
}

// Returns false with a reason in refused when a bound is passed, and then nothing reaches the
// stream. Otherwise it returns the result of Save.
bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams, const std::tm& time,
    std::wstring& refused, const XmlLoadLimits& limits)
{
    // Cleared first, so a caller sees an empty text after a save that fails only in the stream.
    refused.clear();
    if (!CheckWorksheetLimits(data, diagrams, refused))
        return false;
    XmlDocObj doc;
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, kRoot);
    doc.SetRoot(root);
    root->AddAttribute(kVersionAttribute, kFileVersion);
    root->AddAttribute(kDateAttribute, DateText(time));
    // These calls fix the order of the file's elements: lines, the four histories, solve
    // templates, editor, approximation, diagrams, pictures, equations windows, then submodules and
    // panels.
    WriteFunctions(data, root);
    WriteHistory(root, tag::ResultHistory, data.ResultHistory);
    WriteHistory(root, tag::KeepHistory, data.KeepHistory);
    WriteHistory(root, tag::KeeptogetherHistory, data.KeeptogetherHistory);
    WriteHistory(root, tag::SinglevalueHistory, data.SinglevalueHistory);
    WriteSolveTemplates(data, root);
    WriteEditor(data, root);
    WriteApproximation(data.ApproximationData, root);
    WriteDiagrams(diagrams, root);
    WritePictures(data, root);
    WriteEquationsWindows(data, root);
    WriteTail(data, root);
    // The texts and the parts as the loader will count them: nothing is written that it would refuse.
    if (!FitsLoader(doc, limits, refused))
        return false;
    return doc.Save(out);
}

// Same save, with the refusal text discarded.
bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams, const std::tm& time)
{
    std::wstring refused;
    return WriteWorksheetXml(data, out, diagrams, time, refused);
}

bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams, std::wstring& refused)
{
    // Stamps the file with the current local time; localtime_r fills local from now.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return WriteWorksheetXml(data, out, diagrams, local, refused);
}

bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return WriteWorksheetXml(data, out, diagrams, local);
}

// Loads with default XmlLoadLimits.
bool LoadWorksheetXml(RVDaten& data, std::istream& in, const wchar_t* baseFolder, std::vector<std::wstring>* leftOut,
    std::vector<std::wstring>* missingLinks, std::vector<std::wstring>* unreadable)
{
    return LoadWorksheetXml(data, in, XmlLoadLimits(), baseFolder, leftOut, missingLinks, unreadable);
}

// Reads into a fresh record and swaps it into data only when every step succeeded. Any failed load
// therefore leaves data and the three optional out vectors as they were. The vectors receive the
// left-out parts, the missing links and the unreadable parts.
bool LoadWorksheetXml(RVDaten& data, std::istream& in, const XmlLoadLimits& limits, const wchar_t* baseFolder,
    std::vector<std::wstring>* leftOut, std::vector<std::wstring>* missingLinks, std::vector<std::wstring>* unreadable)
{
    WorksheetReadContext context(baseFolder);
    try {
        // Built with the target's separators, so diagrams read from the file take the same number
        // format. Its constructor has already given every field its default.
        RVDaten read(data.GetSeparators());
        WorksheetHandOff handOff(read, context);
        XmlDocObj doc(&handOff);
        doc.SetLoadLimits(limits);
        // A failed parse returns false with data untouched.
        if (!doc.Load(in))
            return false;
        // Checked again on the whole tree, since a file whose root handed off no part is judged
        // only here. A document without a root gives an empty name to the message.
        if (!IsWorksheetRoot(doc))
            throw NotAWorksheetRoot { doc.GetRoot() != nullptr ? doc.GetRoot()->GetName().GetData() : L"" };
        // Reads the parts still in the tree after parsing, those the hand-off did not take.
        ReadWorksheetXml(read, doc, &context);
        if (context.Links().Exceeded())
            throw TooManyLinkedPoints();
        // Each graph's values are judged once all of them has been read, its count and its name.
        int n = 0;
        // Diagrams are numbered from 1 as they are walked, for the messages the context records.
        for (bool more = read.Diagrams->MoveFirst(); more; more = read.Diagrams->MoveNext()) {
            DiagDataObj& d = *read.Diagrams->GetCurrent();
            context.LeaveOutUnreadableGraphs(d, ++n);
            // Its window gives such an axis 1..10 (ResetPlots); the user is told before a save
            // writes that in place of the file's range.
            for (const std::wstring& axis : UnshownAxisRanges(d, n))
                context.Unreadable(axis);
        }
        // Only now does data receive the content read. The fresh record, now holding data's former
        // content, is destroyed when the try block ends.
        data.Swap(read);
        if (leftOut != nullptr)
            *leftOut = context.LeftOutParts();
        if (missingLinks != nullptr)
            *missingLinks = context.Links().Missing();
        if (unreadable != nullptr)
            *unreadable = context.UnreadableParts();
        return true;
    } catch (const TooManyLinkedPoints&) {
        // The link context supplies the message text; nothing read is kept.
        wxLogError("%s", wxString(context.Links().ExceededMessage()));
        return false;
    } catch (const NotAWorksheetRoot& other) {
        wxLogError("%s", NotAWorksheetText(other.root));
        return false;
    } catch (const std::exception&) {
        // Memory ran out on the way: the load fails like a damaged file, and
        // the document reports it.
        return false;
    }
}

// Dispatches each child of the root by name to its reader and passes over unknown children; a tree
// without a worksheet root is left unread. It runs for parts during the parse and for the rest
// afterwards, so each call adds to what earlier calls read. The diagram and picture branches check
// context for null before using it.
void ReadWorksheetXml(RVDaten& data, const XmlDocObj& tree, WorksheetReadContext* context)
{
    XmlNodeObj* root = tree.GetRoot();
    if (root == nullptr || !HasName(*root, kRoot))
        return;
    for (XmlNodeObj* c = root->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, tag::Functions))
            ReadFunctions(data, *c, context);
        else if (HasName(*c, tag::ResultHistory))
            ReadHistory(data.ResultHistory, *c);
        else if (HasName(*c, tag::KeepHistory))
            ReadHistory(data.KeepHistory, *c);
        else if (HasName(*c, tag::KeeptogetherHistory))
            ReadHistory(data.KeeptogetherHistory, *c);
        else if (HasName(*c, tag::SinglevalueHistory))
            ReadHistory(data.SinglevalueHistory, *c);
        else if (HasName(*c, tag::Solve))
            ReadSolve(data, *c, context);
        else if (HasName(*c, tag::Editor))
            ReadEditor(data, *c);
        else if (HasName(*c, tag::ApproximationData))
            ReadApproximation(data.ApproximationData, *c);
        else if (HasName(*c, tag::Submodules))
            ReadNumberedTexts(data.Submodules, *c, kMaxSubmodules, context, L"submodules beyond the 1,000th");
        else if (HasName(*c, tag::OpenPanels))
            ReadPanels(data.OpenPanels, *c);
        else if (NameStartsWith(*c, tag::Diagram)) {
            const int n = NameSuffix(*c);
            // SetDiagram tells the context which diagram the following messages concern, before
            // its settings are read.
            if (DiagDataObj* d = GrowToNumber(*data.Diagrams, n, kMaxWorksheetDiagrams)) {
                if (context != nullptr)
                    context->SetDiagram(n);
                ReadDiagramSettingsXml(*d, *c, context);
            } else
                NoteBeyondLimit(context, n, kMaxWorksheetDiagrams, L"diagrams beyond the 256th");
        } else if (NameStartsWith(*c, tag::Picture)) {
            const int n = NameSuffix(*c);
            if (PictureObj* p = GrowToNumber(*data.Pictures, n, kMaxWorksheetPictures)) {
                // A picture whose data could not be decoded stays in the list without bytes, and
                // the user is told.
                if (!ReadPictureXml(*p, *c) && context != nullptr)
                    context->Unreadable(
                        wxString::Format(_("Picture %d of the worksheet could not be read"), n).ToStdWstring());
            } else
                NoteBeyondLimit(context, n, kMaxWorksheetPictures, L"pictures beyond the 1,000th");
        } else if (NameStartsWith(*c, tag::Equations)) {
            const int n = NameSuffix(*c);
            if (EquationsObj* q = GrowToNumber(*data.EquationsWindows, n, kMaxEquationsWindows))
                ReadEquationsXml(*q, *c);
            else
                NoteBeyondLimit(context, n, kMaxEquationsWindows, L"equations windows beyond the 1,000th");
        }
    }
}

// Writes the font under the same Font element name that the editor and equations windows use.
void WriteFontXml(XmlNodeObj* parent, const FontRec& font) { WriteFontElement(parent, tag::Font, font); }

// Reads the first element child only; any later children are left alone.
void ReadFontXml(const XmlNodeObj& node, FontRec& font)
{
    for (const XmlNodeObj* c = node.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == XmlNodeObj::kElementNode) {
            ReadFontElement(*c, font);
            return;
        }
    }
}

// Returns false when a data block was present but could not be decoded; a picture with no data
// element counts as whole. When both a Base64 and a hex block appear, the later one's bytes are
// kept.
bool ReadPictureXml(PictureObj& picture, XmlNodeObj& element)
{
    bool whole = true;
    for (XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, tag::WinXPos)) {
            picture.WinXPos = ReadIntValue(*c);
        } else if (HasName(*c, tag::WinYPos)) {
            picture.WinYPos = ReadIntValue(*c);
        } else if (HasName(*c, tag::WinWidth)) {
            picture.WinWidth = ReadIntValue(*c);
        } else if (HasName(*c, tag::WinHeight)) {
            picture.WinHeight = ReadIntValue(*c);
        } else if (HasName(*c, tag::Type)) {
            picture.Type = ReadTextValue(*c);
        } else if (HasName(*c, tag::DataBase64) || HasName(*c, tag::DataHex)) {
            // TakeChunks hands over the text gathered for a data element; when none was gathered,
            // the element changes nothing.
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c)) {
                bool read = false;
                const std::string bytes = HasName(*c, tag::DataBase64) ? DecodeBase64Chunks(*chunks, &read)
                                                                       : DecodeHexChunks(*chunks, &read);
                // Bytes of a damaged text are no picture of the file's: none is kept, so none is
                // shown or saved in its place.
                picture.SetData(
                    read ? std::vector<std::uint8_t>(bytes.begin(), bytes.end()) : std::vector<std::uint8_t>());
                whole = whole && read;
            }
        }
    }
    // A stated Size is never trusted: the size is that of the bytes held, so
    // nothing later reads past them.
    picture.Size = static_cast<std::uint32_t>(picture.Data.size());
    return whole;
}

void ReadEquationsXml(EquationsObj& equations, const XmlNodeObj& element)
{
    // Table of the plain integer fields. ReadIntElementField matches a child against it, stores
    // the value and returns true when it did.
    static const IntElementField<EquationsObj> kIntFields[] = {
        { tag::WinXPos, &EquationsObj::WinXPos },
        { tag::WinYPos, &EquationsObj::WinYPos },
        { tag::WinWidth, &EquationsObj::WinWidth },
        { tag::WinHeight, &EquationsObj::WinHeight },
        { tag::ScrollPosX, &EquationsObj::ScrollPosX },
        { tag::ScrollPosY, &EquationsObj::ScrollPosY },
        { tag::SelStart, &EquationsObj::SelStart },
        { tag::SelEnd, &EquationsObj::SelEnd },
    };
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (ReadIntElementField(*c, equations, kIntFields))
            continue;
        // The Equations child holds the window's text. Its name equals the prefix of the windows'
        // own elements, but here only an exact match counts.
        if (HasName(*c, tag::Font))
            ReadFontElement(*c, equations.font);
        else if (HasName(*c, tag::Options))
            equations.Options.Set(ReadIntValue(*c));
        else if (HasName(*c, tag::Equations))
            equations.text = ReadTextValue(*c);
    }
}

} // namespace rv
