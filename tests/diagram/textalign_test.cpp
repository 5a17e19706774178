#include <gtest/gtest.h>

#include "diagram/textalign.h"
#include "diagram_fakes.h"

namespace rv {
namespace {

FontRec Font(int size)
{
    FontRec f;
    f.Size = size;
    return f;
}

// Size 20: each character 10 wide, 24 high.
TEST(TextAlignObj, LayoutMeasuresEveryCharacterAndKeepsTheLastHeight)
{
    test::ScopedFakeMeasurer fake;
    TextAlignObj t;
    t.SetText(L"abc");
    const DiagSize size = t.Layout(Font(20));
    EXPECT_EQ(30, size.width);
    EXPECT_EQ(24, size.height);
    EXPECT_EQ((std::vector<int> { 10, 10, 10 }), t.GetCharWidths());
    // An empty text keeps the height of the last layout and has no width.
    t.SetText(L"");
    t.Layout(Font(40));
    EXPECT_EQ(0, t.GetWidth());
    EXPECT_EQ(24, t.GetHeight());
}

TEST(TextAlignObj, OriginFollowsAlignmentAndRotation)
{
    test::ScopedFakeMeasurer fake;
    struct Case {
        int horizontal, vertical;
        bool rotated;
        int x, y;
    } cases[] = {
        { TextAlignObj::kLeft, TextAlignObj::kTop, false, 100, 50 },
        { TextAlignObj::kRight, TextAlignObj::kBottom, false, 70, 26 },
        { TextAlignObj::kCentre, TextAlignObj::kCentre, false, 85, 38 },
        { TextAlignObj::kRight, TextAlignObj::kCentre, true, 76, 35 },
        { TextAlignObj::kCentre, TextAlignObj::kBottom, true, 88, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "," << c.vertical << (c.rotated ? " rotated" : ""));
        TextAlignObj t;
        t.SetText(L"abc");
        t.SetAlignment(c.horizontal, c.vertical);
        t.SetVertical(c.rotated);
        t.Layout(Font(20));
        const DiagPoint o = t.GetOriginAt(DiagPoint { 100, 50 });
        EXPECT_EQ(c.x, o.x);
        EXPECT_EQ(c.y, o.y);
    }
}

TEST(TextAlignObj, DrawPlacesEachCharacterFromTheOrigin)
{
    test::ScopedFakeMeasurer fake;
    TextAlignObj t;
    t.SetText(L"ab");
    t.SetAlignment(TextAlignObj::kRight, TextAlignObj::kBottom);
    t.Layout(Font(20));
    test::RecordingPainter p;
    t.Draw(p, Font(20), 0x123456, 100, 50);
    ASSERT_EQ(2u, p.texts.size());
    EXPECT_EQ(80, p.texts[0].x);
    EXPECT_EQ(26, p.texts[0].y);
    EXPECT_EQ(90, p.texts[1].x);
    EXPECT_EQ(0x123456, p.texts[1].colour);

    // Rotated text reads upwards: it starts at the bottom of its extent and climbs.
    t.SetVertical(true);
    t.SetAlignment(TextAlignObj::kLeft, TextAlignObj::kTop);
    test::RecordingPainter v;
    t.Draw(v, Font(20), 0, 100, 50);
    ASSERT_EQ(2u, v.texts.size());
    EXPECT_TRUE(v.texts[0].vertical);
    EXPECT_EQ(100, v.texts[0].x);
    EXPECT_EQ(70, v.texts[0].y);
    EXPECT_EQ(60, v.texts[1].y);

    t.SetText(L"");
    test::RecordingPainter none;
    t.Draw(none, Font(20), 0, 0, 0);
    EXPECT_TRUE(none.texts.empty());
}

// The titles of a frame as a list with its own cursor: empty at first, filled with one default text
// per slot, walked and reached by index; a slot it lacks reads as an empty text.
TEST(TextAlignArr, IsAListWithItsOwnCursor)
{
    TextAlignArr titles;
    EXPECT_EQ(titles.GetLastIndex(), -1);
    EXPECT_FALSE(titles.MoveFirst());
    EXPECT_EQ(titles.TextAt(0).GetText().GetLength(), 0u);
    EXPECT_EQ(titles.TextAt(0).GetHeight(), 0);

    titles.Fill(3);
    EXPECT_EQ(titles.GetLastIndex(), 2);
    EXPECT_EQ(titles.GetIndex(), 0);
    ASSERT_TRUE(titles.SetCurrent(2));
    titles->SetText(L"V");
    titles.MoveFirst();
    int walked = 1;
    while (titles.MoveNext())
        ++walked;
    EXPECT_EQ(walked, 3);
    EXPECT_STREQ(titles.TextAt(2).GetText().GetData(), L"V");
    EXPECT_EQ(titles.TextAt(3).GetText().GetLength(), 0u);
    EXPECT_EQ(titles.TextAt(-1).GetText().GetLength(), 0u);

    const TextAlignArr copy = titles; // the cursor travels with the list
    EXPECT_EQ(copy.GetIndex(), 2);
    EXPECT_STREQ(copy->GetText().GetData(), L"V");
    titles.Fill(1); // filling again starts afresh
    EXPECT_EQ(titles.GetLastIndex(), 0);
    EXPECT_EQ(titles->GetText().GetLength(), 0u);
}

} // namespace
} // namespace rv
