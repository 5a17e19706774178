// The text of a KLPStr as a std::wstring: comparisons of it print the text when they fail.
#pragma once

#include <string>

#include "core/klpstr.h"

namespace rv::test {

inline std::wstring W(const KLPStr& s) { return s.GetData(); }

} // namespace rv::test
