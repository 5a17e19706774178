// The parser of a diagram window's post-processor term. The window reads and writes its numbers in
// this parser's format and runs the term on it; the term sees a point's X and its Y. A real Y goes
// through the real parser, as it always did. A complex Y, which the real parser refuses, goes
// through a complex parser over the same term, so that the term applies to it as to any other
// point: Y*3 makes 5+2j into 15+6j, which the diagram then shows as its display mode has it (15 as
// the real part, 6 as the imaginary part, and so on) instead of 0.
#pragma once

#include <cstdint>

#include "core/fixedwstr.h"
#include "core/klpstr.h"
#include "parser/cpxobj.h"
#include "parser/parser.h"

class PostProcessorParser : public ParserBaseObj<double> {
public:
    explicit PostProcessorParser(const ZahlFormatObj& format = ZahlFormatObj());
    PostProcessorParser(const PostProcessorParser&) = delete;
    PostProcessorParser& operator=(const PostProcessorParser&) = delete;
    ~PostProcessorParser() override = default;

    // Where the term stands as typed (not owned; null: complex points fail as in the real parser).
    // The term in the list this parser evaluates is rewritten by its token cache as it runs and
    // means nothing to another parser, so the complex parser reads the term from here.
    void SetTypedTerm(const FixedWStr* term) { typed_ = term; }

    bool Calculate(double x, Cpx y, Cpx& result) override;

private:
    // The complex parser over a list of the typed term alone, made again when the term or the
    // number format changed since.
    void AttachComplexTerm();

    const FixedWStr* typed_ = nullptr;
    ParserBaseObj<Cpx> complex_;
    FunctionArrObj complexTerms_;
    KLPStr attachedTerm_;
    std::uint64_t attachedFormat_ = 0;
    bool attached_ = false;
};
