/*
 * Tests the operand scanner. ClassifyOperand reads one operand and reports its kind, its function
 * row and where reading stopped; SkipOperand only says whether an operand was read. ScanTerm steps
 * over an operand together with its arguments and, when expanding, rewrites parallel (|) chains
 * into a product over a sum and power chains into right-grouped, folded or distributed forms, all
 * in place. ExpandParallel and ScanPowerChain are also checked on their own. Further tests make
 * sure chains too deep or growing too fast are refused with the text untouched, and that rewritten
 * and typed texts evaluate alike with ParserBaseObj<double>.
 */
#include <gtest/gtest.h>
#include <string>

#include "parser/functable.h"
#include "parser/operand.h"
#include "parser/parser.h"
#include "parser/zahlformat.h"

namespace rv {

namespace {

// Shares one default format; tests that need other separators build their own.
class OperandTest : public ::testing::Test {
protected:
    ZahlFormatObj format; // list ",", decimal "."
};

TEST_F(OperandTest, ClassifyReadsOneOperand)
{
    struct Case {
        const wchar_t* text;
        wchar_t kind;
        unsigned char row;
        int pos;
    };
    // pos is where reading stopped. On success it is just past the operand: 5 for -12.5 in
    // -12.5*[x], and 2 for +x, whose sign is taken along. An unmatched bracket or quote stops at
    // the end of the text.
    const Case cases[] = {
        { L"-12.5*[x]", kOperandNumber, kNoFunction, 5 },
        { L".5+1", kOperandNumber, kNoFunction, 2 },
        { L"[U1](2)", kOperandLabel, kNoFunction, 4 },
        { L"'Graph 1'+1", kOperandLabel, kNoFunction, 9 },
        { L"(a+(b))*2", kOperandBracket, kNoFunction, 7 },
        { L"asin(x)", kOperandFunction, kFnASIN, 4 },
        { L"+x", kOperandFunction, kFnX, 2 },
        { L"qq", kOperandNone, kNoFunction, 0 },
        { L"(a+b", kOperandNone, kNoFunction, 4 }, // never past the end
        { L"[open", kOperandNone, kNoFunction, 5 },
        { L"'open", kOperandNone, kNoFunction, 5 },
        { L"1234567890", kOperandNone, kNoFunction, 9 }, // the reader's error
        { L"*", kOperandNone, kNoFunction, 0 },
        { L"", kOperandNone, kNoFunction, 0 },
        { L"-", kOperandNone, kNoFunction, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.text));
        int pos = 0;
        unsigned char row = 0;
        EXPECT_EQ(ClassifyOperand(format, c.text, pos, row), c.kind);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(pos, c.pos);
        // ClassifyOperand moved pos, so it is reset. SkipOperand must succeed exactly when a kind
        // was found.
        pos = 0;
        EXPECT_EQ(SkipOperand(format, c.text, pos), c.kind != kOperandNone);
    }
}

TEST_F(OperandTest, NumbersUseTheFormatsDecimalSeparator)
{
    // List separator ; and decimal separator , here, so ,5 is a number that ends at 2 before the ;
    // while .5 is no number at all.
    const ZahlFormatObj comma(ZahlFormatRec(";", ",", 2));
    unsigned char row = 0;
    int pos = 0;
    EXPECT_EQ(ClassifyOperand(comma, L",5;1", pos, row), kOperandNumber);
    EXPECT_EQ(pos, 2);
    pos = 0;
    EXPECT_EQ(ClassifyOperand(comma, L".5", pos, row), kOperandNone);
}

// start is the index ScanTerm begins at, and removeBlanks and expand are its flags. result, kind
// and pos are the text, return value and end position expected afterwards.
struct TermCase {
    const wchar_t* text;
    int start;
    bool removeBlanks;
    bool expand;
    const wchar_t* result;
    wchar_t kind;
    int pos;
};

// ScanTerm may rewrite the text in place, so the whole text is compared, not just the returned
// kind.
void CheckTerm(const ZahlFormatObj& format, const TermCase& c)
{
    SCOPED_TRACE(std::wstring(c.text));
    KLPStr text(c.text);
    int pos = c.start;
    EXPECT_EQ(ScanTerm(format, text, pos, c.removeBlanks, c.expand), c.kind);
    EXPECT_STREQ(text.GetData(), c.result);
    EXPECT_EQ(pos, c.pos);
}

TEST_F(OperandTest, ScanTermStepsOverAnOperandWithItsArguments)
{
    // Function arguments are taken along: SIN COS [x] is one term ending at 11, and [f](2;3) one
    // label ending at 8 before ^2. With both flags set, the quoted "c" and the blanks around it
    // are dropped, giving [x]+1.
    const TermCase cases[] = {
        { L"SIN ( [x] )", 0, true, false, L"SIN( [x] )", kOperandFunction, 10 },
        { L"SIN ( [x] ) +1", 0, false, false, L"SIN ( [x] ) +1", kOperandFunction, 12 },
        { L"SIN COS [x]*2", 0, false, false, L"SIN COS [x]*2", kOperandFunction, 11 },
        { L"[f](2;3)^2", 0, false, false, L"[f](2;3)^2", kOperandLabel, 8 },
        { L"[x] \"c\" +1", 0, true, true, L"[x]+1", kOperandLabel, 3 },
        { L"PI*2", 0, false, true, L"PI*2", kOperandFunction, 2 },
        { L"q+1", 0, false, true, L"q+1", kOperandNone, 0 },
        { L"SIN", 0, false, false, L"SIN", kOperandFunction, 3 },
    };
    for (const TermCase& c : cases)
        CheckTerm(format, c);
}

TEST_F(OperandTest, ScanTermRewritesParallelAndPowerChains)
{
    const TermCase cases[] = {
        // inner parallel first, then the outer one
        { L"[a]|[b]|[c]", 0, false, true, L"([a]*([b]*[c])\\([b]+[c]))\\([a]+([b]*[c])\\([b]+[c]))", kOperandParallel,
            51 },
        { L"[a]||[b]-1", 0, false, true, L"([a]*[b])\\([a]+[b])-1", kOperandParallel, 19 },
        { L"([a]*[b]/[c])^2", 0, false, true, L"([a]^2*[b]^2/[c]^2)", kOperandPowerDistributed, 19 },
        // chains group from the right, as the evaluator reads them
        { L"[a]^2^3", 0, false, true, L"[a]^(2^3)", kOperandPower, 9 },
        { L"[a]^2^3^[b]", 0, false, true, L"[a]^(2^(3^[b]))", kOperandPower, 15 },
        { L"([a]^2)^3", 0, false, true, L"[a]^(2*3)", kOperandPower, 9 },
        { L"([a]+[b])^2", 0, false, true, L"([a]+[b])^2", kOperandPower, 11 },
        { L"([a]*[b])^2^3", 0, false, true, L"([a]^(2^3)*[b]^(2^3))", kOperandPowerDistributed, 21 },
        { L"([a]^2^3*[b])^4", 0, false, true, L"([a]^((2^3)*4)*[b]^4)", kOperandPowerDistributed, 21 },
        { L"([a]^2\\[b])^3", 0, false, true, L"([a]^(2*3)\\[b]^3)", kOperandPowerDistributed, 17 },
        // folded or distributed only where both forms agree for every real base: a root of a
        // square is defined for a negative base, the power of a fraction is not
        { L"([a]^2)^(1\\3)", 0, false, true, L"([a]^2)^(1\\3)", kOperandPower, 13 },
        { L"([a]*[b])^0.5", 0, false, true, L"([a]*[b])^0.5", kOperandPower, 13 },
        { L"([a]^0.5)^2", 0, false, true, L"([a]^0.5)^2", kOperandPower, 11 },
        { L"([a]*[b])^[n]", 0, false, true, L"([a]*[b])^[n]", kOperandPower, 13 },
        { L"[a]^2+[b]", 0, false, true, L"[a]^2+[b]", kOperandPower, 5 },
        { L"SIN([x])^2", 0, false, true, L"SIN([x])^2", kOperandPower, 10 },
        { L"[a] ^2", 0, true, true, L"[a]^2", kOperandPower, 5 },
        // blanks after the operator, before its operand
        { L"[a] | [b]", 0, false, true, L"([a] * [b])\\([a] + [b])", kOperandParallel, 23 },
        { L"[a] | [b]", 0, true, true, L"([a]*[b])\\([a]+[b])", kOperandParallel, 19 },
        { L"[a] ^ 2+1", 0, false, true, L"[a] ^2+1", kOperandPower, 6 },
        { L"[a]^ \"c\" 2", 0, true, true, L"[a]^2", kOperandPower, 5 },
        // an operator without its operand is no chain to rewrite
        { L"[a] | ", 0, false, true, L"[a] | ", kOperandNone, 0 },
        { L"[a]^", 0, true, true, L"[a]^", kOperandNone, 0 },
        { L"[a] |[b]| *1", 0, true, true, L"[a] |[b]| *1", kOperandNone, 0 },
        { L"1+([a]*[b])^2-1", 2, false, true, L"1+([a]^2*[b]^2)-1", kOperandPowerDistributed, 15 },
        { L"[x]+1", 0, false, true, L"[x]+1", kOperandLabel, 3 },
        // a negated factor is not distributed: (-a*b)^2 is no -a^2*b^2
        { L"(-[a]*[b])^2", 0, false, true, L"(-[a]*[b])^2", kOperandPower, 12 },
        { L"([a]*-[b])^2", 0, false, true, L"([a]*-[b])^2", kOperandPower, 12 },
        // a parallel inside an exponent or a factor stays one operand
        { L"[a]^2|[b]", 0, false, true, L"[a]^((2*[b])\\(2+[b]))", kOperandPower, 21 },
        { L"([a]|[b]*[c])^2", 0, false, true, L"((([a]*[b])\\([a]+[b]))^2*[c]^2)", kOperandPowerDistributed, 31 },
    };
    for (const TermCase& c : cases)
        CheckTerm(format, c);
}

// 2 is where the left operand starts and 5 where the operator starts, while pos enters at 10, just
// past [b]. Afterwards pos is 2+19=21, past the quotient written in place of [a]||[b].
TEST_F(OperandTest, ExpandParallelWritesTheQuotientInPlace)
{
    KLPStr text(L"x+[a]||[b]-y");
    int pos = 10;
    EXPECT_TRUE(ExpandParallel(text, 2, 5, pos));
    EXPECT_STREQ(text.GetData(), L"x+([a]*[b])\\([a]+[b])-y");
    EXPECT_EQ(pos, 21);
}

TEST_F(OperandTest, PowerChainRewritesItsOperands)
{
    KLPStr text(L"[a]^2|3+x");
    int pos = 3;
    // Called at the ^ in position 3. The parallel after it becomes the exponent, and pos moves
    // past the 12 characters of ^(2*3)\(2+3) to 15.
    EXPECT_TRUE(ScanPowerChain(format, text, pos, false));
    EXPECT_STREQ(text.GetData(), L"[a]^(2*3)\\(2+3)+x");
    EXPECT_EQ(pos, 15);
    // At the + there is no chain left to take, so the call fails and pos stays at 15.
    EXPECT_FALSE(ScanPowerChain(format, text, pos, false));
    EXPECT_EQ(pos, 15);
}

TEST_F(OperandTest, DeepChainsAreRefusedWithoutRunningOutOfStack)
{
    std::wstring deep = L"[a]";
    for (int i = 0; i < 20000; ++i)
        deep += L"^[a]";
    KLPStr text(deep.c_str());
    int pos = 0;
    // 20000 operators are refused outright: no kind, pos back at 0 and the text unchanged.
    EXPECT_EQ(ScanTerm(format, text, pos, false, true), kOperandNone);
    EXPECT_EQ(pos, 0);
    EXPECT_STREQ(text.GetData(), deep.c_str());

    std::wstring nested = L"[a]";
    for (int i = 0; i < 2000; ++i)
        nested = L"(" + nested + L")^2";
    KLPStr bracketed(nested.c_str());
    pos = 0;
    // 2000 nested bracketed powers are refused the same way.
    EXPECT_EQ(ScanTerm(format, bracketed, pos, false, true), kOperandNone);
    EXPECT_EQ(pos, 0);

    // A short chain whose rewrite doubles the text per operator: a parallel
    // writes both operands twice.
    std::wstring doubling = L"([a]*[b])";
    // Each of the 21 parallels writes both of its operands twice, so a rewrite would grow the text
    // far beyond its start. The scan must refuse the whole chain rather than keep its inner levels
    // rewritten.
    for (int i = 0; i < 21; ++i)
        doubling += L"|[a]";
    KLPStr grown(doubling.c_str());
    pos = 0;
    EXPECT_EQ(ScanTerm(format, grown, pos, false, true), kOperandNone);
    EXPECT_EQ(pos, 0);
    EXPECT_STREQ(grown.GetData(), doubling.c_str()); // the inner levels are not left rewritten

    // A power distributed over a product repeats its exponent, but only a
    // whole number is distributed: a product as the exponent leaves the
    // chain as it stands.
    std::wstring powers = L"([a]*[b])";
    for (int i = 0; i < 21; ++i)
        powers += L"^([a]*[b])";
    KLPStr kept(powers.c_str());
    pos = 0;
    EXPECT_EQ(ScanTerm(format, kept, pos, false, true), kOperandPower);
    EXPECT_EQ(pos, static_cast<int>(powers.size()));
    EXPECT_STREQ(kept.GetData(), powers.c_str());

    std::wstring shallow = L"[a]";
    for (int i = 0; i < 50; ++i)
        shallow += L"^2";
    KLPStr chain(shallow.c_str());
    pos = 0;
    EXPECT_EQ(ScanTerm(format, chain, pos, false, true), kOperandPower);
    // Length is read after the call because the right grouping adds brackets to the text, and the
    // term must run to its new end.
    EXPECT_EQ(pos, static_cast<int>(chain.GetLength()));
}

// What the rewrite writes must mean to the evaluator what the chain meant.
TEST_F(OperandTest, RewrittenPowerChainsEvaluateAsTheyWereWritten)
{
    // Each text is scanned with expansion, then both the rewritten and the typed form are
    // evaluated at x=0 and must give the same value. The list includes negative bases, where
    // folding a root or distributing a power would change the result.
    ParserBaseObj<double> parser(format);
    for (const wchar_t* typed : { L"2^3^2", L"(2*3)^2^0.5", L"(2^2^3*3)^0.5", L"(2^3\\4)^2^0.5", L"2^3^2^0.5",
             L"(4^0.5)^3", L"((0-3)^2)^(1\\3)", L"((0-2)*(0-8))^0.5", L"((0-2)^3)^2", L"((0-2)*3)^(0-1)" }) {
        SCOPED_TRACE(std::wstring(typed));
        KLPStr text(typed);
        int pos = 0;
        EXPECT_NE(ScanTerm(format, text, pos, false, true), kOperandNone);
        EXPECT_DOUBLE_EQ(parser.CalculateText(text.GetData(), 0.0), parser.CalculateText(typed, 0.0))
            << std::wstring(text.GetData());
    }
}

// A chain too long to rewrite keeps its meaning: 18 equal resistors of 3 in
// parallel are 3/18, whether the rewrite was made or refused.
TEST_F(OperandTest, RefusedParallelChainStillEvaluatesAsTyped)
{
    // For 6, 18 and 24 operands of 3, the scan may rewrite the chain or refuse it. A refusal must
    // leave the text exactly as typed, and either way it must evaluate to 3/count within 1e-12.
    for (int count : { 6, 18, 24 }) {
        SCOPED_TRACE(count);
        std::wstring typed = L"3";
        for (int i = 1; i < count; ++i)
            typed += L"|3";
        KLPStr text(typed.c_str());
        int pos = 0;
        const wchar_t kind = ScanTerm(format, text, pos, false, true);
        EXPECT_TRUE(kind == kOperandParallel || (kind == kOperandNone && text.GetData() == typed));
        ParserBaseObj<double> parser(format);
        EXPECT_NEAR(parser.CalculateText(text.GetData(), 0), 3.0 / count, 1e-12);
    }
}

} // namespace

} // namespace rv
