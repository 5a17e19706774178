// Lists that hold their records by value and carry their own cursor.
//
// Code everywhere in the program walks these lists with the cursor (MoveFirst,
// then MoveNext until it fails) and positions them by index; it never keeps
// iterators of its own. The cursor is part of the list's value: copies
// reproduce it.
#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <memory>

template <typename T> class KettObj {
public:
    explicit KettObj(bool withElement) : cursor_(elements_.end())
    {
        if (withElement)
            Append();
    }

    KettObj(const KettObj& other) : cursor_(elements_.end()) { *this = other; }

    KettObj& operator=(const KettObj& other)
    {
        if (this == &other)
            return *this;
        auto src = other.elements_.begin();
        auto dst = elements_.begin();
        for (; src != other.elements_.end() && dst != elements_.end(); ++src, ++dst)
            *dst = *src;
        if (dst != elements_.end())
            elements_.erase(dst, elements_.end());
        for (; src != other.elements_.end(); ++src)
            elements_.push_back(*src);
        if (elements_.empty()) {
            cursor_ = elements_.end();
            index_ = 0;
        } else {
            cursor_ = std::next(elements_.begin(), other.index_);
            index_ = other.index_;
        }
        return *this;
    }

    virtual ~KettObj() = default;

    // The element factory: lists whose elements need construction arguments
    // (a diagram takes its list's number format) override it.
    virtual std::unique_ptr<T> NewElement() const
    {
        return std::make_unique<T>(); // value-initialised: scalars 0, pointers null
    }

    void Clear(bool withElement)
    {
        elements_.clear();
        ResetCursor();
        if (withElement)
            Append();
    }

    // Returns a failure flag: false means the element was appended.
    bool Append()
    {
        std::unique_ptr<T> element = NewElement();
        elements_.push_back(*element);
        cursor_ = std::prev(elements_.end());
        index_ = static_cast<std::int32_t>(elements_.size()) - 1;
        return false;
    }

    // The new element takes the current element's place and index.
    bool Insert()
    {
        std::unique_ptr<T> element = NewElement();
        cursor_ = elements_.insert(cursor_, *element);
        if (elements_.size() == 1)
            index_ = 0;
        return true;
    }

    // Afterwards the first element is current; true when elements remain.
    bool DeleteCurrent()
    {
        if (cursor_ != elements_.end())
            elements_.erase(cursor_);
        return MoveFirst();
    }

    bool MoveFirst()
    {
        cursor_ = elements_.begin();
        index_ = 0;
        return !elements_.empty();
    }

    void ResetCursor() { MoveFirst(); }

    bool MoveNext()
    {
        if (elements_.empty() || std::next(cursor_) == elements_.end())
            return false;
        ++cursor_;
        ++index_;
        return true;
    }

    // Walks from the present position, so stepping to a neighbour is cheap.
    // A negative index compares as a very large unsigned one and fails.
    bool SetCurrent(int i)
    {
        if (i == 0)
            return MoveFirst();
        if (static_cast<std::uint32_t>(i) >= static_cast<std::uint32_t>(elements_.size()))
            return false;
        std::advance(cursor_, i - index_);
        index_ = i;
        return true;
    }

    // Appends default elements from the factory until index i exists.
    bool SetCurrentGrow(int i)
    {
        if (GetLastIndex() >= i) {
            SetCurrent(i);
            return true;
        }
        while (GetLastIndex() < i)
            Append();
        return true;
    }

    // Null on an empty list.
    T* GetCurrent() { return cursor_ == elements_.end() ? nullptr : &*cursor_; }
    const T* GetCurrent() const { return cursor_ == elements_.end() ? nullptr : &*cursor_; }
    T* operator->() { return GetCurrent(); }
    const T* operator->() const { return GetCurrent(); }

    int GetIndex() const { return index_; }
    int GetLastIndex() const { return static_cast<int>(elements_.size()) - 1; }

private:
    std::list<T> elements_;
    typename std::list<T>::iterator cursor_;
    std::int32_t index_ = 0;
};

// A KettObj that starts empty and is cleared to empty.
template <typename T> class ListObj : public KettObj<T> {
public:
    ListObj() : KettObj<T>(false) { }
    using KettObj<T>::Clear;
    void Clear() { KettObj<T>::Clear(false); }
};
