// Everything a worksheet stores: its lines as a function list, the diagrams,
// pictures and equations windows between them, the editor's display options,
// font, scroll state and selection, the solver templates, four input
// histories, the approximation dialog's inputs, zoom, page orientation, the
// submodule files and the side panels that were open.
//
// The worksheet document is built on it. The file readers fill it field by
// field; between a load and the next save the windows, not this record, hold
// the live state of diagrams, pictures and equations windows.
#pragma once

#include <cstdint>
#include <memory>

#include "core/fixedwstr.h"
#include "core/kett.h"
#include "core/klpstr.h"
#include "document/equationsobj.h"
#include "document/worksheetrecords.h"
#include "parser/cpxobj.h"
#include "parser/zahlformat.h"

class DiagDataArrObj;

class RVDaten : public RVDataIOObj {
public:
    static constexpr std::int32_t kDefaultZoom = 100;
    static constexpr std::uint16_t kDefaultSolveAppend
        = SolveTemplateBase::kAppendResult | SolveTemplateBase::kAddComment | SolveTemplateBase::kShowRules;

    // New diagrams of the list take the separators' number format.
    explicit RVDaten(const ZahlFormatRec& separators);
    RVDaten(const RVDaten&) = delete;
    RVDaten& operator=(const RVDaten&) = delete;
    virtual ~RVDaten();

    // Resets everything but the pictures, the equations windows and the
    // submodules, which the readers fill on their own.
    void SetDefaults();

    // Exchanges the whole content with another record: a load reads into a
    // fresh record and takes it over only when the file was read.
    void Swap(RVDaten& other);

    HistoryArr& GetSinglevalueHistory() { return SinglevalueHistory; }
    HistoryArr& GetResultHistory() { return ResultHistory; }
    HistoryArr& GetKeepHistory() { return KeepHistory; }
    HistoryArr& GetKeeptogetherHistory() { return KeeptogetherHistory; }

    // The separators that new diagrams take.
    const ZahlFormatRec& GetSeparators() const { return separators_; }

    std::unique_ptr<DiagDataArrObj> Diagrams;
    std::unique_ptr<PictureArrObj> Pictures;
    std::unique_ptr<EquationsArrObj> EquationsWindows;
    std::unique_ptr<FunctionArrObj> FunctionList; // entry 0 is reserved and never stored
    ViewOptionFlags ViewOptions;
    FontRec EditorFont;
    AuflVorlageObj SolveTemplates;
    HistoryArr SinglevalueHistory;
    HistoryArr ResultHistory;
    HistoryArr KeepHistory;
    HistoryArr KeeptogetherHistory;
    std::int32_t ScrollPosY = 0;
    std::int32_t ScrollPosX = 0;
    std::int32_t ScrollLine = 0;
    std::int32_t SelStart = 1;
    std::int32_t SelEnd = 0;
    ::ApproximationData ApproximationData;
    std::int32_t Zoom = kDefaultZoom;
    // The zoom in percent at which the windows' places and sizes and the two scroll positions are
    // stored; 0 when the file does not say, as older files do not: they hold them at `Zoom`, as
    // the windows were drawn. The view stores them at 100, so that a save at any zoom keeps them.
    std::int32_t WindowZoom = 0;
    std::int32_t PageLandscape = 0;
    KLStrListObj Submodules;
    KettObj<int> OpenPanels { false };

private:
    ZahlFormatRec separators_;
};
