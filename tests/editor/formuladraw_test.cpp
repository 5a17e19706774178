#include <gtest/gtest.h>

#include "editor/formuladraw.h"

namespace rv {
namespace {

TEST(BracketColour, ByDepth) { EXPECT_EQ(BracketColour(2), 0x0000FF); }

} // namespace
} // namespace rv
