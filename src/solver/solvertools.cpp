#include "solver/solvertools.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/charclass.h"
#include "parser/errorcodes.h"

namespace rv {

KLPStr SubText(const KLPStr& s, int from, int to)
{
    const int length = static_cast<int>(s.GetLength());
    from = from < 0 ? 0 : (from > length ? length : from);
    to = to < 0 ? 0 : (to > length ? length : to);
    KLPStr out;
    if (to > from)
        out.AppendRange(s, static_cast<unsigned>(from), static_cast<unsigned>(to));
    return out;
}

void AppendPart(KLPStr& target, const KLPStr& s, int from, int to)
{
    const int length = static_cast<int>(s.GetLength());
    from = from < 0 ? 0 : (from > length ? length : from);
    to = to < 0 ? 0 : (to > length ? length : to);
    if (to > from)
        target.AppendRange(s, static_cast<unsigned>(from), static_cast<unsigned>(to));
}

int MatchingBracket(const KLPStr& text, int open)
{
    int depth = 0;
    const int length = static_cast<int>(text.GetLength());
    for (int i = open; i < length; ++i) {
        const wchar_t c = text[static_cast<unsigned>(i)];
        if (c == L'[') {
            while (i < length && text[static_cast<unsigned>(i)] != L']')
                ++i;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

KLPStr Concat(std::initializer_list<const wchar_t*> parts)
{
    KLPStr out;
    for (const wchar_t* part : parts)
        out.Append(part);
    return out;
}

namespace {

// Frees the blocks a thread kept when the thread ends; made at the thread's first kept block.
class KeptBlockRelease {
public:
    KeptBlockRelease() = default;
    KeptBlockRelease(const KeptBlockRelease&) = delete;
    KeptBlockRelease& operator=(const KeptBlockRelease&) = delete;
    ~KeptBlockRelease() { ListBlockCache::Release(); }
};

} // namespace

bool ListBlockCache::Prepare()
{
    if (shelves_.released)
        return false;
    thread_local KeptBlockRelease release;
    shelves_.ready = true;
    return true;
}

void ListBlockCache::Release()
{
    shelves_.ready = false;
    shelves_.released = true;
    for (std::size_t shelf = 0; shelf < kShelves; ++shelf)
        while (shelves_.count[shelf] > 0)
            ::operator delete(shelves_.blocks[shelf][--shelves_.count[shelf]]);
}

} // namespace rv

using namespace rv;

SolverTools::SolverTools(const ParserObj* parser, KLPStr* debugLog, KLPStr* stepLog)
    : debugLog_(debugLog),
      stepLog_(stepLog),
      parser_(parser != nullptr ? static_cast<const ZahlFormatObj&>(*parser) : ZahlFormatObj())
{
    symbols_.emplace_back();
}

void SolverTools::LogStep(const wchar_t* text)
{
    if (stepLog_ == nullptr)
        return;
    stepLog_->Append(text);
    stepLog_->Append(L"\r\n");
}

void SolverTools::LogDebug(const wchar_t* tag)
{
    if (debugLog_ == nullptr)
        return;
    debugLog_->Append(tag);
    debugLog_->Append(L" ");
    const std::time_t now = std::time(nullptr);
    const long long elapsed = lastTag_ == 0 ? 0 : static_cast<long long>(now - lastTag_);
    debugLog_->AppendInt(static_cast<int>(elapsed));
    lastTag_ = now;
}

void SolverTools::ForgetSymbolValues()
{
    // The entries stay for the next list, unread: each step sets the list anew.
    for (SymbolValue& known : symbolValues_)
        known.read = 0;
}

void SolverTools::SetSymbols(const std::vector<KLPStr>& symbols)
{
    // The list set is mostly one saved before a nested encoding added to it: what was read and
    // found for the entries both lists share stays true (a value hangs on its text alone, and an
    // index found in the shared entries stays the first of its text).
    const std::size_t shared = quickPaths_ ? SharedSymbols(symbols) : 0;
    symbols_ = symbols;
    for (std::size_t i = shared; i < symbolValues_.size(); ++i)
        symbolValues_[i].read = 0;
    std::erase_if(partAtoms_, [shared](const auto& known) { return static_cast<std::size_t>(known.second) >= shared; });
}

std::size_t SolverTools::SharedSymbols(const std::vector<KLPStr>& symbols) const
{
    const std::size_t count = std::min(symbols.size(), symbols_.size());
    std::size_t shared = 0;
    while (shared < count && symbols[shared] == symbols_[shared])
        ++shared;
    return shared;
}

void SolverTools::ResetSymbols()
{
    ForgetSymbolValues();
    partAtoms_.clear();
    symbols_.clear();
    symbols_.emplace_back();
    symbols_.emplace_back(L"1");
}

bool SolverTools::FindOrAddSymbol(const KLPStr& text, int& index)
{
    return FindOrAddSymbol(text.GetData(), text.GetLength(), index);
}

bool SolverTools::FindOrAddSymbol(const wchar_t* data, unsigned length, int& index)
{
    index = 0;
    if (length == 0)
        return false;
    // Most entries differ in length or first unit from the text looked for.
    for (std::size_t i = 1; i < symbols_.size(); ++i) {
        const KLPStr& symbol = symbols_[i];
        if (symbol.GetLength() == length && symbol.GetData()[0] == data[0]
            && std::wmemcmp(symbol.GetData(), data, length) == 0) {
            index = static_cast<int>(i);
            return true;
        }
    }
    if (GetLastSymbol() >= kMaxSymbolIndex)
        return false;
    symbols_.emplace_back();
    symbols_.back().Append(data, length);
    index = GetLastSymbol();
    return true;
}

bool SolverTools::IsSymbol(const wchar_t* text) const
{
    for (std::size_t i = 1; i < symbols_.size(); ++i)
        if (symbols_[i] == text)
            return true;
    return false;
}

const KLPStr& SolverTools::GetSymbol(int index) const
{
    if (index <= 0 || index >= static_cast<int>(symbols_.size()))
        return symbols_[0];
    return symbols_[static_cast<std::size_t>(index)];
}

void SolverTools::AppendAtom(KLPStr& target, wchar_t kind, int index)
{
    AppendMarker(target, kind, static_cast<wchar_t>(index));
}

bool SolverTools::AppendNumberAtom(KLPStr& target, const KLPStr& text)
{
    int index = 0;
    if (!FindOrAddSymbol(text, index)) {
        if (error_ == 0)
            error_ = kErrSolverMemory;
        return false;
    }
    AppendAtom(target, kAtomNumber, index);
    return true;
}

KLPStr SolverTools::OneAtom()
{
    KLPStr one;
    AppendAtom(one, kAtomNumber, 1);
    return one;
}

bool SolverTools::IsOneAtom(const KLPStr& text, int pos)
{
    return text[static_cast<unsigned>(pos)] == kAtomNumber && text[static_cast<unsigned>(pos + 1)] == 1;
}

namespace {

// What the scanners tell apart, one lookup a unit: kinds of atoms, signs, '*' and '/', brackets.
enum ScanClass : unsigned char { kScanOther, kScanAtom, kScanSign, kScanMulDiv, kScanOpen, kScanClose };

constexpr std::array<unsigned char, 128> MakeScanClasses()
{
    std::array<unsigned char, 128> classes {};
    for (const wchar_t c : { kAtomNumber, kAtomLabel, kAtomCall, kAtomPower })
        classes[static_cast<std::size_t>(c)] = kScanAtom;
    classes['+'] = classes['-'] = kScanSign;
    classes['*'] = classes['/'] = kScanMulDiv;
    classes['('] = kScanOpen;
    classes[')'] = kScanClose;
    return classes;
}

constexpr std::array<unsigned char, 128> kScanClasses = MakeScanClasses();

inline unsigned ScanClassOf(wchar_t c)
{
    const auto unit = static_cast<std::uint32_t>(c);
    return unit < kScanClasses.size() ? kScanClasses[unit] : unsigned { kScanOther };
}

} // namespace

bool SolverTools::NextTerm(const KLPStr& side, int& pos, KLPStr& term, wchar_t& sign)
{
    term.Truncate(0);
    sign = 0;
    const int length = static_cast<int>(side.GetLength());
    if (pos < 0)
        pos = 0;
    if (pos >= length || error_ != 0)
        return false;
    // Read in place: the terminator stands behind the last unit.
    const wchar_t* text = side.GetData();
    if (IsSign(text[pos]))
        sign = text[pos++];
    const int start = pos;
    int depth = 0;
    bool bracket = false;
    while (pos < length) {
        switch (ScanClassOf(text[pos])) {
        case kScanAtom:
            pos += pos + 1 < length ? 2 : 1;
            continue;
        case kScanSign:
            if (depth == 0)
                break;
            ++pos;
            continue;
        case kScanMulDiv:
            pos += IsSign(text[pos + 1]) ? 2 : 1; // a sign behind it belongs to the factor
            continue;
        case kScanOpen:
        case kScanClose:
            depth += text[pos] == L'(' ? 1 : -1;
            bracket = true;
            ++pos;
            continue;
        default:
            ++pos;
            continue;
        }
        break;
    }
    term.AppendRange(side, static_cast<unsigned>(start), static_cast<unsigned>(pos));
    if (depth != 0)
        error_ = kErrSolverParenthesis;
    return bracket;
}

void SolverTools::NextFactor(const KLPStr& term, KLPStr& factor, int& pos)
{
    factor.Truncate(0);
    const int length = static_cast<int>(term.GetLength());
    if (pos < 0)
        pos = 0;
    if (pos >= length || error_ != 0)
        return;
    // Read in place: the terminator stands behind the last unit.
    const wchar_t* text = term.GetData();
    const int start = pos;
    if (IsMulDiv(text[pos]))
        ++pos;
    else
        factor.Append(L'*');
    // One sign after the operator (or at the very start) belongs to the factor;
    // stepping over it also makes sure every call moves on.
    if (IsSign(text[pos]))
        ++pos;
    int depth = 0;
    while (pos < length) {
        switch (ScanClassOf(text[pos])) {
        case kScanAtom:
            pos += pos + 1 < length ? 2 : 1;
            continue;
        case kScanSign:
        case kScanMulDiv:
            if (depth == 0)
                break;
            ++pos;
            continue;
        case kScanOpen:
            ++depth;
            ++pos;
            continue;
        case kScanClose:
            --depth;
            ++pos;
            continue;
        default:
            ++pos;
            continue;
        }
        break;
    }
    factor.AppendRange(term, static_cast<unsigned>(start), static_cast<unsigned>(pos));
    if (pos >= length && depth != 0)
        error_ = kErrSolverParenthesis;
}

void SolverTools::NormaliseTermStart(KLPStr& term)
{
    if (error_ != 0)
        return;
    const int signLength = IsSign(term[0]) ? 1 : 0;
    if (term.GetLength() <= static_cast<unsigned>(signLength))
        return;
    if (term[static_cast<unsigned>(signLength)] != L'/') {
        // The usual case, edited in place: a '*' behind the sign goes, and a
        // sign behind that merges into the term's sign.
        const unsigned restStart
            = static_cast<unsigned>(signLength) + (term[static_cast<unsigned>(signLength)] == L'*');
        if (signLength == 1 && IsSign(term[restStart])) {
            const wchar_t sign = SignProduct(term[0], term[restStart]);
            term.Delete(1, restStart);
            term.SetAt(0, sign);
        } else if (restStart > static_cast<unsigned>(signLength)) {
            term.Delete(static_cast<unsigned>(signLength), 1);
        }
        return;
    }
    KLPStr rest = SubText(term, signLength);
    {
        int pos = 0;
        int cut = -1;
        KLPStr factor;
        while (pos < static_cast<int>(rest.GetLength()) && error_ == 0) {
            NextFactor(rest, factor, pos);
            if (rest[static_cast<unsigned>(pos)] == L'*') {
                cut = pos;
                break;
            }
        }
        if (cut >= 0) {
            KLPStr moved = SubText(rest, cut);
            AppendPart(moved, rest, 0, cut);
            rest = moved;
        } else {
            KLPStr withOne = OneAtom();
            withOne.Append(rest);
            rest = withOne;
        }
    }
    if (rest[0] == L'*')
        rest = SubText(rest, 1);
    KLPStr out;
    if (signLength == 1 && IsSign(rest[0])) {
        out.Append(SignProduct(term[0], rest[0]));
        AppendPart(out, rest, 1);
    } else {
        out = SubText(term, 0, signLength);
        out.Append(rest);
    }
    term = out;
}

wchar_t SolverTools::SignProduct(wchar_t a, wchar_t b) { return (a == L'-') != (b == L'-') ? L'-' : L'+'; }

void SolverTools::AppendSigned(KLPStr& target, wchar_t sign, const KLPStr& text)
{
    if (IsSign(text[0])) {
        target.Append(SignProduct(sign, text[0]));
        AppendPart(target, text, 1);
    } else {
        target.Append(sign);
        target.Append(text);
    }
}

bool SolverTools::IsSingleTerm(const KLPStr& expression, wchar_t& sign)
{
    int pos = 0;
    KLPStr term;
    NextTerm(expression, pos, term, sign);
    return pos >= static_cast<int>(expression.GetLength());
}

void SolverTools::MakeFactor(KLPStr& expression)
{
    if (expression[0] == L'+')
        expression = SubText(expression, 1);
    wchar_t sign = 0;
    KLPStr out;
    if (IsSingleTerm(expression, sign) && sign != L'-') {
        out = L"*";
        out.Append(expression);
    } else {
        out = L"*(";
        out.Append(expression);
        out.Append(L")");
    }
    expression = out;
}

void SolverTools::BracketIfCompound(KLPStr& expression)
{
    if (expression.GetLength() > 2 || expression[0] == L'-') {
        KLPStr out(L"(");
        out.Append(expression);
        out.Append(L")");
        expression = out;
    }
}

bool SolverTools::RemoveFactor(KLPStr& term, const KLPStr& factor)
{
    if (error_ != 0)
        return false;
    const int signLength = IsSign(term[0]) ? 1 : 0;
    const KLPStr body = SubText(term, signLength);
    KLPStr rest;
    KLPStr current;
    bool found = false;
    int pos = 0;
    while (pos < static_cast<int>(body.GetLength()) && error_ == 0) {
        NextFactor(body, current, pos);
        if (!found && current == factor)
            found = true;
        else
            rest.Append(current);
    }
    if (!found)
        return false;
    KLPStr out = SubText(term, 0, signLength);
    if (rest.GetLength() == 0) {
        out.Append(OneAtom());
        term = out;
        return true;
    }
    out.Append(rest);
    NormaliseTermStart(out);
    term = out;
    return true;
}

bool SolverTools::ReadConstantTerm(const KLPStr& term, FractionRec& value)
{
    SolverConstant exact;
    if (!ReadConstantTerm(term, exact))
        return false;
    value = exact.ToFraction();
    return true;
}

bool SolverTools::ReadConstantTerm(const KLPStr& term, SolverConstant& value)
{
    const int signLength = IsSign(term[0]) ? 1 : 0;
    const int length = static_cast<int>(term.GetLength()) - signLength;
    const unsigned s = static_cast<unsigned>(signLength);
    if (length != 2 && length != 5)
        return false;
    if (term[s] != kAtomNumber)
        return false;
    if (length == 5 && (term[s + 2] != L'/' || term[s + 3] != kAtomNumber))
        return false;
    // The job's kept constants, read in place (the list does not change meanwhile).
    const SolverConstant* const numerator = SymbolConstant(term[s + 1]);
    if (numerator == nullptr)
        return false;
    if (length == 5) {
        const SolverConstant* const divisor = SymbolConstant(term[s + 4]);
        if (divisor == nullptr)
            return false;
        // A division by zero is reported, never folded into a value. Dividing by the
        // divisor's fraction keeps 1/(1 2/3) exact as 3/5.
        SolverConstant quotient;
        if (!SolverConstant::MulDiv(*numerator, *divisor, true, quotient)) {
            if (error_ == 0)
                error_ = kErrSolverDivisionByZero;
            return false;
        }
        value = quotient;
    } else {
        value = *numerator;
    }
    if (term[0] == L'-')
        value.Negate();
    return true;
}

void SolverTools::WriteConstantTerm(const FractionRec& value, KLPStr& target)
{
    WriteConstantTerm(SolverConstant(value), target);
}

void SolverTools::WriteConstantTerm(const SolverConstant& value, KLPStr& target)
{
    if (error_ != 0)
        return;
    const bool withDenominator = value.HasDenominator();
    std::uint64_t small = 0;
    if (quickPaths_ && value.IsWhole() && (!value.IsNegative() || (value.SmallPart(false, small) && small < 1000))) {
        // The parts as AppendPartAtom writes them, through its atoms of the job: a numerator below a
        // thousand is written the same with its sign as without, behind the sign.
        if (value.IsNegative()) {
            target.Append(L"-");
            SolverConstant magnitude = value;
            magnitude.Negate();
            if (!AppendPartAtom(magnitude, false, target))
                return;
        } else if (!AppendPartAtom(value, false, target)) {
            return;
        }
        if (withDenominator) {
            target.Append(L"/");
            AppendPartAtom(value, true, target);
        }
        return;
    }
    KLPStr text;
    if (value.IsWhole()) {
        if (!FormatPart(value, false, text))
            return;
    } else {
        const FractionRec& f = value.Inexact();
        if (!(withDenominator ? FormatInexactPart(f.numerator, text) : FormatConstant(f.GetValue(), text)))
            return;
    }
    if (text[0] == L'-') {
        target.Append(L"-");
        text = SubText(text, 1);
    }
    if (!AppendNumberAtom(target, text))
        return;
    if (withDenominator) {
        if (value.IsWhole() ? !FormatPart(value, true, text) : !FormatInexactPart(value.Inexact().denominator, text))
            return;
        target.Append(L"/");
        AppendNumberAtom(target, text);
    }
}

void SolverTools::FactorListToTerm(KLPStr& target, const KLPStr& factorList)
{
    const int length = static_cast<int>(factorList.GetLength());
    int pos = 0;
    KLPStr factor;
    while (pos < length && error_ == 0) {
        const wchar_t sign = factorList[static_cast<unsigned>(pos++)];
        if (!IsSign(sign))
            continue; // not a group: skipped rather than misread
        target.Append(sign);
        // Factor texts (operator, kind, index, or a bracket) up to the sign of
        // the next group.
        bool first = true;
        while (pos < length && IsMulDiv(factorList[static_cast<unsigned>(pos)]) && error_ == 0) {
            NextFactor(factorList, factor, pos);
            if (first && factor[0] == L'*') {
                AppendPart(target, factor, 1);
            } else {
                if (first)
                    target.Append(OneAtom());
                target.Append(factor);
            }
            first = false;
        }
    }
}

// In runs of nine digits: a longer run of plain digits is an exact constant the solver reads itself,
// and one with a point or an exponent no constant its rules fold.
bool SolverTools::HoldsNumberBeyondReader(const KLPStr& text) const
{
    const wchar_t* data = text.GetData();
    const unsigned length = text.GetLength();
    const KLPStr& decimal = parser_.GetSeparators().decimalSeparator;
    unsigned i = 0;
    while (i < length) {
        const wchar_t c = data[i];
        if (OpensQuoted(c)) {
            // A label, a text or a comment: digits there are no number.
            i = QuotedEnd(data, length, i);
        } else if (IsAsciiLetter(c) || c == L'_') {
            // A name, with the digits it may end in (LOG10).
            while (i < length && (IsAsciiLetter(data[i]) || IsDigit(data[i]) || data[i] == L'_'))
                ++i;
        } else if (IsDigit(c)
            || (decimal.GetLength() > 0 && std::wcsncmp(data + i, decimal.GetData(), decimal.GetLength()) == 0)) {
            // Read as the formula reader reads a number: with its exponent, prefix and digit runs.
            unsigned pos = i;
            int error = 0;
            parser_.ParseNumber(data, pos, error);
            if (error == kErrOverflow)
                return true;
            i = pos > i ? pos : i + 1;
        } else {
            ++i;
        }
    }
    return false;
}

bool SolverTools::ReadWholeNumber(const KLPStr& text, double& value) const
{
    unsigned pos = 0;
    int error = 0;
    value = parser_.ParseNumber(text.GetData(), pos, error, ZahlFormatObj::DigitRun::kNine);
    return error == 0 && pos == text.GetLength() && std::isfinite(value);
}

bool SolverTools::ReadWholeFraction(const KLPStr& text, FractionRec& value) const
{
    unsigned pos = 0;
    int error = 0;
    // The whole text or nothing: "1\2" is no number, though it starts with one.
    if (text.GetLength() == 0
        || !parser_.ParseFraction(text.GetData(), pos, error, value, ZahlFormatObj::DigitRun::kNine) || error != 0
        || pos != text.GetLength())
        return false;
    return std::isfinite(value.numerator) && std::isfinite(value.denominator) && value.denominator != 0.0;
}

bool SolverTools::ReadSymbolConstant(wchar_t indexCharacter, SolverConstant& value)
{
    const SolverConstant* known = SymbolConstant(indexCharacter);
    if (known == nullptr)
        return false;
    value = *known;
    return true;
}

const SolverConstant* SolverTools::SymbolConstant(wchar_t indexCharacter)
{
    const auto read = [this](const KLPStr& text, SolverConstant& out) {
        // Plain digits are how the solver writes what the number format's text cannot hold
        // exactly; they are read exactly too (the number reader takes at most nine in a run).
        // A run longer than the bound allows is no constant the rules fold (it would take
        // time of the square of its length to read).
        constexpr unsigned kMaxDigits = kMaxConstantBits * 30103U / 100000U + 1U; // log10(2)
        BigWhole whole;
        if (text.GetLength() > kMaxDigits && text[0] >= L'0' && text[0] <= L'9')
            return false;
        if (text.GetLength() > 9 && BigWhole::FromDecimal(text.GetData(), text.GetLength(), whole)) {
            out = SolverConstant::Exact(false, std::move(whole), BigWhole(1));
            return true;
        }
        // Up to nine plain digits are the whole number the number reader reads from them.
        std::uint32_t digits = 0;
        unsigned i = 0;
        while (i < text.GetLength() && i < 10 && text[i] >= L'0' && text[i] <= L'9')
            digits = digits * 10U + static_cast<std::uint32_t>(text[i++] - L'0');
        if (i > 0 && i <= 9 && i == text.GetLength()) {
            if (quickPaths_)
                out.AssignSmallWhole(digits);
            else
                out = SolverConstant(FractionRec { static_cast<double>(digits), 1.0, false });
            return true;
        }
        FractionRec f;
        if (!ReadWholeFraction(text, f))
            return false;
        out = SolverConstant(f);
        return true;
    };
    const int index = AtomIndex(indexCharacter);
    // Outside the list stands the empty entry 0, which is no number.
    if (index <= 0 || index > GetLastSymbol())
        return nullptr;
    if (symbolValues_.size() < symbols_.size())
        symbolValues_.resize(symbols_.size());
    SymbolValue& known = symbolValues_[static_cast<std::size_t>(index)];
    if (known.read == 0)
        known.read = read(symbols_[static_cast<std::size_t>(index)], known.value) ? 1 : -1;
    return known.read > 0 ? &known.value : nullptr;
}

bool SolverTools::FormatPart(const SolverConstant& value, bool denominator, KLPStr& out)
{
    const bool negative = !denominator && value.IsNegative();
    std::uint64_t small = 0;
    if (value.SmallPart(denominator, small) && small <= (1ULL << 53)) {
        const auto d = static_cast<double>(small);
        return FormatConstant(negative ? -d : d, out);
    }
    return FormatWhole(denominator ? value.Denominator() : value.Numerator(), negative, out);
}

bool SolverTools::AppendPartAtom(const SolverConstant& value, bool denominator, KLPStr& target)
{
    const bool negative = !denominator && value.IsNegative();
    std::uint64_t small = 0;
    const bool cached = value.SmallPart(denominator, small) && small <= (1ULL << 53);
    const std::uint64_t key = small | (negative ? 1ULL << 63 : 0);
    if (cached) {
        // The list only grows until it is set again, so an index found stays the first of its text.
        for (const auto& [known, index] : partAtoms_) {
            if (known == key) {
                AppendAtom(target, kAtomNumber, index);
                return true;
            }
        }
    }
    int index = 0;
    if (quickPaths_ && cached && small < 1000) {
        // The plain digits FormatConstant writes for a whole number below a thousand, without a
        // string of their own: most parts a fold writes are such numbers, new in each step.
        wchar_t digits[8];
        wchar_t* const end = digits + 8;
        wchar_t* p = end;
        auto whole = static_cast<unsigned>(small);
        do {
            *--p = static_cast<wchar_t>(L'0' + whole % 10U);
            whole /= 10U;
        } while (whole != 0);
        if (negative && small != 0)
            *--p = L'-';
        if (!FindOrAddSymbol(p, static_cast<unsigned>(end - p), index)) {
            if (error_ == 0)
                error_ = kErrSolverMemory;
            return false;
        }
        partAtoms_.emplace_back(key, index);
        AppendAtom(target, kAtomNumber, index);
        return true;
    }
    KLPStr text;
    if (!FormatPart(value, denominator, text))
        return false;
    if (!FindOrAddSymbol(text, index)) {
        if (error_ == 0)
            error_ = kErrSolverMemory;
        return false;
    }
    if (cached)
        partAtoms_.emplace_back(key, index);
    AppendAtom(target, kAtomNumber, index);
    return true;
}

bool SolverTools::FormatWhole(const BigWhole& value, bool negative, KLPStr& out)
{
    out = L"";
    if (value.BitLength() > kMaxConstantBits) {
        if (error_ == 0)
            error_ = kErrSolverConstantOverflow;
        return false;
    }
    double d = 0.0;
    const bool exactDouble = value.ToDouble(d);
    if (exactDouble && d <= 9007199254740992.0)
        return FormatConstant(negative ? -d : d, out);
    const std::uint64_t hash = value.Hash();
    if (const auto known = wholeTexts_.find(hash); known != wholeTexts_.end() && known->second.value == value) {
        if (negative)
            out.Append(L"-");
        out.Append(known->second.text);
        return true;
    }
    // Beyond 2^53 the number format's shortest text names the nearest double, not the number:
    // it reads back to the same double, but its digits stand for another whole number than
    // the one held, so only the plain digits are exact.
    const KLPStr text = value.ToDecimal().c_str();
    // A bound, so that a job of ever new constants does not hoard them.
    if (wholeTexts_.size() >= 1024)
        wholeTexts_.clear();
    wholeTexts_[hash] = WholeText { value, text };
    if (negative)
        out.Append(L"-");
    out.Append(text);
    return true;
}

bool SolverTools::FormatInexactPart(double value, KLPStr& out)
{
    if (std::fabs(value) > 9007199254740992.0) {
        out = L"";
        if (error_ == 0)
            error_ = kErrSolverConstantOverflow;
        return false;
    }
    return FormatConstant(value, out);
}

bool SolverTools::FormatConstant(double value, KLPStr& out)
{
    out = L"";
    if (!std::isfinite(value)) {
        if (error_ == 0)
            error_ = kErrSolverConstantOverflow;
        return false;
    }
    if (value == 0.0)
        value = 0.0; // no "-0"
    // A whole number below a thousand is its plain digits in every number format (no separator,
    // no prefix letter), and most constants of a hand-sized system are such numbers: they are
    // written without the format's search for a text that reads back.
    if (std::fabs(value) < 1000.0 && std::trunc(value) == value) {
        wchar_t digits[8];
        wchar_t* end = digits + 8;
        wchar_t* p = end;
        auto whole = static_cast<unsigned>(std::fabs(value));
        do {
            *--p = static_cast<wchar_t>(L'0' + whole % 10U);
            whole /= 10U;
        } while (whole != 0);
        if (value < 0.0)
            *--p = L'-';
        out.Append(p, static_cast<unsigned>(end - p));
        return true;
    }
    // The number format's writer keeps the short text where it reads back and
    // writes the digits needed where not. Beyond the reader's exponent range no
    // single number holds the value: its text would be refused wherever it is
    // read again, by the rules as a number symbol and in the worksheet as a
    // number, so the value ends the job as an overflow.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (const auto known = constantTexts_.find(bits); known != constantTexts_.end()) {
        out = known->second;
        return true;
    }
    if (!parser_.FormatReadBack(out, value, ZahlFormatObj::kFormatTrimmed)) {
        out = L"";
        if (error_ == 0)
            error_ = kErrSolverConstantOverflow;
        return false;
    }
    // A whole number must come back whole through the reader of the number symbols: a
    // shortened text ("2165708.470831929E9") that a fraction reader takes as a non-whole
    // value would turn the exact constant into a rounded one, which every later step then
    // carries on in double arithmetic. Plain digits always read back exactly.
    if (std::trunc(value) == value && std::fabs(value) <= 9007199254740992.0) {
        FractionRec back;
        if (!ReadWholeFraction(out, back) || back.denominator != 1.0 || back.numerator != value) {
            out = L"";
            if (value < 0.0)
                out.Append(L"-");
            out.Append(std::to_wstring(static_cast<std::uint64_t>(std::fabs(value))).c_str());
        }
    }
    // A bound, so that a job of ever new constants does not hoard them.
    if (constantTexts_.size() >= 4096)
        constantTexts_.clear();
    constantTexts_.emplace(bits, out);
    return true;
}
