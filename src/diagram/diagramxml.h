// The XML fragments of a diagram record: its settings, legend, graphs and
// labels.
//
// The worksheet file writes all four under each of its Diagram elements. The
// diagram window writes the same fragments as the parameters of its recorded
// commands, with the state before the change as reference, so that only the
// values that changed become parameters; replay reads them over the current
// state. Every writer therefore takes an optional reference and writes a value
// only when there is none or the value differs from it; every reader leaves
// what the element does not mention as it was.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/fixedwstr.h"
#include "diagram/diagdata.h"
#include "diagram/linkedtables.h"
#include "xml/xmltree.h"

namespace rv {

// What was read of one graph's values. The blocks are decoded while the file
// is parsed and the stated count is read after, so a load gathers these for
// each graph and decides once the worksheet has been read.
struct GraphValuesRead {
    std::int64_t xPoints = -1; // -1: no block read
    std::int64_t yPoints = -1;
    std::int64_t statedPoints = -1; // -1: no Points element
    bool damaged = false; // a block that was no Base64 (or hexadecimal) or held part of a value
    // Whether the values read are other than the ones stored: a damaged block,
    // blocks of different counts or of one kind alone, or fewer points than
    // stated. A graph with no block read holds none of the file's numbers.
    bool Damaged() const;
};

// What the parts of one worksheet load share: the linked value files, each
// read once (resolved against the worksheet's folder), the parts that lay
// beyond the program's limits and were left out, and the parts that could not
// be read and were left out, for the user to be told.
class WorksheetReadContext {
public:
    explicit WorksheetReadContext(
        const wchar_t* baseFolder = nullptr, std::size_t maxLinkedPoints = LinkedTableCache::kMaxLinkedPoints)
        : links_(baseFolder, maxLinkedPoints)
    {
    }

    LinkedTableCache& Links() { return links_; }
    // Each kind is kept once.
    void LeftOut(const std::wstring& what);
    const std::vector<std::wstring>& LeftOutParts() const { return leftOut_; }
    // A part that could not be read, as the user is told of it.
    void Unreadable(const std::wstring& what) { unreadable_.push_back(what); }
    const std::vector<std::wstring>& UnreadableParts() const { return unreadable_; }

    // The diagram (from 1) whose element is being read.
    void SetDiagram(int n) { diagram_ = n; }
    int Diagram() const { return diagram_; }
    // What was read of graph n (from 1) of that diagram, over every pass.
    GraphValuesRead& ValuesOf(int graph) { return values_[{ diagram_, graph }]; }
    // Leaves out the graphs of diagram n (the list's entry) whose values did not read as
    // stored, each named as unreadable; call once the whole worksheet has been read.
    void LeaveOutUnreadableGraphs(DiagDataObj& d, int n);

private:
    LinkedTableCache links_;
    std::vector<std::wstring> leftOut_;
    std::vector<std::wstring> unreadable_;
    int diagram_ = 0;
    std::map<std::pair<int, int>, GraphValuesRead> values_;
};

// A numbered element beyond `limit`: told to the context (with `what`).
void NoteBeyondLimit(WorksheetReadContext* context, int n, int limit, const wchar_t* what);

// Bounds on the numbered elements of a diagram, so that a damaged file cannot
// make a list grow without end.
inline constexpr int kMaxDiagramGraphs = 1000;
inline constexpr int kMaxDiagramLabels = 256;

// Whole fragments. A reference of null writes everything.
void WriteDiagramSettingsXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref);
void WriteLegendXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref);
// The graph's values as children of element.
void WriteGraphXml(const GraphDataObj& g, XmlNodeObj* element, const GraphDataObj* ref);
// One Graph<n> per graph, no reference.
void WriteDiagramGraphsXml(const GraphManagerObj& m, XmlNodeObj* parent);
// The reference is used only when it has as many labels as the list.
void WriteDiagramLabelsXml(const LabelArrObj& labels, XmlNodeObj* parent, const LabelArrObj* ref);
// Settings and legend against the reference, graphs and labels in full.
void WriteDiagramXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref);

// Reads every child of a Diagram element (settings, graphs, labels, legend).
// Graph data comes from CDATA that the element still holds; linked value
// files are read with relative names resolved against baseFolder.
void ReadDiagramSettingsXml(DiagDataObj& d, XmlNodeObj& element, WorksheetReadContext* context = nullptr);
void ReadLegendXml(DiagDataObj& d, const XmlNodeObj& element);
// Graph n (from 1) of the manager's list, grown as needed, is read and, when
// linked, reloaded from its value file; a file that cannot be read leaves the
// graph its name and its link with two points at zero, and is noted in the
// context's links. False when n is out of bounds.
bool ReadGraphElementXml(GraphManagerObj& m, XmlNodeObj& element, int n, WorksheetReadContext* context = nullptr);
// Values whose Base64 or hexadecimal text is damaged are never taken as
// numbers: the graph is left without points. With `values`, what was read is
// added there for the load to decide on; without, a graph whose values did not
// read as stored (GraphValuesRead::Damaged) is left without points and the
// result is false.
bool ReadGraphXml(GraphDataObj& g, XmlNodeObj& element, GraphValuesRead* values = nullptr);
// Whether the element (with its parent) holds a graph's values, Base64 or hexadecimal: its text is
// data as its CDATA is.
bool IsGraphDataElement(const XmlNodeObj& element);

// The conditional writers: the element is written when ref is null or holds
// another value.
void WriteChangedText(const wchar_t* name, const wchar_t* value, XmlNodeObj* parent, const wchar_t* ref);
void WriteChangedFont(const wchar_t* name, const FontRec& value, XmlNodeObj* parent, const FontRec* ref);
// Doubles compare bit for bit.
void WriteChangedDouble(const wchar_t* name, double value, XmlNodeObj* parent, const double* ref);
void WriteChangedInt(const wchar_t* name, std::int32_t value, XmlNodeObj* parent, const std::int32_t* ref);
void WriteChangedPoints(const wchar_t* name, std::uint32_t value, XmlNodeObj* parent, const std::uint32_t* ref);
void WriteChangedULong(const wchar_t* name, std::uint32_t value, XmlNodeObj* parent, const std::uint32_t* ref);
void WriteChangedShort(const wchar_t* name, std::uint16_t value, XmlNodeObj* parent, const std::uint16_t* ref);
void WriteChangedByte(const wchar_t* name, std::uint8_t value, XmlNodeObj* parent, const std::uint8_t* ref);
void WriteChangedFlag(const wchar_t* name, std::uint8_t value, XmlNodeObj* parent, const std::uint8_t* ref);

} // namespace rv
