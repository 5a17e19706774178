// What the editing model's tests read and set most: its whole text and a caret without a selection.
#pragma once

#include <string>

#include "editor/edittext.h"

namespace rv {
namespace {

inline std::wstring Text(EditTextObj& model) { return model.GetText().GetData(); }

inline void Caret(EditTextObj& model, int column, int line) { model.selection.Collapse(TextPos { column, line }); }

} // namespace
} // namespace rv
