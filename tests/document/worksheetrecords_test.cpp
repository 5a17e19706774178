#include <climits>
#include <gtest/gtest.h>
#include <limits>

#include "document/equationsobj.h"
#include "document/worksheetrecords.h"

namespace rv {
namespace {

TEST(HistoryArr, SetItemGrowsTheCountAndIgnoresIndicesBeyondTheLast)
{
    HistoryArr history;
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(history.GetItem(0), nullptr);

    history.SetItem(9, L"ignored");
    history.SetItem(-1, L"ignored");
    EXPECT_EQ(history.GetCount(), 0);

    history.SetItem(4, L"five");
    EXPECT_EQ(history.GetCount(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(history.GetItem(i), L"");
    EXPECT_STREQ(history.GetItem(4), L"five");

    history.SetItem(1, L"two");
    EXPECT_EQ(history.GetCount(), 5);
    EXPECT_STREQ(history.GetItem(1), L"two");
}

TEST(HistoryArr, SetCountKeepsTextsBeyondTheCountButHidesThem)
{
    HistoryArr history;
    history.SetItem(2, L"three");
    EXPECT_EQ(history.SetCount(12), 9);
    EXPECT_EQ(history.SetCount(-3), 0);
    EXPECT_EQ(history.GetItem(2), nullptr);
    history.SetCount(3);
    EXPECT_STREQ(history.GetItem(2), L"three");
}

TEST(PictureObj, CopiesOwnTheirBytes)
{
    PictureObj empty;
    empty.Type = L"Dib";
    const PictureObj emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.HasData());
    EXPECT_EQ(emptyCopy.Size, 0u);
    EXPECT_TRUE(emptyCopy.Type == L"Dib");

    PictureObj picture;
    picture.SetData({ 1, 2, 3 });
    EXPECT_EQ(picture.Size, 3u);
    PictureObj copy(picture);
    copy.Data[0] = 9;
    EXPECT_EQ(picture.Data[0], 1);
    EXPECT_EQ(copy.Size, 3u);
}

TEST(ViewOptionFlags, SetsAndClearsSingleBits)
{
    ViewOptionFlags flags;
    EXPECT_EQ(flags.GetFlags(), 0);
    flags.SetMarkLabels(true);
    flags.SetFractionDisplay(true);
    EXPECT_EQ(flags.GetFlags(), 0x12);
    flags.SetBrackets(true);
    flags.SetHideDiags(true);
    EXPECT_EQ(flags.GetFlags(), 0x1E);
    flags.SetFractionDisplay(false);
    EXPECT_EQ(flags.GetFlags(), 0x1C);
    EXPECT_FALSE(flags.IsFractionDisplay());
    EXPECT_TRUE(flags.IsBrackets() && flags.IsHideDiags() && flags.IsMarkLabels());
    flags.Set(0x41);
    EXPECT_EQ(flags.GetFlags(), 0x41); // bits the word does not name are kept
}

TEST(EquationsObj, StartsWithFractionDisplayAndMarkedLabels)
{
    const EquationsObj equations;
    EXPECT_EQ(equations.Options.GetFlags(), 18);
    EXPECT_TRUE(equations.text == L"");
    EXPECT_STREQ(equations.font.Face.GetText(), L"Arial");
    EXPECT_EQ(equations.font.Size, 12);
    EXPECT_EQ(equations.WinXPos + equations.WinYPos + equations.WinHeight + equations.WinWidth, 0);
    EXPECT_EQ(equations.ScrollPosX + equations.ScrollPosY + equations.SelStart + equations.SelEnd, 0);
}

TEST(ApproximationData, ResetGivesTenPointsOfAPolynomial)
{
    ApproximationData data;
    data.ErgStr = L"f";
    data.XStr[2] = L"3";
    data.Mode = ApproximationData::kPower;
    data.CurGraph = true;
    data.NumPts = 40;
    data.Reset();
    EXPECT_TRUE(data == ApproximationData());
    EXPECT_EQ(data.NumPts, 10);
    EXPECT_EQ(data.Mode, 0);
    EXPECT_FALSE(data.CurGraph);
    EXPECT_TRUE(data.XStr[2] == L"");
}

TEST(AuflVorlageStruct, CopiesItsParameterListEntryByEntry)
{
    AuflVorlageStruct source;
    source.Name = L"t";
    source.ParamList.Append();
    source.ParamList.SetCurrentText(L"a=1");
    AuflVorlageStruct copy(source);
    copy.ParamList.SetCurrentText(L"b=2");
    EXPECT_STREQ(source.ParamList.GetCurrent()->GetData(), L"a=1");
    EXPECT_FALSE(copy == source);
}

} // namespace
} // namespace rv

namespace {

PictureObj StoredPicture(const wchar_t* type, const std::string& bytes)
{
    PictureObj picture;
    picture.Type = type;
    picture.SetData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return picture;
}

// The 40-byte header of a packed bitmap of `width` x `height` (negative: top-down) at one bit a
// pixel, with no pixels behind it.
std::string DibHeader(std::int32_t width, std::int32_t height)
{
    std::string bytes;
    for (const std::uint32_t v : { 40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height) })
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((v >> shift) & 0xFF);
    bytes += std::string("\x01\0\x01\0", 4);
    return bytes + std::string(24, '\0');
}

} // namespace

// What a picture takes once shown is read from its header, before anything is unpacked: a bitmap
// of one bit a pixel takes thirty-two times its stored bytes, and a forged header asks for what
// no data stands behind.
TEST(PictureMemory, ThePixelsOfAPictureComeFromItsHeader)
{
    const struct {
        const char* what;
        PictureObj picture;
        long long pixels;
    } cases[] = {
        { "a bitmap of one bit a pixel", StoredPicture(L"Dib", DibHeader(8192, 4096)), 8192LL * 4096 },
        { "stored top down", StoredPicture(L"Dib", DibHeader(100, -30)), 3000 },
        { "a damaged bitmap", StoredPicture(L"Dib", "BM"), 0 },
        // Bytes the bitmap reader refuses are never unpacked: their first words are no size.
        { "text stored as a bitmap", StoredPicture(L"Dib", "not a picture, but long enough for a header"), 0 },
        { "a header longer than the bytes", StoredPicture(L"Dib", "\xff\xff\0\0" + DibHeader(100, 30).substr(4)), 0 },
        { "a depth no bitmap has", StoredPicture(L"Dib", DibHeader(100, 30).replace(14, 1, "\x07")), 0 },
        { "an XPM image as the toolkit writes it",
            StoredPicture(L"XPM",
                "/* XPM */\nstatic const char *const xpm_data[] = {\n/* columns rows colors chars-per-pixel */\n"
                "\"3 2 1 1\",\n\"  c #FFFFFF\",\n\"   \",\n\"   \"\n};\n"),
            6 },
        { "an XPM header with no colours or pixels behind it",
            StoredPicture(L"XPM", "/* XPM */ /* \"1 1\" */ \"30000 30000 1 1\"};"), 30000LL * 30000 },
        // A size no product of 64 signed bits holds is beyond every bound: it wrapped to a negative
        // count, after which every other picture passed.
        { "an XPM header of 3037000500 x 3037000500",
            StoredPicture(L"XPM", "/* XPM */\n\"3037000500 3037000500 1 1\"};"),
            std::numeric_limits<long long>::max() },
        { "an XPM header of -1 x -1, read as unsigned values", StoredPicture(L"XPM", "/* XPM */\n\"-1 -1 1 1\"};"),
            std::numeric_limits<long long>::max() },
        // The header the toolkit takes: a comment opening in single quotes is none, and the character
        // after a comment is not looked at. Taken for a comment, the single-quoted one hid the header.
        { "a comment opening in single quotes", StoredPicture(L"XPM", "/* XPM */ '/*' \"60 60 1 1\", \"1 1 1 1\"};"),
            3600 },
        { "a quote right after a comment", StoredPicture(L"XPM", "/* XPM */'/*' \"60 60 1 1\", */ \"1 1 1 1\"};"), 1 },
        { "a header cut at its line break", StoredPicture(L"XPM", "/* XPM */ \"60\n60 1 1\""), 0 },
        // Bytes the toolkit's reader refuses are never handed to it (the view asks ReadXpmHeader).
        { "an XPM image without its mark", StoredPicture(L"XPM", "\"60 60 1 1\""), 0 },
        { "an XPM header of three values", StoredPicture(L"XPM", "/* XPM */ \"60 60 1\""), 0 },
        { "an XPM header whose product is 0 in 32 bits", StoredPicture(L"XPM", "/* XPM */ \"65536 65536 1 1\""), 0 },
        { "the largest bitmap header", StoredPicture(L"Dib", DibHeader(INT32_MAX, INT32_MIN + 1)),
            static_cast<long long>(INT32_MAX) * INT32_MAX },
        { "a metafile", StoredPicture(L"EnhMetaFile", DibHeader(8192, 4096)), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rv::PicturePixels(c.picture), c.pixels);
    }
}

// The toolkit's XPM reader steps past the end of its buffer on text that is not whole, and reads on
// in whatever memory follows (the picture fuzz target stopped there on a 208-byte image of 0
// characters a pixel with a stray "*/" and its last string left open). Such text is a picture that
// could not be read: its header does not read, so the view never hands it to the toolkit and it
// counts nothing.
TEST(PictureMemory, OnlyWholeXpmTextReads)
{
    const std::string head = "/* XPM */\nstatic char *x[] = {\n/* columns rows colors chars-per-pixel */\n";
    const std::string colours = "\"a c #FF0000\",\n\"b c None\",\n";
    const auto image = [&](const std::string& header, const std::string& rows) {
        return head + "\"" + header + "\",\n" + colours + rows;
    };
    const struct {
        const char* what;
        std::string xpm;
        bool reads;
    } cases[] = {
        { "one character a pixel", image("2 2 2 1", "\"ab\",\n\"ba\"\n};\n"), true },
        { "two characters a pixel", image("2 1 2 2", "\"a b \"\n};\n"), true },
        { "eight characters a pixel", image("1 1 2 8", "\"a       \"\n};\n"), true },
        { "a comment's end inside a string is a pixel", image("2 1 2 1", "\"*/\"\n};\n"), true },
        { "0 characters a pixel", image("2 2 2 0", "\"\",\n\"\"\n};\n"), false },
        { "nine characters a pixel", image("1 1 2 9", "\"a        \"\n};\n"), false },
        { "the last string left open", image("2 2 2 1", "\"ab\",\n\"ba\n};\n"), false },
        { "the last string closed by the last character", image("2 2 2 1", "\"ab\",\n\"ba\""), false },
        { "a single-quoted string left open", image("2 2 2 1", "\"ab\",\n\"ba\"\n}; '\n"), false },
        { "a comment left open", image("2 2 2 1", "\"ab\",\n\"ba\"\n}; /* \n"), false },
        { "a comment closed at the very end", image("2 2 2 1", "\"ab\",\n\"ba\"\n}; /* */"), false },
        { "a stray comment end after a comment", head + "*/\n\"2 2 2 1\",\n" + colours + "\"ab\",\n\"ba\"\n};\n",
            false },
        { "a stray comment end between strings", image("2 2 2 1", "\"ab\", */\n\"ba\"\n};\n"), false },
        { "the shape the fuzz target stopped on",
            "/* XPM */\nstatic char *xpm[] = {\n/* width height ncolors chars_per_pixel */ */\n\"8 4 2 0\",\n"
            "\"a c #000000\",\n\"b c #FFFFFF\",\n\"\",\n\"\",\n\"\",\n\"",
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes(c.xpm.begin(), c.xpm.end());
        EXPECT_EQ(rv::ReadXpmHeader(bytes).has_value(), c.reads);
        EXPECT_EQ(rv::PicturePixels(StoredPicture(L"XPM", c.xpm)) > 0, c.reads);
    }
}

// The pictures of one worksheet are bounded in all: four of the largest a paste takes fit, a fifth
// is refused with the bound named.
TEST(PictureMemory, ThePicturesOfAWorksheetAreBoundedInAll)
{
    PictureArrObj pictures;
    std::wstring reason;
    for (int i = 0; i < 4; ++i) {
        pictures.Append();
        *pictures.GetCurrent() = StoredPicture(L"Dib", DibHeader(8192, 4096));
    }
    EXPECT_TRUE(rv::CheckPictureMemory(pictures, reason)) << reason;
    pictures.Append();
    *pictures.GetCurrent() = StoredPicture(L"Dib", DibHeader(1, 1));
    EXPECT_FALSE(rv::CheckPictureMemory(pictures, reason));
    EXPECT_NE(reason.find(L"at most 134217728 pixels in all"), std::wstring::npos) << reason;
}

// A picture whose header asks for more than any count holds is beyond the bound, and so is the
// worksheet it stands in, whatever follows it: the count stops at its largest value and does not
// wrap below 0 (thirty bitmaps after an XPM header of -1 x -1 opened, taking 3.2 GB).
TEST(PictureMemory, AHeaderBeyondEveryCountKeepsTheWorksheetBeyondTheBound)
{
    for (const char* header : { "\"-1 -1 1 1\"", "\"3037000500 3037000500 1 1\"", "\"4294967295 1 1 1\"" }) {
        SCOPED_TRACE(header);
        PictureArrObj pictures;
        pictures.Append();
        *pictures.GetCurrent() = StoredPicture(L"XPM", std::string("/* XPM */\n") + header + "};");
        for (int i = 0; i < 30; ++i) {
            pictures.Append();
            *pictures.GetCurrent() = StoredPicture(L"Dib", DibHeader(8192, 4096));
        }
        std::wstring reason;
        EXPECT_FALSE(rv::CheckPictureMemory(pictures, reason));
        EXPECT_NE(reason.find(L"at most 134217728 pixels in all"), std::wstring::npos) << reason;
        pictures.MoveFirst();
        EXPECT_GT(rv::PicturePixels(*pictures.GetCurrent()), rv::kWorksheetPicturePixels);
        if (rv::PicturePixels(*pictures.GetCurrent()) < std::numeric_limits<long long>::max())
            continue;
        // Under the largest bound short of the saturated count the sum still refuses, and the
        // message's megabytes do not overflow.
        const long long kept = rv::SetWorksheetPicturePixels(std::numeric_limits<long long>::max() - 1);
        EXPECT_FALSE(rv::CheckPictureMemory(pictures, reason));
        rv::SetWorksheetPicturePixels(kept);
        EXPECT_NE(reason.find(L"(35184372088831 MB)"), std::wstring::npos) << reason;
    }
}
