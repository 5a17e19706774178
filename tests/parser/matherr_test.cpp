/*
 * Tests the checked math wrappers and the fault kind they leave pending on the calling thread.
 * Each Checked call records a domain, singularity or overflow fault, which GetMathError reads and
 * ResetMathError clears. MathErrHook records a kind directly, MathErrorCode maps kinds to parser
 * error codes, and ThrowMathError throws the mapped code and clears the pending kind. The last
 * tests check that InstallFpeHandler, RestoreFpeHandler and FpeHandlerGuard save and put back the
 * rounding mode and, under glibc, the enabled traps.
 */
#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

#include "parser/errorcodes.h"
#include "parser/matherr.h"

namespace rv {

namespace {

// The pending kind outlasts the call that set it, so the fixture clears it on both sides and a
// fault left by one test cannot leak into the next.
class MathErrorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMathError(); }
    void TearDown() override { ResetMathError(); }
};

TEST_F(MathErrorTest, CheckedCallsClassifyTheFaultOfTheirOwnCall)
{
    // One call with the kind it must leave pending. The field is a plain function pointer, so
    // every lambda in the table has to be captureless.
    struct Case {
        const char* what;
        double (*call)();
        int kind;
    };
    const Case cases[] = {
        { "log(-1)", [] { return CheckedLog(-1); }, kMathErrDomain },
        { "log(0)", [] { return CheckedLog(0); }, kMathErrSingularity },
        { "log10(0)", [] { return CheckedLog10(0); }, kMathErrSingularity },
        { "log10(-2)", [] { return CheckedLog10(-2); }, kMathErrDomain },
        { "sqrt(-1)", [] { return CheckedSqrt(-1); }, kMathErrDomain },
        { "pow(-8,1/3)", [] { return CheckedPow(-8, 1.0 / 3.0); }, kMathErrDomain },
        { "pow(0,-1)", [] { return CheckedPow(0, -1); }, kMathErrSingularity },
        { "pow(10,400)", [] { return CheckedPow(10, 400); }, kMathErrOverflow },
        { "exp(1000)", [] { return CheckedExp(1000); }, kMathErrOverflow },
        { "cosh(1000)", [] { return CheckedCosh(1000); }, kMathErrOverflow },
        { "sinh(-1000)", [] { return CheckedSinh(-1000); }, kMathErrOverflow },
        { "asin(2)", [] { return CheckedAsin(2); }, kMathErrDomain },
        { "acos(-2)", [] { return CheckedAcos(-2); }, kMathErrDomain },
        { "sin(inf)", [] { return CheckedSin(INFINITY); }, kMathErrDomain },
        { "exp(-1000)", [] { return CheckedExp(-1000); }, kMathErrNone }, // underflow: 0, nothing pending
        { "sqrt(4)", [] { return CheckedSqrt(4); }, kMathErrNone },
        { "log(nan)", [] { return CheckedLog(NAN); }, kMathErrNone }, // a quiet NaN passes through
        { "atan(1e308)", [] { return CheckedAtan(1e308); }, kMathErrNone },
        { "tanh(1000)", [] { return CheckedTanh(1000); }, kMathErrNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A clean call does not clear an earlier fault, so each case starts from a reset. Without
        // it, a kMathErrNone case would see the kind left by the case before it.
        ResetMathError();
        c.call();
        EXPECT_EQ(GetMathError(), c.kind);
    }
}

TEST_F(MathErrorTest, ResultsPassThroughAndUnderflowBecomesZero)
{
    EXPECT_DOUBLE_EQ(CheckedSqrt(4), 2.0);
    EXPECT_DOUBLE_EQ(CheckedPow(2, 10), 1024.0);
    EXPECT_DOUBLE_EQ(CheckedLog10(1000), 3.0);
    EXPECT_EQ(CheckedExp(-745.5), 0.0); // a denormal result counts as an underflow
    // 10^-400 lies below the smallest double, so like exp(-745.5) it comes back as exactly 0.
    EXPECT_EQ(CheckedPow(10, -400), 0.0);
    // Faulting calls still hand back the library's result: an infinity for overflow and a NaN for
    // a domain fault.
    EXPECT_TRUE(std::isinf(CheckedExp(1000)));
    EXPECT_TRUE(std::isnan(CheckedSqrt(-1)));
}

TEST_F(MathErrorTest, PendingKindStaysUntilReset)
{
    CheckedLog(-1);
    CheckedSqrt(4); // a clean call does not clear an earlier fault
    EXPECT_EQ(GetMathError(), kMathErrDomain);
    CheckedLog(0); // a later fault replaces it
    EXPECT_EQ(GetMathError(), kMathErrSingularity);
    ResetMathError();
    EXPECT_EQ(GetMathError(), kMathErrNone);
}

// A solver worker evaluates beside the window thread: a fault on one thread must neither show up
// in nor be cleared by an evaluation on the other.
TEST_F(MathErrorTest, PendingKindBelongsToTheThreadThatFaulted)
{
    // The main thread leaves a singularity pending. The worker must start with none, and its own
    // domain fault must not replace the main thread's kind.
    CheckedLog(0);
    int seenByWorker = -1;
    int leftByWorker = -1;
    std::thread worker([&] {
        seenByWorker = GetMathError();
        CheckedSqrt(-1);
        leftByWorker = GetMathError();
    });
    // Joined before the captured ints are read, because the lambda writes them by reference.
    worker.join();
    EXPECT_EQ(seenByWorker, kMathErrNone);
    EXPECT_EQ(leftByWorker, kMathErrDomain);
    EXPECT_EQ(GetMathError(), kMathErrSingularity);
}

TEST_F(MathErrorTest, HookRecordsEveryKindButUnderflow)
{
    MathErrRec under;
    under.type = kMathErrUnderflow;
    under.retval = 1e-310;
    // Both records are accepted with a nonzero return. The underflow one has its retval forced to
    // 0 and records nothing, while the total-loss one keeps its retval and becomes the pending
    // kind.
    EXPECT_NE(MathErrHook(under), 0);
    EXPECT_EQ(under.retval, 0.0);
    EXPECT_EQ(GetMathError(), kMathErrNone);

    MathErrRec loss;
    loss.type = kMathErrTotalLoss;
    loss.retval = 0.5;
    EXPECT_NE(MathErrHook(loss), 0);
    EXPECT_EQ(loss.retval, 0.5);
    EXPECT_EQ(GetMathError(), kMathErrTotalLoss);
}

TEST_F(MathErrorTest, KindsMapToErrorCodes)
{
    // Underflow, partial loss and an unlisted value such as 42 all fall back to kErrMathUnknown.
    const int codes[][2] = {
        { kMathErrDomain, kErrParameterRange },
        { kMathErrSingularity, kErrSingularity },
        { kMathErrOverflow, kErrOverflow },
        { kMathErrTotalLoss, kErrValueInvalid },
        { kMathErrUnderflow, kErrMathUnknown },
        { kMathErrPartialLoss, kErrMathUnknown },
        { 42, kErrMathUnknown },
    };
    for (const auto& c : codes)
        EXPECT_EQ(MathErrorCode(c[0]), c[1]) << c[0];
}

TEST_F(MathErrorTest, ThrowMathErrorThrowsTheCodeAndResetsThePendingKind)
{
    // Leaves a domain kind pending, which ThrowMathError turns into kErrParameterRange carrying
    // the given position 7 and function 3.
    CheckedPow(-8, 1.0 / 3.0);
    try {
        ThrowMathError(7, 3);
        FAIL() << "no throw";
    } catch (const ParserFehlerRec& e) {
        EXPECT_EQ(e.code, kErrParameterRange);
        EXPECT_EQ(e.position, 7);
        EXPECT_EQ(e.function, 3);
        EXPECT_FALSE(e.hasX);
    }
    EXPECT_EQ(GetMathError(), kMathErrNone);
}

TEST(FpeHandler, InstallAndRestoreSaveTheFloatingPointState)
{
    // Each level sets a different rounding mode so that a restore to the wrong saved state shows:
    // outer saves DOWNWARD and the guard saves UPWARD.
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const FpeHandlerRec outer = InstallFpeHandler();
    std::fesetround(FE_UPWARD);
    {
        FpeHandlerGuard inner;
        std::fesetround(FE_TOWARDZERO);
        // Volatile keeps the division at run time, so it really runs under the handler's trap
        // settings.
        volatile double zero = 0.0;
        volatile double q = 1.0 / zero; // masked: an infinity, no signal
        EXPECT_TRUE(std::isinf(q));
    }
    // Leaving the block ran the guard's destructor, which put back the mode seen when the guard
    // was built.
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    RestoreFpeHandler(outer);
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    // Back to the default mode so later tests round normally.
    std::fesetround(FE_TONEAREST);
}

#if defined(__GLIBC__)
// feenableexcept and fegetexcept are GNU extensions, hence the glibc-only test.
TEST(FpeHandler, InstallMasksTrapsThatWereEnabled)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO);
    const FpeHandlerRec previous = InstallFpeHandler();
    // The install masked the division trap enabled just before, so 1/0 gives an infinity instead
    // of a signal.
    EXPECT_EQ(fegetexcept(), 0);
    volatile double zero = 0.0;
    volatile double q = 1.0 / zero;
    EXPECT_TRUE(std::isinf(q));
    RestoreFpeHandler(previous);
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
    // No trap or flag may remain set for the tests that follow.
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

} // namespace

} // namespace rv
