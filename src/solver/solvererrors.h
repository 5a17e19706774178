// The texts the solve dialog shows for the solver's error codes (codes in
// solvertools.h). They are the catalogue's keys: the dialog translates them.
#pragma once

#include "core/klpstr.h"

namespace rv {

// The message of a code: empty for 0, "Unknown error ! Index:" and the code for
// 208 and every code without a text of its own.
KLPStr SolverErrorText(int code);

// The line shown below the message of a code that a size limit of the solver sets (200, 204):
// it says that the system is too large. Empty for the other codes.
KLPStr SolverLimitText(int code);

} // namespace rv
