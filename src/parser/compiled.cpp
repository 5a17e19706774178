// The compiled path: the compiler, which follows the pass's three levels over
// a rewritten text step by step and writes down what the pass computes, the
// run of a program, and the matching of a program with its entry.
#include "parser/compiled.h"

#include <algorithm>
#include <cfenv>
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

// Thrown where the text holds anything the compiler leaves to the pass.
struct NotCompiled { };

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

// PowerOf with the exponent 2 (a real two): Pow's first step, the product, taken inline.
[[gnu::always_inline]] inline double SquareOf(double base)
{
    const double square = base * base;
    return Plain(square) ? square : Pow(base, 2.0);
}

template <typename T> [[gnu::always_inline]] inline T SquareOf(const T& base, const T& two)
{
    if constexpr (std::is_same_v<T, Cpx>) {
        if (base.im != 0.0)
            return Pow(Cpx(base.re, base.im), two);
        return Cpx(SquareOf(base.re), 0.0);
    } else {
        return SquareOf(base);
    }
}

// PowerOf with a small integer exponent (a real one, kFirstIntPower to kLastIntPower).
template <typename T> T IntPowerOf(const T& base, const T& exponent)
{
    const int n = static_cast<int>(Re(exponent));
    if constexpr (std::is_same_v<T, Cpx>) {
        if (base.im != 0.0)
            return Pow(Cpx(base.re, base.im), exponent);
        return Cpx(IntPow(base.re, n), 0.0);
    } else {
        return IntPow(base, n);
    }
}

// Where an expression ended: at the end of the text, behind its closing
// bracket, or in front of the list separator (an argument that more follow).
enum class End : unsigned char { Text, Bracket, Separator };

// Literal gives the number of the literal atom at a position (null when the
// pass would not read one there).
template <typename T, typename Literal> class Compiler {
public:
    Compiler(const wchar_t* text, const ZahlFormatObj& format, wchar_t decimalFirst, bool numbersStayTyped, int index,
        Literal literal, CompiledProgram<T>& program)
        : text_(text),
          format_(format),
          decimalFirst_(decimalFirst),
          numbersStayTyped_(numbersStayTyped),
          index_(index),
          literal_(literal),
          program_(program)
    {
    }

    // The whole text, or NotCompiled.
    void Compile()
    {
        Expression(false);
        if (depth_ != 0 || text_[pos_] != 0)
            throw NotCompiled();
    }

private:
    CompiledInstruction<T>& Emit(CompiledOp op, int pushes, int pops)
    {
        stack_ += pushes - pops;
        if (stack_ > CompiledProgram<T>::kMaxStack)
            throw NotCompiled();
        CompiledInstruction<T> instruction;
        instruction.op = op;
        program_.code.push_back(instruction);
        return program_.code.back();
    }

    static bool HasNegativeZero(const T& k)
    {
        return (Re(k) == 0.0 && std::signbit(Re(k))) || (Im(k) == 0.0 && std::signbit(Im(k)));
    }

    static bool IsSquare(CompiledOp op) { return op == CompiledOp::Square || op == CompiledOp::SquareR; }

    static bool IsVariableLoad(CompiledOp op)
    {
        return op == CompiledOp::X || op == CompiledOp::Y || op == CompiledOp::Hi;
    }

    // An operator of two operands. Where the right operand was a single load
    // of a literal or a variable, the operator takes it over; where it was a
    // literal and the left one a variable, one load computes both. (A load
    // is always a whole operand: every longer operand ends in an operation.)
    CompiledInstruction<T>& EmitOperator(CompiledOp general, CompiledOp constant, CompiledOp variable,
        CompiledOp both = CompiledOp::Push, CompiledOp constantLeft = CompiledOp::Push, std::size_t rightStart = 0)
    {
        std::vector<CompiledInstruction<T>>& code = program_.code;
        // A sum that starts with a variable and adds a literal: 0 + v + k is v + k bit for bit
        // (v is never NaN; for v = -0, 0 + v is +0, and +0 + k equals -0 + k unless k is -0),
        // so the first term's own addition goes and the load takes the literal.
        if (general == CompiledOp::Add && code.size() >= 3 && code.back().op == CompiledOp::Push
            && code[code.size() - 2].op == CompiledOp::Positive && IsVariableLoad(code[code.size() - 3].op)
            && !HasNegativeZero(code.back().constant))
            code.erase(code.end() - 2);
        if (both != CompiledOp::Push && code.size() >= 2 && code.back().op == CompiledOp::Push
            && IsVariableLoad(code[code.size() - 2].op)) {
            const T right = code.back().constant;
            code.pop_back();
            --stack_;
            CompiledInstruction<T>& load = code.back();
            load.reg = load.op == CompiledOp::X ? 0 : load.op == CompiledOp::Y ? 1 : 2;
            load.op = both;
            load.constant = right;
            return load;
        }
        CompiledInstruction<T>& last = program_.code.back();
        if (last.op == CompiledOp::Push && constant != general) {
            last.op = constant;
            --stack_;
            return last;
        }
        if ((last.op == CompiledOp::X || last.op == CompiledOp::Y || last.op == CompiledOp::Hi)
            && variable != general) {
            last.reg = last.op == CompiledOp::X ? 0 : last.op == CompiledOp::Y ? 1 : 2;
            last.op = variable;
            --stack_;
            return last;
        }
        // A literal left operand is the instruction right in front of the
        // right operand: without it, the right operand pushes what was below
        // it, and the operator takes the literal from the instruction.
        if (constantLeft != CompiledOp::Push && rightStart > 0 && rightStart < program_.code.size()
            && program_.code[rightStart - 1].op == CompiledOp::Push) {
            const T left = program_.code[rightStart - 1].constant;
            program_.code.erase(program_.code.begin() + static_cast<std::ptrdiff_t>(rightStart - 1));
            CompiledInstruction<T>& in = Emit(constantLeft, 0, 1);
            in.constant = left;
            return in;
        }
        return Emit(general, 0, 1);
    }

    void SkipSpace()
    {
        if (text_[pos_] == L' ' || text_[pos_] == L'"')
            SkipBlanks(text_, pos_);
    }

    End Expression(bool mayEndAtSeparator)
    {
        if (levels_++ >= kMaxLevels)
            throw NotCompiled();
        program_.peakLevels = std::max(program_.peakLevels, levels_);
        const bool wholeText = pos_ == 0;
        bool any = false;
        End end = End::Text;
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
                    const std::size_t right = program_.code.size();
                    Power();
                    EmitOperator(CompiledOp::Mul, CompiledOp::MulK, CompiledOp::MulR, CompiledOp::MulRK,
                        CompiledOp::MulL, right);
                } else if (op == L'/' || op == L'\\') {
                    ++pos_;
                    const std::size_t right = program_.code.size();
                    Power();
                    EmitOperator(CompiledOp::Div, CompiledOp::DivK, CompiledOp::DivR, CompiledOp::DivRK,
                        CompiledOp::DivL, right);
                } else {
                    break;
                }
            }
            // The sum starts from 0: the first term is added to it (0 + -0
            // is +0) by an operation of its own.
            // A real square is never -0, and then 0 + it is itself.
            if (!any) {
                if (negative || !std::is_same_v<T, double> || !IsSquare(program_.code.back().op))
                    Emit(negative ? CompiledOp::Negative : CompiledOp::Positive, 0, 0);
            } else if (negative)
                EmitOperator(CompiledOp::Sub, CompiledOp::SubK, CompiledOp::SubR, CompiledOp::SubRK);
            else
                EmitOperator(CompiledOp::Add, CompiledOp::AddK, CompiledOp::AddR, CompiledOp::AddRK);
            any = true;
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
                EmitOperator(CompiledOp::Compare, CompiledOp::CompareK, CompiledOp::CompareR).comparison = op;
            } else if (c != 0 && c != L')' && c != L'+' && c != L'-' && !format_.AtListSeparator(text_ + pos_)) {
                throw NotCompiled(); // an error
            }
            // An argument list goes on behind the separator; anywhere else
            // the pass's reading of it is left to the pass.
            if (format_.AtListSeparator(text_ + pos_)) {
                if (!mayEndAtSeparator)
                    throw NotCompiled();
                end = End::Separator;
                break;
            }
            const wchar_t next = text_[pos_];
            if (next == 0 || next == L')')
                break;
        }
        if (!any)
            Emit(CompiledOp::Push, 1, 0); // the empty text: 0
        if (text_[pos_] == L')') {
            ++pos_;
            --depth_;
            end = End::Bracket;
        }
        --levels_;
        return end;
    }

    void Nest()
    {
        if (++nesting_ > kMaxEvaluationNesting)
            throw NotCompiled();
        program_.peakNesting = std::max(program_.peakNesting, nesting_);
    }

    void Power()
    {
        Nest();
        Factor();
        for (;;) {
            const wchar_t c = text_[pos_];
            if (c == L'^') {
                ++pos_;
                const std::size_t right = program_.code.size();
                Power();
                CompiledInstruction<T>& in = EmitOperator(
                    CompiledOp::Pow, CompiledOp::PowK, CompiledOp::PowR, CompiledOp::PowRK, CompiledOp::PowL, right);
                const bool constantExponent = in.op == CompiledOp::PowK || in.op == CompiledOp::PowRK;
                const double exponent = Re(in.constant);
                if (constantExponent && Im(in.constant) == 0.0 && exponent == 2.0)
                    in.op = in.op == CompiledOp::PowK ? CompiledOp::Square : CompiledOp::SquareR;
                else if (constantExponent && Im(in.constant) == 0.0 && exponent >= kFirstIntPower
                    && exponent <= kLastIntPower && exponent == std::trunc(exponent))
                    in.op = in.op == CompiledOp::PowK ? CompiledOp::IntPow : CompiledOp::IntPowR;
            } else if (c == L'|') {
                while (text_[pos_] == L'|')
                    ++pos_;
                const std::size_t right = program_.code.size();
                Power();
                EmitOperator(CompiledOp::Parallel, CompiledOp::ParallelK, CompiledOp::ParallelR, CompiledOp::Push,
                    CompiledOp::ParallelL, right);
            } else {
                break;
            }
            SkipSpace();
        }
        --nesting_;
    }

    void Factor()
    {
        Nest();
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
        } else if (rv::IsAsciiLetter(c)) {
            throw NotCompiled(); // a typed name
        } else if (rv::IsDigit(c) || c == L'-' || (c == decimalFirst_ && c != 0)) {
            TypedNumber();
        } else if (c == kAtomLiteral) {
            const double* number = literal_(text_[pos_ + 1], pos_);
            if (number == nullptr || std::isnan(*number))
                throw NotCompiled();
            Emit(CompiledOp::Push, 1, 0).constant = FromReal<T>(*number);
            pos_ += 2;
        } else if (c == kAtomReference) {
            Reference();
        } else if (c == L'(') {
            ++pos_;
            const int saved = depth_++;
            Expression(false);
            if (depth_ != saved)
                throw NotCompiled();
        } else {
            throw NotCompiled(); // typed labels, parameters, and errors
        }
        if (negative)
            Emit(CompiledOp::Neg, 0, 0);
        SkipSpace();
        --nesting_;
    }

    // A number the literal cache had no slot left for: the pass reads it at
    // every evaluation with the one number reader, and so does the compiler,
    // once. Its value holds as long as the separators and the blank before a
    // suffix do, which the program records.
    void TypedNumber()
    {
        // While the cache has room, the pass turns every number it reads into
        // an atom; one left typed is one the pass has not read.
        if (!numbersStayTyped_)
            throw NotCompiled();
        unsigned end = static_cast<unsigned>(pos_);
        int error = 0;
        const double number = format_.ParseNumber(text_, end, error);
        if (error != 0 || std::isnan(number) || ImaginaryUnitEnds(static_cast<int>(end)))
            throw NotCompiled();
        Emit(CompiledOp::Push, 1, 0).constant = FromReal<T>(number);
        program_.typedNumbers = true;
        pos_ = static_cast<int>(end);
    }

    // As the pass decides whether "2J" is an imaginary number.
    bool ImaginaryUnitEnds(int end) const
    {
        const int start = pos_;
        while (end > start && text_[end - 1] == L' ')
            --end;
        if (end - start < 2 || (text_[end - 1] != L'J' && text_[end - 1] != L'j'))
            return false;
        const wchar_t before = text_[end - 2];
        return rv::IsDigit(before) || (before == decimalFirst_ && before != 0);
    }

    // A reference without arguments to another entry.
    void Reference()
    {
        const int target = ReferenceAtomTarget(text_[pos_ + 1]);
        if (text_[pos_ + 1] == 0 || target == index_)
            throw NotCompiled();
        pos_ += 2;
        SkipSpace();
        if (text_[pos_] == L'(')
            throw NotCompiled(); // a call with arguments
        CompiledInstruction<T>& in = Emit(CompiledOp::Ref, 1, 0);
        in.target = target;
        in.levels = levels_;
        in.nesting = nesting_;
        in.variableBefore = program_.readsVariables;
        program_.hasReferences = true;
    }

    void Variable(CompiledOp op)
    {
        Emit(op, 1, 0);
        program_.readsVariables = true;
    }

    void Function(int row)
    {
        // Rows come from the table's own look-up; the bound also tells the compiler so, which
        // otherwise warns about the table's subscript where it sees the table's definition.
        if (row <= 0 || row >= kFunctionRowCount)
            throw NotCompiled();
        if (const PureBinaryFunction<T> binary = PureBinaryRowFunction<T>(row); binary != nullptr) {
            Arguments(row, binary);
            return;
        }
        const PureFunction<T> function = PureRowFunction<T>(row);
        if ((kFunctionTable[row].flags & 0xFF) != 0) {
            // One argument, as the pass reads it: bracketed or the next factor.
            if (function == nullptr || FunctionArgCount(row) != 1)
                throw NotCompiled();
            if (text_[pos_] == L'(') {
                ++pos_;
                ++depth_;
                Expression(false);
            } else {
                Factor();
            }
            Emit(DirectCall(row), 0, 0).function = function;
            return;
        }
        switch (row) {
        case kFnX:
        case kFnF:
        case kFnT:
            Variable(CompiledOp::X);
            return;
        case kFnW:
            Variable(CompiledOp::W);
            return;
        case kFnY:
            Variable(CompiledOp::Y);
            return;
        case kFnHI:
            Variable(CompiledOp::Hi);
            return;
        case kFnJ:
        case kFnE:
        case kFnPI:
            // Constants: their functions ignore the argument and return the
            // same value at every call.
            if (function == nullptr)
                throw NotCompiled();
            Emit(CompiledOp::Push, 1, 0).constant = function(T {});
            return;
        default:
            throw NotCompiled();
        }
    }

    // The instruction of a built-in of one argument: those of the most used rows call their
    // computation directly, as the rows' functions do.
    static CompiledOp DirectCall(int row)
    {
        switch (row) {
        case kFnSIN:
            return CompiledOp::Sin;
        case kFnCOS:
            return CompiledOp::Cos;
        case kFnSQRT:
        case kFnSQT:
            return CompiledOp::Sqrt;
        case kFnEXP:
        case kFnCEX:
            return CompiledOp::Exp;
        case kFnLN:
            return CompiledOp::Ln;
        default:
            return CompiledOp::Call;
        }
    }

    // A built-in of two or more arguments, in brackets, separated as the
    // pass separates them; CPA takes any number, combined from the left.
    void Arguments(int row, PureBinaryFunction<T> binary)
    {
        if (text_[pos_] != L'(')
            throw NotCompiled();
        ++pos_;
        ++depth_;
        if (Expression(true) != End::Separator)
            throw NotCompiled();
        const int separatorLength = static_cast<int>(format_.GetSeparators().listSeparator.GetLength());
        for (;;) {
            pos_ += separatorLength;
            const End end = Expression(row == kFnCPA);
            Emit(CompiledOp::Binary, 0, 1).binary = binary;
            if (end != End::Separator)
                return;
        }
    }

    const wchar_t* text_;
    const ZahlFormatObj& format_;
    wchar_t decimalFirst_;
    bool numbersStayTyped_;
    int index_;
    Literal literal_;
    CompiledProgram<T>& program_;
    int pos_ = 0;
    int depth_ = 0;
    int levels_ = 0;
    int nesting_ = 0;
    int stack_ = 0;
};

// A zero divisor, thrown out of a program's run (which the run's caller
// catches with everything else that abandons it).
struct Abandoned { };

// The value on top of a program's stack.
template <typename T> struct Top;
template <> struct Top<double> {
    double v = 0.0;
    double Get() const { return v; }
    void Set(double value) { v = value; }
    bool IsNan() const { return std::isnan(v); }
};
template <> struct Top<Cpx> {
    double re = 0.0;
    double im = 0.0;
    Cpx Get() const { return Cpx(re, im); }
    void Set(const Cpx& value)
    {
        re = value.re;
        im = value.im;
    }
    bool IsNan() const { return std::isnan(re) || std::isnan(im); }
};

// Whether an instruction of a real program computes, for real complex operands (imaginary parts
// +0), the complex value of its real value and +0 wherever the real value is a number: the
// operators do (a product or quotient of real complex numbers takes the real operation, a power
// the real power), and so do the built-ins below. Not so: the logarithms and absolute values
// (hypot), INT (a cut -0.5 is -0 in the real parser, +0 in the complex one), the angles (of a
// negative number), CPX (the sign of a zero imaginary part), the polar forms and reactances.
bool StaysReal(const CompiledInstruction<double>& in)
{
    if (in.op == CompiledOp::Call) {
        static constexpr int kRows[] = { kFnSIN, kFnCOS, kFnTAN, kFnSINH, kFnCOSH, kFnTANH, kFnEXP, kFnCEX, kFnSQT,
            kFnSQRT, kFnSQR, kFnRE, kFnIM, kFnFAC, kFnSGN, kFnODD, kFnRAD, kFnDEG, kFnKRTDEG, kFnKRTRAD, kFnASIN,
            kFnACOS, kFnATAN, kFnARSINH, kFnARCOSH, kFnARTANH };
        return std::any_of(
            std::begin(kRows), std::end(kRows), [&](int row) { return in.function == PureRowFunction<double>(row); });
    }
    // The built-ins called directly: LN is a logarithm.
    if (in.op == CompiledOp::Ln)
        return false;
    if (in.op == CompiledOp::Binary) {
        static constexpr int kRows[] = { kFnCDV, kFnCPA, kFnMAX, kFnMIN };
        return std::any_of(std::begin(kRows), std::end(kRows),
            [&](int row) { return in.binary == PureBinaryRowFunction<double>(row); });
    }
    return in.op != CompiledOp::Ref;
}

// Whether some code has unmasked a floating-point trap: fegetexcept's test,
// without the library call.
inline bool TrapsUnmasked()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return (~control & FE_ALL_EXCEPT) != 0;
#else
    return fegetexcept() != 0;
#endif
}

wchar_t FirstOf(const KLPStr& s) { return s.GetLength() > 0 ? s.GetData()[0] : 0; }

template <typename T> void FoldConstants(std::vector<CompiledInstruction<T>>& code);
template <typename T> void FuseConstantOverVariable(std::vector<CompiledInstruction<T>>& code);
void DropNeutralPositives(std::vector<CompiledInstruction<double>>& code);

} // namespace

// Steps 1 and 2 of every evaluation, the pass's and the program's: values
// that depend on the variables are computed anew.
template <typename T> void ParserBaseObj<T>::InvalidateVariableValues(int index)
{
    functions->StartValueGeneration();
    functions->SetCurrent(index);
}

template <typename T> bool ParserBaseObj<T>::HasCompiledProgram() const
{
    const CpxObj* entry = functions == nullptr ? nullptr : functions->GetCurrent();
    return compiledPath_ && entry != nullptr && CurrentProgram(*entry, functions->GetIndex()) != nullptr;
}

template <typename T> void ParserBaseObj<T>::CompileCurrent(const CpxObj& entry, int index)
{
    hot_ = HotRun(); // the programs may move or change
    if (index < 0)
        return;
    // Every entry's slot exists before any is compiled: the programs of the
    // entries an entry refers to are compiled while it is held.
    const std::size_t count = static_cast<std::size_t>(std::max(index, functions->GetLastIndex())) + 1;
    if (programs_.size() < count)
        programs_.resize(count);
    // A program counts as visited when it carries this compilation's number,
    // so that nothing as long as the list is cleared for each compilation.
    if (++compileVisit_ == 0) {
        for (Program& program : programs_)
            program.visit = 0;
        compileVisit_ = 1;
    }
    CompileTree(entry, index);
}

// The entry's program, and those of the entries it refers to, whose texts
// the pass has just read without an error.
template <typename T> void ParserBaseObj<T>::CompileTree(const CpxObj& entry, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= programs_.size())
        return;
    Program& program = programs_[static_cast<std::size_t>(index)];
    if (program.visit == compileVisit_)
        return;
    program.visit = compileVisit_;
    if (program.state == Program::State::None || program.termStamp != entry.term.GetStamp()
        || program.formatStamp != GetStamp() || program.attachment != attachments) {
        const wchar_t decimalFirst = FirstOf(GetSeparators().decimalSeparator);
        program = Program();
        program.visit = compileVisit_;
        program.attachment = attachments;
        program.source.assign(entry.term.GetData(), entry.term.GetLength());
        program.termStamp = entry.term.GetStamp();
        program.formatStamp = GetStamp();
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
            Compiler<T, decltype(literal)>(
                program.source.c_str(), *this, decimalFirst, literalCount >= kLiteralsFull, index, literal, program)
                .Compile();
            // The pass has just made every one of these operations without a trap; should some
            // code have unmasked one since, nothing is made ahead.
            if (!TrapsUnmasked())
                FoldConstants(program.code);
            FuseConstantOverVariable(program.code);
            if constexpr (std::is_same_v<T, double>)
                DropNeutralPositives(program.code);
            program.state = Program::State::Built;
        } catch (const NotCompiled&) {
            program.code.clear();
            program.readsVariables = false;
            program.hasReferences = false;
        }
        if constexpr (std::is_same_v<T, Cpx>) {
            if (program.state == Program::State::Built && !program.hasReferences) {
                // A constant such as J has no real value: its real compilation throws.
                try {
                    CompiledProgram<double> real;
                    Compiler<double, decltype(literal)>(program.source.c_str(), *this, decimalFirst,
                        literalCount >= kLiteralsFull, index, literal, real)
                        .Compile();
                    // Tested before folding, which takes away the calls on constants.
                    if (std::all_of(real.code.begin(), real.code.end(), StaysReal)) {
                        if (!TrapsUnmasked())
                            FoldConstants(real.code);
                        FuseConstantOverVariable(real.code);
                        DropNeutralPositives(real.code);
                        program.realCode = std::move(real.code);
                    }
                } catch (...) {
                    program.realCode.clear();
                }
            }
        }
    }
    if (program.state != Program::State::Built || !program.hasReferences)
        return;
    const int current = functions->GetIndex();
    for (const CompiledInstruction<T>& in : program.code) {
        if (in.op == CompiledOp::Ref && functions->SetCurrent(in.target))
            CompileTree(*functions->GetCurrent(), in.target);
    }
    functions->SetCurrent(current);
}

namespace {

inline bool IsNanOf(double v) { return std::isnan(v); }
inline bool IsNanOf(const Cpx& v) { return std::isnan(v.re) || std::isnan(v.im); }

// The run of a program's code; reference gives the value of a Ref instruction (false when the
// run must be abandoned).
//
// A NaN abandons the run. Strictly, the top is tested behind every operation that can make one.
// kLazy (real programs without references) tests less: an operation that gives a NaN whenever
// an operand is one (the arithmetic, squares and integer powers) passes a NaN on, and the
// operations that could lose one (powers, comparisons, the built-ins) test their operands
// first, so that a NaN reaches the end, where it is tested, or abandons the run before any
// built-in sees it. Nothing but the result leaves a run without references.
template <bool kLazy, typename T, typename Reference>
[[gnu::always_inline]] inline bool RunCode(
    const std::vector<CompiledInstruction<T>>& code, const T (&registers)[3], const Reference& reference, T& out)
{
    // Left uninitialised: every slot is written before it is read, and
    // clearing a kilobyte at every run of a complex program costs more than
    // a short formula.
    alignas(T) unsigned char storage[sizeof(T) * (CompiledProgram<T>::kMaxStack + 1)];
    T* sp = reinterpret_cast<T*>(storage); // one past the value below the top
    // The top as its parts, never a whole value whose address is taken: so
    // it stays in registers from one instruction to the next.
    Top<T> top;

// keeps: the operation gives a NaN whenever an operand is one.
#define RV_COMPILED_STEP(operation, keeps)                                                                             \
    if constexpr (kLazy && !(keeps)) {                                                                                 \
        if (IsNanOf(left) || IsNanOf(right))                                                                           \
            return false;                                                                                              \
    }                                                                                                                  \
    top.Set(operation);                                                                                                \
    if constexpr (kLazy && (keeps))                                                                                    \
        continue;                                                                                                      \
    break;

#define RV_COMPILED_LOADS(Name, operation, keeps)                                                                      \
    case CompiledOp::Name##RK: {                                                                                       \
        *sp++ = top.Get();                                                                                             \
        const T left = registers[in.reg];                                                                              \
        const T right = in.constant;                                                                                   \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }

#define RV_COMPILED_OPERATOR(Name, operation, keeps)                                                                   \
    case CompiledOp::Name: {                                                                                           \
        const T left = *--sp;                                                                                          \
        const T right = top.Get();                                                                                     \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }                                                                                                                  \
    case CompiledOp::Name##K: {                                                                                        \
        const T left = top.Get();                                                                                      \
        const T right = in.constant;                                                                                   \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }                                                                                                                  \
    case CompiledOp::Name##R: {                                                                                        \
        const T left = top.Get();                                                                                      \
        const T right = registers[in.reg];                                                                             \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }

#define RV_COMPILED_LEFT(Name, operation, keeps)                                                                       \
    case CompiledOp::Name##L: {                                                                                        \
        const T left = in.constant;                                                                                    \
        const T right = top.Get();                                                                                     \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }

// A built-in called directly: no built-in is given a NaN in a lazy run.
#define RV_COMPILED_DIRECT(function)                                                                                   \
    {                                                                                                                  \
        const T argument = top.Get();                                                                                  \
        if constexpr (kLazy) {                                                                                         \
            if (IsNanOf(argument))                                                                                     \
                return false;                                                                                          \
        }                                                                                                              \
        top.Set(function(argument));                                                                                   \
        break;                                                                                                         \
    }

    // Loads and signs cannot make a NaN of what is none (variables and
    // literals are never NaN): they go on without the test.
    for (const CompiledInstruction<T>& in : code) {
        switch (in.op) {
        case CompiledOp::Push:
            *sp++ = top.Get();
            top.Set(in.constant);
            continue;
        case CompiledOp::X:
            *sp++ = top.Get();
            top.Set(registers[0]);
            continue;
        case CompiledOp::W:
            *sp++ = top.Get();
            top.Set(FromReal<T>(Re(registers[0]) * 2.0 * kPi));
            continue;
        case CompiledOp::Y:
            *sp++ = top.Get();
            top.Set(registers[1]);
            continue;
        case CompiledOp::Hi:
            *sp++ = top.Get();
            top.Set(registers[2]);
            continue;
        case CompiledOp::Ref: {
            *sp++ = top.Get();
            T referenced {};
            if (!reference(in, referenced))
                return false;
            top.Set(referenced);
            break;
        }
        case CompiledOp::Positive:
            top.Set(T {} + top.Get());
            continue;
        case CompiledOp::Negative:
            top.Set(T {} - top.Get());
            continue;
        case CompiledOp::Neg:
            top.Set(Neg(top.Get()));
            continue;
        case CompiledOp::Call: {
            const T argument = top.Get();
            if constexpr (kLazy) {
                if (IsNanOf(argument))
                    return false;
            }
            top.Set(in.function(argument));
            break;
        }
        case CompiledOp::Sin:
            RV_COMPILED_DIRECT(Sin)
        case CompiledOp::Cos:
            RV_COMPILED_DIRECT(Cos)
        case CompiledOp::Sqrt:
            RV_COMPILED_DIRECT(Sqrt)
        case CompiledOp::Exp:
            RV_COMPILED_DIRECT(Exp)
        case CompiledOp::Ln:
            RV_COMPILED_DIRECT(Log)
            RV_COMPILED_OPERATOR(Add, left + right, true)
            RV_COMPILED_OPERATOR(Sub, left - right, true)
            RV_COMPILED_OPERATOR(Mul, Mul(left, right), true)
            RV_COMPILED_OPERATOR(Div, IsZero(right) ? throw Abandoned() : Div(left, right), true)
            RV_COMPILED_OPERATOR(Pow, PowerOf(left, right), false)
            RV_COMPILED_OPERATOR(Parallel, Div(Mul(left, right), left + right), true)
        case CompiledOp::Compare: {
            const T left = *--sp;
            const T right = top.Get();
            RV_COMPILED_STEP(FromReal<T>(Compare(in.comparison, left, right) ? 1.0 : 0.0), false)
        }
        case CompiledOp::CompareK: {
            const T left = top.Get();
            const T right = in.constant;
            RV_COMPILED_STEP(FromReal<T>(Compare(in.comparison, left, right) ? 1.0 : 0.0), false)
        }
        case CompiledOp::CompareR: {
            const T left = top.Get();
            const T right = registers[in.reg];
            RV_COMPILED_STEP(FromReal<T>(Compare(in.comparison, left, right) ? 1.0 : 0.0), false)
        }
            RV_COMPILED_LEFT(Mul, Mul(left, right), true)
            RV_COMPILED_LEFT(Div, IsZero(right) ? throw Abandoned() : Div(left, right), true)
            RV_COMPILED_LEFT(Pow, PowerOf(left, right), false)
            RV_COMPILED_LEFT(Parallel, Div(Mul(left, right), left + right), true)
            RV_COMPILED_LOADS(Add, left + right, true)
            RV_COMPILED_LOADS(Sub, left - right, true)
            RV_COMPILED_LOADS(Mul, Mul(left, right), true)
            RV_COMPILED_LOADS(Div, IsZero(right) ? throw Abandoned() : Div(left, right), true)
            RV_COMPILED_LOADS(Pow, PowerOf(left, right), false)
        case CompiledOp::Square: {
            const T left = top.Get();
            const T right = in.constant;
            RV_COMPILED_STEP(SquareOf(left, right), true)
        }
        case CompiledOp::SquareR: {
            *sp++ = top.Get();
            const T left = registers[in.reg];
            const T right = in.constant;
            RV_COMPILED_STEP(SquareOf(left, right), true)
        }
        case CompiledOp::IntPow: {
            const T left = top.Get();
            const T right = in.constant;
            RV_COMPILED_STEP(IntPowerOf(left, right), true)
        }
        case CompiledOp::IntPowR: {
            *sp++ = top.Get();
            const T left = registers[in.reg];
            const T right = in.constant;
            RV_COMPILED_STEP(IntPowerOf(left, right), true)
        }
        case CompiledOp::DivKR: {
            *sp++ = top.Get();
            const T left = in.constant;
            const T right = registers[in.reg];
            RV_COMPILED_STEP(IsZero(right) ? throw Abandoned() : Div(left, right), true)
        }
        case CompiledOp::Binary: {
            const T left = *--sp;
            const T right = top.Get();
            RV_COMPILED_STEP(in.binary(left, right), false)
        }
        default:
            __builtin_unreachable(); // every instruction has its case above
        }
        if (top.IsNan())
            return false;
    }
    if constexpr (kLazy) {
        if (top.IsNan())
            return false;
    }
#undef RV_COMPILED_OPERATOR
#undef RV_COMPILED_STEP
#undef RV_COMPILED_LEFT
#undef RV_COMPILED_DIRECT
#undef RV_COMPILED_LOADS
    out = top.Get();
    return true;
}

// Operations on constants alone, made once: a load of a constant followed by an operation on the
// top alone, or two loads followed by an operation on both, become a load of the value, where
// the operation (run as the program runs it) gives a plain number without a math error: the same
// call on the same operands gives the same bits at every run. A NaN, an infinity, a tiny or a
// negative zero value, a refused argument or a zero divisor stays for the run, which leaves it
// to the pass. Chains fold in turn (SQRT(2*PI) becomes one load).
template <typename T> void FoldConstants(std::vector<CompiledInstruction<T>>& code)
{
    const auto onTopAlone = [](CompiledOp op) {
        switch (op) {
        case CompiledOp::Positive:
        case CompiledOp::Negative:
        case CompiledOp::Neg:
        case CompiledOp::Call:
        case CompiledOp::Sin:
        case CompiledOp::Cos:
        case CompiledOp::Sqrt:
        case CompiledOp::Exp:
        case CompiledOp::Ln:
        case CompiledOp::AddK:
        case CompiledOp::SubK:
        case CompiledOp::MulK:
        case CompiledOp::DivK:
        case CompiledOp::PowK:
        case CompiledOp::ParallelK:
        case CompiledOp::CompareK:
        case CompiledOp::Square:
        case CompiledOp::IntPow:
        case CompiledOp::MulL:
        case CompiledOp::DivL:
        case CompiledOp::PowL:
        case CompiledOp::ParallelL:
            return true;
        default:
            return false;
        }
    };
    const auto onBoth = [](CompiledOp op) {
        switch (op) {
        case CompiledOp::Add:
        case CompiledOp::Sub:
        case CompiledOp::Mul:
        case CompiledOp::Div:
        case CompiledOp::Pow:
        case CompiledOp::Parallel:
        case CompiledOp::Compare:
        case CompiledOp::Binary:
            return true;
        default:
            return false;
        }
    };
    const auto plain = [](double v) { return Plain(v) && !(v == 0.0 && std::signbit(v)); };
    const int pending = GetMathError();
    std::vector<CompiledInstruction<T>> folded;
    folded.reserve(code.size());
    for (const CompiledInstruction<T>& in : code) {
        folded.push_back(in);
        for (;;) {
            const std::size_t n = folded.size();
            std::size_t loads = 0;
            if (n >= 2 && onTopAlone(folded[n - 1].op) && folded[n - 2].op == CompiledOp::Push)
                loads = 1;
            else if (n >= 3 && onBoth(folded[n - 1].op) && folded[n - 2].op == CompiledOp::Push
                && folded[n - 3].op == CompiledOp::Push)
                loads = 2;
            if (loads == 0)
                break;
            const std::vector<CompiledInstruction<T>> part(
                folded.end() - static_cast<std::ptrdiff_t>(loads + 1), folded.end());
            const T registers[3] {};
            T value {};
            bool done = false;
            ResetMathError();
            try {
                done = RunCode<false>(
                    part, registers, [](const CompiledInstruction<T>&, T&) { return false; }, value);
            } catch (...) {
                done = false;
            }
            done = done && GetMathError() == 0 && plain(Re(value)) && plain(Im(value));
            if (!done)
                break;
            folded.resize(n - loads - 1);
            CompiledInstruction<T> load;
            load.op = CompiledOp::Push;
            load.constant = value;
            folded.push_back(load);
        }
    }
    SetMathError(pending);
    code = std::move(folded);
}

// A load of a constant followed by its division by a variable, as one step: the constant's
// load cannot fail, and the step runs the division as the two did.
template <typename T> void FuseConstantOverVariable(std::vector<CompiledInstruction<T>>& code)
{
    std::vector<CompiledInstruction<T>> fused;
    fused.reserve(code.size());
    for (const CompiledInstruction<T>& in : code) {
        if (in.op == CompiledOp::DivR && !fused.empty() && fused.back().op == CompiledOp::Push) {
            fused.back().op = CompiledOp::DivKR;
            fused.back().reg = in.reg;
            continue;
        }
        fused.push_back(in);
    }
    code = std::move(fused);
}

// A real program's Positive (0 + top, the first term of a sum) changes only a -0, to +0. Behind
// an operation whose value is never -0 it goes: brackets nest such terms (((X^2)/2) runs one per
// bracket), and each costs a step of the run. Whether a value can be -0 follows the rounding to
// nearest: a sum is -0 only where both terms are, a difference a - b only where a is -0 and b
// is +0, a square, a sign, a comparison, EXP, COS and LN never are, SIN and SQRT only of -0.
void DropNeutralPositives(std::vector<CompiledInstruction<double>>& code)
{
    const auto minusZero = [](double k) { return k == 0.0 && std::signbit(k); };
    const auto plusZero = [](double k) { return k == 0.0 && !std::signbit(k); };
    std::vector<bool> below; // for the values under the top: never -0
    bool top = false; // the top is never -0
    const auto pop = [&below]() {
        const bool never = !below.empty() && below.back();
        if (!below.empty())
            below.pop_back();
        return never;
    };
    std::vector<CompiledInstruction<double>> kept;
    kept.reserve(code.size());
    for (const CompiledInstruction<double>& in : code) {
        bool never = false;
        switch (in.op) {
        case CompiledOp::Positive:
            if (top)
                continue;
            never = true;
            break;
        case CompiledOp::Push:
            below.push_back(top);
            never = !minusZero(in.constant);
            break;
        case CompiledOp::X:
        case CompiledOp::W:
        case CompiledOp::Y:
        case CompiledOp::Hi:
        case CompiledOp::Ref:
        case CompiledOp::MulRK:
        case CompiledOp::DivRK:
        case CompiledOp::PowRK:
        case CompiledOp::IntPowR:
        case CompiledOp::DivKR:
            below.push_back(top);
            break;
        case CompiledOp::AddRK:
            below.push_back(top);
            never = !minusZero(in.constant);
            break;
        case CompiledOp::SubRK:
            below.push_back(top);
            never = !plusZero(in.constant);
            break;
        case CompiledOp::SquareR:
            below.push_back(top);
            never = true;
            break;
        case CompiledOp::Negative:
        case CompiledOp::Neg:
        case CompiledOp::Square:
        case CompiledOp::Exp:
        case CompiledOp::Cos:
        case CompiledOp::Ln:
        case CompiledOp::CompareK:
        case CompiledOp::CompareR:
            never = true;
            break;
        case CompiledOp::Sin:
        case CompiledOp::Sqrt:
        case CompiledOp::AddR:
        case CompiledOp::SubR:
            never = top;
            break;
        case CompiledOp::AddK:
            never = top || !minusZero(in.constant);
            break;
        case CompiledOp::SubK:
            never = top || !plusZero(in.constant);
            break;
        case CompiledOp::Add:
            never = pop() || top;
            break;
        case CompiledOp::Sub:
            never = pop();
            break;
        case CompiledOp::Compare:
            pop();
            never = true;
            break;
        case CompiledOp::Mul:
        case CompiledOp::Div:
        case CompiledOp::Pow:
        case CompiledOp::Parallel:
        case CompiledOp::Binary:
            pop();
            break;
        default: // on the top alone, a -0 possible
            break;
        }
        top = never;
        kept.push_back(in);
    }
    code = std::move(kept);
}

// The complex run of a program by its real code, when it has one, no trap is unmasked and the Y
// register is real (+0: the operators would not make a -0 of it, and a value read from it must
// be +0). False, with no math error pending, when there is none or the run meets any sign of an
// error: the complex code runs then (where SQRT meets a negative number, say), and so it does
// for the next few hundred runs (points of a graph), which would pay for the failing one.
[[gnu::always_inline]] inline bool RunAsReal(
    const CompiledProgram<Cpx>& program, double xValue, const Cpx& yValue, double hiValue, double& out)
{
    if (program.realPause != 0) {
        --program.realPause;
        return false;
    }
    if (program.realCode.empty() || yValue.im != 0.0 || std::signbit(yValue.im) || TrapsUnmasked())
        return false;
    const double registers[3] = { xValue, yValue.re, hiValue };
    bool done = false;
    try {
        done = RunCode<true>(
            program.realCode, registers, [](const CompiledInstruction<double>&, double&) { return false; }, out);
    } catch (...) {
        done = false;
    }
    if (done && GetMathError() == 0 && !Beyond(out))
        return true;
    ResetMathError();
    program.realPause = 255;
    return false;
}

} // namespace

template <typename T>
bool ParserBaseObj<T>::RunProgram(
    const Program& program, const T (&registers)[3], CpxObj& self, int levelBase, int nestBase, T& out)
{
    const auto reference = [&](const CompiledInstruction<T>& in, T& referenced) {
        return RunReference(in, registers, self, levelBase, nestBase, referenced);
    };
    if (std::is_same_v<T, double> && !program.hasReferences)
        return RunCode<std::is_same_v<T, double>>(program.code, registers, reference, out);
    return RunCode<false>(program.code, registers, reference, out);
}

template <typename T>
bool ParserBaseObj<T>::RunReference(
    const CompiledInstruction<T>& in, const T (&registers)[3], CpxObj& self, int levelBase, int nestBase, T& out)
{
    // The pass checks for a pending math error behind every factor; the
    // program only at its end. Before another entry's value and flags change,
    // the run must not be past a point where the pass would have stopped.
    if (GetMathError() != 0)
        return false;
    if (in.variableBefore)
        self.flags |= CpxObj::kDependsOnVariables;
    const int current = functions->GetIndex();
    if (!functions->SetCurrent(in.target))
        return false;
    CpxObj& target = *functions->GetCurrent();
    bool done = true;
    if (functions->HoldsValue(target)) {
        // In the real parser a complex stored value is the pass's failed
        // conversion.
        if constexpr (std::is_same_v<T, double>) {
            if (target.value.im != 0.0)
                done = false;
            out = target.value.re;
        } else {
            out = target.value;
        }
    } else {
        const Program* program = CurrentProgram(target, in.target);
        const int levels = levelBase + in.levels;
        const int nesting = nestBase + in.nesting;
        if (program == nullptr || levels + program->peakLevels > kMaxLevels
            || nesting + program->peakNesting > kMaxEvaluationNesting) {
            done = false;
        } else {
            done = RunProgram(*program, registers, target, levels, nesting, out) && GetMathError() == 0;
            if (done) {
                if (program->readsVariables)
                    target.flags |= CpxObj::kDependsOnVariables;
                functions->MarkValueHeld(target);
                target.value = ToCpx(out);
            }
        }
    }
    functions->SetCurrent(current);
    if (done)
        self.flags |= target.flags & (CpxObj::kDependsOnVariables | CpxObj::kPropagated);
    return done;
}

namespace {

// The Y register of a program: a real parser takes the real part alone.
template <typename T> T YRegister(const Cpx& y)
{
    if constexpr (std::is_same_v<T, double>)
        return y.re;
    else
        return y;
}

} // namespace

template <typename T>
bool ParserBaseObj<T>::RunCompiled(const Program& program, CpxObj& entry, int index, Cpx& result, double xValue,
    const Cpx& yValue, double hiValue, char mode, FehlerRec& err, std::vector<bool>* evaluated, bool& marker)
{
    // A NaN variable is left to the pass: the operators that take a
    // variable in place of the top would not see it.
    if (std::isnan(xValue) || std::isnan(hiValue) || std::isnan(yValue.re) || std::isnan(yValue.im))
        return false;
    const T registers[3] = { FromReal<T>(xValue), YRegister<T>(yValue), FromReal<T>(hiValue) };
    ResetMathError();
    // Step 1 and 2 of the pass: a referenced entry must find its flag as the
    // pass leaves it.
    if (program.hasReferences)
        InvalidateVariableValues(index);
    T computed {};
    bool done = false;
    if constexpr (std::is_same_v<T, Cpx>) {
        double real = 0.0;
        if (RunAsReal(program, xValue, yValue, hiValue, real)) {
            computed = Cpx(real, 0.0);
            done = true;
        }
    }
    // As in the pass, the floating-point state is held only when some code
    // has unmasked a trap; the test is made here once, so that the usual case
    // neither builds nor restores a saved state. A refused argument (an
    // exception of the built-ins) abandons the run.
    try {
        if (!done && TrapsUnmasked()) {
            const FpeHandlerGuard fpe(FpeHandlerGuard::kAlways);
            done = RunProgram(program, registers, entry, 0, 0, computed);
        } else if (!done) {
            done = RunProgram(program, registers, entry, 0, 0, computed);
        }
    } catch (...) {
        done = false;
    }
    if (!done || GetMathError() != 0 || Beyond(Re(computed)) || Beyond(Im(computed))) {
        ResetMathError();
        if (program.hasReferences)
            functions->SetCurrent(index);
        return false;
    }
    // The state the pass leaves behind after the same evaluation (without references
    // nothing moved the cursor from the entry).
    if (!program.hasReferences) {
        functions->StartValueGeneration();
        hot_.list = functions;
        hot_.entry = &entry;
        hot_.program = &program;
        hot_.termStamp = program.termStamp;
        hot_.formatStamp = program.formatStamp;
        hot_.attachment = program.attachment;
        hot_.index = index;
    }
    // hot_ is this program's now, or another one's whose kept state this run overwrites.
    passStateKept_ = false;
    marker = StoreCompiled(
        program, entry, computed, result, xValue, registers[1], hiValue, mode, err, evaluated, !program.hasReferences);
    return true;
}

template <typename T>
bool ParserBaseObj<T>::Evaluate(
    Cpx& result, double xValue, Cpx yValue, FehlerRec& err, double hiValue, char mode, std::vector<bool>* evaluated)
{
    // The entry of the last run by program, its text, the number format and the attachment
    // unchanged, and no variable NaN (a sum of the variables is NaN when one is; one that is
    // NaN because infinities cancel takes the longer way): the run of RunCompiled without the
    // look-ups (the program has no references).
    if (hot_.list != nullptr && functions == hot_.list && functions->GetIndex() == hot_.index && mode != 1
        && attachments == hot_.attachment && GetStamp() == hot_.formatStamp
        && !(std::is_same_v<T, double> && yValue.im != 0.0)) {
        CpxObj* current = functions->GetCurrent();
        if (current == hot_.entry && current->term.GetStamp() == hot_.termStamp
            && !std::isnan(xValue + hiValue + yValue.re + yValue.im)) {
            const Program& program = *hot_.program;
            ResetMathError();
            if constexpr (std::is_same_v<T, Cpx>) {
                double real = 0.0;
                if (RunAsReal(program, xValue, yValue, hiValue, real)) {
                    functions->StartValueGeneration();
                    return StoreCompiled(
                        program, *current, Cpx(real, 0.0), result, xValue, yValue, hiValue, mode, err, evaluated, true);
                }
            }
            const T registers[3] = { FromReal<T>(xValue), YRegister<T>(yValue), FromReal<T>(hiValue) };
            T computed {};
            bool done = false;
            try {
                if (TrapsUnmasked()) {
                    const FpeHandlerGuard fpe(FpeHandlerGuard::kAlways);
                    done = RunProgram(program, registers, *current, 0, 0, computed);
                } else {
                    // A program kept here has no references.
                    done = RunCode<std::is_same_v<T, double>>(
                        program.code, registers, [](const CompiledInstruction<T>&, T&) { return false; }, computed);
                }
            } catch (...) {
                done = false;
            }
            if (done && GetMathError() == 0 && !(std::fabs(Re(computed)) > DBL_MAX)
                && !(std::fabs(Im(computed)) > DBL_MAX)) {
                functions->StartValueGeneration();
                return StoreCompiled(
                    program, *current, computed, result, xValue, registers[1], hiValue, mode, err, evaluated, true);
            }
            ResetMathError();
            return EvaluateByPass(result, xValue, yValue, err, hiValue, mode, evaluated);
        }
    }
    // Out of line, so that the short way above keeps its values in registers.
    const auto lookUp = [&]() __attribute__((noinline))
    {
        if (compiledPath_ && mode != 1 && functions != nullptr && !(std::is_same_v<T, double> && yValue.im != 0.0)) {
            if (CpxObj* current = functions->GetCurrent(); current != nullptr) {
                const int index = functions->GetIndex();
                if (const Program* program = CurrentProgram(*current, index)) {
                    bool marker = false;
                    if (RunCompiled(
                            *program, *current, index, result, xValue, yValue, hiValue, mode, err, evaluated, marker))
                        return marker;
                }
            }
        }
        return EvaluateByPass(result, xValue, yValue, err, hiValue, mode, evaluated);
    };
    return lookUp();
}

template bool ParserBaseObj<Cpx>::Evaluate(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*);
template bool ParserBaseObj<double>::Evaluate(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*);
template bool ParserBaseObj<Cpx>::HasCompiledProgram() const;
template bool ParserBaseObj<double>::HasCompiledProgram() const;
template void ParserBaseObj<Cpx>::CompileCurrent(const CpxObj&, int);
template void ParserBaseObj<double>::CompileCurrent(const CpxObj&, int);
template bool ParserBaseObj<Cpx>::RunCompiled(
    const Program&, CpxObj&, int, Cpx&, double, const Cpx&, double, char, FehlerRec&, std::vector<bool>*, bool&);
template bool ParserBaseObj<double>::RunCompiled(
    const Program&, CpxObj&, int, Cpx&, double, const Cpx&, double, char, FehlerRec&, std::vector<bool>*, bool&);
template void ParserBaseObj<Cpx>::CompileTree(const CpxObj&, int);
template void ParserBaseObj<double>::CompileTree(const CpxObj&, int);
template bool ParserBaseObj<Cpx>::RunProgram(const Program&, const Cpx (&)[3], CpxObj&, int, int, Cpx&);
template bool ParserBaseObj<double>::RunProgram(const Program&, const double (&)[3], CpxObj&, int, int, double&);
template bool ParserBaseObj<Cpx>::RunReference(
    const rv::CompiledInstruction<Cpx>&, const Cpx (&)[3], CpxObj&, int, int, Cpx&);
template bool ParserBaseObj<double>::RunReference(
    const rv::CompiledInstruction<double>&, const double (&)[3], CpxObj&, int, int, double&);
template void ParserBaseObj<Cpx>::InvalidateVariableValues(int);
template void ParserBaseObj<double>::InvalidateVariableValues(int);
