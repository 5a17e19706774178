// Pictures from outside (worksheets, the clipboard): packed bitmaps and enhanced metafiles. A
// bitmap that reads is written in its own depth and must read back to the same pixels and write
// to the same bytes again; a metafile that is taken keeps exactly the bytes its header counts.
#include <cstdint>
#include <cstring>

#include "fuzz_util.h"
#include "platform/dib.h"
#include "platform/emf.h"

namespace {

bool SamePixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha()) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(a.GetWidth()) * a.GetHeight();
    return std::memcmp(a.GetData(), b.GetData(), count * 3) == 0
        && (!a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), count) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxImage image;
    DibFormat format;
    if (rv::ReadPackedDib(data, size, image, &format, nullptr)) {
        const std::vector<std::uint8_t> written = rv::WritePackedDib(image, format);
        wxImage again;
        DibFormat againFormat;
        if (!rv::ReadPackedDib(written.data(), written.size(), again, &againFormat, nullptr))
            rv::fuzz::Fail("a written bitmap does not read back");
        if (!SamePixels(image, again))
            rv::fuzz::Fail("writing and reading a bitmap changed its pixels");
        if (rv::WritePackedDib(again, againFormat) != written)
            rv::fuzz::Fail("writing a bitmap read back gave other bytes");
    }

    EnhMetaFileObj metafile;
    if (metafile.SetBits(data, size)) {
        if (metafile.GetDataSize() > size || std::memcmp(metafile.GetBits().data(), data, metafile.GetDataSize()) != 0)
            rv::fuzz::Fail("a metafile did not keep its bytes");
        if (metafile.GetWidth() < 0 || metafile.GetHeight() < 0)
            rv::fuzz::Fail("a metafile has a negative size");
    }
    return 0;
}
