// A growable, zero-terminated character buffer on the C heap.
//
// The buffer keeps 100 characters of slack when it grows and gives memory back
// once the slack would exceed 200, so that appending character by character does
// not reallocate every time and long-lived strings do not hoard memory.
// Every operation that sets text goes through the core Append.
//
// An empty string that never held text shares one static terminator instead of
// a heap unit of its own, and a moved string hands its buffer over: a temporary
// costs one allocation at most (texts are built in temporaries everywhere, the
// solver's rules above all). Nothing is ever written to the shared terminator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <type_traits>

#include "core/keptblocks.h"

// Short texts are made and dropped by the hundred thousand (the solver's rules build every term and
// factor in a temporary), and their buffers are all of a few sizes: the hundred units of slack plus a
// short text. Each thread keeps some freed buffers of those sizes for the next string, more than the
// C library keeps per size; a buffer's size follows from its capacity alone. The shelves are plain
// thread data, reached without a call; the first kept buffer arranges for them to be freed when the
// thread ends. Builds with the address sanitizer leave this out, so that it still sees every use of a
// freed buffer.
template <typename T> class KeptBuffers {
public:
    // Off where KeptBlocks is: gcc and clang name the address sanitizer apart.
    static constexpr bool kEnabled = KeptBlocks::kEnabled;
    static constexpr unsigned kFirst = 100; // the capacity of a buffer made for up to one unit
    static constexpr unsigned kSizes = 32;
    static constexpr unsigned kDepth = 32;

    // A kept buffer of the capacity, or null.
    static T* Take(unsigned capacity)
    {
        const unsigned size = capacity - kFirst;
        if (!kEnabled || size >= kSizes || shelves_.count[size] == 0)
            return nullptr;
        return shelves_.buffers[size][--shelves_.count[size]];
    }
    // False when the buffer is the caller's to free.
    static bool Keep(T* buffer, unsigned capacity)
    {
        const unsigned size = capacity - kFirst;
        if (!kEnabled || size >= kSizes || shelves_.count[size] >= kDepth)
            return false;
        if (!shelves_.ready && !Prepare())
            return false;
        shelves_.buffers[size][shelves_.count[size]++] = buffer;
        return true;
    }
    // Frees the calling thread's kept buffers; later strings of the thread free their own.
    static void Release();

private:
    struct Shelves {
        T* buffers[kSizes][kDepth];
        unsigned char count[kSizes];
        bool ready; // the thread's release is arranged
        bool released; // the thread's release ran
    };
    static bool Prepare();
    static inline thread_local Shelves shelves_ {};
};

template <typename T> class FastString {
public:
    // Asks for a text made with exactly the room it needs, in one allocation.
    struct ExactSize { };

    FastString() { Init(); }
    // At most n characters of s, up to its terminator, in a buffer of room for
    // n: a text that is made once and kept (the XML tree's names and texts).
    FastString(const T* s, unsigned n, ExactSize);
    FastString(const FastString& other)
    {
        Init();
        Append(other.GetData(), other.GetLength());
    }
    FastString& operator=(const FastString& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    // The moved-from string is empty.
    FastString(FastString&& other) noexcept : length_(other.length_), capacity_(other.capacity_), data_(other.data_)
    {
        other.ResetToShared();
    }
    FastString& operator=(FastString&& other) noexcept
    {
        if (this != &other) {
            Free();
            length_ = other.length_;
            capacity_ = other.capacity_;
            data_ = other.data_;
            other.ResetToShared();
        }
        return *this;
    }
    virtual ~FastString()
    {
        if (!IsShared())
            Free();
    }

    unsigned GetLength() const { return length_; }
    unsigned GetCapacity() const { return capacity_; }
    const T* GetData() const { return data_; }

    static unsigned StrLen(const T* s)
    {
        unsigned n = 0;
        while (s[n] != 0)
            ++n;
        return n;
    }
    static int StrNCmp(const T* a, const T* b, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i) {
            using U = std::make_unsigned_t<T>;
            if (a[i] != b[i])
                return static_cast<U>(a[i]) < static_cast<U>(b[i]) ? -1 : 1;
            if (a[i] == 0)
                return 0;
        }
        return 0;
    }

    // Appends at most n characters of s, stopping at its terminator. The buffer
    // is sized from n as given, not from what s holds.
    bool Append(const T* s, unsigned n)
    {
        // A few units into room the string already owns, from outside the buffer or from its text:
        // the scanners copy each term and factor this way into a reused string, and a library scan
        // and copy cost more than these few units.
        if (n - 1 < kShortAppend && s != nullptr) {
            if (FitsOwnRoom(s, n)) {
                CopyShort(s, n);
                return true;
            }
            if (IsShared()) {
                if (!TakeFirstBuffer(n))
                    return false;
                CopyShort(s, n);
                return true;
            }
        }
        return AppendAny(s, n);
    }
    bool Append(const T* s) { return s != nullptr && AppendUnits(s, StrLen(s)); }
    // A string's text holds no zero unit, so it is copied without a search for one.
    bool Append(const FastString& s) { return AppendUnits(s.GetData(), s.GetLength()); }
    bool Append(const FastString& s, unsigned n) { return AppendUnits(s.GetData(), std::min(n, s.GetLength())); }
    // The units from..to of s (clamped to its text).
    bool AppendRange(const FastString& s, unsigned from, unsigned to)
    {
        to = std::min(to, s.GetLength());
        return from >= to || AppendUnits(s.GetData() + from, to - from);
    }
    bool Append(T c)
    {
        if (c == 0)
            return false;
        const T one[2] = { c, 0 };
        return AppendUnits(one, 1);
    }

    bool Assign(const T* s)
    {
        Empty();
        return Append(s);
    }
    bool Assign(const FastString& s)
    {
        if (this == &s)
            return true;
        Empty();
        return Append(s);
    }

    bool AppendInt(int value);
    // Values are 32 bits wide wherever they come from.
    bool AppendUnsigned(std::uint32_t value);

    // Raw-position editing. Positions beyond the text are ignored.
    bool Insert(unsigned pos, const T* s)
    {
        if (s == nullptr || pos > length_)
            return false;
        return Insert(pos, s, StrLen(s));
    }
    bool Insert(unsigned pos, const FastString& s)
    {
        if (pos > length_)
            return false;
        return Insert(pos, s.GetData(), s.GetLength());
    }
    bool Insert(unsigned pos, T c)
    {
        if (pos > length_)
            return false;
        const T one[2] = { c, 0 };
        return Insert(pos, one, c == 0 ? 0 : 1);
    }

    bool Delete(unsigned pos, unsigned count);

    // Room for n more units behind the text, for a writer that fills it in place: the length grows
    // by n at once, and the caller writes all n units, none of them 0. The room is taken in one
    // step (a value table of a million points is written this way, not grown block by block). Null,
    // with the text unchanged, when it could not be had.
    T* AppendRoom(unsigned n);

    // Room for exactly n characters, where there is less: for a text that is made once and kept
    // (the XML tree's names and texts), which appending would give a hundred characters in reserve.
    bool ReserveExact(unsigned n);

    // The terminator already stands at the length.
    bool Truncate(unsigned pos)
    {
        if (pos < length_) {
            data_[pos] = 0;
            length_ = pos;
        }
        return true;
    }

    bool ReplaceTail(unsigned pos, const T* s);

    bool SetAt(unsigned pos, T c)
    {
        if (c == 0)
            return false;
        if (pos < length_)
            data_[pos] = c;
        return true;
    }

    void Replace(T from, T to)
    {
        for (unsigned i = 0; i < length_; ++i)
            if (data_[i] == from)
                SetAt(i, to);
    }

    // Each match becomes the one character `to`; the scan goes on after it.
    void Replace(const T* find, T to);

    // Each character `from` becomes the text `to`; the scan goes on after it.
    void Replace(T from, const T* to);

    // Beyond the text: the terminator, so that &s[i] is always a valid tail.
    const T& operator[](unsigned i) const { return i >= length_ ? data_[length_] : data_[i]; }

    FastString& operator<<(const T* s)
    {
        Append(s);
        return *this;
    }
    FastString& operator<<(int v)
    {
        AppendInt(v);
        return *this;
    }
    FastString& operator<<(unsigned int v)
    {
        AppendUnsigned(v);
        return *this;
    }
    FastString& operator<<(unsigned long v)
    {
        AppendUnsigned(static_cast<std::uint32_t>(v));
        return *this;
    }
    void operator+=(const T* s) { Append(s); }
    bool operator+=(const FastString& s) { return Append(s); }

protected:
    void Init();
    void Free()
    {
        // A buffer with less room than appending gives was made exactly (the XML tree's names and
        // texts, the lines read from it), by KeptBlocks or in its sizes: a load frees them by the
        // hundred thousand.
        if (!IsShared()) {
            if (capacity_ < KeptBuffers<T>::kFirst)
                KeptBlocks::Release(data_, (std::size_t(capacity_) + 1) * sizeof(T));
            else if (!KeptBuffers<T>::Keep(data_, capacity_))
                std::free(data_);
        }
        data_ = nullptr;
        length_ = 0;
        capacity_ = 0;
    }

private:
    static unsigned BoundedLen(const T* s, unsigned n);

    void Empty()
    {
        if (length_ != 0)
            data_[0] = 0;
        length_ = 0;
    }

    static T* Shared() { return sharedTerminator_; }
    bool IsShared() const { return data_ == sharedTerminator_; }
    void ResetToShared()
    {
        data_ = sharedTerminator_;
        length_ = 0;
        capacity_ = 0;
    }
    // Never written: every write stands behind a length above 0 or a buffer of our own.
    static inline T sharedTerminator_[1] = {};

    static constexpr unsigned kShortAppend = 32;

    // Room for capacity units and the terminator, from the thread's kept buffers where one fits.
    static T* NewBuffer(unsigned capacity)
    {
        T* buffer = KeptBuffers<T>::Take(capacity);
        return buffer != nullptr ? buffer : static_cast<T*>(std::malloc((std::size_t(capacity) + 1) * sizeof(T)));
    }
    // Whether n units of s go behind the text in the room the string owns, without leaving more
    // than the usual slack unused, and s does not lie in the part of that room they would fill.
    bool FitsOwnRoom(const T* s, unsigned n) const
    {
        return length_ + n <= capacity_ && length_ + n + 200 >= capacity_
            && (s + n <= data_ + length_ || s > data_ + capacity_);
    }
    // The buffer of a new string's first short text: most of them live briefly. False when none
    // could be had.
    bool TakeFirstBuffer(unsigned n)
    {
        T* buffer = NewBuffer(n + 100);
        if (buffer == nullptr)
            return false;
        data_ = buffer;
        capacity_ = n + 100;
        return true;
    }
    // Up to n units of s (stopping at a zero) behind the text, where the room is known to be.
    void CopyShort(const T* s, unsigned n)
    {
        T* out = data_ + length_;
        unsigned i = 0;
        for (; i < n && s[i] != 0; ++i)
            out[i] = s[i];
        out[i] = 0;
        length_ += i;
    }
    // n units of s that are known to hold no zero (a string's text or a part of it).
    bool AppendUnits(const T* s, unsigned n)
    {
        if (n - 1 < kShortAppend) {
            if (IsShared()) {
                if (!TakeFirstBuffer(n))
                    return false;
                CopyUnits(s, n);
                return true;
            }
            if (FitsOwnRoom(s, n)) {
                CopyUnits(s, n);
                return true;
            }
        }
        return Append(s, n);
    }
    void CopyUnits(const T* s, unsigned n)
    {
        T* out = data_ + length_;
        for (unsigned i = 0; i < n; ++i)
            out[i] = s[i];
        out[n] = 0;
        length_ += n;
    }
    bool AppendAny(const T* s, unsigned n);
    bool AppendOwned(const T* s, unsigned n);

    bool AppendAscii(const char* s);

    // The text is rebuilt as head + inserted + tail and assigned back.
    bool Insert(unsigned pos, const T* s, unsigned n);

    std::uint32_t length_ = 0;
    std::uint32_t capacity_ = 0;
    T* data_ = nullptr;
};

extern template class FastString<char>;
extern template class FastString<wchar_t>;
