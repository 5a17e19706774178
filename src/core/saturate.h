// The one conversion from double to int (pixel coordinates, counts read as numbers).
//
// Values from files and from evaluation can be huge, infinite or NaN, and casting such a double to
// an int is undefined behaviour. Every such conversion goes through this helper: it truncates toward
// zero like a cast, saturates at the int range and maps NaN to 0.
#pragma once

#include <climits>
#include <cmath>

namespace rv {

inline int SaturateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace rv
