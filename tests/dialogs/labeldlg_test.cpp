// The label options dialog on the program's own application object and resources: it opens on
// "dlgLabel", shows the label, and writes back only on OK, reading the positions as the number
// at the start of their fields, disabled or not.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "diagram/diagramdialogs.h"
#include "diagram/label.h"
#include "dialogs/labeldlg.h"
#include "dialogs/programresources.h"
#include "support/buttons.h"
#include "support/dialogguard.h"
#include "support/settle.h"
#include "support/support.h"
#include "view/programdialogs.h"

namespace rv {
namespace {

using test::Settle;

// Answers the label dialog with Cancel when it is shown.
class CancelLabel : public wxExpectModalBase<TRVLabelDlg> {
protected:
    int OnInvoked(TRVLabelDlg*) const override { return wxID_CANCEL; }
};

// On the program's layouts, with the program's dialogs in their roles as its main installs them.
class LabelDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::LoadProgramResources();
        InstallProgramDialogs();
    }

    void TearDown() override
    {
        if (dialog != nullptr) {
            dialog->Destroy();
            Settle();
        }
    }

    TRVLabelDlg* Open()
    {
        dialog = new TRVLabelDlg(&label);
        EXPECT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), kHelpLabelDialog, "Label options"));
        return dialog;
    }

    // Runs the dialog modally and presses the button once the modal loop runs.
    int RunAndPress(int buttonId)
    {
        return test::RunModalThen(*dialog, [this, buttonId] { test::PressButton(dialog, buttonId); });
    }

    wxCheckBox* Check(const char* name) { return dialog->FindCheckBox(name); }
    wxTextCtrl* Text(const char* name) { return dialog->FindTextCtrl(name); }

    LabelObj label { L"first\nsecond", LabelObj::kFlagShowText | LabelObj::kFlagShowY | LabelObj::kFlagFrame | 0x100,
        1.5, -2 };
    TRVLabelDlg* dialog = nullptr;
};

TEST_F(LabelDialogTest, OpensOnTheLabel)
{
    Open();
    EXPECT_EQ(dialog->GetId(), kHelpLabelDialog);
    EXPECT_EQ(dialog->GetTitle(), "Label options");
    const struct {
        const char* name;
        bool checked;
    } boxes[] = { { "ID_SHOWLABEL", true }, { "ID_SHOWX", false }, { "ID_SHOWY", true }, { "ID_FRAME", true },
        { "ID_TRANSPARENT", false }, { "ID_ARROW", false } };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(Check(b.name), nullptr);
        EXPECT_EQ(Check(b.name)->GetValue(), b.checked);
    }
    EXPECT_EQ(Text("ID_LABEL")->GetValue(), "first\nsecond");
    EXPECT_TRUE(Text("ID_LABEL")->IsEnabled());
    EXPECT_FALSE(Text("ID_XPOS")->IsEnabled());
    EXPECT_TRUE(Text("ID_YPOS")->IsEnabled());
    EXPECT_TRUE(Text("ID_XPOS")->GetValue().StartsWith("1.5"));
    ASSERT_NE(dialog->FindButton("ID_FONT"), nullptr);
    // Untouched fields read back to the label's own positions.
    EXPECT_EQ(RunAndPress(wxID_OK), wxID_OK);
    EXPECT_DOUBLE_EQ(label.XPos, 1.5);
    EXPECT_DOUBLE_EQ(label.YPos, -2);
}

TEST_F(LabelDialogTest, OkWritesTheFieldsAndCancelChangesNothing)
{
    Open();
    Check("ID_SHOWLABEL")->SetValue(false);
    Check("ID_TRANSPARENT")->SetValue(true);
    Check("ID_ARROW")->SetValue(true);
    wxCommandEvent clicked(wxEVT_CHECKBOX, Check("ID_SHOWLABEL")->GetId());
    dialog->ProcessWindowEvent(clicked);
    EXPECT_FALSE(Text("ID_LABEL")->IsEnabled());
    Text("ID_LABEL")->SetValue("kept");
    // A disabled field is read all the same, whole (the number fields' table has the texts it
    // refuses).
    Text("ID_XPOS")->SetValue("6");
    Text("ID_YPOS")->SetValue("7.25");
    const LabelObj before = label;
    EXPECT_EQ(RunAndPress(wxID_CANCEL), wxID_CANCEL);
    EXPECT_EQ(label.Flags, before.Flags);
    EXPECT_EQ(std::wstring(label.Text.GetData()), L"first\nsecond");
    EXPECT_DOUBLE_EQ(label.XPos, 1.5);
    dialog->Destroy();

    Open();
    Check("ID_SHOWLABEL")->SetValue(false);
    Check("ID_TRANSPARENT")->SetValue(true);
    Check("ID_ARROW")->SetValue(true);
    Text("ID_LABEL")->SetValue("kept");
    Text("ID_XPOS")->SetValue("6");
    Text("ID_YPOS")->SetValue("7.25");
    EXPECT_EQ(RunAndPress(wxID_OK), wxID_OK);
    EXPECT_EQ(label.Flags,
        LabelObj::kFlagShowY | LabelObj::kFlagFrame | LabelObj::kFlagTransparent | LabelObj::kFlagArrow | 0x100);
    EXPECT_EQ(std::wstring(label.Text.GetData()), L"kept");
    EXPECT_DOUBLE_EQ(label.XPos, 6);
    EXPECT_DOUBLE_EQ(label.YPos, 7.25);
}

TEST_F(LabelDialogTest, TheProgramsDialogsRoleOpensIt)
{
    ASSERT_NE(DiagramDialogsService::Get(), nullptr);
    // Answered by the guard of the test main: Cancel, and the label stays.
    int result = 0;
    wxTEST_DIALOG(result = ShowLabelDialog(wxTheApp->GetTopWindow(), label, "Label options"), CancelLabel());
    EXPECT_EQ(result, kDialogCancel);
    EXPECT_DOUBLE_EQ(label.XPos, 1.5);
}

} // namespace
} // namespace rv
