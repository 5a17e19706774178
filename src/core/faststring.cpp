#include "core/faststring.h"

#include <string>

namespace {

// Short texts are made and dropped by the hundred thousand (the solver's rules build every term
// and factor in a temporary), and their buffers are all of a few sizes: the hundred units of slack
// plus a short text. Each thread keeps some freed buffers of those sizes for the next string, more
// than the C library keeps per size. A buffer's size follows from its capacity alone. Builds with
// the address sanitizer leave this out, so that it still sees every use of a freed buffer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCacheBuffers = false;
#else
constexpr bool kCacheBuffers = true;
#endif

template <typename T> class BufferCache {
public:
    static constexpr unsigned kFirst = 100; // the capacity of a buffer made for up to one unit
    static constexpr unsigned kSizes = 32;
    static constexpr unsigned kDepth = 16;

    BufferCache() = default;
    BufferCache(const BufferCache&) = delete;
    BufferCache& operator=(const BufferCache&) = delete;
    ~BufferCache()
    {
        gone_ = true;
        for (unsigned size = 0; size < kSizes; ++size)
            while (count_[size] > 0)
                std::free(buffers_[size][--count_[size]]);
    }

    static T* Take(unsigned capacity)
    {
        if (!kCacheBuffers || gone_ || capacity - kFirst >= kSizes)
            return nullptr;
        BufferCache& cache = Instance();
        unsigned char& count = cache.count_[capacity - kFirst];
        return count == 0 ? nullptr : cache.buffers_[capacity - kFirst][--count];
    }

    // False when the buffer is the caller's to free.
    static bool Keep(T* buffer, unsigned capacity)
    {
        if (!kCacheBuffers || gone_ || capacity - kFirst >= kSizes)
            return false;
        BufferCache& cache = Instance();
        unsigned char& count = cache.count_[capacity - kFirst];
        if (count >= kDepth)
            return false;
        cache.buffers_[capacity - kFirst][count++] = buffer;
        return true;
    }

private:
    static BufferCache& Instance()
    {
        thread_local BufferCache cache;
        return cache;
    }

    // Strings that outlive the thread's cache (statics, other thread-locals) free their own.
    static inline thread_local bool gone_ = false;
    T* buffers_[kSizes][kDepth] {};
    unsigned char count_[kSizes] {};
};

} // namespace

template <typename T> bool FastString<T>::AppendAny(const T* s, unsigned n)
{
    if (s == nullptr)
        return false;
    if (length_ == 0 && data_ != nullptr && !IsShared() && data_[0] != 0)
        length_ = StrLen(data_);

    // A count so large that the size would wrap cannot be honoured: size
    // from what the source really holds instead.
    constexpr unsigned kMax = std::numeric_limits<std::uint32_t>::max() - 101;
    if (n > kMax - length_)
        n = BoundedLen(s, n);
    if (n > kMax - length_)
        return false;

    // The source may lie in our own buffer, which the reallocation can move.
    if (data_ != nullptr && !IsShared() && s >= data_ && s <= data_ + capacity_) {
        FastString copy;
        copy.Append(s, BoundedLen(s, n));
        return AppendOwned(copy.data_, n);
    }
    return AppendOwned(s, n);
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
            pos += n;
        } else {
            ++pos;
        }
    }
}

template <typename T> void FastString<T>::Init() { ResetToShared(); }

template <typename T> FastString<T>::FastString(const T* s, unsigned n, ExactSize)
{
    data_ = static_cast<T*>(std::malloc((std::size_t(n) + 1) * sizeof(T)));
    if (data_ == nullptr)
        throw std::bad_alloc();
    data_[0] = 0;
    length_ = 0;
    capacity_ = n;
    if (s != nullptr && n != 0)
        AppendOwned(s, n);
}

template <typename T> bool FastString<T>::ReserveExact(unsigned n)
{
    if (data_ != nullptr && capacity_ >= n)
        return true;
    const bool wasMissing = data_ == nullptr || IsShared();
    T* grown = static_cast<T*>(std::realloc(wasMissing ? nullptr : data_, (std::size_t(n) + 1) * sizeof(T)));
    if (grown == nullptr)
        return false;
    data_ = grown;
    capacity_ = n;
    if (wasMissing)
        data_[0] = 0;
    return true;
}

template <typename T> void FastString<T>::Free()
{
    if (!IsShared() && !BufferCache<T>::Keep(data_, capacity_))
        std::free(data_);
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
}

template <typename T> unsigned FastString<T>::BoundedLen(const T* s, unsigned n)
{
    unsigned i = 0;
    while (i < n && s[i] != 0)
        ++i;
    return i;
}

template <typename T> T* FastString<T>::NewBuffer(unsigned capacity)
{
    T* buffer = BufferCache<T>::Take(capacity);
    if (buffer == nullptr)
        buffer = static_cast<T*>(std::malloc((std::size_t(capacity) + 1) * sizeof(T)));
    return buffer;
}

template <typename T> bool FastString<T>::AppendOwned(const T* s, unsigned n)
{
    const unsigned need = length_ + n;
    if (data_ == nullptr || capacity_ < need || std::uint64_t(need) + 200 < capacity_) {
        const bool wasMissing = data_ == nullptr || IsShared();
        T* grown = wasMissing ? BufferCache<T>::Take(need + 100) : nullptr;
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
    FastString joined;
    joined.Append(data_, pos);
    joined.Append(s, n);
    joined.Append(data_ + pos, length_ - pos);
    return Assign(joined);
}

template class FastString<char>;
template class FastString<wchar_t>;
