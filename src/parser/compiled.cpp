// The compiled path: the compiler, which follows the pass's three levels over
// a rewritten text step by step and writes down what the pass computes, the
// run of a program, and the matching of a program with its entry.
#include "parser/compiled.h"

#include <cwchar>

#include "core/charclass.h"
#include "parser/functable.h"
#include "parser/matherr.h"
#include "parser/parser.h"
#include "parser/scan.h"

using namespace rv;
using namespace rv::evalmath;

namespace {

// The pass's limits: 21 expression levels, 1000 unbracketed nestings.
constexpr int kMaxLevels = 21;
constexpr int kMaxNesting = 1000;

// Thrown where the text holds anything the compiler leaves to the pass.
struct NotCompiled { };

template <typename T> bool IsNan(const T& v) { return std::isnan(Re(v)) || std::isnan(Im(v)); }

// The power as the pass computes it: in the complex parser the real power of
// the real parts unless base or exponent has an imaginary part.
template <typename T> T PowerOf(const T& base, const T& exponent)
{
    if constexpr (std::is_same_v<T, Cpx>) {
        if (base.im != 0.0 || exponent.im != 0.0)
            return Pow(Cpx(base.re, base.im), exponent);
        return Cpx(Pow(base.re, exponent.re), 0.0);
    } else {
        return Pow(base, exponent);
    }
}

// Literal gives the number of the literal atom at a position (null when the
// pass would not read one there).
template <typename T, typename Literal> class Compiler {
public:
    Compiler(const wchar_t* text, const ZahlFormatObj& format, wchar_t decimalFirst, Literal literal,
        CompiledProgram<T>& program)
        : text_(text),
          format_(format),
          decimalFirst_(decimalFirst),
          literal_(literal),
          program_(program)
    {
    }

    // The whole text, or NotCompiled.
    void Compile()
    {
        Expression();
        if (depth_ != 0 || text_[pos_] != 0)
            throw NotCompiled();
    }

private:
    void Emit(CompiledOp op, int pushes, int pops)
    {
        stack_ += pushes - pops;
        if (stack_ > CompiledProgram<T>::kMaxStack)
            throw NotCompiled();
        CompiledInstruction<T> instruction;
        instruction.op = op;
        program_.code.push_back(instruction);
    }

    // Where the pass asks for the list separator, the program has none: an
    // argument list ends there.
    void RefuseSeparator() const
    {
        if (format_.AtListSeparator(text_ + pos_))
            throw NotCompiled();
    }

    void SkipSpace()
    {
        if (text_[pos_] == L' ' || text_[pos_] == L'"')
            SkipBlanks(text_, pos_);
    }

    void Expression()
    {
        if (levels_++ >= kMaxLevels)
            throw NotCompiled();
        Emit(CompiledOp::Zero, 1, 0);
        const bool wholeText = pos_ == 0;
        for (bool first = true;; first = false) {
            SkipSpace();
            if (first && wholeText && text_[pos_] == 0)
                break;
            bool negative = false;
            if (text_[pos_] == L'+') {
                ++pos_;
            } else if (text_[pos_] == L'-') {
                ++pos_;
                negative = true;
            }
            Power();
            for (;;) {
                const wchar_t op = text_[pos_];
                if (op == L'*') {
                    ++pos_;
                    Power();
                    Emit(CompiledOp::Mul, 0, 1);
                } else if (op == L'/' || op == L'\\') {
                    ++pos_;
                    Power();
                    Emit(CompiledOp::Div, 0, 1);
                } else {
                    break;
                }
            }
            Emit(negative ? CompiledOp::Sub : CompiledOp::Add, 0, 1);
            const wchar_t c = text_[pos_];
            if (c == L'<' || c == L'=' || c == L'>') {
                ++pos_;
                Comparison op = Comparison::Equal;
                if (c == L'<') {
                    op = Comparison::Less;
                    if (text_[pos_] == L'>') {
                        op = Comparison::NotEqual;
                        ++pos_;
                    } else if (text_[pos_] == L'=') {
                        op = Comparison::LessEqual;
                        ++pos_;
                    }
                } else if (c == L'>') {
                    op = Comparison::Greater;
                    if (text_[pos_] == L'=') {
                        op = Comparison::GreaterEqual;
                        ++pos_;
                    }
                }
                Power();
                Emit(CompiledOp::Compare, 0, 1);
                program_.code.back().comparison = op;
            } else if (c != 0 && c != L')' && c != L'+' && c != L'-') {
                throw NotCompiled(); // the list separator or an error
            }
            RefuseSeparator();
            const wchar_t next = text_[pos_];
            if (next == 0 || next == L')')
                break;
        }
        if (text_[pos_] == L')') {
            ++pos_;
            --depth_;
        }
        --levels_;
    }

    void Power()
    {
        if (++nesting_ > kMaxNesting)
            throw NotCompiled();
        Factor();
        for (;;) {
            const wchar_t c = text_[pos_];
            if (c == L'^') {
                ++pos_;
                Power();
                Emit(CompiledOp::Pow, 0, 1);
            } else if (c == L'|') {
                while (text_[pos_] == L'|')
                    ++pos_;
                Power();
                Emit(CompiledOp::Parallel, 0, 1);
            } else {
                break;
            }
            SkipSpace();
        }
        --nesting_;
    }

    void Factor()
    {
        if (++nesting_ > kMaxNesting)
            throw NotCompiled();
        SkipSpace();
        bool negative = false;
        if (text_[pos_] == L'-') {
            ++pos_;
            negative = true;
        } else if (text_[pos_] == L'+') {
            ++pos_;
        }
        SkipSpace();

        const wchar_t c = text_[pos_];
        if (c == kAtomFunction) {
            const int row = static_cast<int>(text_[pos_ + 1]);
            if (row == 0 || row > kLastNamedRow)
                throw NotCompiled();
            pos_ += 2;
            Function(row);
        } else if (rv::IsAsciiLetter(c) || rv::IsDigit(c) || c == L'-' || (c == decimalFirst_ && c != 0)) {
            throw NotCompiled(); // a typed name or number
        } else if (c == kAtomLiteral) {
            const double* number = literal_(text_[pos_ + 1], pos_);
            if (number == nullptr)
                throw NotCompiled();
            Emit(CompiledOp::Push, 1, 0);
            program_.code.back().constant = FromReal<T>(*number);
            pos_ += 2;
        } else if (c == L'(') {
            ++pos_;
            const int saved = depth_++;
            Expression();
            RefuseSeparator();
            if (depth_ != saved)
                throw NotCompiled();
        } else {
            throw NotCompiled(); // references, and errors
        }
        if (negative)
            Emit(CompiledOp::Neg, 0, 0);
        SkipSpace();
        --nesting_;
    }

    void Function(int row)
    {
        const PureFunction<T> function = PureRowFunction<T>(row);
        if ((kFunctionTable[row].flags & 0xFF) != 0) {
            // One argument, as the pass reads it: bracketed or the next factor.
            if (function == nullptr || FunctionArgCount(row) != 1)
                throw NotCompiled();
            if (text_[pos_] == L'(') {
                ++pos_;
                ++depth_;
                Expression();
            } else {
                Factor();
            }
            Emit(CompiledOp::Call, 0, 0);
            program_.code.back().function = function;
            return;
        }
        switch (row) {
        case kFnX:
        case kFnF:
        case kFnT:
            Emit(CompiledOp::X, 1, 0);
            program_.readsVariables = true;
            return;
        case kFnW:
            Emit(CompiledOp::W, 1, 0);
            program_.readsVariables = true;
            return;
        case kFnY:
            Emit(CompiledOp::Y, 1, 0);
            program_.readsVariables = true;
            return;
        case kFnHI:
            Emit(CompiledOp::Hi, 1, 0);
            program_.readsVariables = true;
            return;
        case kFnJ:
        case kFnE:
        case kFnPI:
            // Constants: their functions ignore the argument.
            if (function == nullptr)
                throw NotCompiled();
            Emit(CompiledOp::Call0, 1, 0);
            program_.code.back().function = function;
            return;
        default:
            throw NotCompiled();
        }
    }

    const wchar_t* text_;
    const ZahlFormatObj& format_;
    wchar_t decimalFirst_;
    Literal literal_;
    CompiledProgram<T>& program_;
    int pos_ = 0;
    int depth_ = 0;
    int levels_ = 0;
    int nesting_ = 0;
    int stack_ = 0;
};

// The run of a program; false as soon as anything hints at an error.
template <typename T> bool Run(const CompiledProgram<T>& program, double x, const T& y, double hi, T& out)
{
    T stack[CompiledProgram<T>::kMaxStack + 1];
    T* end = stack; // one past the top
    for (const CompiledInstruction<T>& in : program.code) {
        switch (in.op) {
        case CompiledOp::Push:
            *end++ = in.constant;
            break;
        case CompiledOp::Zero:
            *end++ = T {};
            break;
        case CompiledOp::X:
            *end++ = FromReal<T>(x);
            break;
        case CompiledOp::W:
            *end++ = FromReal<T>(x * 2.0 * kPi);
            break;
        case CompiledOp::Y:
            *end++ = y;
            break;
        case CompiledOp::Hi:
            *end++ = FromReal<T>(hi);
            break;
        case CompiledOp::Add:
            --end;
            end[-1] = end[-1] + end[0];
            break;
        case CompiledOp::Sub:
            --end;
            end[-1] = end[-1] - end[0];
            break;
        case CompiledOp::Mul:
            --end;
            end[-1] = Mul(end[-1], end[0]);
            break;
        case CompiledOp::Div:
            --end;
            if (IsZero(end[0]))
                return false;
            end[-1] = Div(end[-1], end[0]);
            break;
        case CompiledOp::Pow:
            --end;
            end[-1] = PowerOf(end[-1], end[0]);
            break;
        case CompiledOp::Parallel:
            --end;
            end[-1] = Div(Mul(end[-1], end[0]), end[-1] + end[0]);
            break;
        case CompiledOp::Neg:
            end[-1] = Neg(end[-1]);
            break;
        case CompiledOp::Compare:
            --end;
            end[-1] = FromReal<T>(Compare(in.comparison, end[-1], end[0]) ? 1.0 : 0.0);
            break;
        case CompiledOp::Call:
            end[-1] = in.function(end[-1]);
            break;
        case CompiledOp::Call0:
            *end++ = in.function(T {});
            break;
        }
        if (IsNan(end[-1]))
            return false;
    }
    if (end != stack + 1)
        return false; // no program leaves anything else, but never read past the stack
    out = end[-1];
    return true;
}

// A refused argument (an exception of the built-ins) abandons the run too.
template <typename T> bool RunCaught(const CompiledProgram<T>& program, double x, const T& y, double hi, T& out)
{
    try {
        return Run(program, x, y, hi, out);
    } catch (...) {
        return false;
    }
}

wchar_t FirstOf(const KLPStr& s) { return s.GetLength() > 0 ? s.GetData()[0] : 0; }

bool Same(const std::wstring& a, const KLPStr& b)
{
    return a.size() == b.GetLength() && std::wmemcmp(a.data(), b.GetData(), a.size()) == 0;
}

} // namespace

template <typename T>
const typename ParserBaseObj<T>::Program* ParserBaseObj<T>::CurrentProgram(const CpxObj& entry, int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= programs_.size())
        return nullptr;
    const Program& program = programs_[static_cast<std::size_t>(index)];
    const ZahlFormatRec& format = GetSeparators();
    // The entry's text is a public member that any caller may assign: only
    // the text itself tells whether it is still the one compiled.
    if (program.state != Program::State::Built || program.attachment != attachments
        || program.decimalFirst != FirstOf(format.decimalSeparator)
        || !Same(program.listSeparator, format.listSeparator) || !Same(program.source, entry.term))
        return nullptr;
    return &program;
}

template <typename T> bool ParserBaseObj<T>::HasCompiledProgram() const
{
    const CpxObj* entry = functions == nullptr ? nullptr : functions->GetCurrent();
    return compiledPath_ && entry != nullptr && CurrentProgram(*entry, functions->GetIndex()) != nullptr;
}

template <typename T> void ParserBaseObj<T>::CompileCurrent(const CpxObj& entry, int index)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= programs_.size())
        programs_.resize(static_cast<std::size_t>(index) + 1);
    Program& program = programs_[static_cast<std::size_t>(index)];
    const ZahlFormatRec& format = GetSeparators();
    const wchar_t decimalFirst = FirstOf(format.decimalSeparator);
    if (program.state != Program::State::None && program.attachment == attachments
        && program.decimalFirst == decimalFirst && Same(program.listSeparator, format.listSeparator)
        && Same(program.source, entry.term))
        return; // built or refused already
    program = Program();
    program.attachment = attachments;
    program.source.assign(entry.term.GetData(), entry.term.GetLength());
    program.listSeparator.assign(format.listSeparator.GetData(), format.listSeparator.GetLength());
    program.decimalFirst = decimalFirst;
    program.state = Program::State::Refused;
    auto literal = [this, index](wchar_t slot, int position) -> const double* {
        if (slot == 0 || static_cast<unsigned>(slot) >= literalCount)
            return nullptr;
        const LiteralSite& site = literalSites[static_cast<unsigned>(slot)];
        if (site.entry != index || site.position != position)
            return nullptr;
        return &literals[static_cast<unsigned>(slot)];
    };
    try {
        Compiler<T, decltype(literal)>(program.source.c_str(), *this, decimalFirst, literal, program).Compile();
        program.state = Program::State::Built;
    } catch (const NotCompiled&) {
        program.code.clear();
        program.readsVariables = false;
    }
}

template <typename T>
bool ParserBaseObj<T>::RunCompiled(const Program& program, Cpx& result, double xValue, const Cpx& yValue,
    double hiValue, char mode, FehlerRec& err, std::vector<bool>* evaluated, bool& marker)
{
    T yValueT {};
    if constexpr (std::is_same_v<T, double>)
        yValueT = yValue.re;
    else
        yValueT = yValue;
    T computed {};
    bool done = false;
    ResetMathError();
    // As in the pass, the floating-point state is held only when some code
    // has unmasked a trap; the test is made here once, so that the usual case
    // neither builds nor restores a saved state.
    if (fegetexcept() != 0) {
        const FpeHandlerGuard fpe(FpeHandlerGuard::kAlways);
        done = RunCaught(program, xValue, yValueT, hiValue, computed);
    } else {
        done = RunCaught(program, xValue, yValueT, hiValue, computed);
    }
    if (!done || GetMathError() != 0 || Beyond(Re(computed)) || Beyond(Im(computed))) {
        ResetMathError();
        return false;
    }
    // The state the pass leaves behind after the same evaluation.
    const int index = functions->GetIndex();
    InvalidateVariableValues(index);
    x = xValue;
    hi = hiValue;
    y = yValueT;
    cacheMode = mode;
    bracketDepth = 0;
    recursionDepth = 0;
    nestDepth_ = 0;
    inIntegral = false;
    CpxObj& entry = CurrentEntry();
    text = entry.term.GetData();
    position = static_cast<int>(program.source.size()); // the text is the one compiled
    value = computed;
    if (program.readsVariables)
        entry.flags |= CpxObj::kDependsOnVariables;
    marker = StoreResult(entry, result, err, evaluated);
    return true;
}

template const ParserBaseObj<Cpx>::Program* ParserBaseObj<Cpx>::CurrentProgram(const CpxObj&, int) const;
template const ParserBaseObj<double>::Program* ParserBaseObj<double>::CurrentProgram(const CpxObj&, int) const;
template bool ParserBaseObj<Cpx>::HasCompiledProgram() const;
template bool ParserBaseObj<double>::HasCompiledProgram() const;
template void ParserBaseObj<Cpx>::CompileCurrent(const CpxObj&, int);
template void ParserBaseObj<double>::CompileCurrent(const CpxObj&, int);
template bool ParserBaseObj<Cpx>::RunCompiled(
    const Program&, Cpx&, double, const Cpx&, double, char, FehlerRec&, std::vector<bool>*, bool&);
template bool ParserBaseObj<double>::RunCompiled(
    const Program&, Cpx&, double, const Cpx&, double, char, FehlerRec&, std::vector<bool>*, bool&);
