/*
 * Defines the out-of-line members of KeptBuffers and FastString for char and wchar_t. Appends that
 * the header's short paths do not take go to AppendAny, which bounds the count and first copies a
 * source lying in the string's own buffer, then to AppendOwned, which sizes the buffer to the new
 * length plus 100 units of slack and copies up to the first zero. Delete, Insert and the Replace
 * members work in place where the room allows and otherwise rebuild through Append and Assign. A
 * thread's kept buffers are freed by Release when the thread ends.
 */
#include "core/faststring.h"

#include <string>

namespace {

// Frees the buffers a thread kept when the thread ends; made at the thread's first kept buffer.
template <typename T> class KeptBufferRelease {
public:
    KeptBufferRelease() = default;
    KeptBufferRelease(const KeptBufferRelease&) = delete;
    KeptBufferRelease& operator=(const KeptBufferRelease&) = delete;
    ~KeptBufferRelease() { KeptBuffers<T>::Release(); }
};

} // namespace

template <typename T> bool KeptBuffers<T>::Prepare()
{
    // Once Release has run in this thread, for instance while thread-local objects are torn down,
    // nothing is kept again: Keep returns false and the caller frees its own buffer.
    if (shelves_.released)
        return false;
    // A function-local thread_local is made on the first call in each thread and destroyed when
    // that thread ends, and its destructor calls Release.
    thread_local KeptBufferRelease<T> release;
    shelves_.ready = true;
    return true;
}

template <typename T> void KeptBuffers<T>::Release()
{
    shelves_.ready = false;
    shelves_.released = true;
    for (unsigned size = 0; size < kSizes; ++size)
        while (shelves_.count[size] > 0)
            std::free(shelves_.buffers[size][--shelves_.count[size]]);
}

template class KeptBuffers<char>;
template class KeptBuffers<wchar_t>;

template <typename T> bool FastString<T>::AppendAny(const T* s, unsigned n)
{
    if (s == nullptr)
        return false;
    // A length of 0 over a buffer whose first unit is not 0 is taken from the terminator before
    // the sum is checked.
    if (length_ == 0 && data_ != nullptr && !IsShared() && data_[0] != 0)
        length_ = StrLen(data_);

    // A count so large that the size would wrap cannot be honoured: size
    // from what the source really holds instead.
    constexpr unsigned kMax = std::numeric_limits<std::uint32_t>::max() - 101;
    // Example: length 10 and n at the unsigned maximum, with s holding 5 units, makes n 5.
    if (n > kMax - length_)
        n = BoundedLen(s, n);
    if (n > kMax - length_)
        return false;

    // The source may lie in our own buffer, which the reallocation can move.
    if (data_ != nullptr && !IsShared() && s >= data_ && s <= data_ + capacity_) {
        // The copy ends at s's terminator, and AppendOwned stops at the copy's terminator, so an n
        // above the copied length appends only what was copied.
        FastString copy;
        copy.Append(s, BoundedLen(s, n));
        return AppendOwned(copy.data_, n);
    }
    return AppendOwned(s, n);
}

template <typename T> T* FastString<T>::AppendRoom(unsigned n)
{
    if (n == 0)
        return data_ + length_;
    if (length_ == 0 && data_ != nullptr && !IsShared() && data_[0] != 0)
        length_ = StrLen(data_);
    constexpr unsigned kMax = std::numeric_limits<std::uint32_t>::max() - 101;
    if (n > kMax - length_)
        return nullptr;
    const unsigned need = length_ + n;
    if (data_ == nullptr || IsShared() || capacity_ < need) {
        const bool wasMissing = data_ == nullptr || IsShared();
        // need + 101 units hold the text, 100 units of slack and the terminator, and a shared or
        // null buffer is never passed to realloc. Example: length 10 and n 5 give 116 units and
        // capacity 115.
        T* grown = static_cast<T*>(std::realloc(wasMissing ? nullptr : data_, (std::size_t(need) + 101) * sizeof(T)));
        if (grown == nullptr)
            return nullptr;
        data_ = grown;
        capacity_ = need + 100;
    }
    T* room = data_ + length_;
    length_ = need;
    data_[length_] = 0;
    return room;
}

template <typename T> bool FastString<T>::AppendInt(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    return AppendAscii(buf);
}

template <typename T> bool FastString<T>::AppendUnsigned(std::uint32_t value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(value));
    return AppendAscii(buf);
}

template <typename T> bool FastString<T>::Delete(unsigned pos, unsigned count)
{
    if (pos >= length_)
        return true;
    // Widened so that pos + count cannot wrap. Example: length 10, pos 2 and count 3 move 6 units
    // (the 5 behind the cut and the terminator) and leave length 7; a cut reaching the end
    // truncates at pos.
    if (std::uint64_t(pos) + count < length_) {
        std::memmove(data_ + pos, data_ + pos + count, (length_ - pos - count + 1) * sizeof(T));
        length_ -= count;
    } else {
        Truncate(pos);
    }
    return true;
}

template <typename T> bool FastString<T>::ReplaceTail(unsigned pos, const T* s)
{
    if (pos <= length_) {
        // A source inside the text is copied first, since Truncate writes a 0 at pos that would
        // cut it.
        if (s != nullptr && s >= data_ && s <= data_ + length_) {
            FastString copy;
            copy.Append(s);
            Truncate(pos);
            Append(copy);
        } else {
            Truncate(pos);
            Append(s);
        }
    }
    return true;
}

template <typename T> void FastString<T>::Replace(const T* find, T to)
{
    if (find == nullptr || find[0] == 0)
        return;
    const unsigned n = StrLen(find);
    for (unsigned pos = 0; pos < length_; ++pos) {
        if (StrNCmp(data_ + pos, find, n) == 0) {
            Delete(pos, n);
            Insert(pos, to);
        }
    }
}

template <typename T> void FastString<T>::Replace(T from, const T* to)
{
    const unsigned n = to == nullptr ? 0 : StrLen(to);
    for (unsigned pos = 0; pos < length_;) {
        if (data_[pos] == from) {
            Delete(pos, 1);
            if (n > 0)
                Insert(pos, to);
            // Skipping the inserted text keeps a `to` that contains `from` from being replaced
            // again; with n 0 the scan next looks at the unit that moved into pos.
            pos += n;
        } else {
            ++pos;
        }
    }
}

template <typename T> void FastString<T>::Init() { ResetToShared(); }

template <typename T> FastString<T>::FastString(const T* s, unsigned n, ExactSize)
{
    if (n == 0) {
        ResetToShared();
        return;
    }
    data_ = static_cast<T*>(KeptBlocks::Allocate((std::size_t(n) + 1) * sizeof(T)));
    data_[0] = 0;
    length_ = 0;
    capacity_ = n;
    // With capacity n and length 0, need is at most n and the slack check passes, so AppendOwned
    // copies into this buffer without reallocating.
    if (s != nullptr && n != 0)
        AppendOwned(s, n);
}

template <typename T> bool FastString<T>::ReserveExact(unsigned n)
{
    if (data_ != nullptr && capacity_ >= n)
        return true;
    const bool wasMissing = data_ == nullptr || IsShared();
    // Sized as KeptBlocks gives it, which Free relies on.
    T* grown = static_cast<T*>(
        std::realloc(wasMissing ? nullptr : data_, KeptBlocks::Rounded((std::size_t(n) + 1) * sizeof(T))));
    if (grown == nullptr)
        return false;
    data_ = grown;
    capacity_ = n;
    if (wasMissing)
        data_[0] = 0;
    return true;
}

template <typename T> unsigned FastString<T>::BoundedLen(const T* s, unsigned n)
{
    unsigned i = 0;
    while (i < n && s[i] != 0)
        ++i;
    return i;
}

template <typename T> bool FastString<T>::AppendOwned(const T* s, unsigned n)
{
    const unsigned need = length_ + n;
    // The buffer also shrinks, and need is widened so that need + 200 cannot wrap. Example:
    // capacity 500, length 10 and n 5 give need 15, and 215 < 500 reallocates to capacity 115.
    if (data_ == nullptr || capacity_ < need || std::uint64_t(need) + 200 < capacity_) {
        const bool wasMissing = data_ == nullptr || IsShared();
        // Take finds a kept buffer only for need below 32, on shelf need.
        T* grown = wasMissing ? KeptBuffers<T>::Take(need + 100) : nullptr;
        if (grown == nullptr)
            grown = static_cast<T*>(std::realloc(wasMissing ? nullptr : data_, (std::size_t(need) + 101) * sizeof(T)));
        if (grown == nullptr)
            return false;
        data_ = grown;
        capacity_ = need + 100;
        if (wasMissing)
            data_[0] = 0;
    }
    // The copy stops at a zero unit of the source, found with the library's scan.
    const T* zero = n == 0 ? s : std::char_traits<T>::find(s, n, T(0));
    const unsigned copied = zero == nullptr ? n : static_cast<unsigned>(zero - s);
    if (copied > 0)
        std::memcpy(data_ + length_, s, copied * sizeof(T));
    length_ += copied;
    // Only a shared terminator gets here without a buffer of its own, with n 0 and nothing copied,
    // and it is never written.
    if (!IsShared())
        data_[length_] = 0;
    return true;
}

template <typename T> bool FastString<T>::AppendAscii(const char* s)
{
    T buf[16];
    unsigned i = 0;
    for (; s[i] != 0 && i < 15; ++i)
        buf[i] = static_cast<T>(s[i]);
    buf[i] = 0;
    return Append(buf, i);
}

template <typename T> bool FastString<T>::Insert(unsigned pos, const T* s, unsigned n)
{
    // Where the room is there, in place: a key typed into a line of millions of characters copied
    // the whole line twice into new memory.
    const T* zero = n == 0 ? s : std::char_traits<T>::find(s, n, T(0));
    const unsigned count = zero == nullptr ? n : static_cast<unsigned>(zero - s);
    // The in-place path needs s outside the buffer's room, since the memmove would shift a source
    // lying inside it.
    const bool apart = s + count <= data_ || s > data_ + capacity_;
    if (data_ != nullptr && !IsShared() && pos <= length_ && std::uint64_t(length_) + count <= capacity_ && apart) {
        std::memmove(data_ + pos + count, data_ + pos, (length_ - pos) * sizeof(T));
        if (count > 0)
            std::memcpy(data_ + pos, s, count * sizeof(T));
        length_ += count;
        data_[length_] = 0;
        return true;
    }
    // Otherwise head, inserted text and tail are built in a new string; Append stops at a zero in
    // s just as count does.
    FastString joined;
    joined.Append(data_, pos);
    joined.Append(s, n);
    joined.Append(data_ + pos, length_ - pos);
    return Assign(joined);
}

template class FastString<char>;
template class FastString<wchar_t>;
