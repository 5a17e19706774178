// A user label placed in a diagram, and the diagram's list of them. The label drawing of the diagram
// window reads the low flag bits; the record only carries them.
#pragma once

#include <cstdint>

#include "core/fixedwstr.h"
#include "core/kett.h"
#include "core/klpstr.h"

class LabelObj {
public:
    // Bits of Flags.
    enum : std::int32_t {
        kFlagTransparent = 0x01,
        kFlagArrow = 0x02,
        kFlagFrame = 0x04,
        kFlagDiagram2 = 0x08,
        kFlagShowText = 0x10,
        kFlagShowX = 0x20,
        kFlagShowY = 0x40,
    };
    // What a label created from the menu gets, in diagram 1 and in diagram 2.
    static constexpr std::int32_t kMenuFlags = 118;
    static constexpr std::int32_t kMenuFlagsDiagram2 = 126;

    LabelObj() = default;
    LabelObj(const wchar_t* text, std::int32_t flags, double xPos, double yPos)
        : Text(text),
          Flags(flags),
          XPos(xPos),
          YPos(yPos)
    {
    }

    KLPStr Text;
    FontRec Font;
    std::int32_t Flags = 0;
    double XPos = 0.0; // anchor in data coordinates
    double YPos = 0.0;
    std::int32_t XOffs = 0; // offset of the box from the anchor in thousandths of the plot width
    std::int32_t YOffs = 0; // ... of the plot height
    // Size of the box as last laid out; not stored.
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class LabelArrObj : public ListObj<LabelObj> { };
