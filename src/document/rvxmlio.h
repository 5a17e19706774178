// The worksheet XML reader and writer: a whole RVDaten with the diagrams'
// data as a `.kvx` file, root element "Ravelo_Vektis_Document".
//
// The writer builds the whole tree and saves it; the reader parses the file
// with the incremental hand-off of the tree, so that picture and graph data are
// decoded while the file is read, and then reads the tree. The texts are in
// file form both ways ('.' decimal point, ',' list separator): the document
// converts them. The content of each Diagram element is diagramxml.h's.
//
// Everything in a file is untrusted: numbered elements are bounded before any
// list grows, data blocks set their sizes from the bytes that are there, and a
// load that fails leaves the data it was given as it was.
#pragma once

#include <ctime>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/fixedwstr.h"
#include "document/rvdaten.h"
#include "xml/xmltree.h"

class DiagDataPtArrObj;

namespace rv {

// The largest numbered elements a worksheet may hold; beyond them an element
// is ignored like any other number out of range. A save that would pass one of
// the bounds that a user can reach fails (CheckWorksheetLimits); a load that
// meets a file beyond them says what it left out.
inline constexpr int kMaxWorksheetFunctions = 100000;
inline constexpr int kMaxSolveTemplates = 1000;
inline constexpr int kMaxTemplateParams = 10000;
inline constexpr int kMaxWorksheetDiagrams = 256;
inline constexpr int kMaxWorksheetPictures = 1000;
inline constexpr int kMaxEquationsWindows = 1000;
inline constexpr int kMaxSubmodules = 1000;
inline constexpr int kMaxOpenPanels = 100;

// A worksheet line as the file stores it and a load gives it back: the label (in brackets, as the
// worksheet reads it), the parameters, " = " and the term.
KLPStr WorksheetLine(const CpxObj& entry);

// Whether a save of data and the diagrams stays within what a load reads back:
// lines, diagrams, pictures, equations windows, and the graphs and labels of
// each diagram. False and the reason (which bound, and by how much) when not.
bool CheckWorksheetLimits(const RVDaten& data, const DiagDataPtArrObj& diagrams, std::wstring& reason);

// Builds the tree of data and the diagrams (in that order, the document's own
// diagram list is not written) and saves it; false when the stream failed or
// the worksheet is beyond CheckWorksheetLimits (nothing is written then).
// The data is not changed. The root's date is the local time of writing, or
// the given time.
bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams);
bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams, const std::tm& time);
// As above; refused says why nothing was written when the worksheet is beyond what a load with
// limits reads back: CheckWorksheetLimits, a text longer than a load takes (a line of over 16 MB),
// or lines that take more memory when read than a load holds at once. Empty when the stream failed.
bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams, std::wstring& refused);
bool WriteWorksheetXml(const RVDaten& data, std::ostream& out, const DiagDataPtArrObj& diagrams, const std::tm& time,
    std::wstring& refused, const XmlLoadLimits& limits = XmlLoadLimits());

// Reads a worksheet file into data, over the defaults of a new worksheet.
// False when the XML could not be parsed (the tree logs why), or when its root
// is not a worksheet's (logged, naming a macro file as such); data is then
// unchanged. Linked value files with relative names are resolved against
// baseFolder; each is read once, and a load whose linked files would give the
// graphs more points than LinkedTableCache allows fails (logged, naming the
// file). Parts beyond the
// program's limits are left out and named in leftOut; linked files that could
// not be read are named in missingLinks (their graphs keep their links); graphs
// and pictures whose stored data does not read as stored (not Base64, fewer
// values than stated) are left out and named in unreadable.
bool LoadWorksheetXml(RVDaten& data, std::istream& in, const wchar_t* baseFolder = nullptr,
    std::vector<std::wstring>* leftOut = nullptr, std::vector<std::wstring>* missingLinks = nullptr,
    std::vector<std::wstring>* unreadable = nullptr);
// Within other limits than the loader's own (those a save is checked against with the same).
bool LoadWorksheetXml(RVDaten& data, std::istream& in, const XmlLoadLimits& limits, const wchar_t* baseFolder = nullptr,
    std::vector<std::wstring>* leftOut = nullptr, std::vector<std::wstring>* missingLinks = nullptr,
    std::vector<std::wstring>* unreadable = nullptr);

class WorksheetReadContext;

// Reads a whole tree, a part of it (a child of the root under a copy of the
// root), or a hand-off path to one CDATA section, into data.
void ReadWorksheetXml(RVDaten& data, const XmlDocObj& tree, WorksheetReadContext* context = nullptr);

// The font element "Font" under parent, and the font from the first child
// element of node; for the macro parameters of the font commands.
void WriteFontXml(XmlNodeObj* parent, const FontRec& font);
void ReadFontXml(const XmlNodeObj& node, FontRec& font);

// One Picture<n> and one Equations<n> element. False when the picture's data
// was damaged (no Base64, or no hexadecimal digits in pairs): it is then left
// without data.
bool ReadPictureXml(PictureObj& picture, XmlNodeObj& element);
void ReadEquationsXml(EquationsObj& equations, const XmlNodeObj& element);

} // namespace rv
