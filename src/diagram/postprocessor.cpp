/*
 * Points with a nonzero imaginary Y and a typed term go to a complex parser over that term; every
 * other point goes through the real base parser.
 */
#include "diagram/postprocessor.h"

PostProcessorParser::PostProcessorParser(const ZahlFormatObj& format) : ParserBaseObj<double>(format), complex_(format)
{
}

bool PostProcessorParser::Calculate(double x, Cpx y, Cpx& result)
{
    if (y.im == 0.0 || typed_ == nullptr)
        return ParserBaseObj<double>::Calculate(x, y, result);
    AttachComplexTerm();
    return complex_.Calculate(x, y, result);
}

void PostProcessorParser::AttachComplexTerm()
{
    const wchar_t* term = typed_->GetText();
    // Rebuilding is skipped while the term text and the format stamp match those last attached.
    if (attached_ && attachedFormat_ == GetStamp() && attachedTerm_ == term)
        return;
    static_cast<ZahlFormatObj&>(complex_) = static_cast<const ZahlFormatObj&>(*this);
    complexTerms_ = FunctionArrObj();
    complexTerms_.GetCurrent()->term = term;
    complex_.SetFunctionList(&complexTerms_);
    attachedTerm_.Assign(term);
    attachedFormat_ = GetStamp();
    attached_ = true;
}
