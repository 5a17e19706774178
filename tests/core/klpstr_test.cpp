#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/klpstr.h"
#include "support/klpstrtext.h"

namespace rv {

namespace {

using test::W;

TEST(KLPStr, NewAndNullAreEmptyWithOneUnitBuffer)
{
    KLPStr a;
    KLPStr b(nullptr);
    for (const KLPStr* s : { &a, &b }) {
        EXPECT_EQ(s->GetLength(), 0u);
        EXPECT_EQ(s->GetCapacity(), 0u);
        ASSERT_NE(s->GetData(), nullptr);
        EXPECT_EQ(s->GetData()[0], 0);
    }
}

// Empty strings share one terminator until they get text, and a move hands the buffer over:
// whatever an empty or moved-from string is asked to do, it stays a valid empty text and no
// other string sees a change.
TEST(KLPStr, EmptyAndMovedFromStringsStayUsable)
{
    KLPStr a;
    KLPStr b;
    a.Append(b);
    a.Append(b.GetData(), 0);
    a.Truncate(0);
    a.Delete(0, 1);
    a.Replace(L'x', L'y');
    a.Assign(b);
    EXPECT_EQ(W(a), L"");
    EXPECT_EQ(a.GetCapacity(), 0u);
    a.Append(L'q');
    EXPECT_EQ(W(a), L"q");
    EXPECT_EQ(W(b), L"");

    KLPStr source(L"moved text");
    const wchar_t* buffer = source.GetData();
    KLPStr target(std::move(source));
    EXPECT_EQ(W(target), L"moved text");
    EXPECT_EQ(target.GetData(), buffer);
    EXPECT_EQ(W(source), L""); // NOLINT: the moved-from state is what is tested
    EXPECT_EQ(source.GetLength(), 0u);
    source.Append(L"again");
    EXPECT_EQ(W(source), L"again");

    KLPStr assigned(L"old");
    assigned = std::move(target);
    EXPECT_EQ(W(assigned), L"moved text");
    EXPECT_EQ(W(target), L""); // NOLINT
    KLPStr& same = assigned; // through a reference, as a caller moves a string onto itself
    assigned = std::move(same);
    EXPECT_EQ(W(assigned), L"moved text");

    // A vector that grows moves its strings; their texts stay.
    std::vector<KLPStr> list;
    for (int i = 0; i < 100; ++i)
        list.emplace_back(std::to_wstring(i).c_str());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(W(list[static_cast<std::size_t>(i)]), std::to_wstring(i));

    CharString bytes;
    bytes.Append("abc");
    CharString taken(std::move(bytes));
    EXPECT_STREQ(taken.GetData(), "abc");
    EXPECT_STREQ(bytes.GetData(), ""); // NOLINT
}

TEST(KLPStr, CapacityKeepsSlackOfOneHundred)
{
    KLPStr s;
    s.Append(L"abc");
    EXPECT_EQ(s.GetLength(), 3u);
    EXPECT_EQ(s.GetCapacity(), 103u);
    const wchar_t* buffer = s.GetData();
    for (int i = 0; i < 100; ++i)
        s.Append(L'x');
    EXPECT_EQ(s.GetCapacity(), 103u);
    EXPECT_EQ(s.GetData(), buffer);
    s.Append(L'y');
    EXPECT_EQ(s.GetCapacity(), 204u);
    EXPECT_EQ(s.GetLength(), 104u);
}

TEST(KLPStr, AssignShrinksAnOversizedBuffer)
{
    KLPStr s;
    s.Append(std::wstring(300, L'a').c_str());
    EXPECT_EQ(s.GetCapacity(), 400u);
    s.Assign(L"z");
    EXPECT_EQ(s.GetCapacity(), 101u);
    EXPECT_EQ(W(s), L"z");
}

TEST(KLPStr, AppendCountIsAnUpperBoundButSizesTheBuffer)
{
    KLPStr a;
    a.Append(L"abcdef", 2);
    EXPECT_EQ(W(a), L"ab");
    a.Append(L"c\0d", 3); // into the room it has, up to the zero
    EXPECT_EQ(W(a), L"abc");
    EXPECT_EQ(a.GetCapacity(), 102u);

    KLPStr b;
    b.Append(L"ab", 10);
    EXPECT_EQ(W(b), L"ab");
    EXPECT_EQ(b.GetCapacity(), 110u);

    // A count that would wrap the size is bounded by the source instead.
    KLPStr c(L"x");
    EXPECT_TRUE(c.Append(L"yz", UINT_MAX));
    EXPECT_EQ(W(c), L"xyz");
}

// A writer that fills the room in place: the text grows by the room at once, stays terminated, and
// a string that is later appended to or freed treats the room as its own.
TEST(KLPStr, AppendRoomIsFilledInPlace)
{
    for (const wchar_t* start : { L"", L"ab",
             L"a text longer than the hundred units of slack a string keeps ........"
             L"............................................................" }) {
        KLPStr s(start);
        const std::wstring before = start;
        EXPECT_EQ(s.AppendRoom(0), s.GetData() + s.GetLength());
        wchar_t* room = s.AppendRoom(300);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(s.GetLength(), before.size() + 300);
        std::fill(room, room + 300, L'x');
        EXPECT_EQ(std::wstring(s.GetData()), before + std::wstring(300, L'x'));
        s.Append(L"yz");
        EXPECT_EQ(std::wstring(s.GetData()), before + std::wstring(300, L'x') + L"yz");
    }
}

TEST(KLPStr, NullSourcesAddNothing)
{
    KLPStr s(L"abc");
    EXPECT_FALSE(s.Append(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(s.Insert(1, static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(W(s), L"abc");
    EXPECT_FALSE(s.Assign(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(W(s), L"");
    EXPECT_FALSE(s.Append(L'\0'));
}

TEST(KLPStr, AppendFromOwnBuffer)
{
    KLPStr s(L"abc");
    s.Append(s.GetData());
    EXPECT_EQ(W(s), L"abcabc");
    // A count beyond the text's end reads up to the terminator as it stood before the append.
    s.Append(s.GetData() + 5, 3);
    EXPECT_EQ(W(s), L"abcabcc");
    KLPStr big(std::wstring(150, L'q').c_str());
    big.Append(&big[100]); // forces a reallocation while reading the tail
    EXPECT_EQ(big.GetLength(), 200u);
    big.ReplaceTail(1, &big[190]);
    EXPECT_EQ(W(big), L"q" + std::wstring(10, L'q'));
}

TEST(KLPStr, InsertDeleteTruncate)
{
    struct Case {
        const char* what;
        std::function<void(KLPStr&)> op;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        { "insert at end appends", [](KLPStr& s) { s.Insert(3, L"xy"); }, L"abcxy" },
        { "insert past end ignored", [](KLPStr& s) { s.Insert(4, L"xy"); }, L"abc" },
        { "insert char at front", [](KLPStr& s) { s.Insert(0, L'z'); }, L"zabc" },
        { "insert string", [](KLPStr& s) { s.Insert(1, KLPStr(L"--")); }, L"a--bc" },
        { "delete middle", [](KLPStr& s) { s.Delete(1, 1); }, L"ac" },
        { "delete past end cuts", [](KLPStr& s) { s.Delete(1, 5); }, L"a" },
        { "delete at end ignored", [](KLPStr& s) { s.Delete(3, 1); }, L"abc" },
        { "delete huge count", [](KLPStr& s) { s.Delete(1, UINT_MAX); }, L"a" },
        { "truncate", [](KLPStr& s) { s.Truncate(2); }, L"ab" },
        { "truncate past end ignored", [](KLPStr& s) { s.Truncate(9); }, L"abc" },
        { "replace tail", [](KLPStr& s) { s.ReplaceTail(1, L"XY"); }, L"aXY" },
        { "replace tail past end ignored", [](KLPStr& s) { s.ReplaceTail(4, L"XY"); }, L"abc" },
    };
    for (const Case& c : cases) {
        KLPStr s(L"abc");
        c.op(s);
        EXPECT_EQ(W(s), c.expected) << c.what;
        EXPECT_EQ(s.GetLength(), c.expected.size()) << c.what;
    }
}

TEST(KLPStr, SetAtIgnoresZeroAndPositionsBeyondTheText)
{
    KLPStr s(L"abc");
    EXPECT_FALSE(s.SetAt(1, L'\0'));
    EXPECT_EQ(W(s), L"abc");
    EXPECT_TRUE(s.SetAt(9, L'x'));
    EXPECT_EQ(W(s), L"abc");
    EXPECT_TRUE(s.SetAt(1, L'x'));
    EXPECT_EQ(W(s), L"axc");
}

TEST(KLPStr, Replace)
{
    KLPStr a(L"1,5,7");
    a.Replace(L",", L'.');
    EXPECT_EQ(W(a), L"1.5.7");

    KLPStr b(L"axbx");
    b.Replace(L'x', L"yy");
    EXPECT_EQ(W(b), L"ayybyy");

    KLPStr c(L"abc");
    c.Replace(L"", L'.');
    EXPECT_EQ(W(c), L"abc");

    // The inserted character is not searched again, what follows it is.
    KLPStr d(L"aaaa");
    d.Replace(L"aa", L'a');
    EXPECT_EQ(W(d), L"aa");

    // The inserted text is not searched again.
    KLPStr e(L"xx");
    e.Replace(L'x', L"xx");
    EXPECT_EQ(W(e), L"xxxx");

    KLPStr f(L"a.b");
    f.Replace(L'.', L',');
    EXPECT_EQ(W(f), L"a,b");
}

TEST(KLPStr, LineCountAndLines)
{
    struct Case {
        std::wstring text;
        int count;
    };
    for (const Case& c :
        std::vector<Case> { { L"", 1 }, { L"a\n", 2 }, { L"a\r\nb", 2 }, { L"a\n\rb", 3 }, { L"a\rb\nc", 3 } }) {
        EXPECT_EQ(KLPStr(c.text.c_str()).GetLineCount(), c.count);
    }

    KLPStr text(L"a\r\nb");
    KLPStr out(L"stale");
    EXPECT_TRUE(text.GetLine(out, 0));
    EXPECT_EQ(W(out), L"a");
    EXPECT_TRUE(text.GetLine(out, 1));
    EXPECT_EQ(W(out), L"b");
    EXPECT_FALSE(text.GetLine(out, 2));
    EXPECT_EQ(W(out), L"");

    // A final line end counts a line that GetLine does not find.
    KLPStr ended(L"a\r\n");
    EXPECT_EQ(ended.GetLineCount(), 2);
    EXPECT_FALSE(ended.GetLine(out, 1));

    EXPECT_TRUE(GetTextLine(L"a\n\nb", out, 1));
    EXPECT_EQ(W(out), L"");
    EXPECT_TRUE(GetTextLine(L"a\n\nb", out, 2));
    EXPECT_EQ(W(out), L"b");
    EXPECT_FALSE(GetTextLine(L"abc", out, -1));
}

TEST(KLPStr, IndexBeyondTheTextYieldsTheTerminator)
{
    KLPStr s(L"abc");
    EXPECT_EQ(s[5], 0);
    EXPECT_EQ(&s[5], s.GetData() + 3);
    EXPECT_EQ(s[1], L'b');
}

TEST(KLPStr, NumbersAndStreamingOperators)
{
    KLPStr s;
    s.AppendInt(-12);
    EXPECT_EQ(W(s), L"-12");
    s.Assign(L"");
    s.AppendUnsigned(2147483648u);
    EXPECT_EQ(W(s), L"2147483648");
    s.Assign(L"");
    s << L"n=" << 5 << L"," << 4294967295u << L"," << 7ul;
    EXPECT_EQ(W(s), L"n=5,4294967295,7");
    s += L"!";
    EXPECT_TRUE(s += KLPStr(L"?"));
    EXPECT_EQ(W(s), L"n=5,4294967295,7!?");
}

TEST(KLPStr, CopiesNeverShareBuffers)
{
    KLPStr a(L"abc");
    KLPStr b(a);
    KLPStr c;
    c = a;
    a.SetAt(0, L'z');
    EXPECT_EQ(W(b), L"abc");
    EXPECT_EQ(W(c), L"abc");
    EXPECT_NE(b.GetData(), a.GetData());
    const KLPStr& same = c; // through a reference, as a caller assigns a string to itself
    c = same;
    EXPECT_EQ(W(c), L"abc");
}

TEST(KLPStrLess, OrdersByWideCharacterCode)
{
    std::vector<KLPStr> v = { KLPStr(L"b"), KLPStr(L"B"), KLPStr(L"a") };
    std::sort(v.begin(), v.end(), KLPStrLess());
    EXPECT_EQ(W(v[0]), L"B");
    EXPECT_EQ(W(v[1]), L"a");
    EXPECT_EQ(W(v[2]), L"b");

    std::map<KLPStr, int, KLPStrLess> map;
    map[KLPStr(L"x")] = 1;
    map[KLPStr(L"x")] = 2;
    EXPECT_EQ(map.size(), 1u);
}

TEST(CharString, AppendsAndAssigns8BitText)
{
    CharString s;
    EXPECT_EQ(s.GetLength(), 0u);
    s.Append("abc");
    s.AppendInt(4);
    EXPECT_STREQ(s.GetData(), "abc4");
    s.Assign("x");
    EXPECT_STREQ(s.GetData(), "x");

    // A counted append stops at the source's terminator, and a large block
    // arrives whole (the XML loader's CDATA pieces).
    s.Append("yz\0w", 4);
    EXPECT_EQ(s.GetLength(), 3u);
    EXPECT_STREQ(s.GetData(), "xyz");
    std::string block(70000, 'b');
    block[69999] = 'e';
    CharString big;
    big.Append(block.data(), static_cast<unsigned>(block.size()));
    EXPECT_EQ(big.GetLength(), 70000u);
    EXPECT_EQ(std::string(big.GetData()), block);
}

TEST(StringLists, StartStatesAndCurrentText)
{
    KLStrObj chain;
    EXPECT_EQ(chain.GetLastIndex(), 0);
    chain.SetCurrentText(L"first");
    chain.Append();
    chain.SetCurrentText(L"second");
    EXPECT_TRUE(chain.SetCurrent(0));
    EXPECT_EQ(W(*chain.GetCurrent()), L"first");

    KLStrObj copy(chain);
    EXPECT_EQ(copy.GetIndex(), 0);
    copy.SetCurrentText(L"changed");
    EXPECT_EQ(W(*chain.GetCurrent()), L"first");

    KLStrListObj list;
    EXPECT_EQ(list.GetLastIndex(), -1);
    list.SetCurrentText(L"ignored on an empty list");
    list.Append();
    EXPECT_EQ(W(*list.GetCurrent()), L"");
    list.SetCurrentText(L"x");
    KLStrListObj assigned;
    assigned = list;
    EXPECT_EQ(W(*assigned.GetCurrent()), L"x");
}

} // namespace

} // namespace rv
