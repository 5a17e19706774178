// Growable arrays of 16-bit and 32-bit integers that read 0 beyond their end
// and grow with zeros when written there.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/kett.h"

template <typename T> class NumArrObj {
public:
    NumArrObj() = default;
    NumArrObj(const NumArrObj&) = default;
    NumArrObj& operator=(const NumArrObj&) = default;
    ~NumArrObj() = default;

    void Clear() { values_.clear(); }
    unsigned GetSize() const { return static_cast<unsigned>(values_.size()); }

    T operator[](unsigned i) const { return i < values_.size() ? values_[i] : T(0); }

    // The int array hands back the element, the short array its value.
    std::conditional_t<std::is_same_v<T, int>, T&, T> SetAt(unsigned i, T value)
    {
        Grow(i);
        values_[i] = value;
        return values_[i];
    }

    // 16-bit wrap-around.
    void Increment(unsigned i) requires std::same_as<T, short>
    {
        Grow(i);
        values_[i] = static_cast<short>(values_[i] + 1);
    }
    void Decrement(unsigned i) requires std::same_as<T, short>
    {
        Grow(i);
        values_[i] = static_cast<short>(values_[i] - 1);
    }

    // The first index holding the largest (or smallest) value; 0 when empty.
    unsigned GetExtremeIndex(bool largest) const requires std::same_as<T, short>
    {
        unsigned best = 0;
        for (unsigned i = 1; i < values_.size(); ++i)
            if (largest ? values_[i] > values_[best] : values_[i] < values_[best])
                best = i;
        return best;
    }
    unsigned GetMinIndex() const requires std::same_as<T, short> { return GetExtremeIndex(false); }

    // Index 0 is never examined: 0 means "none from 1 up".
    unsigned GetLastNonZero() const requires std::same_as<T, short>
    {
        for (std::size_t i = values_.size(); i-- > 1;)
            if (values_[i] != 0)
                return static_cast<unsigned>(i);
        return 0;
    }

    unsigned CountNonZero() const requires std::same_as<T, short>
    {
        unsigned n = 0;
        for (T v : values_)
            if (v != 0)
                ++n;
        return n;
    }

private:
    void Grow(unsigned i)
    {
        if (i >= values_.size())
            values_.resize(std::size_t(i) + 1, T(0));
    }

    std::vector<T> values_;
};

class IntArrObj : public NumArrObj<int> {
public:
    using NumArrObj<int>::NumArrObj;
};

class ShortArrObj : public NumArrObj<short> {
public:
    using NumArrObj<short>::NumArrObj;
};

// Rows of the solver's factor matrix; starts with one empty row.
class ShortArrKettObj : public KettObj<ShortArrObj> {
public:
    ShortArrKettObj() : KettObj<ShortArrObj>(true) { }
};
