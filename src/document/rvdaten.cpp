/*
 * Holds the defaults and the whole-content exchange for a worksheet record. The constructor
 * creates the four owned lists and then runs SetDefaults. SetDefaults returns the options, font,
 * histories, templates, scroll and selection fields to their defaults. Swap exchanges every member
 * with another record, which lets a load build a complete record before it takes it over.
 */
#include "document/rvdaten.h"

#include <utility>

#include "diagram/diagdata.h"

namespace {

constexpr wchar_t kEditorFace[] = L"Times New Roman";
constexpr std::int32_t kEditorFontSize = 12;

} // namespace

RVDaten::RVDaten(const ZahlFormatRec& separators)
    : Diagrams(std::make_unique<DiagDataArrObj>(separators)),
      Pictures(std::make_unique<PictureArrObj>()),
      EquationsWindows(std::make_unique<EquationsArrObj>()),
      FunctionList(std::make_unique<FunctionArrObj>()),
      separators_(separators)
{
    // Construction ends in SetDefaults, so a new record already holds one solve template and the
    // editor font before any reader fills it.
    SetDefaults();
}

RVDaten::~RVDaten()
{
    // Releases the four owned lists in this fixed order, diagrams first, before the remaining
    // members are destroyed.
    Diagrams.reset();
    Pictures.reset();
    EquationsWindows.reset();
    FunctionList.reset();
}

void RVDaten::SetDefaults()
{
    Diagrams->Clear();
    // A fresh FontRec is assigned first, so no field of an earlier font survives beside the face
    // and size set below.
    EditorFont = FontRec();
    EditorFont.Face.Set(kEditorFace);
    EditorFont.Size = kEditorFontSize;
    ViewOptions.SetMarkLabels(true);
    ViewOptions.SetFractionDisplay(true);
    FunctionList->Clear(true);
    SolveTemplates.Clear();
    // Leaves exactly one template, at index 0, as the working template that the following lines
    // fill. It is the one WriteSolveTemplates writes without a name.
    SolveTemplates.Append();
    AuflVorlageStruct& working = *SolveTemplates.GetCurrent();
    working.ErgStr = L"";
    working.KeepStr = L"";
    working.KeeptogetherStr = L"";
    working.Mode = 0;
    working.Range = 0;
    working.Append = kDefaultSolveAppend;
    SinglevalueHistory.SetCount(0);
    ResultHistory.SetCount(0);
    KeepHistory.SetCount(0);
    KeeptogetherHistory.SetCount(0);
    ScrollPosY = 0;
    ScrollPosX = 0;
    ScrollLine = 0;
    // SelStart 1 with SelEnd 0 is the same pair the header gives as the member defaults.
    SelStart = 1;
    SelEnd = 0;
    ApproximationData.Reset();
    Zoom = kDefaultZoom;
    WindowZoom = 0;
    PageLandscape = 0;
    OpenPanels.Clear(false);
}

void RVDaten::Swap(RVDaten& other)
{
    using std::swap;
    swap(Diagrams, other.Diagrams);
    swap(Pictures, other.Pictures);
    swap(EquationsWindows, other.EquationsWindows);
    swap(FunctionList, other.FunctionList);
    swap(ViewOptions, other.ViewOptions);
    swap(EditorFont, other.EditorFont);
    swap(SolveTemplates, other.SolveTemplates);
    swap(SinglevalueHistory, other.SinglevalueHistory);
    swap(ResultHistory, other.ResultHistory);
    swap(KeepHistory, other.KeepHistory);
    swap(KeeptogetherHistory, other.KeeptogetherHistory);
    swap(ScrollPosY, other.ScrollPosY);
    swap(ScrollPosX, other.ScrollPosX);
    swap(ScrollLine, other.ScrollLine);
    swap(SelStart, other.SelStart);
    swap(SelEnd, other.SelEnd);
    swap(ApproximationData, other.ApproximationData);
    swap(Zoom, other.Zoom);
    swap(WindowZoom, other.WindowZoom);
    swap(PageLandscape, other.PageLandscape);
    swap(Submodules, other.Submodules);
    swap(OpenPanels, other.OpenPanels);
    // The separators are swapped like every other member. LoadWorksheetXml builds its fresh record
    // from the target's own separators, so a load leaves them as they were.
    swap(separators_, other.separators_);
}
