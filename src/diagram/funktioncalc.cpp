/*
 * Computes the points of one function graph a step at a time and stores them as a graph of the
 * diagram. The constructor reads the X range, the point count and the parameter range from the job
 * and checks them. Step then runs an optional warm-up, the Fourier coefficient phase when there is
 * one, and one point per call. It advances parameterIndex_ to start the graph for the next
 * parameter value. Every failure goes into the single error record error_, which either the job or
 * the calculator supplies, and HasError reads it to stop the stepping.
 */
#include "diagram/funktioncalc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>

#include "core/saturate.h"
#include "parser/errorcodes.h"
#include "parser/parser.h"

namespace rv {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// These are the modes whose parameter range is stepped through, so CheckRanges bounds its step and
// length.
bool IsSweepMode(int mode)
{
    return mode == CalcRangeRec::kModeSum || mode == CalcRangeRec::kModeSweep || mode == CalcRangeRec::kModeFourier;
}

// In these modes WarmUp runs two throwaway steps before the first real point.
bool WarmsUp(int mode)
{
    return mode == CalcRangeRec::kModeSweep || mode == CalcRangeRec::kModeSingleNamed || mode == CalcRangeRec::kModeOff
        || mode == CalcRangeRec::kModeList;
}

// The formula without one pair of enclosing square brackets.
KLPStr StripBrackets(const KLPStr& formula)
{
    const unsigned n = formula.GetLength();
    const wchar_t* text = formula.GetData();
    KLPStr out;
    if (n >= 2 && text[0] == L'[' && text[n - 1] == L']')
        out.Append(text + 1, n - 2);
    else
        out.Assign(text);
    return out;
}

} // namespace
} // namespace rv

TRVFunktionCalc::TRVFunktionCalc(ParserObj* parser, FunktionCalcJob* job)
    : parser_(parser),
      job_(job),
      error_(job != nullptr && job->Error != nullptr ? job->Error : &ownError_)
{
    error_->Reset();
    if (parser_ != nullptr)
        parser_->ResetAccumulators();
    if (job_ == nullptr || job_->Diagram == nullptr || parser_ == nullptr) {
        Fail(kErrOverflow, false);
        return;
    }
    const DiagDataObj& d = *job_->Diagram;
    const GraphDataObj* source = job_->SourceGraph;
    marks_ = job_->Marks;
    // This selects the X axis that the source graph's first axis index names, or slot 0 when there
    // is no source graph.
    xAxis_ = d.Settings[0].XAxes.Slot(source != nullptr ? source->GetXAxis(0) : 0);
    pointCount_ = d.Points > 0 ? static_cast<unsigned>(d.Points) : 0;
    cacheMode_ = job_->TypedPositions ? 1 : 0;
    range_ = d.Range;
    // XMode 1 takes the diagram's own calculation range and log flag; any other value takes them
    // from the X axis.
    if (d.XMode == 1) {
        xMin_ = d.CXMin;
        xMax_ = d.CXMax;
        logarithmic_ = d.XLog != 0;
    } else {
        xMin_ = xAxis_.Min;
        xMax_ = xAxis_.Max;
        logarithmic_ = xAxis_.IsLog();
    }
    formula_ = rv::StripBrackets(job_->Formula);
    nameText_ = formula_;
    range_.GetRangeText(nameText_, d.Graphs);
    if (!CheckRanges(xMin_, xMax_))
        return;
    const double intervals = static_cast<double>(pointCount_) - 1.0;
    // With 11 points from 0 to 10 the step is 1. With 4 logarithmic points from 1 to 1000 it is
    // exp(ln 1000 / 3) = 10, a factor. The step uses the diagram's point count; a source graph
    // then replaces that count, and its X values make the step unused.
    xStep_ = logarithmic_ ? std::exp(std::log(xMax_ / xMin_) / intervals) : (xMax_ - xMin_) / intervals;
    if (source != nullptr)
        pointCount_ = static_cast<unsigned>(source->GetCount());
    parameterValue_ = range_.GetFirst();
    if (range_.Mode == CalcRangeRec::kModeFourier) {
        coefficientPhase_ = true;
        // Start 1 and Step 2 give a harmonic step of 2, so the orders are 1, 3, 5 and so on; Start
        // 0 gives 1.
        harmonicStep_ = range_.Start == 0.0 ? 1 : rv::SaturateToInt(std::ceil(range_.Step / range_.Start));
        // Start 1, End 9 and Step 2 give 4, and FourierSynthesis then uses coefficients 0 to 4.
        // The ten spare slots keep that inclusive index inside the vector.
        coefficientCount_ = rv::SaturateToInt((range_.End - range_.Start) / range_.Step);
        coefficients_.assign(static_cast<std::size_t>(coefficientCount_) + 10, Cpx());
    }
    result_.SetCount(static_cast<int>(pointCount_));
}

// Ranges that would divide by zero, loop or allocate without bound end the job here.
bool TRVFunktionCalc::CheckRanges(double xMin, double xMax)
{
    bool ok = true;
    if (job_->SourceGraph == nullptr) {
        // A source graph supplies its own X values, so only a computed X range needs a valid count
        // and finite ends, with both ends above 0 when logarithmic.
        ok = pointCount_ >= static_cast<unsigned>(DiagramOptionsBase::kMinPoints)
            && pointCount_ <= static_cast<unsigned>(DiagramOptionsBase::kMaxPoints) && std::isfinite(xMin)
            && std::isfinite(xMax) && (!logarithmic_ || (xMin > 0.0 && xMax > 0.0));
    }
    if (ok && rv::IsSweepMode(range_.Mode)) {
        const double values = (range_.End - range_.Start) / range_.Step;
        ok = std::isfinite(range_.Start) && std::isfinite(range_.End) && range_.Step > 0.0 && range_.End >= range_.Start
            && values <= kMaxParameterValues;
    }
    if (ok && range_.Mode == CalcRangeRec::kModeFourier && range_.Start != 0.0) {
        const double step = std::ceil(range_.Step / range_.Start);
        // A Step-to-Start ratio that rounds up to at least 1 also requires Start to be positive.
        ok = range_.Start > 0.0 && step >= 1.0 && step <= kMaxHarmonicStep;
    }
    if (!ok)
        Fail(kErrParameterRange, false);
    return ok;
}

void TRVFunktionCalc::Fail(int code, bool withX)
{
    error_->code = code;
    error_->position = 0;
    error_->function = 0;
    error_->hasX = withX;
    error_->x = withX ? x_ : 0.0;
    error_->number.clear();
}

Cpx TRVFunktionCalc::Evaluate(double x, double hi)
{
    Cpx r;
    // The job's marks go to the first evaluation only; both copies are cleared afterwards.
    const bool marker = parser_->Evaluate(r, x, yInput_, *error_, hi, cacheMode_, marks_);
    marks_ = nullptr;
    job_->Marks = nullptr;
    lastMarker_ = marker;
    // A value that is no number is never kept as a point.
    if (error_->code == 0 && (!std::isfinite(r.re) || !std::isfinite(r.im)))
        error_->code = std::isnan(r.re) || std::isnan(r.im) ? kErrValueInvalid : kErrOverflow;
    if (error_->code != 0 && !error_->hasX) {
        error_->hasX = true;
        error_->x = x;
    }
    return r;
}

bool TRVFunktionCalc::Step()
{
    if (startedIndex_ != parameterIndex_ && range_.GetNext(parameterValue_)) {
        nameText_ = formula_;
        pointsComputed_ = 0;
        parser_->ResetAccumulators();
        warmedUp_ = false;
        startedIndex_ = parameterIndex_;
    }
    // more is taken before this call's work, so it does not see the point or coefficient computed
    // in this call.
    const bool more = !HasError() && pointsComputed_ < pointCount_;
    if (IsDone())
        return false;
    if (pointsComputed_ == 0 && !warmedUp_) {
        WarmUp();
        if (HasError())
            return false;
    }
    if (coefficientPhase_) {
        if (CalcCoefficient() && more)
            return true;
        if (HasError())
            return false;
        // When the coefficients are done, the call still returns true so that the points follow on
        // the next call.
        coefficientPhase_ = false;
        return true;
    }
    if (CalcNextPoint() && more)
        return true;
    if (!HasError() && range_.HasNext(parameterValue_)) {
        ++parameterIndex_;
        return true;
    }
    return false;
}

bool TRVFunktionCalc::IsDone() const
{
    return HasError() || (pointsComputed_ >= pointCount_ && !coefficientPhase_ && !range_.HasNext(parameterValue_));
}

void TRVFunktionCalc::WarmUp()
{
    // The flag is set first so that the two nested Steps below do not warm up again.
    warmedUp_ = true;
    if (job_->Probe || !rv::WarmsUp(range_.Mode))
        return;
    const int index = parameterIndex_;
    const double value = parameterValue_;
    Step();
    Step();
    // The counters, the Y input, the parameter value and the index are restored, so the first two
    // points are computed again and overwritten. The parser's accumulators are not reset, so what
    // the throwaway evaluations left there stays.
    pointsComputed_ = 0;
    coefficientsComputed_ = 0;
    yInput_ = Cpx();
    parameterValue_ = value;
    parameterIndex_ = index;
}

bool TRVFunktionCalc::CalcCoefficient()
{
    const auto n = static_cast<std::size_t>(coefficientsComputed_);
    // The parameter value is both X and the second argument here.
    const Cpx c = Evaluate(parameterValue_, parameterValue_);
    if (n < coefficients_.size())
        coefficients_[n] = c;
    if (job_->Probe) {
        job_->Probe = lastMarker_;
        // A probe ends after one evaluation: the point count is pushed past pointCount_ and the
        // marker is returned in job_->Probe.
        pointsComputed_ = pointCount_ + 1;
        return false;
    }
    const bool advanced = range_.GetNext(parameterValue_);
    ++coefficientsComputed_;
    return advanced && !HasError();
}

// X of point i: the source graph's, or stepped so that the first and the last point lie exactly
// on the ends of the range.
double TRVFunktionCalc::NextX(unsigned i)
{
    if (const GraphDataObj* source = job_->SourceGraph) {
        yInput_ = source->GetY(static_cast<int>(i));
        return source->GetX(static_cast<int>(i));
    }
    if (i == 0)
        return xMin_;
    // The last point is set to xMax_ itself, so rounding in the step cannot move it off the end of
    // the range.
    if (i + 1 == pointCount_)
        return xMax_;
    // On a linear range with 11 points from 0 to 10, i = 3 gives 3. The logarithmic case
    // multiplies the previous X, so points must be computed in order.
    return logarithmic_ ? x_ * xStep_ : xMin_ + xStep_ * i;
}

bool TRVFunktionCalc::CalcNextPoint()
{
    // No evaluation beyond the last point: its X would lie outside the range.
    if (pointsComputed_ >= pointCount_)
        return false;
    const unsigned i = pointsComputed_;
    x_ = NextX(i);
    Cpx y;
    if (range_.Mode == CalcRangeRec::kModeSum) {
        // Each point restarts the parameter at Start and adds one term per value: Start 1, End 3
        // and Step 1 add three terms.
        parameterValue_ = range_.Start;
        do {
            sumTerm_ = Evaluate(x_, parameterValue_);
            y += sumTerm_;
        } while (!HasError() && !job_->Probe && range_.GetNext(parameterValue_));
    } else if (range_.Mode == CalcRangeRec::kModeFourier && range_.End >= range_.Start) {
        y = FourierSynthesis(x_);
    } else {
        y = Evaluate(x_, parameterValue_);
    }
    if (job_->Probe) {
        pointsComputed_ = pointCount_ + 1;
        job_->Probe = lastMarker_;
        return false;
    }
    if (HasError())
        return false;
    // The result is grown again whenever it holds fewer than pointCount_ points.
    if (result_.GetCount() < static_cast<int>(pointCount_))
        result_.SetCount(static_cast<int>(pointCount_));
    result_.SetX(static_cast<int>(i), x_);
    result_.SetY(static_cast<int>(i), y);
    ++pointsComputed_;
    return true;
}

// The finite sum of the harmonics at X itself: harmonic i has the order k = 1 + i M and adds
// (Re c[i] sin(k theta) + Im c[i] cos(k theta)) / k, theta = 2 pi Start X. Each term takes the
// library's sine and cosine of its own angle, so that the sum is exact to rounding at every X, odd
// in X where the coefficients are real, and periodic as the harmonics are; no X is moved to a grid.
Cpx TRVFunktionCalc::FourierSynthesis(double x) const
{
    const double theta = rv::kTwoPi * range_.Start * x;
    const double m = harmonicStep_;
    double sum = 0.0;
    for (int i = 0; i <= coefficientCount_; ++i) {
        const double k = 1.0 + m * i;
        const double angle = k * theta;
        const Cpx& c = coefficients_[static_cast<std::size_t>(i)];
        sum += (c.re * std::sin(angle) + c.im * std::cos(angle)) / k;
    }
    return Cpx(sum, 0.0);
}

int TRVFunktionCalc::GetProgress() const
{
    long long p = 0;
    if (coefficientPhase_)
        p = static_cast<long long>(coefficientsComputed_) * kProgressSteps / std::max(coefficientCount_, 1) - 1;
    else
        p = static_cast<long long>(pointsComputed_) * kProgressSteps / std::max(pointCount_, 1u) - 1;
    return static_cast<int>(std::clamp<long long>(p, -1, kProgressSteps - 1));
}

void TRVFunktionCalc::GetPointLabel(KLPStr& out, const double* value) const
{
    out = nameText_;
    if (job_ != nullptr && job_->Diagram != nullptr)
        range_.GetParameterText(out, value != nullptr ? *value : parameterValue_, job_->Diagram->Graphs);
}

void TRVFunktionCalc::SetGraphProperties(const wchar_t* name, int symbol, int flags, int style)
{
    result_.SetName(name);
    result_.Symbol = static_cast<std::int16_t>(symbol);
    // Both diagram flags are always added to the flags that are passed in.
    result_.Flags = static_cast<std::uint16_t>(flags | GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2);
    result_.Style = static_cast<std::int16_t>(style);
    result_.SetFileName(L"");
}

void TRVFunktionCalc::StoreInCurrentGraph()
{
    if (job_ == nullptr || job_->Diagram == nullptr)
        return;
    GraphManagerObj& manager = job_->Diagram->Graphs;
    const GraphDataObj& working = manager.GetCurrentGraph();
    // The stored graph takes its look and axes from the graph it replaces.
    result_.Symbol = working.Symbol;
    result_.Flags = working.Flags;
    result_.Style = working.Style;
    result_.Colour = working.Colour;
    std::copy(std::begin(working.AxisIndex), std::end(working.AxisIndex), std::begin(result_.AxisIndex));
    // The minimum keeps the count in range after a probe has pushed the count past pointCount_.
    result_.SetCount(static_cast<int>(std::min(pointsComputed_, pointCount_)));
    job_->Diagram->AkGraph = manager.GetCurrentNumber();
    manager.StoreGraph(result_, false, true);
}

void TRVFunktionCalc::AppendAsNewGraph(const wchar_t* name)
{
    if (job_ == nullptr || job_->Diagram == nullptr)
        return;
    GraphManagerObj& manager = job_->Diagram->Graphs;
    result_.SetName(name);
    result_.SetFileName(L"");
    result_.SetCount(static_cast<int>(std::min(pointsComputed_, pointCount_)));
    manager.AppendGraph(result_, 0);
    // The current number is read after the append.
    job_->Diagram->AkGraph = manager.GetCurrentNumber();
}
