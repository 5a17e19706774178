// The dialog base's fixture: a dialog of the usual shape on a small layout of its own, with
// nothing of the program behind it; shared by the tests that run beside others and the one that
// needs the display's keyboard focus.
#pragma once

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/fontdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/fixedwstr.h"
#include "dialogs/hilfedlg.h"
#include "document/worksheetrecords.h"
#include "parser/zahlformat.h"
#include "support/buttons.h"
#include "support/dialogguard.h"
#include "support/settle.h"
#include "support/support.h"

namespace rv {
namespace {

using test::Settle;

constexpr int kTestHelpId = 3012;

// A dialog of the usual shape: it edits one int, the index of the chosen radio of group 2.
class TestDialog : public TRVHilfeDlg {
public:
    explicit TestDialog(int* record) : record_(record) { }

    bool Init(wxWindow* parent, int helpId, const wxString& title)
    {
        if (!InitDialog(parent, "dlgBaseTest", helpId, title)) {
            return false;
        }
        BindOkCancel();
        SetRadioValue("ID_SW2", *record_);
        return true;
    }

    void OnOK(wxCommandEvent& event) override
    {
        *record_ = GetRadioValue("ID_SW2", 3);
        TRVHilfeDlg::OnOK(event);
    }

private:
    int* record_;
};

class DialogBaseTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The bare test application has not installed the layout readers, as the program's start does.
        static const bool handlers = (wxXmlResource::Get()->InitAllHandlers(), true);
        ASSERT_TRUE(handlers);
        ASSERT_TRUE(wxXmlResource::Get()->Load(RV_DIALOG_TEST_XRC));
    }

    void TearDown() override
    {
        if (dialog != nullptr) {
            dialog->Destroy();
            Settle();
        }
    }

    TestDialog* Open()
    {
        dialog = new TestDialog(&record);
        EXPECT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), kTestHelpId, "Test title"));
        return dialog;
    }

    // Runs the dialog modally and presses the button once the modal loop runs.
    int RunAndPress(int buttonId)
    {
        return test::RunModalThen(*dialog, [this, buttonId] { test::PressButton(dialog, buttonId); });
    }

    int record = 1;
    TestDialog* dialog = nullptr;
};

} // namespace
} // namespace rv
