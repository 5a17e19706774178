// The compiled path's compiler, which follows the pass's three levels over a rewritten text step
// by step and writes down what the pass computes, and the building of an entry's program (with
// the programs of the entries it refers to) once the pass has read their texts.
#include <algorithm>
#include <cwchar>

#include "core/charclass.h"
#include "parser/compiled.h"
#include "parser/compiled_steps.h"
#include "parser/functable.h"
#include "parser/matherr.h"
#include "parser/parser.h"
#include "parser/scan.h"

using namespace rv;
using namespace rv::evalmath;

namespace rv::compiled {
namespace {

// Thrown where the text holds anything the compiler leaves to the pass.
struct NotCompiled { };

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

wchar_t FirstOf(const KLPStr& s) { return s.GetLength() > 0 ? s.GetData()[0] : 0; }

} // namespace
} // namespace rv::compiled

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
        const wchar_t decimalFirst = compiled::FirstOf(GetSeparators().decimalSeparator);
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
            compiled::Compiler<T, decltype(literal)>(
                program.source.c_str(), *this, decimalFirst, literalCount >= kLiteralsFull, index, literal, program)
                .Compile();
            // The pass has just made every one of these operations without a trap; should some
            // code have unmasked one since, nothing is made ahead.
            if (!compiled::TrapsUnmasked())
                compiled::FoldConstants(program.code);
            compiled::FuseSteps(program.code);
            if constexpr (std::is_same_v<T, double>)
                compiled::DropNeutralPositives(program.code);
            program.state = Program::State::Built;
        } catch (const compiled::NotCompiled&) {
            program.code.clear();
            program.readsVariables = false;
            program.hasReferences = false;
        }
        if constexpr (std::is_same_v<T, Cpx>) {
            if (program.state == Program::State::Built && !program.hasReferences) {
                // A constant such as J has no real value: its real compilation throws.
                try {
                    CompiledProgram<double> real;
                    compiled::Compiler<double, decltype(literal)>(program.source.c_str(), *this, decimalFirst,
                        literalCount >= kLiteralsFull, index, literal, real)
                        .Compile();
                    // Tested before folding, which takes away the calls on constants.
                    if (std::all_of(real.code.begin(), real.code.end(), compiled::StaysReal)) {
                        if (!compiled::TrapsUnmasked())
                            compiled::FoldConstants(real.code);
                        compiled::FuseSteps(real.code);
                        compiled::DropNeutralPositives(real.code);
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

template void ParserBaseObj<Cpx>::CompileCurrent(const CpxObj&, int);
template void ParserBaseObj<double>::CompileCurrent(const CpxObj&, int);
template void ParserBaseObj<Cpx>::CompileTree(const CpxObj&, int);
template void ParserBaseObj<double>::CompileTree(const CpxObj&, int);
