// The ground of the symbolic solver: encoded term strings, their symbol list and
// the scanners that every rule reads and rewrites them with.
//
// The solver builds no expression trees. An equation side is a wide string in
// which every operand (number, label, function call, power) is a two-unit atom:
// a kind character and an index character pointing into the symbol list, which
// holds the operand's infix text. Between atoms stand only '+', '-', '*', '/',
// '(' and ')'. The index character can be any value from 1 to 255, so it can
// look like an operator, a bracket or a blank: every scan steps over an atom as
// one unit (ElementEnd), never character by character.
//
// SolverTools owns the symbol list, its own copy of the number format (a worker
// thread never shares the document's), the error code and the two optional logs.
// Each scanner does nothing while the error code is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <cwchar>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/klpstr.h"
#include "core/sanitizer.h"
#include "parser/fraction.h"
#include "parser/parser.h"
#include "parser/parsertypes.h"
#include "solver/exactconstant.h"

// Atom kinds of encoded sides.
inline constexpr wchar_t kAtomNumber = L'#';
inline constexpr wchar_t kAtomLabel = L'%';
inline constexpr wchar_t kAtomCall = L'=';
inline constexpr wchar_t kAtomPower = L'^';

// The solver's error codes (texts in solvererrors.h).
enum SolverErrorCode : int {
    kErrSolverNone = 0,
    kErrSolverMemory = 200, // a symbol or list entry cannot be added
    kErrSolverSyntax = 201,
    kErrSolverParenthesis = 202,
    kErrSolverLineTooLong = 203, // never set by the solver
    kErrSolverConstantOverflow = 204,
    kErrSolverNoSquare = 205,
    kErrSolverNotSolved = 206,
    kErrSolverDivisionByZero = 207,
    kErrSolverUnused = 208, // never set
    kErrSolverInFunctionEditor = 209, // set by the worksheet view
    kErrSolverCancelled = 210, // a step stopped on request; never shown, the owner discards the job
};

namespace rv {

// The index character holds indices 1 to 255; entry 0 is never written, since a
// zero unit would end the text.
inline constexpr int kMaxSymbolIndex = 255;

inline bool IsAtomKind(wchar_t c) { return c == kAtomNumber || c == kAtomLabel || c == kAtomCall || c == kAtomPower; }

// Only the low 8 bits of an index character count.
inline int AtomIndex(wchar_t c) { return static_cast<int>(static_cast<unsigned>(c) & 0xFFu); }

// The position behind a label ('[' to ']'), a text or a comment (a quote to its mate) opening at
// pos, where nothing reads as a name or a number; the end of the text where it is not closed.
inline unsigned QuotedEnd(const wchar_t* data, unsigned length, unsigned pos)
{
    const wchar_t close = data[pos] == L'[' ? L']' : data[pos];
    ++pos;
    while (pos < length && data[pos] != close)
        ++pos;
    return pos < length ? pos + 1 : pos;
}

inline bool OpensQuoted(wchar_t c) { return c == L'[' || c == L'\'' || c == L'"'; }

// The position behind the element at pos: an atom is two units, anything else
// one. Never beyond the end of the text.
inline int ElementEnd(const KLPStr& text, int pos)
{
    const int length = static_cast<int>(text.GetLength());
    if (pos >= length)
        return length;
    if (IsAtomKind(text[static_cast<unsigned>(pos)]) && pos + 1 < length)
        return pos + 2;
    return pos + 1;
}

inline bool IsSign(wchar_t c) { return c == L'+' || c == L'-'; }
inline bool IsMulDiv(wchar_t c) { return c == L'*' || c == L'/'; }

// The characters from..to of s (clamped).
KLPStr SubText(const KLPStr& s, int from, int to);
inline KLPStr SubText(const KLPStr& s, int from) { return SubText(s, from, static_cast<int>(s.GetLength())); }

// Appends the characters from..to of s (clamped as SubText does) without a copy of them first.
void AppendPart(KLPStr& target, const KLPStr& s, int from, int to);
inline void AppendPart(KLPStr& target, const KLPStr& s, int from)
{
    AppendPart(target, s, from, static_cast<int>(s.GetLength()));
}

// The position of the ')' that closes the '(' at open in an infix text, stepping over the names
// in square brackets; -1 when none.
int MatchingBracket(const KLPStr& text, int open);

// Concatenation, for building texts in one expression.
KLPStr Concat(std::initializer_list<const wchar_t*> parts);

// One factor of a term, read in place: where its operator stands (-1 for a term's first factor,
// which has none and which the scanners read as behind '*'), where the text behind the operator
// starts (a sign, if any, then the factor) and where the factor ends.
struct FactorSpan {
    int op = -1;
    int body = 0;
    int end = 0;
};

// Reads the terms of text[from, to) and the factors of each as NextTerm and NextFactor split them,
// in place, and calls visit(text, termStart, termEnd, spans, count) for each term (termStart behind
// the term's sign). False as soon as visit returns false, and where the scanners would set an error
// or read what is no whole atom, a term is empty or has more factors than a rule on a hand-sized
// side meets: the caller then runs its rule as it stands. The rules ask it whether a side is
// already in the form they would write, which most sides they are given are.
template <typename Visit> bool VisitTermFactors(const wchar_t* text, int from, int to, Visit visit)
{
    constexpr int kMaxSpans = 24;
    FactorSpan spans[kMaxSpans];
    int pos = from;
    while (pos < to) {
        if (IsSign(text[pos]))
            ++pos;
        const int start = pos;
        int depth = 0;
        while (pos < to) {
            const wchar_t c = text[pos];
            if (IsAtomKind(c)) {
                if (pos + 1 >= to)
                    return false;
                pos += 2;
            } else if (IsSign(c)) {
                if (depth == 0)
                    break;
                ++pos;
            } else if (IsMulDiv(c)) {
                pos += pos + 1 < to && IsSign(text[pos + 1]) ? 2 : 1;
            } else {
                depth += c == L'(' ? 1 : c == L')' ? -1 : 0;
                ++pos;
            }
        }
        if (depth != 0 || pos == start)
            return false;
        const int end = pos;
        int count = 0;
        for (int p = start; p < end;) {
            FactorSpan span;
            if (IsMulDiv(text[p]))
                span.op = p++;
            span.body = p;
            if (p < end && IsSign(text[p]))
                ++p;
            int inner = 0;
            while (p < end) {
                const wchar_t c = text[p];
                if (IsAtomKind(c)) {
                    p += 2;
                } else if ((IsSign(c) || IsMulDiv(c)) && inner == 0) {
                    break;
                } else {
                    inner += c == L'(' ? 1 : c == L')' ? -1 : 0;
                    ++p;
                }
            }
            span.end = p;
            // A factor with nothing behind its operator and sign is left to the rules.
            if (count == kMaxSpans || p == span.body || (p == span.body + 1 && IsSign(text[span.body])))
                return false;
            spans[count++] = span;
        }
        if (!visit(text, start, end, static_cast<const FactorSpan*>(spans), count))
            return false;
    }
    return true;
}

// Whether the texts behind the operators of two factors are the same.
inline bool SameFactorBody(const wchar_t* text, const FactorSpan& a, const FactorSpan& b)
{
    return a.end - a.body == b.end - b.body
        && std::wmemcmp(text + a.body, text + b.body, static_cast<std::size_t>(a.end - a.body)) == 0;
}

// The rules split sides into lists of terms and factors by the ten thousand, nearly all of them
// short; each thread keeps freed list blocks of the common sizes for the next list, which the
// C library's own per-size caches are too shallow for. Builds with the address sanitizer leave
// this out, so that it still sees every use of a freed block.
class ListBlockCache {
public:
    // Blocks are kept by size in steps of kStep bytes, up to kLargest.
    static constexpr std::size_t kStep = 32;
    static constexpr std::size_t kLargest = 1024;
    static std::size_t Rounded(std::size_t bytes) { return (bytes + kStep - 1) / kStep * kStep; }
    // A block of the rounded size, or null when none is kept.
    static void* Take(std::size_t rounded)
    {
        const std::size_t shelf = rounded / kStep - 1;
        if (!kEnabled || shelf >= kShelves || shelves_.count[shelf] == 0)
            return nullptr;
        return shelves_.blocks[shelf][--shelves_.count[shelf]];
    }
    // False when the block is the caller's to free.
    static bool Keep(void* block, std::size_t rounded)
    {
        const std::size_t shelf = rounded / kStep - 1;
        if (!kEnabled || shelf >= kShelves || shelves_.count[shelf] >= kDepth)
            return false;
        if (!shelves_.ready && !Prepare())
            return false;
        shelves_.blocks[shelf][shelves_.count[shelf]++] = block;
        return true;
    }
    // Frees the calling thread's kept blocks; later lists of the thread free their own.
    static void Release();

private:
#if defined(RV_ADDRESS_SANITIZER)
    static constexpr bool kEnabled = false;
#else
    static constexpr bool kEnabled = true;
#endif
    static constexpr std::size_t kShelves = kLargest / kStep;
    static constexpr unsigned kDepth = 32;
    // Plain thread data, reached without a call; the first kept block arranges for the release
    // when the thread ends.
    struct Shelves {
        void* blocks[kShelves][kDepth];
        unsigned count[kShelves];
        bool ready; // the thread's release is arranged
        bool released; // the thread's release ran
    };
    static bool Prepare();
    static inline thread_local Shelves shelves_ {};
};

template <typename T> class RecyclingAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");

public:
    using value_type = T;
    RecyclingAllocator() = default;
    template <typename U> RecyclingAllocator(const RecyclingAllocator<U>&) noexcept { } // NOLINT: rebinding
    T* allocate(std::size_t n)
    {
        if (n > ListBlockCache::kLargest / sizeof(T))
            return std::allocator<T>().allocate(n);
        const std::size_t rounded = ListBlockCache::Rounded(n * sizeof(T));
        if (void* block = ListBlockCache::Take(rounded))
            return static_cast<T*>(block);
        return static_cast<T*>(::operator new(rounded));
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
        if (n > ListBlockCache::kLargest / sizeof(T)) {
            std::allocator<T>().deallocate(block, n);
            return;
        }
        if (!ListBlockCache::Keep(block, ListBlockCache::Rounded(n * sizeof(T))))
            ::operator delete(block);
    }
    friend bool operator==(const RecyclingAllocator&, const RecyclingAllocator&) { return true; }
};

// The rules' short-lived lists of indices and pointers, from the same blocks.
template <typename T> using ScratchVector = std::vector<T, RecyclingAllocator<T>>;

} // namespace rv

class SolverTools : public MarkerObj {
public:
    // The parser lends its number format, which is copied: the solver never
    // reads the caller's parser again, so the document may change its own
    // while a worker runs.
    SolverTools(const ParserObj* parser, KLPStr* debugLog, KLPStr* stepLog);
    SolverTools(const SolverTools&) = delete;
    SolverTools& operator=(const SolverTools&) = delete;

    // One line of the step log, with its "\r\n".
    virtual void LogStep(const wchar_t* text);
    // A debug tag and the whole seconds since the previous one.
    virtual void LogDebug(const wchar_t* tag);
    virtual ~SolverTools() = default;

    int& GetErrorCode() { return error_; }
    int GetErrorCode() const { return error_; }
    // Forgets the time of the previous debug tag, so the next one logs 0.
    void ResetDebugTime() { lastTag_ = 0; }

    // --- Symbol list ---

    // Empties the list to its reserved entry 0 and adds "1" as index 1.
    void ResetSymbols();
    // Index of the entry equal to text; appends it when missing. False (and
    // index 0) when the list is full or the text is empty.
    bool FindOrAddSymbol(const KLPStr& text, int& index);
    // The same for the length units of a text that holds no zero unit.
    bool FindOrAddSymbol(const wchar_t* text, unsigned length, int& index);
    bool IsSymbol(const wchar_t* text) const;
    // The text of an index; empty for an index out of range.
    const KLPStr& GetSymbol(int index) const;
    const KLPStr& GetSymbol(wchar_t indexCharacter) const { return GetSymbol(rv::AtomIndex(indexCharacter)); }
    // The highest index in use.
    int GetLastSymbol() const { return static_cast<int>(symbols_.size()) - 1; }
    // The list as a whole, for saving and restoring around nested encodings.
    const std::vector<KLPStr>& GetSymbols() const { return symbols_; }
    void SetSymbols(const std::vector<KLPStr>& symbols);

    // Appends kind + index character.
    static void AppendAtom(KLPStr& target, wchar_t kind, int index);
    // Appends the number atom of a symbol text; sets 200 when the list is full.
    bool AppendNumberAtom(KLPStr& target, const KLPStr& text);
    // The atom of the constant 1.
    static KLPStr OneAtom();
    // True for the atom (two units) of the constant 1.
    static bool IsOneAtom(const KLPStr& text, int pos = 0);

    // --- Scanners ---

    // Reads the next term of a side; true when it holds a bracket.
    bool NextTerm(const KLPStr& side, int& pos, KLPStr& term, wchar_t& sign);
    // Reads the next factor text (operator, optional sign, factor).
    void NextFactor(const KLPStr& term, KLPStr& factor, int& pos);
    void NormaliseTermStart(KLPStr& term);
    static wchar_t SignProduct(wchar_t a, wchar_t b);
    static void AppendSigned(KLPStr& target, wchar_t sign, const KLPStr& text);
    bool IsSingleTerm(const KLPStr& expression, wchar_t& sign);
    void MakeFactor(KLPStr& expression);
    static void BracketIfCompound(KLPStr& expression);
    bool RemoveFactor(KLPStr& term, const KLPStr& factor);
    bool ReadConstantTerm(const KLPStr& term, FractionRec& value);
    void WriteConstantTerm(const FractionRec& value, KLPStr& target);
    // The same on exact constants, which the rules fold.
    bool ReadConstantTerm(const KLPStr& term, rv::SolverConstant& value);
    void WriteConstantTerm(const rv::SolverConstant& value, KLPStr& target);
    void FactorListToTerm(KLPStr& target, const KLPStr& factorList);

    // --- Numbers ---

    // Writes a computed constant through the number format's lossless writer
    // (FormatReadBack): the short text of format type 3 when it reads back to
    // the same value, else the digits needed. False (and 204) for a value that
    // is no finite number or that no number of the reader holds.
    bool FormatConstant(double value, KLPStr& out);
    // The same for the numerator or denominator of a fraction that double arithmetic made
    // (from a number read as non-whole): past 2^53 the double no longer holds the whole
    // number the arithmetic meant, and a stroke between rounded parts would read as an exact
    // result. False (and 204) there instead.
    bool FormatInexactPart(double value, KLPStr& out);
    // Whether a text the solver hands out (a side of a result equation) holds a number that the
    // formula reader refuses: one beyond its range (1E-300 to below 1E+299). On its way the solver
    // folds exact constants of any size, in digits that only it reads; a result goes into the
    // worksheet, where every number must read again.
    bool HoldsNumberBeyondReader(const KLPStr& text) const;
    // Reads a number symbol's text completely; false when it is no number or
    // something follows it.
    bool ReadWholeNumber(const KLPStr& text, double& value) const;
    // The same for a number or a mixed fraction.
    bool ReadWholeFraction(const KLPStr& text, FractionRec& value) const;
    // The exact constant of the symbol of an index character, read once per symbol: plain
    // digits of any length exactly, other texts through ReadWholeFraction.
    bool ReadSymbolConstant(wchar_t indexCharacter, rv::SolverConstant& value);
    // The same without a copy: the constant the job keeps for the symbol, or null. It stays until
    // the symbol list changes.
    const rv::SolverConstant* SymbolConstant(wchar_t indexCharacter);
    // Writes a whole number (with a leading '-' when negative): the number format's text
    // where that reads back to the same number, else its plain digits. False (and 204)
    // beyond kMaxConstantBits.
    bool FormatWhole(const rv::BigWhole& value, bool negative, KLPStr& out);
    // FormatWhole of the numerator (with the constant's sign) or the denominator of an exact
    // constant.
    bool FormatPart(const rv::SolverConstant& value, bool denominator, KLPStr& out);
    // Appends the number atom of FormatPart's text of an exact constant; false (with the error
    // FormatPart or AppendNumberAtom set) where there is none.
    bool AppendPartAtom(const rv::SolverConstant& value, bool denominator, KLPStr& target);
    // The size of constant that ends a job with the constant overflow: the constants of a
    // chain of linear equations grow like a Fibonacci sequence of exponents (about 2^1900
    // at 20 equations), so a bound keeps a larger system from taking ever longer.
    static constexpr int kMaxConstantBits = 16384;

    const ParserObj& GetParser() const { return parser_; }

protected:
    KLPStr* debugLog_ = nullptr;
    KLPStr* stepLog_ = nullptr;
    std::time_t lastTag_ = 0;
    int error_ = 0;
    // The rules' quick returns, in-place reads and remembered work, which give the texts the rules
    // give by their own work: off, the rules do all of it, so that a test compares the two.
    bool quickPaths_ = true;
    std::vector<KLPStr> symbols_;
    ParserObj parser_;

private:
    // What ReadSymbolConstant found for each symbol, by index: the rules read the same few
    // constants again and again.
    struct SymbolValue {
        signed char read = 0; // 0 not yet read, 1 a number, -1 none
        rv::SolverConstant value;
    };
    std::vector<SymbolValue> symbolValues_;
    void ForgetSymbolValues();
    // How many entries from the first on the list given has as the job's list has them.
    std::size_t SharedSymbols(const std::vector<KLPStr>& symbols) const;
    // The texts FormatConstant wrote, by the value's bits: the rules write the same few
    // constants again and again, and the lossless writer tries many texts for each.
    std::unordered_map<std::uint64_t, KLPStr> constantTexts_;
    // The texts FormatWhole wrote for numbers past 2^53, by the number's hash (the number kept
    // to tell two numbers of one hash apart): the chains of linear equations write the same
    // long constants again and again.
    struct WholeText {
        rv::BigWhole value;
        KLPStr text;
    };
    std::unordered_map<std::uint64_t, WholeText> wholeTexts_;
    // The symbol index of each part AppendPartAtom wrote (up to 2^53, by its value with the sign
    // in the top bit) since the list was last set: folding a product writes the same few numbers
    // again and again, each one a search for its text through the list. A list holds few numbers,
    // which a walk finds sooner than a hash.
    std::vector<std::pair<std::uint64_t, int>> partAtoms_;
};
