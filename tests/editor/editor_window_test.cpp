#include <gtest/gtest.h>

#include "editor/toolwindow.h"

namespace rv {
namespace {

TEST(ToolWindowTest, Builds) { SUCCEED(); }

} // namespace
} // namespace rv
