// One equations window as the worksheet stores it: the editor's text with its
// format codes, font, window place, view options, scroll state and selection.
// The view fills it from the window before a save and builds the window from
// it after a load.
#pragma once

#include <cstdint>

#include "core/fixedwstr.h"
#include "core/kett.h"
#include "core/klpstr.h"
#include "document/worksheetrecords.h"

class EquationsObj : public RVDataIOObj {
public:
    // Fraction display and marked labels.
    static constexpr std::int32_t kDefaultOptions = ViewOptionFlags::kFractionDisplay | ViewOptionFlags::kMarkLabels;

    EquationsObj() { Options.Set(kDefaultOptions); }
    EquationsObj(const EquationsObj&) = default;
    EquationsObj& operator=(const EquationsObj&) = default;

    bool operator==(const EquationsObj& other) const;

    KLPStr text; // the lines joined by CR LF, format codes included
    FontRec font;
    // Window place and size and the horizontal scroll position in 1/96 inch.
    std::int32_t WinXPos = 0;
    std::int32_t WinYPos = 0;
    std::int32_t WinHeight = 0;
    std::int32_t WinWidth = 0;
    ViewOptionFlags Options;
    std::int32_t ScrollPosX = 0;
    std::int32_t ScrollPosY = 0; // index of the top line
    // Absolute text offsets; a line break counts 2.
    std::int32_t SelStart = 0;
    std::int32_t SelEnd = 0;
};

class EquationsArrObj : public ListObj<EquationsObj> { };
