// Lists that hold their records by value and carry their own cursor.
//
// Code everywhere in the program walks these lists with the cursor (MoveFirst,
// then MoveNext until it fails) and positions them by index; it never keeps
// iterators of its own. The cursor is part of the list's value: copies
// reproduce it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>

template <typename T> class KettObj {
public:
    explicit KettObj(bool withElement)
    {
        if (withElement)
            Append();
    }

    KettObj(const KettObj& other) { *this = other; }

    // A copy has no waiting elements: those of other are made for it.
    KettObj& operator=(const KettObj& other)
    {
        if (this == &other)
            return *this;
        const std::size_t common = std::min(elements_.size(), other.elements_.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (elements_[i] != nullptr)
                *elements_[i] = *other.MadeAt(i);
            else
                elements_[i] = std::make_unique<T>(*other.MadeAt(i));
        }
        elements_.resize(common);
        for (std::size_t i = common; i < other.elements_.size(); ++i)
            elements_.push_back(std::make_unique<T>(*other.MadeAt(i)));
        waiting_.reset();
        index_ = elements_.empty() ? 0 : other.index_;
        Track();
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
        waiting_.reset();
        ResetCursor();
        if (withElement)
            Append();
    }

    // Returns a failure flag: false means the element was appended.
    bool Append()
    {
        elements_.push_back(NewElement());
        if (waiting_ != nullptr)
            waiting_->sources.push_back(kNoSource);
        index_ = static_cast<std::int32_t>(elements_.size()) - 1;
        Track();
        return false;
    }

    // The new element takes the current element's place and index.
    bool Insert()
    {
        elements_.insert(elements_.begin() + index_, NewElement());
        if (waiting_ != nullptr)
            waiting_->sources.insert(waiting_->sources.begin() + index_, kNoSource);
        Track();
        return true;
    }

    // Afterwards the first element is current; true when elements remain.
    bool DeleteCurrent()
    {
        if (!elements_.empty()) {
            elements_.erase(elements_.begin() + index_);
            if (waiting_ != nullptr)
                waiting_->sources.erase(waiting_->sources.begin() + index_);
        }
        return MoveFirst();
    }

    bool MoveFirst()
    {
        index_ = 0;
        Track();
        return !elements_.empty();
    }

    void ResetCursor() { MoveFirst(); }

    bool MoveNext()
    {
        if (static_cast<std::size_t>(index_) + 1 >= elements_.size())
            return false;
        ++index_;
        Track();
        return true;
    }

    // Any element is reached at once, however long the list: evaluation jumps
    // between entries that refer to each other. A negative index compares as
    // a very large unsigned one and fails.
    bool SetCurrent(int i)
    {
        if (i == 0)
            return MoveFirst();
        if (static_cast<std::uint32_t>(i) >= static_cast<std::uint32_t>(elements_.size()))
            return false;
        index_ = i;
        Track();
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
    T* GetCurrent() { return current_; }
    const T* GetCurrent() const { return current_; }
    T* operator->() { return GetCurrent(); }
    const T* operator->() const { return GetCurrent(); }

    int GetIndex() const { return index_; }
    int GetLastIndex() const { return static_cast<int>(elements_.size()) - 1; }
    // The element at index i (made, when it waits), the cursor left where it is; null when there is
    // none.
    const T* ElementAt(int i) const
    {
        return static_cast<std::uint32_t>(i) < static_cast<std::uint32_t>(elements_.size())
            ? MadeAt(static_cast<std::size_t>(i))
            : nullptr;
    }

    // Calls f(element, index) for every element in order, the cursor left where it is: a walk
    // through the cursor looks each element up in the deque again.
    template <typename F> void ForEachElement(F f)
    {
        std::size_t i = 0;
        for (const std::unique_ptr<T>& e : elements_) {
            f(e != nullptr ? *e : *MadeAt(i), static_cast<int>(i));
            ++i;
        }
    }
    template <typename F> void ForEachElement(F f) const
    {
        std::size_t i = 0;
        for (const std::unique_ptr<T>& e : elements_) {
            f(static_cast<const T&>(e != nullptr ? *e : *MadeAt(i)), static_cast<int>(i));
            ++i;
        }
    }

    // Whether element i waits to be made (see InsertWaiting); false beyond the list.
    bool IsWaiting(int i) const
    {
        return static_cast<std::uint32_t>(i) < static_cast<std::uint32_t>(elements_.size())
            && elements_[static_cast<std::size_t>(i)] == nullptr;
    }

protected:
    // Elements that are made only when first reached, for a list that receives a great many at once
    // (an editor handed a table of a million lines makes the few it shows): `count` elements
    // inserted before index `at` (at the end when it is the size), each of which MakeWaiting makes
    // from its source number, first + 0, 1, ... The cursor stays on its element. Every way to an
    // element makes it, so that no other code sees the difference, except IsWaiting.
    void InsertWaiting(int at, std::uint32_t first, std::uint32_t count)
    {
        if (count == 0)
            return;
        if (waiting_ == nullptr) {
            waiting_ = std::make_unique<Waiting>();
            waiting_->sources.resize(elements_.size(), kNoSource);
        }
        const auto position = static_cast<std::size_t>(std::clamp(at, 0, GetLastIndex() + 1));
        if (position == elements_.size()) {
            elements_.resize(elements_.size() + count);
        } else {
            std::deque<std::unique_ptr<T>> slots(count);
            elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(position),
                std::make_move_iterator(slots.begin()), std::make_move_iterator(slots.end()));
        }
        std::deque<std::uint32_t>& sources = waiting_->sources;
        sources.insert(sources.begin() + static_cast<std::ptrdiff_t>(position), count, 0);
        for (std::uint32_t k = 0; k < count; ++k)
            sources[position + k] = first + k;
        if (elements_.size() == count)
            index_ = 0;
        else if (position <= static_cast<std::size_t>(index_))
            index_ += static_cast<std::int32_t>(count);
        Track();
    }
    // The source number of a waiting element i.
    std::uint32_t WaitingSource(int i) const { return waiting_->sources[static_cast<std::size_t>(i)]; }
    // The source number element i was made from, waiting or made since; kNoSource for an element
    // that never waited.
    static constexpr std::uint32_t kNoSource = 0xFFFFFFFF;
    std::uint32_t SourceNumber(int i) const
    {
        return waiting_ != nullptr && static_cast<std::uint32_t>(i) < waiting_->sources.size()
            ? waiting_->sources[static_cast<std::size_t>(i)]
            : kNoSource;
    }
    // The element a waiting one of the source number stands for.
    virtual std::unique_ptr<T> MakeWaiting([[maybe_unused]] std::uint32_t source) const { return NewElement(); }

private:
    // The source number of each element while some wait; a list that never held a waiting element
    // has none.
    struct Waiting {
        std::deque<std::uint32_t> sources;
    };

    // Element i, made first when it waits. Making it changes no value the list shows, so const
    // lists make theirs too.
    T* MadeAt(std::size_t i) const
    {
        std::unique_ptr<T>& e = elements_[i];
        if (e == nullptr)
            e = MakeWaiting(waiting_ != nullptr && i < waiting_->sources.size() ? waiting_->sources[i] : 0);
        return e.get();
    }

    // Each element lives in its own allocation, so that its address holds
    // while others come and go; the deque gives both ends cheaply, and an
    // index reaches any element without a walk. A null one waits to be made.
    mutable std::deque<std::unique_ptr<T>> elements_;
    std::unique_ptr<Waiting> waiting_;
    std::int32_t index_ = 0;
    // The element at index_, kept by every change of the cursor or the elements: the evaluator
    // asks for it at every point of a graph, where a look-up through the deque costs a tenth of
    // evaluating a short formula.
    T* current_ = nullptr;

    void Track() { current_ = elements_.empty() ? nullptr : MadeAt(static_cast<std::size_t>(index_)); }
};

// A KettObj that starts empty and is cleared to empty.
template <typename T> class ListObj : public KettObj<T> {
public:
    ListObj() : KettObj<T>(false) { }
    using KettObj<T>::Clear;
    void Clear() { KettObj<T>::Clear(false); }
};
