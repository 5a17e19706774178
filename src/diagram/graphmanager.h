// The graphs of one diagram: the list of graphs, a working copy of the current graph that drawing
// and editing use, the post-processor mode, and the number format of value tables. The manager
// appends graphs with automatic colours, and reads and writes graphs in their exchange forms: graph
// images (graphdata.h), binary graph records "RVV1.2"/"RVV1.3" of older worksheets (graphrecord.cpp)
// and value tables (valuetable.cpp).
//
// Graph numbers are 1-based. Everything read from outside is bounded: a damaged record or table
// fails with a message in GetLastError() and leaves what was read before it intact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/klpstr.h"
#include "core/linesource.h"
#include "diagram/graphdata.h"
#include "parser/zahlformat.h"

class LinkedTableCache;
class ParserObj;

// The options of GraphManagerObj::ReadValueTable.
struct ValueTableReadOptions {
    bool sort = false; // sort the points by rising X
    bool add = false; // add each graph as a new graph; otherwise overwrite the current graph
    bool link = false; // keep a single graph linked to the file
    bool resetStyle = false; // symbol 0, flags 13, style 1
    bool imaginary = true; // every Y column is followed by its imaginary part
    bool header = false; // the first line names the graphs
    const ZahlFormatObj* format = nullptr; // null: the manager's own
    bool xIncluded = true;
    int xColumn = 1; // 1-based
    bool tab = true;
    bool blank = true;
    // A table the user typed: a line that holds something and does not read (GetFirstRefusedLine)
    // fails the whole read and changes nothing, where a file or a paste skips it with a count.
    // Only the program's own column titles may stand in line 1.
    bool refuseUnreadLines = false;
    // A pasted table: a line with a Y value that does not read (beyond a double, a word) is skipped
    // and counted like one whose X does not read, where a file throws that value's whole graph
    // away. One value out of range must not cost all the other points of its column.
    bool skipLinesWithUnreadValues = false;
};

class GraphManagerObj : public ZahlFormatObj {
public:
    // Mode values: graphs pass through the post-processor term before drawing and copying, or not.
    static constexpr std::int32_t kModePlain = 0;
    static constexpr std::int32_t kModePostProcess = 1;
    // Bound of a value table's points.
    static constexpr int kMaxTablePoints = 2000000;
    // Bound of the values of all graphs of one table together (points times graphs), so that a
    // table of very many columns cannot exhaust the memory.
    static constexpr std::size_t kMaxTableValues = 10000000;
    static constexpr std::size_t kMaxTableGraphs = 1000;
    // A value table's lines longer than this are refused as damaged.
    static constexpr std::size_t kMaxTableLine = 65536;

    GraphManagerObj();
    GraphManagerObj(const GraphManagerObj& other);
    GraphManagerObj& operator=(const GraphManagerObj& other);
    virtual ~GraphManagerObj();

    // Takes the format's separators and mode, sets the graph mode and selects the first graph.
    void Init(std::int32_t mode, const ZahlFormatObj& format);
    void SetMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t GetMode() const { return mode_; }

    bool HasGraphs() const { return list_->GetLastIndex() >= 0; }
    int GetGraphCount() const { return list_->GetLastIndex() + 1; }
    // 1-based number of the list's current graph; 0 when the list is empty.
    int GetCurrentNumber() const { return HasGraphs() ? list_->GetIndex() + 1 : 0; }
    int GetCurrentIndex() const { return GetCurrentNumber(); }
    // The working graph.
    GraphDataObj& GetCurrentGraph() { return working_; }
    const GraphDataObj& GetCurrentGraph() const { return working_; }
    // The list's current graph, or the working graph when the list is empty.
    GraphDataObj& GetEditGraph();
    // The list itself, for walks over all graphs with its cursor.
    DatFeldObj& GetGraphList() { return *list_; }
    const DatFeldObj& GetGraphList() const { return *list_; }

    void SelectFirstGraph();
    // -1: the next graph (false on the last); otherwise 1 <= n <= count. Copies the graph into the
    // working graph on success; the cursor is unchanged on failure.
    bool SelectGraph(int n);
    void RestoreCurrentGraph(int n);
    bool FetchCurrentGraph();
    void CopyCurrentGraph(GraphDataObj& target) const { working_.CopyTo(target, true); }
    void SetWorkingGraph(const GraphDataObj& source, bool withPoints) { source.CopyTo(working_, withPoints); }
    // Into the list's current element; with toAll every graph also takes the symbol, the style and
    // the flags except its own linked-file and never-post-process bits.
    void StoreGraph(const GraphDataObj& graph, bool toAll, bool withPoints);
    // As a new current last element, with an automatic colour unless keepColour is 1.
    void AppendGraph(const GraphDataObj& graph, int keepColour);
    // The same, taking the graph's points instead of copying them.
    void AppendGraph(GraphDataObj&& graph, int keepColour);
    // The last graph with exactly this name; the cursor stays.
    GraphDataObj* FindGraph(const wchar_t* name);
    // The cursor goes to the first graph; true when graphs remain.
    bool DeleteCurrentGraph();
    void DeleteAllGraphs();
    // Moves the points of other's graphs into this list's graphs of the same index (appending as
    // needed); takes other's mode and number format.
    void MoveGraphsFrom(GraphManagerObj& other);

    // Passes the working graph through the parser's current function (mode 1, graph not excluded,
    // a non-empty term); a point whose evaluation fails becomes 0. A null parser does nothing.
    void PostProcessCurrentGraph(ParserObj* parser);
    // Whether PostProcessCurrentGraph changes graph's points once it is the working graph.
    bool PostProcesses(ParserObj* parser, const GraphDataObj& graph) const;
    // Calls show(graph) for each graph in turn as a diagram shows it, with the cursor on it: the
    // stored graph itself where no post-processing applies (a repaint copies no points), else the
    // working graph, copied and post-processed. Afterwards the cursor is back and the working graph
    // holds the current graph again, post-processed, as after a walk with SelectGraph.
    template <typename Show> void ForEachGraphShown(ParserObj* parser, Show show)
    {
        if (!HasGraphs())
            return;
        const int current = GetCurrentNumber();
        list_->MoveFirst();
        do {
            const GraphDataObj& stored = *list_->GetCurrent();
            if (PostProcesses(parser, stored)) {
                stored.CopyTo(working_, true);
                PostProcessCurrentGraph(parser);
                show(static_cast<const GraphDataObj&>(working_));
            } else {
                show(stored);
            }
        } while (list_->MoveNext());
        RestoreCurrentGraph(current);
        PostProcessCurrentGraph(parser);
    }
    // The images of all graphs, each post-processed, back to back; empty without graphs.
    std::vector<std::uint8_t> SerializeAllGraphs(ParserObj* parser, std::size_t& length);

    // Binary graph records. ReadGraphs replaces the list by the records of the stream; a bad tag
    // ends the sequence quietly (the stream is left at that tag), a record cut short fails with a
    // message. Linked value files are resolved against baseFolder when their names are relative;
    // with links, they are read through it (once per load, bounded), which then holds the folder.
    bool ReadGraphs(std::istream& in, const wchar_t* baseFolder = nullptr, LinkedTableCache* links = nullptr);
    // The write side of ReadGraphs; the program never writes records, tests build their input with it.
    bool WriteGraphs(std::ostream& out);
    // The current list graph carries a valid record tag.
    bool HasValidRecordTag() const;

    // Value tables (valuetable.cpp). Writing: the working graph to a new file or appended to text
    // (clipboard form); the header applies to files only.
    bool WriteValueTable(
        const wchar_t* fileName, KLPStr* text, bool header, bool tab, bool listSeparator, bool engineering);
    // The text WriteValueTable appends, as its lines, written as they are asked for (the values
    // dialog of a graph of a million points shows a few); they share the working graph's points as
    // they are now.
    std::shared_ptr<const rv::LineSource> GetValueTableLines(bool tab, bool listSeparator, bool engineering) const;
    // Reading from a file or from text; true when 2 to 2,000,000 points were read. A relative file
    // name is resolved against baseFolder (the worksheet's folder) when one is given; only regular
    // files are opened.
    bool ReadValueTable(const wchar_t* fileName, const wchar_t* text, const ValueTableReadOptions& options,
        const wchar_t* baseFolder = nullptr);
    // The same from the lines of a text (as the data points dialog hands them back). A line that
    // is, unchanged, a row of a table of GetValueTableLines is taken from the points it was made
    // with, exactly as its text reads back, without reading the text.
    bool ReadValueTable(const rv::LineSource& lines, const ValueTableReadOptions& options);

    // Why the last ReadGraphs or value-table read or write failed; empty after a success.
    const KLPStr& GetLastError() const { return lastError_; }
    // After a value-table read that succeeded: how many lines holding numbers the reader refused
    // were skipped, and the first of them; empty when none was. It is logged as a warning too.
    const KLPStr& GetReadNotice() const { return readNotice_; }
    // After a value-table read: the first line that holds something and did not read (its X or its
    // first Y could not be read, or a value of it threw its column away), from 1, with its text;
    // 0 when every line read. A first line that does not begin with a number is the table's title
    // and is not counted; with refuseUnreadLines only the program's own column titles are.
    int GetFirstRefusedLine() const { return refusedLine_; }
    const KLPStr& GetFirstRefusedText() const { return refusedText_; }
    // Where that line did not read for a number written with the other decimal separator ("1.5"
    // where it is ","): the separator as written and the number as it is written here; both empty
    // when it failed otherwise.
    const std::wstring& GetFirstRefusedSeparator() const { return refusedSeparator_; }
    const std::wstring& GetFirstRefusedNumberMeant() const { return refusedNumberMeant_; }

    // Blanks appended until the text is at least width characters long.
    static void PadRight(KLPStr& text, unsigned width);
    // Steps over separators, tabs and blanks as the options say; true when it stepped over any.
    static bool SkipSeparators(const wchar_t* text, unsigned& pos, const wchar_t* separator, bool tabs, bool blanks);
    static void SkipToSeparator(const wchar_t* text, unsigned& pos, const wchar_t* separator, bool tabs, bool blanks);

private:
    bool ReadValueTable(const wchar_t* fileName, const wchar_t* text, const rv::LineSource* lines,
        const ValueTableReadOptions& options, const wchar_t* baseFolder);
    int ChooseAutomaticColour();
    bool ReadGraphRecord(std::istream& in, const wchar_t* baseFolder, LinkedTableCache* links);
    void WriteGraphRecord(std::ostream& out, const GraphDataObj& graph) const;
    // Copies each graph of the list in turn into the working graph and calls visit(); afterwards
    // the cursor and the working graph are as they were.
    template <typename Visit> void ForEachGraphInWorking(Visit visit)
    {
        const int cursor = list_->GetIndex();
        const GraphDataObj saved(working_);
        if (list_->MoveFirst()) {
            do {
                list_->GetCurrent()->CopyTo(working_, true);
                visit();
            } while (list_->MoveNext());
        }
        list_->SetCurrent(cursor);
        working_ = saved;
    }

    GraphDataObj working_;
    std::int32_t mode_ = kModePlain;
    std::unique_ptr<DatFeldObj> list_;
    KLPStr lastError_;
    KLPStr readNotice_;
    int refusedLine_ = 0;
    KLPStr refusedText_;
    std::wstring refusedSeparator_;
    std::wstring refusedNumberMeant_;
};

// Inline: a value table calls them a few times for every line.
inline bool GraphManagerObj::SkipSeparators(
    const wchar_t* text, unsigned& pos, const wchar_t* separator, bool tabs, bool blanks)
{
    const wchar_t c = separator != nullptr ? separator[0] : 0;
    bool stepped = false;
    while (text[pos] != 0) {
        const wchar_t ch = text[pos];
        if (c != 0 && ch == c) {
            const std::size_t sepLength = separator[1] == 0 ? 1 : std::wcslen(separator);
            if (sepLength > 1 && std::wcsncmp(text + pos, separator, sepLength) != 0)
                break;
            pos += static_cast<unsigned>(sepLength);
        } else if ((blanks && ch == L' ') || (tabs && ch == L'\t')) {
            ++pos;
        } else {
            break;
        }
        stepped = true;
    }
    return stepped;
}

inline void GraphManagerObj::SkipToSeparator(
    const wchar_t* text, unsigned& pos, const wchar_t* separator, bool tabs, bool blanks)
{
    const wchar_t c = separator != nullptr ? separator[0] : 0;
    while (text[pos] != 0) {
        const wchar_t ch = text[pos];
        if ((blanks && ch == L' ') || (tabs && ch == L'\t') || (c != 0 && ch == c))
            break;
        ++pos;
    }
}
