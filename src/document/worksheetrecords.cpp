#include "document/worksheetrecords.h"

#include <algorithm>
#include <cstdio>
#include <limits>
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

// What a count that no product fits stands for: beyond every bound, and never below 0 once added.
constexpr long long kCountBeyond = std::numeric_limits<long long>::max();

long long SaturatedProduct(std::uint64_t width, std::uint64_t height)
{
    // Two 32-bit factors fit 64 unsigned bits; only the signed result can overflow.
    const std::uint64_t product = width * height;
    return product > static_cast<std::uint64_t>(kCountBeyond) ? kCountBeyond : static_cast<long long>(product);
}

} // namespace

// The toolkit's XPM reader takes only bytes that begin "/* XPM */" and reads them as a C string
// (up to the first NUL), in two passes over its buffer. The first removes the comments that stand
// outside quoted strings ("..." and '...'); the character that follows a removed comment is kept
// without being looked at, so that a quote or a comment opening there is none. The second takes
// out the double-quoted strings and drops everything between them; the character after each
// closing quote is passed over unseen. The header is the first string up to its first line break,
// and "width height colours characters-per-pixel" are scanned from it as unsigned values; a header
// of fewer values, or whose width x height x colours is 0 in 32 unsigned bits, is refused.
//
// Both passes step past the end of the buffer on some texts: a comment left open or closed at the
// very end, and a string closed by the very last character (the second pass then reads on in
// whatever memory follows, and the image reader after it). Only text checked here to be whole is
// handed to the toolkit: every comment and string closed with something after it, no "*/" outside
// a comment or a string, and a header of 1 to kMaxXpmCharsPerPixel characters a pixel. What is
// counted is then what the toolkit unpacks.
namespace {

// 92 printable characters a place: four places name every colour of a 24-bit image, and no writer
// we know uses more than that; the toolkit's own limit is 63.
constexpr unsigned kMaxXpmCharsPerPixel = 8;

// The toolkit's first pass; false where it would step past the end.
bool WithoutComments(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t p = 0; p < text.size();) {
        const char c = text[p];
        if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, p + 1);
            if (close == std::string_view::npos)
                return false; // left open: the whole-string rule below refuses it anyway
            out.append(text.substr(p, close + 1 - p));
            p = close + 1;
            continue;
        }
        if (c == '/' && p + 1 < text.size() && text[p + 1] == '*') {
            const std::size_t close = text.find("*/", p + 2);
            if (close == std::string_view::npos || close + 2 >= text.size())
                return false;
            // The character after the comment is kept unseen: a quote there still opens a string
            // for the second pass, a comment there stays text.
            p = close + 2;
            if (text.substr(p, 2) == "*/")
                return false;
            out.push_back(text[p]);
            ++p;
            continue;
        }
        if (c == '*' && p + 1 < text.size() && text[p + 1] == '/')
            return false; // a comment's end where none is open: the text is damaged
        out.push_back(c);
        ++p;
    }
    return true;
}

// The toolkit's second pass: the double-quoted strings; false where one is left open or closed by
// the last character.
bool QuotedStrings(std::string_view text, std::vector<std::string_view>& strings)
{
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (text[p] != '"')
            continue;
        const std::size_t close = text.find('"', p + 1);
        if (close == std::string_view::npos || close + 1 >= text.size())
            return false;
        strings.push_back(text.substr(p + 1, close - p - 1));
        p = close + 1; // and the character after it, unseen
    }
    return true;
}

} // namespace

std::optional<XpmHeader> ReadXpmHeader(const std::vector<std::uint8_t>& data)
{
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    text = text.substr(0, text.find('\0'));
    constexpr std::string_view kMagic = "/* XPM */";
    if (text.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    std::string plain;
    std::vector<std::string_view> strings;
    if (!WithoutComments(text, plain) || !QuotedStrings(plain, strings) || strings.empty())
        return std::nullopt;
    std::string header(strings.front().substr(0, strings.front().find('\n')));
    unsigned width = 0;
    unsigned height = 0;
    unsigned colours = 0;
    unsigned charsPerPixel = 0;
    if (std::sscanf(header.c_str(), "%u %u %u %u", &width, &height, &colours, &charsPerPixel) != 4
        || width * height * colours == 0 || charsPerPixel == 0 || charsPerPixel > kMaxXpmCharsPerPixel)
        return std::nullopt;
    return XpmHeader { width, height };
}

namespace {

long long XpmPixels(const std::vector<std::uint8_t>& data)
{
    const std::optional<XpmHeader> header = ReadXpmHeader(data);
    // A header that does not read here is never unpacked (see TRVView), so it takes no pixels.
    return header ? SaturatedProduct(header->width, header->height) : 0;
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
    return SaturatedProduct(
        static_cast<std::uint32_t>(width), height < 0 ? -static_cast<std::int64_t>(height) : height);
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
            if (walk.GetCurrent()->HasData()) {
                const long long pixels = PicturePixels(*walk.GetCurrent());
                total = pixels > kCountBeyond - total ? kCountBeyond : total + pixels;
            }
        while (walk.MoveNext() && total <= pictureBound);
    }
    if (total <= pictureBound)
        return true;
    reason = wxString::Format(_("The pictures of the worksheet take more than %lld pixels when shown; a worksheet "
                                "holds pictures of at most %lld pixels in all (%lld MB)."),
        pictureBound, pictureBound, pictureBound / (1 << 18)) // 4 bytes a pixel, in MB
                 .ToStdWstring();
    return false;
}

} // namespace rv
