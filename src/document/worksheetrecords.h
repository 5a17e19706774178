// The small records that live only inside a worksheet's data: the stored
// display options of an editor, the input histories of the combo boxes,
// pictures, the solver templates and the approximation dialog's last inputs.
//
// They are plain values, copied whole into and out of the windows and dialogs
// that edit them; the worksheet readers and writers fill and read them field
// by field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/kett.h"
#include "core/klpstr.h"

// The empty base of the records that the worksheet files store.
class RVDataIOObj {
public:
    RVDataIOObj() { }
};

// The display-option word that a worksheet stores for an editor. The editor's
// own option word has other bit values; the view translates between the two.
class ViewOptionFlags {
public:
    enum : std::int32_t {
        kFractionDisplay = 0x02,
        kBrackets = 0x04,
        kHideDiags = 0x08,
        kMarkLabels = 0x10,
    };

    void SetFractionDisplay(bool on) { SetBit(kFractionDisplay, on); }
    void SetBrackets(bool on) { SetBit(kBrackets, on); }
    void SetHideDiags(bool on) { SetBit(kHideDiags, on); }
    void SetMarkLabels(bool on) { SetBit(kMarkLabels, on); }
    void Set(std::int32_t flags) { flags_ = flags; }

    bool IsFractionDisplay() const { return (flags_ & kFractionDisplay) != 0; }
    bool IsBrackets() const { return (flags_ & kBrackets) != 0; }
    bool IsHideDiags() const { return (flags_ & kHideDiags) != 0; }
    bool IsMarkLabels() const { return (flags_ & kMarkLabels) != 0; }
    std::int32_t GetFlags() const { return flags_; }

    bool operator==(const ViewOptionFlags& other) const { return flags_ == other.flags_; }

private:
    void SetBit(std::int32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }

    std::int32_t flags_ = 0;
};

// The entries of one combo-box history. Which one is the newest is the
// business of the dialog that shows it.
class HistoryArr {
public:
    static constexpr int kMaxItems = 9;

    int GetCount() const { return count_; }
    // At most kMaxItems. Texts beyond the count stay but are not reported.
    int SetCount(int n);
    // Null when i is not below the count.
    const wchar_t* GetItem(int i) const;
    // Ignored beyond the last entry; an entry at or beyond the count extends
    // the count to it.
    void SetItem(int i, const wchar_t* text);

    bool operator==(const HistoryArr& other) const;

private:
    KLPStr items_[kMaxItems];
    std::int32_t count_ = 0;
};

// One picture between the worksheet's lines: its bytes as the picture control
// gave them and the window's place. Size always equals the bytes held once a
// reader has finished with the record.
class PictureObj : public RVDataIOObj {
public:
    PictureObj() = default;
    PictureObj(const PictureObj&) = default;
    PictureObj& operator=(const PictureObj&) = default;
    virtual ~PictureObj() = default;

    bool HasData() const { return !Data.empty(); }
    // Takes the bytes and sets Size to their count.
    void SetData(std::vector<std::uint8_t> bytes);

    bool operator==(const PictureObj& other) const;

    KLPStr Type; // "Dib", "XPM", "EnhMetaFile", ...
    std::uint32_t Size = 0;
    std::vector<std::uint8_t> Data; // empty: no picture data
    std::int32_t WinXPos = 0;
    std::int32_t WinYPos = 0;
    std::int32_t WinHeight = 0;
    std::int32_t WinWidth = 0;
};

class PictureArrObj : public ListObj<PictureObj> { };

namespace rv {

// The pixels a stored picture takes once shown, read from its header without decoding anything:
// a bitmap is held as pixels whatever its stored depth (one of one bit a pixel takes thirty-two
// times its stored bytes), a metafile as its bytes (0 here). A size whose product no long long holds
// counts as the largest one, beyond every bound; bytes that are not unpacked count 0.
long long PicturePixels(const PictureObj& picture);

// The size an XPM image's header gives, read as the toolkit's XPM reader reads it; none when that
// reader would refuse it. The view hands the toolkit no XPM image whose header does not read here,
// so that every picture it unpacks is one the bound counted.
struct XpmHeader {
    unsigned width = 0;
    unsigned height = 0;
};
std::optional<XpmHeader> ReadXpmHeader(const std::vector<std::uint8_t>& data);

// What the pictures of one worksheet may take in all, in pixels: a file within the reader's other
// limits could otherwise hold a thousand pictures that unpack to gigabytes. Four pictures of the
// largest size a paste takes (2^25 pixels, 128 MB each as shown) fit, 512 MB in all; the paste
// keeps a worksheet within it, so every worksheet the program saves loads again. Tests lower it.
long long WorksheetPicturePixels();
long long SetWorksheetPicturePixels(long long pixels); // returns the previous bound
inline constexpr long long kWorksheetPicturePixels = 1LL << 27;

// Whether the pictures together fit the bound; `reason` names it when not.
bool CheckPictureMemory(const PictureArrObj& pictures, std::wstring& reason);

} // namespace rv

// The inputs of the solve dialog.
struct SolveTemplateBase {
    // Bits of Append.
    enum : std::uint16_t {
        kAppendResult = 1,
        kSingleStep = 2,
        kShorten = 4,
        kAddComment = 8,
        kShowRules = 16,
    };

    bool operator==(const SolveTemplateBase& other) const;

    KLPStr ErgStr; // what to solve for
    KLPStr KeepStr;
    KLPStr KeeptogetherStr;
    KLStrListObj ParamList; // the selected definitions
    std::uint16_t Mode = 0; // extract constants
    std::uint16_t Range = 0;
    std::uint16_t Append = 0;
};

// A solver template: the solve dialog's inputs under a name. Template 0 of a
// worksheet is the unnamed working template.
struct AuflVorlageStruct : SolveTemplateBase {
    bool operator==(const AuflVorlageStruct& other) const;

    KLPStr Name;
};

class AuflVorlageObj : public ListObj<AuflVorlageStruct> {
public:
    ~AuflVorlageObj() override = default;
};

// The approximation dialog's last inputs.
struct ApproximationData {
    // Values of Mode.
    enum : std::uint16_t {
        kPolynomial = 0,
        kThreePointExponential = 1,
        kLinear = 2,
        kExponential = 3,
        kPower = 4,
        kSquare = 5,
    };
    static constexpr std::int32_t kDefaultNumPts = 10;

    void Reset();
    bool operator==(const ApproximationData& other) const;

    KLPStr ErgStr; // name of the function to create
    KLPStr ParamStr; // the points as text
    KLPStr XStr[3]; // points 1 to 3 of the three-point exponential fit
    KLPStr YStr[3];
    std::uint16_t Mode = kPolynomial;
    bool CurGraph = false; // take the points from the active diagram's current graph
    std::int32_t NumPts = kDefaultNumPts;
};
