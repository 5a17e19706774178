#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <vector>

#include "core/keptblocks.h"
#include "core/klpstr.h"

namespace rv {

namespace {

// A string made with exactly the room for its text hands its buffer to the kept blocks when it
// goes, by the size its capacity states. Whatever way the string was made, the block that the next
// request of that size gets must hold that size: a block kept in a class larger than itself would
// be written past its end by the next string.
TEST(KeptBlocks, ExactStringsLeaveBlocksThatHoldTheSizeTheyAreKeptFor)
{
    const std::wstring longer(60, L'x');
    struct Case {
        const char* how;
        std::function<KLPStr()> make;
    };
    const std::vector<Case> cases = {
        { "exact text", [] { return KLPStr(L"Function12", 10, KLPStr::ExactSize {}); } },
        { "exact room, shorter text", [] { return KLPStr(L"ab\0cd", 5, KLPStr::ExactSize {}); } },
        { "exact room, no source", [] { return KLPStr(nullptr, 7, KLPStr::ExactSize {}); } },
        { "reserved from empty",
            [] {
                KLPStr s;
                s.ReserveExact(13);
                s.Append(L"reserved");
                return s;
            } },
        { "reserved beyond an exact text",
            [&] {
                KLPStr s(L"abc", 3, KLPStr::ExactSize {});
                s.ReserveExact(static_cast<unsigned>(3 + longer.size()));
                s.Append(longer.c_str());
                return s;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::size_t bytes = 0;
        {
            KLPStr s = c.make();
            ASSERT_LT(s.GetCapacity(), 100u);
            bytes = (std::size_t(s.GetCapacity()) + 1) * sizeof(wchar_t);
        }
        void* block = KeptBlocks::Allocate(bytes);
        EXPECT_GE(malloc_usable_size(block), KeptBlocks::Rounded(bytes));
        std::memset(block, 0x5A, KeptBlocks::Rounded(bytes));
        KeptBlocks::Release(block, bytes);
    }
}

// An exact text of no characters takes no block at all, and is an ordinary empty text.
TEST(KeptBlocks, EmptyExactTextTakesNoBlock)
{
    KLPStr empty(L"", 0, KLPStr::ExactSize {});
    EXPECT_EQ(empty.GetCapacity(), 0u);
    EXPECT_EQ(empty.GetData(), KLPStr().GetData());
    empty.Append(L"grows");
    EXPECT_STREQ(empty.GetData(), L"grows");
}

} // namespace

} // namespace rv
