// The print button of the edit dialog prints the dialog's own editor through the print command of
// the worksheet view, which lies above the dialogs: the view answers this role.
#pragma once

#include "core/service.h"

class TRVEdit;

namespace rv {

class EditorPrinter {
public:
    virtual ~EditorPrinter() = default;
    // Prints this editor (passed as it is: the focus may not have reached it yet).
    virtual void PrintEditor(TRVEdit& editor) = 0;
};
using EditorPrinterService = Service<EditorPrinter>;

} // namespace rv
