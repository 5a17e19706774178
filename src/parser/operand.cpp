#include "parser/operand.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "core/charclass.h"
#include "parser/functable.h"
#include "parser/scan.h"
#include "parser/zahlformat.h"

namespace rv {

namespace {

// Chains and bracketed bases are rewritten recursively, one level per '^' or
// '|' and per bracket around a power. A text that nests deeper is not taken as
// an operand at all, instead of running out of stack.
constexpr int kMaxOperandNesting = 200;

// A parallel writes both of its operands twice and a distributed power repeats
// its exponent for every factor, so each level of a short chain can double the
// text ([a]|[a]|[a]... grows as 2^n). A rewrite that would grow the text beyond
// this is refused the same way, instead of exhausting memory.
constexpr int kMaxRewrittenLength = 1 << 20;

// Thrown where a rewrite is refused: nested too deeply, grown too long, or an
// operator without its operand. The entry points put the whole text back.
struct Refused { };

int Length(const KLPStr& s) { return static_cast<int>(s.GetLength()); }

int Clamp(int i, const KLPStr& s)
{
    if (i < 0)
        return 0;
    return i > Length(s) ? Length(s) : i;
}

// The characters from..to of s.
KLPStr Sub(const KLPStr& s, int from, int to)
{
    from = Clamp(from, s);
    to = Clamp(to, s);
    KLPStr out;
    if (to > from)
        out.Append(s.GetData() + from, static_cast<unsigned>(to - from));
    return out;
}

KLPStr Sub(const KLPStr& s, int from) { return Sub(s, from, Length(s)); }

// text becomes head followed by the text from pos on; pos moves to where that
// rest now starts.
void ReplaceHead(KLPStr& text, KLPStr& head, int& pos)
{
    const int restStart = Length(head);
    head.Append(Sub(text, pos));
    text = head;
    pos = restStart;
}

void CheckGrowth(long long newLength, int oldLength)
{
    if (newLength > kMaxRewrittenLength && newLength > oldLength)
        throw Refused();
}

// Blanks and comments behind an operand or an operator: stepped over, or
// deleted so that pos stays where they began.
void SkipBlanksAfter(KLPStr& text, int& pos, bool removeBlanks)
{
    int p = pos;
    SkipBlanks(text.GetData(), p);
    if (removeBlanks)
        text.Delete(static_cast<unsigned>(pos), static_cast<unsigned>(p - pos));
    else
        pos = p;
}

wchar_t ScanTermAt(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks, bool expand, int depth);
bool ScanChainAt(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks, int depth);
bool ExpandPowerAt(
    const ZahlFormatObj& format, KLPStr& text, int start, int end, int& pos, bool removeBlanks, int depth);

wchar_t ScanTermAt(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks, bool expand, int depth)
{
    if (depth > kMaxOperandNesting)
        throw Refused();
    const int start = pos;
    unsigned char row = kNoFunction;
    const wchar_t kind = ClassifyOperand(format, text.GetData(), pos, row);
    if (kind == kOperandNone)
        return kOperandNone;
    SkipBlanksAfter(text, pos, removeBlanks);
    // The arguments: a function's (SIN COS X is one operand), or the call
    // bracket of a user function.
    while ((row != kNoFunction && FunctionArgCount(row) > 0) || (kind == kOperandLabel && text[pos] == L'(')) {
        const wchar_t argument = ClassifyOperand(format, text.GetData(), pos, row);
        SkipBlanksAfter(text, pos, removeBlanks);
        if (argument == kOperandNone)
            break;
    }
    const int end = pos;
    if (!expand || !ScanChainAt(format, text, pos, removeBlanks, depth))
        return kind;
    switch (text[static_cast<unsigned>(end)]) {
    case L'|':
        // Both operands are written twice, plus five characters.
        CheckGrowth(static_cast<long long>(Length(text)) + (pos - start) + 5, Length(text));
        ExpandParallel(text, start, end, pos);
        return kOperandParallel;
    case L'^':
        return ExpandPowerAt(format, text, start, end, pos, removeBlanks, depth) ? kOperandPowerDistributed
                                                                                 : kOperandPower;
    default:
        return kind;
    }
}

bool ScanChainAt(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks, int depth)
{
    bool any = false;
    for (;;) {
        const wchar_t c = text[static_cast<unsigned>(pos)];
        if (c != L'^' && c != L'|')
            return any;
        if (c == L'|') {
            while (text[static_cast<unsigned>(pos + 1)] == L'|') // || is one operator
                ++pos;
        }
        ++pos;
        any = true;
        // "[a] | [b]": the operand may stand behind blanks, but it must stand.
        SkipBlanksAfter(text, pos, removeBlanks);
        if (ScanTermAt(format, text, pos, removeBlanks, true, depth + 1) == kOperandNone)
            throw Refused();
    }
}

// Reads the exponents of a '^' chain from p on, never past limit. A part that
// the chain's operand rewrote into more than one operand (a parallel becomes a
// quotient) belongs to the last exponent as a whole.
void ReadExponents(
    const ZahlFormatObj& format, KLPStr& text, int& p, int& limit, bool removeBlanks, std::vector<KLPStr>& exponents)
{
    int lastStart = -1;
    while (p < limit && text[static_cast<unsigned>(p)] == L'^') {
        ++p;
        const int before = Length(text);
        SkipBlanksAfter(text, p, removeBlanks);
        lastStart = p;
        if (ScanTermAt(format, text, p, removeBlanks, false, 0) == kOperandNone)
            throw Refused();
        limit += Length(text) - before; // blanks deleted inside the chain
        exponents.push_back(Sub(text, lastStart, p));
    }
    if (lastStart >= 0 && p < limit) {
        KLPStr whole(L"(");
        whole.Append(Sub(text, lastStart, limit));
        whole.Append(L")");
        exponents.back() = whole;
        p = limit;
    }
}

// The exponents of one chain, joined as a chain again: powers group from the
// right, as the evaluator reads them (a^2^3 is a^(2^3) = a^8, not a^(2*3)).
// Where the result stands behind another exponent ("o*" + chain), '^' binds
// tighter than '*', so no brackets are needed around either part.
KLPStr Join(const std::vector<KLPStr>& parts)
{
    KLPStr out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.Append(L"^");
        out.Append(parts[i]);
    }
    return out;
}

// Splits the inside of a bracketed base into its factors, each but the first
// with its operator in front. False when the inside is no plain product or
// quotient, or a factor carries a minus sign: (-a*b)^2 must not become
// (-a^2*b^2).
bool SplitFactors(
    const ZahlFormatObj& format, KLPStr inside, bool removeBlanks, int depth, std::vector<KLPStr>& factors)
{
    int i = 0;
    for (;;) {
        const int factorStart = i;
        if (!factors.empty())
            ++i; // the operator
        if (inside[static_cast<unsigned>(i)] == L'-')
            return false;
        if (ScanTermAt(format, inside, i, removeBlanks, true, depth + 1) == kOperandNone)
            return false;
        factors.push_back(Sub(inside, factorStart, i));
        const wchar_t c = inside[static_cast<unsigned>(i)];
        if (c != L'*' && c != L'/' && c != L'\\')
            return i >= Length(inside);
    }
}

// The value of an exponent that is a number or a chain of numbers, each perhaps in brackets
// ("(2^3)" as the rewrite of an inner chain writes it); false for anything else.
bool NumberChainValue(const ZahlFormatObj& format, KLPStr number, int depth, double& value)
{
    if (depth > kMaxOperandNesting)
        return false;
    for (int length = Length(number);
         length >= 2 && number[0] == L'(' && number[static_cast<unsigned>(length - 1)] == L')';
         length = Length(number)) {
        // Only brackets that enclose the whole text: "(2)^(3)" is a chain.
        int level = 0;
        int closes = -1;
        for (int i = 0; i < length && closes < 0; ++i) {
            level += number[static_cast<unsigned>(i)] == L'(' ? 1 : number[static_cast<unsigned>(i)] == L')' ? -1 : 0;
            if (level == 0)
                closes = i;
        }
        if (closes != length - 1)
            break;
        number = Sub(number, 1, length - 1);
    }
    unsigned p = 0;
    int error = 0;
    const double base = format.ParseNumber(number.GetData(), p, error, ZahlFormatObj::DigitRun::kNine);
    if (error != 0)
        return false;
    if (static_cast<int>(p) == Length(number)) {
        value = base;
        return true;
    }
    double exponent = 0.0;
    if (number[p] != L'^' || !NumberChainValue(format, Sub(number, static_cast<int>(p) + 1), depth + 1, exponent))
        return false;
    value = std::pow(base, exponent);
    return true;
}

// True when the exponents of a chain are numbers whose power is a whole number: only then is a
// power of a power the power of the product of the exponents, and a power of a product the
// product of the powers, for every real base. ((-3)^2)^(1\3) is a real root, (-3)^(2\3) is none.
bool IsWholeChain(const ZahlFormatObj& format, const std::vector<KLPStr>& chain, int depth)
{
    double value = 1.0;
    if (!NumberChainValue(format, Join(chain), depth, value))
        return false;
    return std::isfinite(value) && value == std::trunc(value);
}

bool ExpandPowerAt(
    const ZahlFormatObj& format, KLPStr& text, int start, int end, int& pos, bool removeBlanks, int depth)
{
    start = Clamp(start, text);
    end = Clamp(end, text);
    pos = Clamp(pos, text);
    const KLPStr base = Sub(text, start, end);
    std::vector<KLPStr> factors;
    const int baseLength = Length(base);
    const bool split = baseLength >= 2 && base[0] == L'(' && base[static_cast<unsigned>(baseLength - 1)] == L')'
        && SplitFactors(format, Sub(base, 1, baseLength - 1), removeBlanks, depth, factors);
    if (!split) {
        factors.clear();
        factors.push_back(base);
    }

    int p = end;
    std::vector<KLPStr> chain;
    ReadExponents(format, text, p, pos, removeBlanks, chain);
    const KLPStr exponent = Join(chain);

    // Each factor's operator, own base and own exponents.
    struct Factor {
        KLPStr op;
        KLPStr base;
        std::vector<KLPStr> own;
    };
    std::vector<Factor> parts;
    for (size_t k = 0; k < factors.size(); ++k) {
        KLPStr factor = factors[k];
        Factor part;
        int j = 0;
        if (k > 0) {
            part.op.Append(factor[0]);
            j = 1;
        }
        const int factorBase = j;
        ScanTermAt(format, factor, j, removeBlanks, false, 0);
        part.base = Sub(factor, factorBase, j);
        int limit = Length(factor);
        ReadExponents(format, factor, j, limit, removeBlanks, part.own);
        if (j < Length(factor)) {
            // Not a single operand with its powers (a parallel inside the
            // bracket became a quotient): the factor is the base as a whole.
            part.base = L"(";
            part.base.Append(Sub(factor, factorBase));
            part.base.Append(L")");
            part.own.clear();
        }
        parts.push_back(std::move(part));
    }
    if (split) {
        bool whole = IsWholeChain(format, chain, depth);
        for (const Factor& part : parts)
            whole = whole && (part.own.empty() || IsWholeChain(format, part.own, depth));
        if (!whole)
            return false; // the brackets stay
    }

    KLPStr out = Sub(text, 0, start);
    const bool several = parts.size() > 1;
    if (several)
        out.Append(L"(");
    for (const Factor& part : parts) {
        out.Append(part.op);
        out.Append(part.base);
        out.Append(L"^");
        KLPStr e = Join(part.own);
        if (!part.own.empty())
            e.Append(L"*");
        e.Append(exponent);
        if (part.own.size() + chain.size() > 1) {
            out.Append(L"(");
            out.Append(e);
            out.Append(L")");
        } else {
            out.Append(e);
        }
        CheckGrowth(static_cast<long long>(Length(out)) + Length(text) - pos, Length(text));
    }
    if (several)
        out.Append(L")");
    ReplaceHead(text, out, pos);
    return several;
}

// Keeps the text as it was before a rewrite, to put it back when the rewrite
// is refused: the inner levels of a chain are rewritten before an outer level
// can be refused, and an inner rewrite alone is no longer the same term
// (a|b|c with only b|c rewritten reads as (a|(b*c))\(b+c)).
class TextBackup {
public:
    TextBackup(const KLPStr& text, bool needed)
    {
        if (needed)
            copy_ = text;
        needed_ = needed;
    }
    void Restore(KLPStr& text) const
    {
        if (needed_)
            text = copy_;
    }

private:
    KLPStr copy_;
    bool needed_ = false;
};

} // namespace

wchar_t ClassifyOperand(const ZahlFormatObj& format, const wchar_t* text, int& pos, unsigned char& row)
{
    row = kNoFunction;
    if (text[pos] == L'+' || text[pos] == L'-')
        ++pos;
    const wchar_t c = text[pos];
    if (rv::IsDigit(c) || format.AtDecimalSeparator(text + pos)) {
        unsigned p = static_cast<unsigned>(pos);
        int error = 0;
        // The solver's terms: a longer run of plain digits is an exact number of the solver's,
        // which it takes before it asks here.
        format.ParseNumber(text, p, error, ZahlFormatObj::DigitRun::kNine);
        pos = static_cast<int>(p);
        return error == 0 ? kOperandNumber : kOperandNone;
    }
    if (c == L'[' || c == L'\'') {
        const wchar_t close = c == L'[' ? L']' : L'\'';
        ++pos;
        while (text[pos] != 0 && text[pos] != close)
            ++pos;
        if (text[pos] == 0)
            return kOperandNone;
        ++pos;
        return kOperandLabel;
    }
    if (c == L'(') {
        int depth = 1;
        ++pos;
        while (text[pos] != 0 && depth > 0) {
            if (text[pos] == L'(')
                ++depth;
            else if (text[pos] == L')')
                --depth;
            ++pos;
        }
        return depth == 0 ? kOperandBracket : kOperandNone;
    }
    const unsigned char found = LookupFunction(pos, text);
    if (found == kNoFunction)
        return kOperandNone;
    row = found;
    return kOperandFunction;
}

bool SkipOperand(const ZahlFormatObj& format, const wchar_t* text, int& pos)
{
    unsigned char row = kNoFunction;
    return ClassifyOperand(format, text, pos, row) != kOperandNone;
}

wchar_t ScanTerm(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks, bool expand)
{
    const int start = pos;
    const TextBackup backup(text, expand || removeBlanks);
    try {
        return ScanTermAt(format, text, pos, removeBlanks, expand, 0);
    } catch (const Refused&) {
        backup.Restore(text);
        pos = Clamp(start, text);
        return kOperandNone;
    }
}

bool ScanPowerChain(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks)
{
    const int start = pos;
    const TextBackup backup(text, true);
    try {
        return ScanChainAt(format, text, pos, removeBlanks, 0);
    } catch (const Refused&) {
        backup.Restore(text);
        pos = Clamp(start, text);
        return false;
    }
}

bool ExpandParallel(KLPStr& text, int start, int op, int& pos)
{
    op = Clamp(op, text);
    start = Clamp(start, text);
    if (start > op)
        start = op;
    pos = Clamp(pos, text);
    int extra = 0;
    while (text[static_cast<unsigned>(op + 1 + extra)] == L'|')
        ++extra;
    text.Delete(static_cast<unsigned>(op + 1), static_cast<unsigned>(extra));
    pos -= extra;
    if (pos < op + 1)
        pos = op + 1;
    const KLPStr a = Sub(text, start, op);
    const KLPStr b = Sub(text, op + 1, pos);
    KLPStr out = Sub(text, 0, start);
    out.Append(L"(");
    out.Append(a);
    out.Append(L"*");
    out.Append(b);
    out.Append(L")\\(");
    out.Append(a);
    out.Append(L"+");
    out.Append(b);
    out.Append(L")");
    ReplaceHead(text, out, pos);
    return true;
}

bool ExpandPower(const ZahlFormatObj& format, KLPStr& text, int start, int end, int& pos, bool removeBlanks)
{
    const int before = pos;
    const TextBackup backup(text, true);
    try {
        return ExpandPowerAt(format, text, start, end, pos, removeBlanks, 0);
    } catch (const Refused&) {
        backup.Restore(text);
        pos = Clamp(before, text);
        return false;
    }
}

} // namespace rv
