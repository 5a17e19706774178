// The graph calculator: the points of one function graph, computed one small step at a time so that
// its driver (the calculation progress dialog) can show progress between steps and stop at any
// step. X runs over the diagram's calculation range (linear or logarithmic) or over the X values of
// an existing graph; the parameter range of the diagram makes one graph, one graph per parameter
// value, one graph of sums over the values, or a Fourier synthesis from coefficients computed first.
//
// A range that cannot be stepped (too few points, a step of 0 or against the direction of the range,
// infinite ends, a logarithmic range through 0, far too many parameter values) ends the job at once
// with kErrParameterRange in the job's error record. An evaluation error ends it with the points
// computed so far kept and the X of the error in the record.
#pragma once

#include <vector>

#include "core/klpstr.h"
#include "diagram/axis.h"
#include "diagram/diagdata.h"
#include "diagram/graphdata.h"
#include "parser/cpx.h"
#include "parser/parsertypes.h"

class ParserObj;

class TRVFunktionCalc {
public:
    static constexpr int kProgressSteps = 10;
    // The most parameter values (or Fourier coefficients) one job steps through.
    static constexpr double kMaxParameterValues = 1000000.0;
    // The largest harmonic step of a Fourier synthesis.
    static constexpr int kMaxHarmonicStep = 1000000;

    // Neither the parser nor the job is owned; both must outlive the calculator.
    TRVFunktionCalc(ParserObj* parser, FunktionCalcJob* job);
    TRVFunktionCalc(const TRVFunktionCalc&) = delete;
    TRVFunktionCalc& operator=(const TRVFunktionCalc&) = delete;
    virtual ~TRVFunktionCalc() = default;

    // True while more work follows.
    bool Step();
    bool IsDone() const;
    // -1 to 9.
    int GetProgress() const;
    int GetProgressSteps() const { return kProgressSteps; }
    int GetMode() const { return range_.Mode; }
    bool IsCoefficientPhase() const { return coefficientPhase_; }
    bool GetStateFlag() const { return coefficientPhase_; }
    double GetParameterValue() const { return parameterValue_; }
    double GetValue() const { return parameterValue_; }
    int GetParamIndex() const { return parameterIndex_; }
    int GetPointCount() const { return static_cast<int>(pointsComputed_); }
    // The points computed so far; the driver stores them with the operations below.
    const GraphDataObj& GetResultGraph() const { return result_; }

    // out := the graph name followed by the parameter text of *value (null: the current value).
    void GetPointLabel(KLPStr& out, const double* value) const;
    void SetGraphProperties(const wchar_t* name, int symbol, int flags, int style);
    void StoreInCurrentGraph();
    void StoreIntoCurrentGraph() { StoreInCurrentGraph(); }
    void AppendAsNewGraph(const wchar_t* name);
    void StoreAsNewGraph(const wchar_t* name) { AppendAsNewGraph(name); }

private:
    bool CheckRanges(double xMin, double xMax);
    void Fail(int code, bool withX);
    bool HasError() const { return error_->code != 0; }
    // One evaluation of the job's function; completes the error record with X.
    Cpx Evaluate(double x, double hi);
    void WarmUp();
    bool CalcCoefficient();
    bool CalcNextPoint();
    double NextX(unsigned i);
    Cpx FourierSynthesis(double x) const;

    bool warmedUp_ = false;
    unsigned pointCount_ = 0;
    Cpx sumTerm_;
    Cpx yInput_;
    double x_ = 0.0;
    double xStep_ = 0.0;
    double xMin_ = 0.0;
    double xMax_ = 0.0;
    unsigned pointsComputed_ = 0;
    int coefficientsComputed_ = 0;
    int harmonicStep_ = 1;
    int coefficientCount_ = 0;
    bool coefficientPhase_ = false;
    std::vector<Cpx> coefficients_;
    KLPStr nameText_;
    KLPStr formula_;
    double parameterValue_ = 0.0;
    ParserObj* parser_;
    bool logarithmic_ = false;
    int parameterIndex_ = 1;
    int startedIndex_ = 1;
    CalcRangeRec range_;
    AxisRec xAxis_;
    char cacheMode_ = 0; // 1: the token cache off
    GraphDataObj result_;
    FunktionCalcJob* job_;
    ParserFehlerRec ownError_; // when the job brings no error record
    ParserFehlerRec* error_;
    std::vector<bool>* marks_ = nullptr;
    bool lastMarker_ = false; // the result of the last evaluation
};
