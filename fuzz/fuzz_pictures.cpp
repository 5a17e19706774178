// Pictures from outside (worksheets, the clipboard): packed bitmaps and enhanced metafiles. A
// bitmap that reads is written in its own depth and must read back to the same pixels and write
// to the same bytes again; a metafile that is taken keeps exactly the bytes its header counts.
// The same bytes as a worksheet's picture of each kind: what the bound on a worksheet's pictures
// counts for them is never below 0, never less than the pixels a bitmap that reads unpacks to,
// and an XPM image whose header reads is unpacked by the toolkit to the size counted or not at
// all; a worksheet holding the picture twice counts at least what it counts once. Only XPM text
// that the toolkit's reader walks within its buffer is handed to it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/worksheetrecords.h"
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

PictureObj StoredPicture(const wchar_t* type, const std::uint8_t* data, std::size_t size)
{
    PictureObj picture;
    picture.Type = type;
    picture.SetData(std::vector<std::uint8_t>(data, data + size));
    return picture;
}

// The count of one picture. A worksheet holding it once fits a bound of that count; holding it
// twice, it does not fit one just below twice the count (the sum stops at the largest count).
long long CountedPixels(const PictureObj& picture)
{
    const long long pixels = rv::PicturePixels(picture);
    if (pixels < 0)
        rv::fuzz::Fail("a picture's pixels counted below 0");
    if (pixels > 0) {
        PictureArrObj pictures;
        pictures.Append();
        *pictures.GetCurrent() = picture;
        const long long kept = rv::SetWorksheetPicturePixels(pixels);
        std::wstring reason;
        const bool once = rv::CheckPictureMemory(pictures, reason);
        pictures.Append();
        *pictures.GetCurrent() = picture;
        constexpr long long kLargest = std::numeric_limits<long long>::max();
        rv::SetWorksheetPicturePixels(pixels > kLargest / 2 ? kLargest - 1 : 2 * pixels - 1);
        const bool twice = rv::CheckPictureMemory(pictures, reason);
        rv::SetWorksheetPicturePixels(kept);
        if (!once)
            rv::fuzz::Fail("a picture does not fit a bound of its own count");
        if (twice)
            rv::fuzz::Fail("two pictures fit a bound below their sum");
    }
    return pixels;
}

// The two passes of the toolkit's XPM reader over its buffer (the bytes up to the first NUL, then a
// NUL, as it reads a stream), followed step by step as its C code takes them, comments moved out in
// place as it moves them: false where a step reads beyond the buffer. Its reader is no part of the
// sanitized code, so a read past its buffer is seen here or not at all.
bool ToolkitStaysWithinItsBuffer(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> buffer(data, std::find(data, data + size, 0));
    buffer.push_back('\0');
    const std::size_t end = buffer.size(); // the first index beyond it
    const auto at = [&](std::size_t i, bool& beyond) {
        beyond = beyond || i >= end;
        return beyond ? '\0' : buffer[i];
    };
    bool beyond = false;
    for (std::size_t p = 0; at(p, beyond) != '\0'; ++p) {
        const char c = buffer[p];
        if (c == '"' || c == '\'') {
            for (++p; at(p, beyond) != '\0'; ++p)
                if (buffer[p] == c)
                    break;
            if (at(p, beyond) == '\0')
                break;
            continue;
        }
        if (c == '/' && at(p + 1, beyond) == '*') {
            std::size_t q = p + 2;
            for (; at(q, beyond) != '\0'; ++q)
                if (buffer[q] == '*' && at(q + 1, beyond) == '/')
                    break;
            // memmove(p, q + 2, strlen(q + 2) + 1)
            std::size_t length = 0;
            while (at(q + 2 + length, beyond) != '\0')
                ++length;
            if (beyond)
                return false;
            std::memmove(&buffer[p], &buffer[q + 2], length + 1);
        }
    }
    for (std::size_t p = 0; !beyond && at(p, beyond) != '\0'; ++p) {
        if (buffer[p] != '"')
            continue;
        std::size_t q = p + 1;
        while (at(q, beyond) != '\0' && buffer[q] != '"')
            ++q;
        // On a string left open too: the walk goes on behind the end of the text, in what the
        // comments that were moved out left there.
        p = q + 1;
    }
    return !beyond;
}

} // namespace

// The toolkit's XPM reader moves each string of the image to the front of its own buffer with
// strncpy, whose ranges then overlap: the sanitizer's string checks would stop every run in the
// toolkit's code. The other checks stay.
extern "C" const char* __asan_default_options() { return "replace_str=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false); // the toolkit's XPM reader says what it refuses
    wxImage::AddHandler(new wxXPMHandler);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxImage image;
    DibFormat format;
    const long long dibPixels = CountedPixels(StoredPicture(L"Dib", data, size));
    if (rv::ReadPackedDib(data, size, image, &format, nullptr)) {
        if (dibPixels < static_cast<long long>(image.GetWidth()) * image.GetHeight())
            rv::fuzz::Fail("a bitmap unpacks to more pixels than were counted");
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

    const long long xpmPixels = CountedPixels(StoredPicture(L"XPM", data, size));
    const std::optional<rv::XpmHeader> header = rv::ReadXpmHeader(std::vector<std::uint8_t>(data, data + size));
    if (header.has_value() != (xpmPixels > 0))
        rv::fuzz::Fail("an XPM header that reads counted no pixels, or one that does not read counted some");
    if (header && !ToolkitStaysWithinItsBuffer(data, size))
        rv::fuzz::Fail("an XPM image handed to the toolkit sends its reader beyond its buffer");
    // Only headers of a size the fuzzer's memory takes are unpacked.
    if (header && xpmPixels <= (1 << 16)) {
        // As the worksheet's view unpacks it.
        wxMemoryInputStream in(data, size);
        wxImage xpm;
        if (xpm.LoadFile(in, wxBITMAP_TYPE_XPM)
            && (static_cast<unsigned>(xpm.GetWidth()) != header->width
                || static_cast<unsigned>(xpm.GetHeight()) != header->height))
            rv::fuzz::Fail("the toolkit unpacked an XPM image to another size than its header was read as");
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
