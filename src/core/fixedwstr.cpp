#include "core/fixedwstr.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/bytecodec.h"
#include "core/klpstr.h"
#include "core/textfunc.h"

void FixedWStr::Set(const wchar_t* s)
{
    // A bounded copy that pads with zeros. The source may lie inside this
    // buffer (Set(GetAt(i))); it never starts before the destination, so
    // copying forwards is safe.
    unsigned i = 0;
    if (s != nullptr)
        for (; i < kUnits && s[i] != 0; ++i)
            text_[i] = s[i];
    for (; i < kUnits; ++i)
        text_[i] = 0;
    text_[kUnits - 1] = 0;
}

unsigned FixedWStr::GetLength() const
{
    unsigned n = 0;
    while (text_[n] != 0)
        ++n;
    return n;
}

const wchar_t* FixedWStr::GetAt(int i) const
{
    if (i < 0 || i >= static_cast<int>(kUnits))
        return &text_[kUnits - 1];
    return &text_[i];
}

void FixedWStr::Write(ByteWriter& out) const
{
    out.WriteUtf16(std::wstring_view(text_, GetLength()), kUnits - 1);
    out.WriteU16(0);
}

bool FixedWStr::Read(ByteReader& in)
{
    // The last unit is the terminator whatever the bytes say, as Set makes it.
    std::wstring text;
    std::uint16_t last = 0;
    if (!in.ReadUtf16(kUnits - 1, text) || !in.ReadU16(last))
        return false;
    Set(text.c_str());
    return true;
}

bool FontRec::operator!=(const FontRec& other) const
{
    return std::wcscmp(Face.GetText(), other.Face.GetText()) != 0 || Size != other.Size || Style != other.Style
        || Colour != other.Colour;
}

namespace {

template <class Io, class Font> void FontFields(Io& io, Font& font)
{
    io.Part(font.Face);
    io.Value(font.Size);
    io.Value(font.Style);
    io.Value(font.Colour);
}

} // namespace

void FontRec::Write(ByteWriter& out) const
{
    rv::FieldWriter io(out);
    FontFields(io, *this);
}

bool FontRec::Read(ByteReader& in)
{
    // A font read in part is no font: the record stays as it was.
    FontRec read;
    rv::FieldReader io(in);
    FontFields(io, read);
    if (!io.Ok())
        return false;
    *this = read;
    return true;
}

namespace rv {

void AssignFromMultiByte(FixedWStr& target, const char* text) { target.Set(ToKLPStr(text).GetData()); }

} // namespace rv

bool FontRec::KeepDrawable()
{
    const std::int32_t kept = std::clamp(Size, std::int32_t(1), kLargestSize);
    const bool unchanged = kept == Size;
    Size = kept;
    return unchanged;
}

namespace rv {

bool KeepChildRectDrawable(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height)
{
    bool unchanged = true;
    const auto keep = [&](std::int32_t& value, std::int32_t lowest, std::int32_t highest) {
        const std::int32_t kept = std::clamp(value, lowest, highest);
        unchanged = unchanged && kept == value;
        value = kept;
    };
    keep(x, -kLargestChildExtent, kLargestChildPlace);
    keep(y, -kLargestChildExtent, kLargestChildPlace);
    keep(width, kSmallestChildExtent, kLargestChildExtent);
    keep(height, kSmallestChildExtent, kLargestChildExtent);
    return unchanged;
}

} // namespace rv
