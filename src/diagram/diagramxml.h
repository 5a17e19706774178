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
#include <string>
#include <vector>

#include "core/fixedwstr.h"
#include "diagram/diagdata.h"
#include "diagram/linkedtables.h"
#include "xml/xmltree.h"

namespace rv {

// What the parts of one worksheet load share: the linked value files, each
// read once (resolved against the worksheet's folder), and the parts that lay
// beyond the program's limits and were left out, for the user to be told.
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

private:
    LinkedTableCache links_;
    std::vector<std::wstring> leftOut_;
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
bool ReadGraphXml(GraphDataObj& g, XmlNodeObj& element);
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
