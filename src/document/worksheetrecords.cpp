#include "document/worksheetrecords.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <wx/intl.h>
#include <wx/string.h>

#include "core/bytecodec.h"

int HistoryArr::SetCount(int n)
{
    count_ = n < 0 ? 0 : (n > kMaxItems ? kMaxItems : n);
    return count_;
}

const wchar_t* HistoryArr::GetItem(int i) const { return i >= 0 && i < count_ ? items_[i].GetData() : nullptr; }

void HistoryArr::SetItem(int i, const wchar_t* text)
{
    if (i < 0 || i >= kMaxItems)
        return;
    items_[i].Assign(text != nullptr ? text : L"");
    if (i >= count_)
        count_ = i + 1;
}

bool HistoryArr::operator==(const HistoryArr& other) const
{
    if (count_ != other.count_)
        return false;
    for (int i = 0; i < count_; ++i)
        if (!(items_[i] == other.items_[i]))
            return false;
    return true;
}

void PictureObj::SetData(std::vector<std::uint8_t> bytes)
{
    Data = std::move(bytes);
    Size = static_cast<std::uint32_t>(Data.size());
}

bool PictureObj::operator==(const PictureObj& other) const
{
    return Type == other.Type && Size == other.Size && Data == other.Data && WinXPos == other.WinXPos
        && WinYPos == other.WinYPos && WinHeight == other.WinHeight && WinWidth == other.WinWidth;
}

namespace {

bool SameTexts(const KLStrListObj& a, const KLStrListObj& b)
{
    KLStrListObj x = a;
    KLStrListObj y = b;
    if (x.GetLastIndex() != y.GetLastIndex())
        return false;
    if (!x.MoveFirst())
        return true;
    y.MoveFirst();
    do {
        if (!(*x.GetCurrent() == *y.GetCurrent()))
            return false;
        y.MoveNext();
    } while (x.MoveNext());
    return true;
}

} // namespace

bool SolveTemplateBase::operator==(const SolveTemplateBase& other) const
{
    return ErgStr == other.ErgStr && KeepStr == other.KeepStr && KeeptogetherStr == other.KeeptogetherStr
        && SameTexts(ParamList, other.ParamList) && Mode == other.Mode && Range == other.Range
        && Append == other.Append;
}

bool AuflVorlageStruct::operator==(const AuflVorlageStruct& other) const
{
    return SolveTemplateBase::operator==(other) && Name == other.Name;
}

void ApproximationData::Reset() { *this = ApproximationData(); }

bool ApproximationData::operator==(const ApproximationData& other) const
{
    for (int i = 0; i < 3; ++i)
        if (!(XStr[i] == other.XStr[i]) || !(YStr[i] == other.YStr[i]))
            return false;
    return ErgStr == other.ErgStr && ParamStr == other.ParamStr && Mode == other.Mode && CurGraph == other.CurGraph
        && NumPts == other.NumPts;
}

namespace rv {
namespace {

long long pictureBound = kWorksheetPicturePixels;

// The first string of an XPM image holds "width height colours characters-per-pixel"; the reader
// of the toolkit skips comments, takes the text between the first quotes and scans the numbers as
// unsigned values, and so does this.
long long XpmPixels(const std::vector<std::uint8_t>& data)
{
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::size_t at = 0;
    for (;;) {
        const std::size_t quote = text.find('"', at);
        const std::size_t comment = text.find("/*", at);
        if (quote == std::string_view::npos)
            return 0;
        if (comment != std::string_view::npos && comment < quote) {
            const std::size_t end = text.find("*/", comment + 2);
            if (end == std::string_view::npos)
                return 0;
            at = end + 2;
            continue;
        }
        const std::size_t close = text.find('"', quote + 1);
        const std::string values(text.substr(quote + 1, close == std::string_view::npos ? 64 : close - quote - 1));
        unsigned width = 0;
        unsigned height = 0;
        if (std::sscanf(values.c_str(), "%u %u", &width, &height) != 2)
            return 0;
        return static_cast<long long>(width) * height;
    }
}

// Only a header the bitmap reader takes counts: bytes that are no bitmap are never unpacked, so
// they take no memory, whatever their first words would say as a width and a height.
long long DibPixels(const std::vector<std::uint8_t>& data)
{
    BufferReader in(data.data(), data.size());
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    if (!in.ReadU32(headerSize) || !in.ReadI32(width) || !in.ReadI32(height) || !in.ReadU16(planes)
        || !in.ReadU16(bitCount) || !in.ReadU32(compression))
        return 0;
    constexpr std::uint32_t kInfoHeader = 40;
    if (headerSize < kInfoHeader || headerSize > data.size() || width <= 0 || height == 0 || height == INT32_MIN)
        return 0;
    const bool depthRead
        = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    const bool packingRead = compression == 0 || (compression == 3 && (bitCount == 16 || bitCount == 32));
    if (!depthRead || !packingRead)
        return 0;
    return static_cast<long long>(width) * (height < 0 ? -static_cast<long long>(height) : height);
}

} // namespace

long long PicturePixels(const PictureObj& picture)
{
    if (picture.Type == KLPStr(L"XPM"))
        return XpmPixels(picture.Data);
    if (picture.Type == KLPStr(L"Dib"))
        return DibPixels(picture.Data);
    return 0;
}

long long WorksheetPicturePixels() { return pictureBound; }

long long SetWorksheetPicturePixels(long long pixels)
{
    const long long was = pictureBound;
    pictureBound = pixels;
    return was;
}

bool CheckPictureMemory(const PictureArrObj& pictures, std::wstring& reason)
{
    PictureArrObj walk = pictures; // a walk of its own: the list is const
    long long total = 0;
    if (walk.MoveFirst()) {
        do
            if (walk.GetCurrent()->HasData())
                total += PicturePixels(*walk.GetCurrent());
        while (walk.MoveNext() && total <= pictureBound);
    }
    if (total <= pictureBound)
        return true;
    reason = wxString::Format(_("The pictures of the worksheet take more than %lld pixels when shown; a worksheet "
                                "holds pictures of at most %lld pixels in all (%lld MB)."),
        pictureBound, pictureBound, pictureBound * 4 / (1 << 20))
                 .ToStdWstring();
    return false;
}

} // namespace rv
