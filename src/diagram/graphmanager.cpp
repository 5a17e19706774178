/*
 * Keeps a diagram's graphs in a cursor-driven list beside a working copy of the current graph.
 * Selecting copies the list's current graph into the working copy, and storing copies a graph back
 * into the list. Several walks over the list save the cursor and set it back, so callers keep
 * their place. A new graph gets a colour chosen from the colour table by counting the graphs
 * already there. Post-processing runs only on the working copy, so the stored points stay as they
 * were read; serializing passes each graph through it in turn.
 */
#include "diagram/graphmanager.h"

#include <cwchar>

#include "parser/parser.h"

namespace rv {
namespace {

// The flags every graph keeps for itself when another graph's look is stored into all graphs.
constexpr std::uint16_t kOwnFlags = GraphDataObj::kFlagLinked | GraphDataObj::kFlagNoPostProc;

// Chooses among the colours up to the highest one in use: the first least-used colour, or the next
// colour above when every colour so far is taken. Examples: counts {2,0,1,0,…} give highest 2 and
// best 1, so 1; counts {1,1,0,…} give best 0 with one use, so 2. No graphs at all gives 0.
int ChooseColourIndex(const int counts[kGraphColourCount])
{
    int highest = -1;
    for (int i = 0; i < kGraphColourCount; ++i)
        if (counts[i] > 0)
            highest = i;
    if (highest < 0)
        return 0;
    int best = 0;
    for (int i = 1; i <= highest; ++i)
        if (counts[i] < counts[best])
            best = i;
    // The bound keeps highest + 1 inside the table; once the last colour is in use, the least-used
    // colour is reused.
    if (counts[best] != 0 && highest <= kGraphColourCount - 2)
        return highest + 1;
    return best;
}

} // namespace
} // namespace rv

GraphManagerObj::GraphManagerObj() : list_(std::make_unique<DatFeldObj>()) { }

// The list is copied into a list object of its own rather than shared.
GraphManagerObj::GraphManagerObj(const GraphManagerObj& other)
    : ZahlFormatObj(other),
      working_(other.working_),
      mode_(other.mode_),
      list_(std::make_unique<DatFeldObj>(*other.list_))
{
}

GraphManagerObj& GraphManagerObj::operator=(const GraphManagerObj& other)
{
    if (this == &other)
        return *this;
    ZahlFormatObj::operator=(other);
    working_ = other.working_;
    mode_ = other.mode_;
    *list_ = *other.list_;
    return *this;
}

GraphManagerObj::~GraphManagerObj() = default;

void GraphManagerObj::Init(std::int32_t mode, const ZahlFormatObj& format)
{
    SetFormat(format.GetSeparators());
    mode_ = mode;
    // The working graph then holds the first graph; an empty list leaves the working graph as it
    // was.
    SelectFirstGraph();
}

GraphDataObj& GraphManagerObj::GetEditGraph()
{
    GraphDataObj* current = list_->GetCurrent();
    return current != nullptr ? *current : working_;
}

void GraphManagerObj::SelectFirstGraph()
{
    if (list_->MoveFirst())
        list_->GetCurrent()->CopyTo(working_, true);
}

bool GraphManagerObj::SelectGraph(int n)
{
    if (n == -1) {
        if (!list_->MoveNext())
            return false;
    } else if (n < 1 || n > GetGraphCount() || !list_->SetCurrent(n - 1)) {
        return false;
    }
    list_->GetCurrent()->CopyTo(working_, true);
    return true;
}

void GraphManagerObj::RestoreCurrentGraph(int n)
{
    if (n <= 0 || !HasGraphs())
        return;
    // A number beyond the list keeps the cursor where it is, and that graph is still copied into
    // the working graph.
    if (n <= GetGraphCount())
        list_->SetCurrent(n - 1);
    list_->GetCurrent()->CopyTo(working_, true);
}

bool GraphManagerObj::FetchCurrentGraph()
{
    // Without a current graph the working graph stays unchanged; the result is true in every case.
    if (const GraphDataObj* current = list_->GetCurrent())
        current->CopyTo(working_, true);
    return true;
}

void GraphManagerObj::StoreGraph(const GraphDataObj& graph, bool toAll, bool withPoints)
{
    if (!HasGraphs())
        return;
    // The cursor is saved because the walk for toAll moves it.
    const int cursor = list_->GetIndex();
    if (toAll && list_->MoveFirst()) {
        do {
            GraphDataObj* g = list_->GetCurrent();
            g->Symbol = graph.Symbol;
            g->Style = graph.Style;
            // Each graph keeps its own linked and never-post-process bits and takes every other
            // bit from graph. So when graph is linked and g is not, g stays unlinked.
            g->Flags = static_cast<std::uint16_t>((graph.Flags & ~rv::kOwnFlags) | (g->Flags & rv::kOwnFlags));
        } while (list_->MoveNext());
    }
    list_->SetCurrent(cursor);
    // The current graph then takes all of graph, with its points only when withPoints is set.
    graph.CopyTo(*list_->GetCurrent(), withPoints);
}

// Counts the graphs of each table colour; the cursor is left on the last graph.
int GraphManagerObj::ChooseAutomaticColour()
{
    int counts[kGraphColourCount] = {};
    if (list_->MoveFirst()) {
        do {
            for (int i = 0; i < kGraphColourCount; ++i)
                if (list_->GetCurrent()->Colour == kGraphColours[i])
                    ++counts[i];
        } while (list_->MoveNext());
    }
    return rv::ChooseColourIndex(counts);
}

void GraphManagerObj::AppendGraph(const GraphDataObj& graph, int keepColour)
{
    // The colour is chosen before Append, so the new graph is not among the counted ones.
    const int colour = ChooseAutomaticColour();
    list_->Append();
    GraphDataObj* added = list_->GetCurrent();
    graph.CopyTo(*added, true);
    // Any value other than 1, including 0, takes the automatic colour.
    if (keepColour != 1)
        added->Colour = kGraphColours[colour];
}

void GraphManagerObj::AppendGraph(GraphDataObj&& graph, int keepColour)
{
    const int colour = ChooseAutomaticColour();
    list_->Append();
    GraphDataObj* added = list_->GetCurrent();
    added->MoveFrom(graph);
    if (keepColour != 1)
        added->Colour = kGraphColours[colour];
}

GraphDataObj* GraphManagerObj::FindGraph(const wchar_t* name)
{
    if (name == nullptr || !HasGraphs())
        return nullptr;
    const int cursor = list_->GetIndex();
    GraphDataObj* found = nullptr;
    list_->MoveFirst();
    do {
        // The comparison is exact and case-sensitive. The walk goes on after a match, so the last
        // match wins.
        if (std::wcscmp(list_->GetCurrent()->GetName(), name) == 0)
            found = list_->GetCurrent();
    } while (list_->MoveNext());
    list_->SetCurrent(cursor);
    return found;
}

bool GraphManagerObj::DeleteCurrentGraph() { return list_->DeleteCurrent(); }

void GraphManagerObj::DeleteAllGraphs() { list_->Clear(); }

void GraphManagerObj::MoveGraphsFrom(GraphManagerObj& other)
{
    if (this == &other)
        return;
    if (other.list_->MoveFirst()) {
        do {
            // Graphs are matched index for index: this list grows where other has more graphs, and
            // this list's graphs past other's count stay as they were.
            list_->SetCurrentGrow(other.list_->GetIndex());
            list_->GetCurrent()->MoveFrom(*other.list_->GetCurrent());
        } while (other.list_->MoveNext());
    }
    mode_ = other.mode_;
    ZahlFormatObj::operator=(other);
}

bool GraphManagerObj::PostProcesses(ParserObj* parser, const GraphDataObj& graph) const
{
    return parser != nullptr && mode_ == kModePostProcess && (graph.Flags & GraphDataObj::kFlagNoPostProc) == 0
        && parser->HasCurrentFunction();
}

void GraphManagerObj::PostProcessCurrentGraph(ParserObj* parser)
{
    if (!PostProcesses(parser, working_))
        return;
    for (int i = 0; i < working_.GetCount(); ++i) {
        Cpx result;
        // X stays unchanged; a failed calculation sets Y to 0.
        if (!parser->Calculate(working_.GetX(i), working_.GetY(i), result))
            result = Cpx();
        working_.SetY(i, result);
    }
}

std::vector<std::uint8_t> GraphManagerObj::SerializeAllGraphs(ParserObj* parser, std::size_t& length)
{
    // length is reset here and then handed to each Serialize call along with the buffer.
    length = 0;
    std::vector<std::uint8_t> buffer;
    if (!HasGraphs())
        return buffer;
    // One allocation for the whole payload: it runs to tens of megabytes, and every regrowth
    // copies it and touches fresh pages again.
    std::size_t total = 0;
    const int cursor = list_->GetIndex();
    if (list_->MoveFirst()) {
        do
            total += list_->GetCurrent()->ImageSize();
        while (list_->MoveNext());
    }
    // The cursor is set back before ForEachGraphInWorking, which saves and restores it again
    // around its own walk.
    list_->SetCurrent(cursor);
    buffer.reserve(total);
    // Post-processing changes only the working copy, and the working graph is restored after the
    // walk.
    ForEachGraphInWorking([&] {
        PostProcessCurrentGraph(parser);
        working_.Serialize(buffer, length);
    });
    return buffer;
}

void GraphManagerObj::PadRight(KLPStr& text, unsigned width)
{
    // Text that is already width characters or longer stays as it is; each pass appends one blank.
    while (text.GetLength() < width)
        text.Append(L" ");
}
