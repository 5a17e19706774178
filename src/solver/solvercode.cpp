// Encoding infix sides into atom strings and decoding them back.
#include <algorithm>
#include <cmath>
#include <utility>

#include "parser/operand.h"
#include "parser/scan.h"
#include "solver/solverobj.h"
#include "solver/solvertexts.h"

namespace rv {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The end of the bracket that opens at open in an encoded text, stepping over
// atoms (an index character may look like a bracket); -1 when none.
int EncodedBracketEnd(const KLPStr& text, int open)
{
    int depth = 0;
    const int length = static_cast<int>(text.GetLength());
    for (int i = open; i < length; i = ElementEnd(text, i)) {
        const wchar_t c = text[static_cast<unsigned>(i)];
        if (c == L'(')
            ++depth;
        else if (c == L')' && --depth == 0)
            return i;
    }
    return -1;
}

// True when a '^' stands outside labels.
bool HoldsPower(const KLPStr& text)
{
    const int length = static_cast<int>(text.GetLength());
    for (int i = 0; i < length; ++i) {
        const wchar_t c = text[static_cast<unsigned>(i)];
        if (c == L'[') {
            while (i < length && text[static_cast<unsigned>(i)] != L']')
                ++i;
        } else if (c == L'^') {
            return true;
        }
    }
    return false;
}

// An operand's symbol text without blanks and comments outside its labels, so
// that "SIN ( [x] )" and "SIN([x])" are one symbol. A blank between two digits
// stays: it separates the whole part of a mixed fraction.
KLPStr WithoutBlanks(const KLPStr& text)
{
    KLPStr out;
    const unsigned length = text.GetLength();
    unsigned i = 0;
    while (i < length) {
        const wchar_t c = text[i];
        if (c == L'[' || c == L'\'') {
            const wchar_t close = c == L'[' ? L']' : L'\'';
            const unsigned start = i++;
            while (i < length && text[i] != close)
                ++i;
            if (i < length)
                ++i;
            out.Append(text.GetData() + start, i - start);
        } else if (c == L' ' || c == L'"') {
            int p = static_cast<int>(i);
            SkipBlanks(text.GetData(), p);
            const wchar_t previous = out.GetLength() > 0 ? out[out.GetLength() - 1] : 0;
            if (IsDigit(previous) && IsDigit(text[static_cast<unsigned>(p)]))
                out.Append(L" ");
            i = static_cast<unsigned>(p);
        } else {
            out.Append(c);
            ++i;
        }
    }
    return out;
}

} // namespace

} // namespace rv

using namespace rv;

void SolverObj::EncodeEquation(KLPStr& left, KLPStr& right, bool reset)
{
    // The equations of an elimination step share their left side (the value of the label
    // eliminated), which is encoded first on a fresh symbol list, the same way each time. A side
    // without powers, parallel operators and quoted blanks is encoded without step lines, so the
    // encoding is the same text and the same symbols whenever the text is the same.
    const auto plain = [](const KLPStr& text) {
        for (unsigned i = 0; i < text.GetLength(); ++i)
            if (text[i] == L'^' || text[i] == L'|' || text[i] == L'"')
                return false;
        return true;
    };
    const bool remember = quickPaths_ && reset && error_ == 0 && debugLog_ == nullptr && plain(left);
    if (remember && encodedLeft_.valid && encodedLeft_.text == left) {
        SetSymbols(encodedLeft_.symbols);
        left = encodedLeft_.encoded;
    } else {
        const KLPStr text = remember ? left : KLPStr();
        EncodeTerm(left, reset);
        encodedLeft_.valid = remember && error_ == 0;
        if (encodedLeft_.valid) {
            encodedLeft_.text = text;
            encodedLeft_.encoded = left;
            encodedLeft_.symbols = GetSymbols();
        }
    }
    EncodeTerm(right, false);
}

void SolverObj::EncodeTerm(KLPStr& side, bool reset)
{
    LogDebug(L" ABS");
    if (reset)
        ResetSymbols();
    const KLPStr& decimal = GetParser().GetSeparators().decimalSeparator;
    auto syntaxError = [&]() {
        error_ = kErrSolverSyntax;
        LogDebug(side.GetData());
    };
    int i = 0;
    int open = 0;
    bool afterSign = false;
    bool afterMultiplier = false;
    bool afterOperator = false; // the last character was '*' or '/'
    bool signAfterOperator = false; // a sign directly behind '*' or '/'
    bool afterOperand = false;
    KLPStr encoded;
    while (i < static_cast<int>(side.GetLength()) && error_ == 0) {
        const wchar_t c = side[static_cast<unsigned>(i)];
        const bool decimalStart = decimal.GetLength() > 0 && c == decimal[0]
            && std::wcsncmp(side.GetData() + i, decimal.GetData(), decimal.GetLength()) == 0;
        if (IsLetter(c) || IsDigit(c) || c == L'[' || c == L'(' || decimalStart) {
            if (afterOperand) {
                syntaxError(); // two operands without an operator between them
                break;
            }
            int start = i;
            if (signAfterOperator) {
                // The evaluator reads a sign behind '*' or '/' as part of the
                // factor, before any power: [a]*-[b]^2 is [a]*((-[b])^2).
                int baseEnd = start;
                parser_.ScanTerm(side, baseEnd, true, false);
                const wchar_t next = side[static_cast<unsigned>(baseEnd)];
                if (next == L'^' || next == L'|') {
                    const wchar_t sign = side[static_cast<unsigned>(start - 1)];
                    KLPStr rewritten = SubText(side, 0, start - 1);
                    if (sign == L'-') {
                        rewritten.Append(L"(-");
                        AppendPart(rewritten, side, start, baseEnd);
                        rewritten.Append(L")");
                    } else {
                        AppendPart(rewritten, side, start, baseEnd);
                    }
                    AppendPart(rewritten, side, baseEnd);
                    side = rewritten;
                    start = i = start - 1;
                }
            }
            // Plain digits past nine are the exact constants that the solver writes where the
            // number format's text would not read back exactly; the parser's scanner takes runs
            // of at most nine digits.
            int digitsEnd = i;
            while (IsDigit(side[static_cast<unsigned>(digitsEnd)]))
                ++digitsEnd;
            const wchar_t afterDigits = side[static_cast<unsigned>(digitsEnd)];
            const bool digitsAlone = afterDigits == 0 || IsSign(afterDigits) || IsMulDiv(afterDigits)
                || afterDigits == L'\\' || afterDigits == L')';
            // Plain digits before an operator, a closing bracket or the end are the number the
            // scanner reads there too (no decimals, no prefix, no mixed fraction, no chain).
            const bool plainDigits
                = digitsAlone && (digitsEnd - i > 9 || (quickPaths_ && !signAfterOperator && digitsEnd > i));
            // A label closed before an operator, a closing bracket or the end is read as the
            // scanner reads it (no blanks, no arguments, no chain behind it) without its copy of
            // the side for a rewrite.
            int labelEnd = -1;
            if (quickPaths_ && c == L'[' && !signAfterOperator) {
                int close = i + 1;
                while (close < static_cast<int>(side.GetLength()) && side[static_cast<unsigned>(close)] != L']')
                    ++close;
                const wchar_t behind = side[static_cast<unsigned>(close + 1)];
                if (close < static_cast<int>(side.GetLength())
                    && (behind == 0 || IsSign(behind) || IsMulDiv(behind) || behind == L'\\' || behind == L')'))
                    labelEnd = close + 1;
            }
            const wchar_t kind = plainDigits ? kOperandNumber
                : labelEnd >= 0              ? kOperandLabel
                                             : parser_.ScanTerm(side, i, true, true);
            if (plainDigits)
                i = digitsEnd;
            else if (labelEnd >= 0)
                i = labelEnd;
            if (kind == kOperandParallel || kind == kOperandPowerDistributed) {
                LogStep(kind == kOperandParallel ? kRuleParallel : kRuleExponentsMultiplied);
                i = start;
                continue;
            }
            signAfterOperator = afterSign = afterOperator = false;
            if (kind == kOperandBracket) {
                ++open;
                i = start + 1;
                afterMultiplier = true;
                continue;
            }
            if (kind != kOperandNumber && kind != kOperandLabel && kind != kOperandFunction && kind != kOperandPower) {
                syntaxError();
                break;
            }
            afterMultiplier = false;
            afterOperand = true;
            if (kind == kOperandPower && !ExtractExponentConstant(side, start, i, open)) {
                if (error_ == 0)
                    i = start + 2; // a number atom stands in place of the power
                continue;
            }
            if (error_ != 0)
                break;
            if (kind == kOperandPower) {
                // An exponent of 1 leaves the base alone: it is read again as
                // what it is (a label, a number, a bracket).
                int baseEnd = start;
                parser_.ScanTerm(side, baseEnd, true, false);
                if (side[static_cast<unsigned>(baseEnd)] != L'^') {
                    i = start;
                    afterOperand = false;
                    continue;
                }
            }
            // An operand without blanks or comments is its own symbol text, looked up where it stands.
            bool blankFree = quickPaths_;
            for (int k = start; k < i && blankFree; ++k)
                blankFree = side[static_cast<unsigned>(k)] != L' ' && side[static_cast<unsigned>(k)] != L'"';
            int index = 0;
            const bool found = blankFree
                ? FindOrAddSymbol(side.GetData() + start, static_cast<unsigned>(i - start), index)
                : FindOrAddSymbol(
                    kind == kOperandNumber ? SubText(side, start, i) : WithoutBlanks(SubText(side, start, i)), index);
            if (!found) {
                error_ = kErrSolverMemory;
                break;
            }
            // The operand's text gives way to its atom, in one new text; the two texts trade
            // places, so that a side of many operands is copied but not allocated once for each.
            const unsigned length = side.GetLength();
            const unsigned head = std::min(static_cast<unsigned>(std::max(start, 0)), length);
            const unsigned tail = std::min(static_cast<unsigned>(std::max(i, 0)), length);
            if (quickPaths_ && tail >= head + 2) {
                // An operand of two units or more takes its atom in place, and the rest moves up.
                side.SetAt(head, kind == kOperandFunction ? kAtomCall : kind);
                side.SetAt(head + 1, static_cast<wchar_t>(index));
                side.Delete(head + 2, tail - head - 2);
                i = start + 2;
                continue;
            }
            encoded.Truncate(0);
            encoded.Append(side.GetData(), head);
            AppendAtom(encoded, kind == kOperandFunction ? kAtomCall : kind, index);
            encoded.Append(side.GetData() + tail, length - tail);
            std::swap(side, encoded);
            i = start + 2;
            continue;
        }
        if (c == L'"') {
            int end = i;
            SkipBlanks(side.GetData(), end);
            side.Delete(static_cast<unsigned>(i), static_cast<unsigned>(end - i));
            continue;
        }
        if (c == L' ') {
            side.Delete(static_cast<unsigned>(i), 1);
            continue;
        }
        if (c == L')') {
            if (open == 0) {
                error_ = kErrSolverParenthesis;
                break;
            }
            --open;
            ++i;
            afterSign = afterMultiplier = afterOperator = signAfterOperator = false;
            afterOperand = true;
            continue;
        }
        wchar_t op = c;
        if (op == L'\\') {
            op = L'/';
            side.SetAt(static_cast<unsigned>(i), op);
        }
        if ((afterSign && IsSign(op)) || (afterMultiplier && IsMulDiv(op)) || (!IsSign(op) && !IsMulDiv(op))) {
            syntaxError();
            break;
        }
        signAfterOperator = IsSign(op) && afterOperator;
        afterSign = IsSign(op);
        afterMultiplier = IsMulDiv(op);
        afterOperator = IsMulDiv(op);
        afterOperand = false;
        ++i;
    }
}

bool SolverObj::ExtractExponentConstant(KLPStr& side, int& start, int& end, int& openBrackets)
{
    int baseEnd = start;
    parser_.ScanTerm(side, baseEnd, true, false);
    if (baseEnd >= end || side[static_cast<unsigned>(baseEnd)] != L'^')
        return true;
    KLPStr exponent = SubText(side, baseEnd + 1, end);
    if (HoldsPower(exponent) || nesting_ >= kMaxRuleNesting) {
        error_ = kErrSolverSyntax;
        LogDebug(side.GetData());
        return true;
    }
    if (exponent[0] == L'(' && MatchingBracket(exponent, 0) == static_cast<int>(exponent.GetLength()) - 1)
        exponent = SubText(exponent, 1, static_cast<int>(exponent.GetLength()) - 1);
    const std::vector<KLPStr> saved = GetSymbols();

    ++nesting_;
    KLPStr base = SubText(side, start, baseEnd);
    EncodeTerm(exponent, false);
    ToSingleFraction(exponent, false);
    EncodeTerm(base, false);
    ToSingleFraction(base, false);
    --nesting_;
    if (error_ != 0) {
        SetSymbols(saved);
        return true;
    }

    // A number base takes the number terms of the exponent as a factor.
    double factor = 1.0;
    KLPStr rest;
    int pos = 0;
    KLPStr term;
    wchar_t sign = 0;
    NextTerm(base, pos, term, sign);
    double b = 0.0;
    if (pos >= static_cast<int>(base.GetLength()) && term.GetLength() == 2 && term[0] == kAtomNumber
        && ReadWholeNumber(GetSymbol(term[1]), b)) {
        if (sign == L'-')
            b = -b;
        pos = 0;
        int kept = 0;
        while (pos < static_cast<int>(exponent.GetLength()) && error_ == 0) {
            NextTerm(exponent, pos, term, sign);
            double e = 0.0;
            if (term.GetLength() == 2 && term[0] == kAtomNumber && ReadWholeNumber(GetSymbol(term[1]), e)) {
                // A power that is no finite number, or is 0, stays where it is.
                const double power = std::pow(b, e);
                const double next = sign == L'-' ? factor / power : factor * power;
                if (std::isfinite(power) && power != 0.0 && std::isfinite(next) && next != 0.0) {
                    factor = next;
                    continue;
                }
            }
            if (sign != 0)
                rest.Append(sign);
            else if (kept > 0)
                rest.Append(L"+");
            rest.Append(term);
            ++kept;
        }
    } else {
        rest = exponent;
    }
    BracketIfCompound(rest);
    const KLPStr restText = DecodeTerm(rest);
    const KLPStr baseText = PowerBase(base);

    side.Delete(static_cast<unsigned>(baseEnd + 1), static_cast<unsigned>(end - baseEnd - 1));
    end = baseEnd + 1;
    if (rest.GetLength() == 0) {
        side.Delete(static_cast<unsigned>(start), static_cast<unsigned>(end - start));
        end = start;
    } else if (!(restText == L"1")) {
        side.Insert(static_cast<unsigned>(end), restText);
        side.Delete(static_cast<unsigned>(start), static_cast<unsigned>(baseEnd - start));
        side.Insert(static_cast<unsigned>(start), baseText);
        end = start + static_cast<int>(baseText.GetLength()) + 1 + static_cast<int>(restText.GetLength());
    } else {
        side.Delete(static_cast<unsigned>(baseEnd), 1);
        end = baseEnd;
    }
    SetSymbols(saved);
    if (error_ != 0)
        return true;

    if (factor != 1.0)
        LogStep(kRuleConstantExtracted);
    KLPStr number;
    KLPStr atom;
    if (!FormatConstant(factor, number) || !AppendNumberAtom(atom, number))
        return true;
    if (rest.GetLength() == 0) {
        // The whole power was a number: the atom takes its place (also for a
        // factor of 1, so that the operand never vanishes).
        side.Insert(static_cast<unsigned>(start), atom);
        end = start + 2;
        return false;
    }
    if (factor == 1.0)
        return true;
    KLPStr head(L"(");
    head.Append(atom);
    head.Append(L"*");
    side.Insert(static_cast<unsigned>(start), head);
    start += 4;
    end += 4;
    side.Insert(static_cast<unsigned>(end), L")");
    ++openBrackets;
    return true;
}

KLPStr SolverObj::DecodeTerm(const KLPStr& encoded)
{
    if (debugLog_ != nullptr) {
        KLPStr tag(L" RAB ");
        tag.AppendInt(GetLastSymbol());
        LogDebug(tag.GetData());
    } else {
        LogDebug(L" RAB"); // the cancel flag is seen here too
    }
    KLPStr out;
    const int length = static_cast<int>(encoded.GetLength());
    int i = 0;
    while (i < length && error_ == 0) {
        const wchar_t c = encoded[static_cast<unsigned>(i)];
        if (IsAtomKind(c) && i + 1 < length) {
            const KLPStr& text = GetSymbol(encoded[static_cast<unsigned>(i + 1)]);
            FractionRec fraction;
            unsigned p = 0;
            int fault = 0;
            KLPStr numerator;
            KLPStr denominator;
            // Plain digits are no mixed fraction.
            bool digits = quickPaths_ && text.GetLength() > 0;
            for (unsigned k = 0; k < text.GetLength() && digits; ++k)
                digits = text[k] >= L'0' && text[k] <= L'9';
            if (c == kAtomNumber && !digits
                && parser_.ParseFraction(text.GetData(), p, fault, fraction, ZahlFormatObj::DigitRun::kNine)
                && fault == 0 && fraction.isFraction && FormatConstant(fraction.numerator, numerator)
                && FormatConstant(fraction.denominator, denominator)) {
                out.Append(L"(");
                out.Append(numerator);
                out.Append(L"\\");
                out.Append(denominator);
                out.Append(L")");
            } else if (c == kAtomPower && i >= 2 && IsSign(encoded[static_cast<unsigned>(i - 1)])
                && IsMulDiv(encoded[static_cast<unsigned>(i - 2)])) {
                // A sign behind '*' would be read as the power's base sign.
                out.Append(L"(");
                out.Append(text);
                out.Append(L")");
            } else {
                out.Append(text);
            }
            i += 2;
            continue;
        }
        if (c == L'/')
            out.Append(L"\\");
        else if (c == L'(' || c == L')' || c == L'*' || c == L'+' || c == L'-' || c == L'\\')
            out.Append(c);
        ++i;
    }
    return out;
}

void SolverObj::ToSingleFraction(KLPStr& side, bool bracket)
{
    KLPStr denominator = OneAtom();
    MultiplyOut(denominator, side);
    FactorOut(side);
    if (denominator[0] == L'+')
        denominator = SubText(denominator, 1);
    if (side[0] == L'+')
        side = SubText(side, 1);
    wchar_t sign = 0;
    if (!(denominator == OneAtom()) && !IsSingleTerm(side, sign)) {
        // One numerator over the denominator, not every term divided by it.
        KLPStr whole(L"(");
        whole.Append(side);
        whole.Append(L")");
        side = whole;
    }
    MultiplyTerms(side, L'/', denominator);
    if (side[0] == L'+')
        side = SubText(side, 1);
    if (side.GetLength() == 0)
        AppendNumberAtom(side, L"0");
    if (bracket)
        BracketIfCompound(side);
}

KLPStr SolverObj::PowerBase(const KLPStr& encoded)
{
    const KLPStr decoded = DecodeTerm(encoded);
    const wchar_t kind = encoded[0];
    if (encoded.GetLength() == 2 && (kind == kAtomNumber || kind == kAtomLabel || kind == kAtomCall))
        return decoded;
    if (kind == L'(' && EncodedBracketEnd(encoded, 0) == static_cast<int>(encoded.GetLength()) - 1)
        return decoded;
    KLPStr out(L"(");
    out.Append(decoded);
    out.Append(L")");
    return out;
}

bool SolverObj::Normalise(KLPStr& text, bool bracket)
{
    if (error_ != 0 || nesting_ >= kMaxRuleNesting)
        return false;
    ++nesting_;
    EncodeTerm(text, false);
    ToSingleFraction(text, bracket);
    text = DecodeTerm(text);
    --nesting_;
    return error_ == 0;
}
