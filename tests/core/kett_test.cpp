#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/kett.h"

namespace rv {

namespace {

// Builds a list holding the given values, the last one current.
ListObj<int> MakeList(std::initializer_list<int> values)
{
    ListObj<int> list;
    for (int v : values) {
        list.Append();
        *list.GetCurrent() = v;
    }
    return list;
}

std::vector<int> Contents(ListObj<int> list)
{
    std::vector<int> out;
    if (list.MoveFirst()) {
        do
            out.push_back(*list.GetCurrent());
        while (list.MoveNext());
    }
    return out;
}

TEST(KettObj, NewListIsEmptyWithIndexZero)
{
    ListObj<int> list;
    EXPECT_EQ(list.GetLastIndex(), -1);
    EXPECT_EQ(list.GetIndex(), 0);
    EXPECT_FALSE(list.MoveFirst());
    EXPECT_FALSE(list.MoveNext());
    EXPECT_EQ(list.GetCurrent(), nullptr);
}

TEST(KettObj, WithElementStartsWithOneCurrentDefault)
{
    KettObj<int> list(true);
    EXPECT_EQ(list.GetLastIndex(), 0);
    EXPECT_EQ(list.GetIndex(), 0);
    ASSERT_NE(list.GetCurrent(), nullptr);
    EXPECT_EQ(*list.GetCurrent(), 0);

    ListObj<int> other = MakeList({ 1, 2, 3 });
    other.Clear(true);
    EXPECT_EQ(other.GetLastIndex(), 0);
    EXPECT_EQ(*other.GetCurrent(), 0);
}

TEST(KettObj, AppendReturnsFailureFlagAndMakesLastCurrent)
{
    ListObj<int> list;
    EXPECT_FALSE(list.Append());
    EXPECT_EQ(list.GetIndex(), 0);
    list = MakeList({ 1, 2, 3 });
    list.SetCurrent(0);
    EXPECT_FALSE(list.Append());
    EXPECT_EQ(list.GetIndex(), 3);
    EXPECT_EQ(list.GetLastIndex(), 3);
}

TEST(KettObj, InsertTakesTheCurrentIndex)
{
    ListObj<int> list = MakeList({ 10, 11, 12 });
    ASSERT_TRUE(list.SetCurrent(1));
    EXPECT_TRUE(list.Insert());
    *list.GetCurrent() = 99;
    EXPECT_EQ(list.GetIndex(), 1);
    EXPECT_EQ(Contents(list), (std::vector<int> { 10, 99, 11, 12 }));

    // Repeated inserts at one index stack in reverse order.
    list.Insert();
    *list.GetCurrent() = 98;
    EXPECT_EQ(Contents(list), (std::vector<int> { 10, 98, 99, 11, 12 }));

    ListObj<int> empty;
    EXPECT_TRUE(empty.Insert());
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_EQ(empty.GetLastIndex(), 0);
}

TEST(KettObj, DeleteCurrentReturnsToFirst)
{
    ListObj<int> one = MakeList({ 5 });
    EXPECT_FALSE(one.DeleteCurrent());
    EXPECT_EQ(one.GetLastIndex(), -1);
    EXPECT_EQ(one.GetIndex(), 0);
    EXPECT_FALSE(one.DeleteCurrent()); // an empty list stays empty

    ListObj<int> three = MakeList({ 1, 2, 3 });
    three.SetCurrent(1);
    EXPECT_TRUE(three.DeleteCurrent());
    EXPECT_EQ(three.GetIndex(), 0);
    EXPECT_EQ(*three.GetCurrent(), 1);
    EXPECT_EQ(Contents(three), (std::vector<int> { 1, 3 }));
}

TEST(KettObj, MoveNextStopsOnLast)
{
    ListObj<int> list = MakeList({ 1, 2, 3 });
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_FALSE(list.MoveNext());
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_EQ(*list.GetCurrent(), 3);
}

TEST(KettObj, SetCurrentOutOfRangeChangesNothing)
{
    struct Case {
        int index;
        bool found;
        int current; // expected element afterwards
    };
    const Case cases[] = {
        { 5, false, 2 },
        { 3, false, 2 },
        { -1, false, 2 },
        { 0, true, 0 },
        { 2, true, 2 },
    };
    for (const Case& c : cases) {
        ListObj<int> list = MakeList({ 0, 1, 2 });
        EXPECT_EQ(list.SetCurrent(c.index), c.found) << c.index;
        EXPECT_EQ(list.GetIndex(), c.current) << c.index;
        EXPECT_EQ(*list.GetCurrent(), c.current) << c.index;
    }
    ListObj<int> empty;
    EXPECT_FALSE(empty.SetCurrent(0));
}

TEST(KettObj, SetCurrentWalksBothWaysFromThePresentPosition)
{
    ListObj<int> list = MakeList({ 0, 1, 2, 3, 4, 5 });
    list.SetCurrent(4);
    EXPECT_EQ(*list.GetCurrent(), 4);
    list.SetCurrent(1);
    EXPECT_EQ(*list.GetCurrent(), 1);
    list.SetCurrent(5);
    EXPECT_EQ(*list.GetCurrent(), 5);
}

TEST(KettObj, SetCurrentGrowAppendsDefaults)
{
    ListObj<int> list;
    EXPECT_TRUE(list.SetCurrentGrow(4));
    EXPECT_EQ(list.GetLastIndex(), 4);
    EXPECT_EQ(list.GetIndex(), 4);
    EXPECT_EQ(Contents(list), (std::vector<int> { 0, 0, 0, 0, 0 }));

    ListObj<int> three = MakeList({ 7, 8, 9 });
    EXPECT_TRUE(three.SetCurrentGrow(1));
    EXPECT_EQ(three.GetLastIndex(), 2);
    EXPECT_EQ(*three.GetCurrent(), 8);
}

TEST(KettObj, AssignmentCopiesElementsAndCursor)
{
    ListObj<int> source = MakeList({ 1, 2, 3, 4 });
    source.SetCurrent(2);
    ListObj<int> target = MakeList({ 9, 9, 9, 9, 9, 9 });
    target = source;
    EXPECT_EQ(target.GetIndex(), 2);
    EXPECT_EQ(*target.GetCurrent(), 3);
    EXPECT_EQ(Contents(target), (std::vector<int> { 1, 2, 3, 4 }));

    *source.GetCurrent() = 42;
    source.Append();
    EXPECT_EQ(*target.GetCurrent(), 3);
    EXPECT_EQ(target.GetLastIndex(), 3);

    ListObj<int> copy(source);
    EXPECT_EQ(copy.GetIndex(), source.GetIndex());
    EXPECT_EQ(Contents(copy), Contents(source));

    ListObj<int> empty;
    copy = empty;
    EXPECT_EQ(copy.GetLastIndex(), -1);
    EXPECT_EQ(copy.GetIndex(), 0);
}

TEST(KettObj, PointerListHoldsNullAndOwnsNothing)
{
    auto shared = std::make_shared<int>(5);
    {
        ListObj<int*> list;
        list.Append();
        EXPECT_EQ(*list.GetCurrent(), nullptr);
        *list.GetCurrent() = shared.get();
    }
    EXPECT_EQ(*shared, 5); // still alive: the list held only the pointer
}

// A list whose factory hands its own setting to every new element.
struct Tagged {
    int tag = -1;
};
class TaggedList : public ListObj<Tagged> {
public:
    explicit TaggedList(int tag) : tag_(tag) { }
    std::unique_ptr<Tagged> NewElement() const override { return std::make_unique<Tagged>(Tagged { tag_ }); }

private:
    int tag_;
};

TEST(KettObj, OverriddenFactoryFeedsAppendInsertAndGrow)
{
    TaggedList list(7);
    list.Append();
    list.Insert();
    list.SetCurrentGrow(4);
    ASSERT_TRUE(list.MoveFirst());
    do
        EXPECT_EQ(list->tag, 7);
    while (list.MoveNext());
}

// A list that makes its waiting elements from their source numbers (ten times the number), as an
// editor makes the lines of a table it was handed from their spans of the table's text.
class WaitingList : public ListObj<int> {
public:
    void Wait(int at, std::uint32_t first, std::uint32_t count) { InsertWaiting(at, first, count); }
    mutable int made = 0;

protected:
    std::unique_ptr<int> MakeWaiting(std::uint32_t source) const override
    {
        ++made;
        return std::make_unique<int>(static_cast<int>(source) * 10);
    }
};

// Waiting elements are made when the cursor, a walk or a copy reaches them, each from the source
// it was inserted with, wherever elements inserted and deleted around it have moved it; the cursor
// stays on its element when they are inserted before it.
TEST(KettObj, WaitingElementsAreMadeWhenReachedFromTheirOwnSource)
{
    WaitingList list;
    list.Wait(0, 1, 2); // into an empty list: the first is current, so made
    EXPECT_EQ(list.made, 1);
    EXPECT_EQ(*list.GetCurrent(), 10);
    EXPECT_TRUE(list.IsWaiting(1));
    list.Append();
    *list.GetCurrent() = -1;
    list.Wait(1, 5, 4); // before the -1 that is current: [10, w5, w6, w7, w8, w2, -1]
    EXPECT_EQ(list.GetIndex(), 6);
    EXPECT_EQ(*list.GetCurrent(), -1);
    EXPECT_EQ(list.made, 1);
    EXPECT_FALSE(list.IsWaiting(0));
    EXPECT_FALSE(list.IsWaiting(7));
    EXPECT_FALSE(list.IsWaiting(-1));

    ASSERT_TRUE(list.SetCurrent(3));
    EXPECT_EQ(*list.GetCurrent(), 70);
    list.Insert(); // [10, w5, w6, 0, 70, w8, w2, -1]
    ASSERT_TRUE(list.SetCurrent(2));
    list.DeleteCurrent(); // w6 made and gone: [10, w5, 0, 70, w8, w2, -1]
    EXPECT_TRUE(list.IsWaiting(1));
    EXPECT_TRUE(list.IsWaiting(4));
    list.Wait(list.GetLastIndex() + 1, 20, 1); // at the end: [..., -1, w20]

    std::vector<int> walked;
    list.ForEachElement([&](int& v, int) { walked.push_back(v); });
    EXPECT_EQ(walked, (std::vector<int> { 10, 50, 0, 70, 80, 20, -1, 200 }));
    EXPECT_EQ(list.made, 7);

    WaitingList other;
    other.Wait(0, 3, 3);
    ListObj<int> copy(other); // made for the copy
    EXPECT_EQ(Contents(copy), (std::vector<int> { 30, 40, 50 }));
    other.Clear();
    EXPECT_EQ(other.GetLastIndex(), -1);
    other.Append();
    EXPECT_EQ(*other.GetCurrent(), 0) << "a cleared list has nothing waiting";
}

} // namespace

} // namespace rv
