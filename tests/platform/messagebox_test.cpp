// The program's message box shown for real (GTK's own message dialog): titled with the program's
// name whatever it says, and as wide as a title bar needs to show that name beside its buttons.
// A box of a few words ("Invalid entry !") was so narrow that its title read "Rav… tis". The
// dialog is GTK's, with no wxWidgets window behind its controls: it is found and answered through
// GTK's own calls, looked up in the process.
#include <gtest/gtest.h>
#include <string>
#include <wx/app.h>
#include <wx/timer.h>

#include "platform/messagebox.h"
#include "platform/processsymbol.h"
#include "support/dialogguard.h"

namespace rv::test {
namespace {

struct List {
    void* data;
    List* next;
    List* prev;
};

// Reads the message dialog that shows and answers it with its OK (or Yes) button.
class ShownBox {
public:
    explicit ShownBox(int response) : response_(response)
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        timer_.Start(20);
    }
    bool seen = false;
    int width = 0;
    std::string title;

private:
    void Look()
    {
        if (seen)
            return;
        List* windows = ProcessSymbol<List* (*)()>("gtk_window_list_toplevels")();
        const auto isA = ProcessSymbol<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        const auto visible = ProcessSymbol<int (*)(void*)>("gtk_widget_get_visible");
        const unsigned long type = ProcessSymbol<unsigned long (*)()>("gtk_message_dialog_get_type")();
        void* box = nullptr;
        for (List* w = windows; w != nullptr; w = w->next)
            if (visible(w->data) != 0 && isA(w->data, type) != 0)
                box = w->data;
        ProcessSymbol<void (*)(List*)>("g_list_free")(windows);
        if (box == nullptr)
            return;
        const int allocated = ProcessSymbol<int (*)(void*)>("gtk_widget_get_allocated_width")(box);
        // Read once the box has its size: the same over a few rounds of the timer.
        stable_ = allocated > 1 && allocated == width ? stable_ + 1 : 0;
        width = allocated;
        if (stable_ < 3)
            return;
        seen = true;
        const char* text = ProcessSymbol<const char* (*)(void*)>("gtk_window_get_title")(box);
        title = text != nullptr ? text : "";
        const int response = response_;
        wxTheApp->CallAfter(
            [box, response] { ProcessSymbol<void (*)(void*, int)>("gtk_dialog_response")(box, response); });
    }

    int response_;
    int stable_ = 0;
    wxTimer timer_;
};

constexpr int kResponseOk = -5;
constexpr int kResponseYes = -8;

TEST(MessageBox, AShortMessageIsTitledWithTheProgramAndWideEnoughToShowIt)
{
    ASSERT_NE(ProcessSymbol<void* (*)()>("gtk_window_list_toplevels"), nullptr) << "GTK in the process";
    const struct {
        const char* text;
        long style;
        int response;
        int answer;
    } cases[] = {
        { "Invalid entry !", wxOK | wxICON_EXCLAMATION, kResponseOk, wxOK },
        { "Couldn't send eMail.", wxOK | wxCENTRE, kResponseOk, wxOK },
        { "Delete active window ?", wxYES_NO | wxICON_QUESTION, kResponseYes, wxYES },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ShownBox box(c.response);
        RealModalLoop shown;
        EXPECT_EQ(ShowMessageBox(c.text, c.style), c.answer);
        ASSERT_TRUE(box.seen) << "the box was shown";
        EXPECT_EQ(box.title, "Ravelo Vektis");
        EXPECT_GE(box.width, MessageBoxMinimumWidth());
    }
    // The least width leaves the title's own width again beside it, for the title bar's buttons.
    EXPECT_GT(MessageBoxMinimumWidth(), 150);
}

} // namespace
} // namespace rv::test
