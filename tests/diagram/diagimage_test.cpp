// The diagram clipboard image: the fields at their places, a record written and read back, and
// images from another process that are damaged or hostile.
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "diagram/diagdata.h"
#include "diagram/diagimage.h"

namespace rv {
namespace {

std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Reads four bytes with the lowest first. The top byte is widened to unsigned before the
    // 24-bit shift, so a byte of 0x80 or more does not shift into the sign bit of an int.
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}

void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v)
{
    // Writes the lowest byte first. The value goes through unsigned so that negative numbers shift
    // in a defined way; for example, -70 (0xFFFFFFBA) becomes BA FF FF FF.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i));
}

void PutDouble(std::vector<std::uint8_t>& b, std::size_t at, double v)
{
    // memcpy carries the exact bit pattern, so NaN and the infinities arrive in the image as they
    // are, lowest byte first.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double DoubleAt(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The inverse of PutDouble: the eight bytes are assembled lowest first, then copied bit for
    // bit into a double.
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(b[at + i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A record whose every carried field differs from the defaults.
DiagDataObj Changed()
{
    // Each field is set to a value unlike its default, so a round trip that dropped any field
    // would fall back to the default and show.
    DiagDataObj d;
    d.Points = 555;
    d.Range.Mode = CalcRangeRec::kModeList;
    d.Range.SetListText(L"1 2 3");
    d.Range.Start = 1.5;
    d.Range.End = 7.25;
    d.Range.Step = 0.5;
    d.Range.Label.Set(L"k");
    d.Range.Unit.Set(L"Hz");
    d.Debug = 0;
    d.AutoUpdate = 0;
    d.CXMin = -3;
    d.CXMax = 3;
    d.XMode = 1;
    d.XLog = 1;
    d.PostProc = 1;
    d.PostProcTerm.Set(L"y*2");
    d.Legend.FontLegend.Face.Set(L"Times New Roman");
    d.Legend.FontLegend.Size = 11;
    d.Legend.FontLegend.Colour = 0x123456;
    d.Legend.LegendFrame = 0;
    d.FontAxis.Style = FontRec::kItalic;
    d.FontTitle.Size = 30;
    d.FontAxisLabels.Colour = 0xFF;
    DiagramSettings& s1 = d.Settings[0];
    s1.XAxes.Slot(0).Unit.Set(L"t/s");
    s1.XAxes.Slot(0).Min = -1e-3;
    s1.XAxes.Slot(0).Max = 2e-3;
    s1.YAxes.Slot(2).SetLog(true).SetVisible(true).SetRightSide(true);
    s1.YAxes.Slot(2).Min = 0.1;
    s1.YAxes.Slot(2).Max = 1000;
    s1.Mode = DiagramSettings::kModeFrame | DiagramSettings::kModeCustomTitle;
    s1.Title.Set(L"Ü title");
    s1.NumDigits = 5;
    s1.SameXAndYScale = 1;
    d.Settings[1].Conversion = DiagramSettings::kConvLocus;
    d.AutoMode = DiagramOptions::kAutoScaleX | DiagramOptions::kAutoLegendAbove;
    d.WinXPos = 40;
    d.WinYPos = 300;
    d.WinHeight = 200;
    d.WinWidth = 500;
    d.LegX = -120;
    d.LegY = 33;
    d.Colour = 0xE0E0E0;
    return d;
}

TEST(DiagramImageTest, TheDefaultRecordHasItsFieldsAtTheirPlacesAndReadsBackBitForBit)
{
    const DiagDataObj d;
    const std::vector<std::uint8_t> image = MakeDiagramImage(d);
    // The image always has the fixed size kDiagramImageBytes, whatever the record holds.
    ASSERT_EQ(image.size(), kDiagramImageBytes);
    EXPECT_EQ(I32At(image, kImagePoints), 200);
    EXPECT_EQ(I32At(image, kImageAutoMode), DiagramOptions::kAutoScaleY);
    EXPECT_EQ(I32At(image, kImageColour), 0xFFFFFF);
    EXPECT_EQ(I32At(image, kImageWinHeight), 267);
    EXPECT_EQ(I32At(image, kImageWinWidth), 378);
    EXPECT_EQ(I32At(image, kImageWinXPos), 250);
    EXPECT_EQ(I32At(image, kImageWinYPos), 20);
    // The title font (24 points, bold) after the legend and axis fonts; "Arial" in UTF-16LE.
    EXPECT_EQ(I32At(image, 1332 + 200), 24);
    EXPECT_EQ(I32At(image, 1332 + 204), FontRec::kBold);
    EXPECT_EQ(image[1332], 'A');
    EXPECT_EQ(image[1333], 0);
    EXPECT_EQ(image[1334], 'r');
    // Diagram 1 shows real parts, diagram 2 is off; every axis 1 to 10.
    EXPECT_EQ(image[kImageSettings1 + kSettingsConversion], DiagramSettings::kConvReal);
    EXPECT_EQ(image[kImageSettings2 + kSettingsConversion], DiagramSettings::kConvOff);
    EXPECT_EQ(DoubleAt(image, kImageSettings1 + kAxisMin), 1.0);
    EXPECT_EQ(DoubleAt(image, kImageSettings2 + kSettingsYAxes + 4 * kImageAxisBytes + kAxisMax), 10.0);
    EXPECT_EQ(I32At(image, kImageSettings1 + 2704), DiagramSettings::kDefaultNumDigits);
    // Graphs are not carried: the tail is zeros.
    for (std::size_t i = 7220; i < kDiagramImageBytes; ++i)
        ASSERT_EQ(image[i], 0) << "at " << i;

    DiagDataObj read;
    // Colour starts off different from the image's, so a read that skipped it would break the
    // byte-for-byte comparison below.
    read.Colour = 0;
    ASSERT_TRUE(ReadDiagramImage(image.data(), image.size(), read));
    // Writing the read record gives the same bytes again, so every carried field round-trips.
    EXPECT_EQ(MakeDiagramImage(read), image);
}

TEST(DiagramImageTest, AChangedRecordReadsBackIntoAnotherWithItsLabelsAndGraphsKept)
{
    const DiagDataObj source = Changed();
    const std::vector<std::uint8_t> image = MakeDiagramImage(source);
    ASSERT_EQ(image.size(), kDiagramImageBytes);

    DiagDataObj target;
    // The target is given a label and a graph of its own beforehand, because the image carries
    // neither and the read must leave them in place.
    target.Labels.Append();
    target.Labels.GetCurrent()->Text = KLPStr(L"mine");
    GraphDataObj graph;
    graph.SetName(L"g");
    graph.SetCount(3);
    target.Graphs.AppendGraph(graph, 1);
    ASSERT_TRUE(ReadDiagramImage(image.data(), image.size(), target));

    // The equal image shows that every carried field of the target now holds the source's value.
    EXPECT_EQ(MakeDiagramImage(target), image);
    EXPECT_STREQ(target.Range.GetListText(), L"1 2 3");
    EXPECT_STREQ(target.PostProcTerm.GetText(), L"y*2");
    EXPECT_STREQ(target.Legend.FontLegend.Face.GetText(), L"Times New Roman");
    EXPECT_STREQ(target.Settings[0].Title.GetText(), L"Ü title");
    EXPECT_TRUE(target.Settings[0].YAxes.Slot(2).IsLog());
    EXPECT_EQ(target.Settings[0].XAxes.Slot(0).Max, 2e-3);
    EXPECT_EQ(target.Settings[1].Conversion, DiagramSettings::kConvLocus);
    EXPECT_EQ(target.LegX, -120);
    EXPECT_EQ(target.WinWidth, 500);
    ASSERT_EQ(target.Labels.GetLastIndex(), 0);
    EXPECT_STREQ(target.Labels.GetCurrent()->Text.GetData(), L"mine");
    ASSERT_EQ(target.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(target.Graphs.GetEditGraph().GetCount(), 3);
}

TEST(DiagramImageTest, HostileImagesAreRefusedAndChangeNothing)
{
    // The Min of diagram 1's first Y slot. Its Max lies 8 bytes later, where the NaN case writes.
    // The default range is 1 to 10, so a Min of 20 puts Min above Max.
    const std::size_t yMin = kImageSettings1 + kSettingsYAxes + kAxisMin;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        { "one byte short", [](auto& b) { b.pop_back(); } },
        { "empty", [](auto& b) { b.clear(); } },
        { "X slot 9 in diagram 1", [](auto& b) { PutI32(b, kImageSettings1 + kAxisArrayIndex, 9); } },
        { "Y slot 5 in diagram 2", [](auto& b) { PutI32(b, kImageSettings2 + kSettingsYAxes + kAxisArrayIndex, 5); } },
        { "conversion 200", [](auto& b) { b[kImageSettings2 + kSettingsConversion] = 200; } },
        { "conversion 9", [](auto& b) { b[kImageSettings1 + kSettingsConversion] = 9; } },
        { "Min above Max", [yMin](auto& b) { PutDouble(b, yMin, 20.0); } },
        { "Min above Max in an unused slot",
            [](auto& b) { PutDouble(b, kImageSettings2 + 3 * kImageAxisBytes + kAxisMin, 1e9); } },
        { "Max not a number", [yMin](auto& b) { PutDouble(b, yMin + 8, std::numeric_limits<double>::quiet_NaN()); } },
        { "Min infinite", [yMin](auto& b) { PutDouble(b, yMin, -std::numeric_limits<double>::infinity()); } },
    };
    const std::vector<std::uint8_t> good = MakeDiagramImage(Changed());
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the good image.
        std::vector<std::uint8_t> image = good;
        c.damage(image);
        DiagDataObj target;
        // The untouched record's image, taken before the read. A refused read that had already
        // written some fields would no longer match it.
        const std::vector<std::uint8_t> before = MakeDiagramImage(target);
        EXPECT_FALSE(ReadDiagramImage(image.data(), image.size(), target)) << c.what;
        EXPECT_EQ(MakeDiagramImage(target), before) << c.what;
    }
    DiagDataObj target;
    // Null data is refused even with a full length.
    EXPECT_FALSE(ReadDiagramImage(nullptr, kDiagramImageBytes, target));
}

TEST(DiagramImageTest, TextsEndAtTheirFieldsAndCountsAndGeometryComeIntoBounds)
{
    std::vector<std::uint8_t> image = MakeDiagramImage(Changed());
    // The post-processor term and diagram 2's title without a terminating zero unit.
    const std::size_t title2 = kImageSettings2 + 2504;
    // Each field is filled with 100 'W' units and no terminating zero. The read keeps 99 of them
    // and stops at the field's end.
    for (const std::size_t field : { std::size_t(684), title2 })
        for (std::size_t i = 0; i < 200; i += 2) {
            image[field + i] = 'W';
            image[field + i + 1] = 0;
        }
    // Out-of-range numbers: Points falls back to its default, while NumDigits and the window
    // geometry are clamped. WinXPos -70 becomes 0, the largest int becomes kMaxImagePlace, and a
    // height of 0 or a width of -1 becomes kMinImageSide.
    PutI32(image, kImagePoints, 2000001);
    PutI32(image, kImageSettings1 + 2704, 99);
    PutI32(image, kImageWinXPos, -70);
    PutI32(image, kImageWinYPos, 0x7FFFFFFF);
    PutI32(image, kImageWinHeight, 0);
    PutI32(image, kImageWinWidth, -1);
    // Longer than an image: the rest is not read.
    image.resize(image.size() + 50, 0xEE);

    DiagDataObj target;
    // Extra bytes after the image are ignored and do not cause a refusal.
    ASSERT_TRUE(ReadDiagramImage(image.data(), image.size(), target));
    EXPECT_EQ(std::wstring(target.PostProcTerm.GetText()), std::wstring(99, L'W'));
    EXPECT_EQ(std::wstring(target.Settings[1].Title.GetText()), std::wstring(99, L'W'));
    EXPECT_EQ(target.Points, DiagramOptionsBase::kDefaultPoints);
    EXPECT_EQ(target.Settings[0].NumDigits, DiagramSettings::kMaxNumDigits);
    EXPECT_EQ(target.WinXPos, 0);
    EXPECT_EQ(target.WinYPos, kMaxImagePlace);
    EXPECT_EQ(target.WinHeight, kMinImageSide);
    EXPECT_EQ(target.WinWidth, kMinImageSide);
}

// A pasted diagram's fonts and labels' fonts come within what the window can draw.
TEST(DiagramImageTest, FontsComeIntoTheirBounds)
{
    // Any positive size above the bound becomes kLargestSize, and zero or a negative size becomes
    // 1.
    for (const std::int32_t size : { INT32_MAX, INT32_MIN, 0 }) {
        SCOPED_TRACE(size);
        DiagDataObj source = Changed();
        for (FontRec* font : { &source.Legend.FontLegend, &source.FontAxis, &source.FontTitle, &source.FontAxisLabels })
            font->Size = size;
        const std::vector<std::uint8_t> image = MakeDiagramImage(source);
        DiagDataObj target;
        ASSERT_TRUE(ReadDiagramImage(image.data(), image.size(), target));
        for (const FontRec* font :
            { &target.Legend.FontLegend, &target.FontAxis, &target.FontTitle, &target.FontAxisLabels })
            EXPECT_EQ(font->Size, size > 0 ? FontRec::kLargestSize : 1);
    }
    // Labels do not travel in the image (the previous test keeps the target's own), so their fonts
    // are brought into bounds by ResetPlots.
    DiagDataObj labelled;
    labelled.Labels.Append();
    labelled.Labels.GetCurrent()->Font.Size = INT32_MAX;
    labelled.Labels.Append();
    labelled.Labels.GetCurrent()->Font.Size = 9;
    labelled.Labels.SetCurrent(1);
    // False because a size was changed. Every label is checked, not only the current one, since
    // the cursor sits on label 1 while label 0 is the one repaired.
    EXPECT_FALSE(labelled.ResetPlots());
    EXPECT_EQ(labelled.Labels.GetIndex(), 1) << "the list's cursor stays";
    labelled.Labels.SetCurrent(0);
    EXPECT_EQ(labelled.Labels.GetCurrent()->Font.Size, FontRec::kLargestSize);
    EXPECT_TRUE(labelled.KeepDrawable());
}

} // namespace
} // namespace rv
