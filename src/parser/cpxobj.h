// One function entry of a function list, and the list itself.
#pragma once

#include <memory>

#include "core/kett.h"
#include "core/klpstr.h"
#include "parser/cpx.h"
#include "parser/parsertypes.h"

class CpxObj {
public:
    // Bits of flags.
    enum : int {
        kValueValid = 1, // value holds the result for the current variable values
        kAccumulatorStarted = 2, // S, AVG, DIFF or D of this entry has had its first step
        kDependsOnVariables = 4, // the formula read a variable or a function of one
        kPropagated = 8, // copied from referenced entries; never set by the parser itself
    };

    CpxObj() = default;
    // An argument record is never copied with its entry: the target ends
    // without one.
    CpxObj(const CpxObj& other);
    CpxObj& operator=(const CpxObj& other);
    virtual ~CpxObj() = default;

    // Takes ownership of list (may be null) and deletes the former record.
    void SetArgList(ParserArgList* list) { argList.reset(list); }

    KLPStr term; // formula text right of '='; rewritten in place by the token cache
    KLPStr label; // name with its square brackets, or a whole comment line
    KLPStr parameters; // parameter text of a user function, from its first '(' outside brackets
    int flags = 0;
    Cpx value;
    std::unique_ptr<ParserArgList> argList; // null when never called with arguments
};

// The parser's function list. Entry 0 is an empty placeholder, the functions
// are entries 1 to n, so index 0 means "no such entry".
class FunctionArrObj : public KettObj<CpxObj> {
public:
    FunctionArrObj() : KettObj<CpxObj>(true) { }
    FunctionArrObj(const FunctionArrObj&) = default;
    FunctionArrObj& operator=(const FunctionArrObj&) = default;
    ~FunctionArrObj() override = default;

    // Flags of the current entry; false on an empty list.
    bool IsAccumulatorStarted() const { return HasFlag(CpxObj::kAccumulatorStarted); }
    bool IsValueValid() const { return HasFlag(CpxObj::kValueValid); }

private:
    bool HasFlag(int flag) const
    {
        const CpxObj* cur = GetCurrent();
        return cur != nullptr && (cur->flags & flag) != 0;
    }
};
