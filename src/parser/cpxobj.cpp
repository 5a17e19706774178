/*
 * Copies an entry's term with its stamp, label, parameters, flags, value and generation; both copy
 * paths leave the target without an argument record.
 */
#include "parser/cpxobj.h"

CpxObj::CpxObj(const CpxObj& other)
    : term(other.term),
      label(other.label),
      parameters(other.parameters),
      flags(other.flags),
      value(other.value),
      generation(other.generation)
{
}

CpxObj& CpxObj::operator=(const CpxObj& other)
{
    if (this == &other)
        return *this;
    term = other.term;
    label = other.label;
    parameters = other.parameters;
    value = other.value;
    flags = other.flags;
    generation = other.generation;
    argList.reset();
    return *this;
}
