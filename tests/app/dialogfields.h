// The buttons and text fields of a modeless dialog (the find and replace dialog) used as a user
// uses them: found by their labels, clicked and typed into through the X server.
#pragma once

#include <gtest/gtest.h>
#include <vector>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "support/settle.h"
#include "support/userway.h"

namespace rv::test {

inline wxButton* ButtonLabelled(wxWindow* dialog, const wxString& label)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->GetLabelText() == label) {
            return button;
        }
        if (wxButton* inner = ButtonLabelled(child, label)) {
            return inner;
        }
    }
    return nullptr;
}

inline void TextFields(wxWindow* window, std::vector<wxTextCtrl*>& fields)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(child)) {
            fields.push_back(field);
        }
        TextFields(child, fields);
    }
}

inline void ClickButton(wxButton* button)
{
    ASSERT_NE(button, nullptr);
    user::Click(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
}

// Typing into a field of the dialog: the field takes the focus and its old text is replaced.
inline void FillIn(wxTextCtrl* field, const char* text)
{
    ASSERT_TRUE(user::FocusForKeys(field));
    field->SelectAll();
    user::Type(text);
    EXPECT_TRUE(WaitFor("the field to hold the text", [&] { return field->GetValue() == text; })) << field->GetValue();
}

} // namespace rv::test
