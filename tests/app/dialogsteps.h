// The modal dialogs of one command answered in the order they come, each inside its real modal
// loop: a step reads or fills its dialog as a user would and either names the result that ends it
// at once or queues what the user does next (a press, keys typed into it) and returns wxID_NONE.
// What each dialog said is kept, so that a test can check the messages a command showed.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "support/buttons.h"
#include "support/dialogguard.h"

namespace rv::test {

// Answers every message box (No to a question, else OK) and keeps its text.
class BoxesSeen : public wxModalDialogHook {
public:
    BoxesSeen() { Register(); }
    ~BoxesSeen() override { Unregister(); }
    BoxesSeen(const BoxesSeen&) = delete;
    BoxesSeen& operator=(const BoxesSeen&) = delete;

    std::vector<wxString> texts;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        texts.push_back(box->GetMessage());
        return (box->GetMessageDialogStyle() & wxYES_NO) != 0 ? wxID_NO : wxID_OK;
    }
    void Exit(wxDialog*) override { }
};

class DialogSteps : public wxModalDialogHook {
public:
    using Step = std::function<int(wxDialog&)>;

    explicit DialogSteps(std::vector<Step> steps) : steps_(std::move(steps)) { Register(); }
    ~DialogSteps() override { Unregister(); }
    DialogSteps(const DialogSteps&) = delete;
    DialogSteps& operator=(const DialogSteps&) = delete;

    bool AllGiven() const { return next_ == steps_.size(); }

    // The message of each message box and the title of each other dialog, in order.
    std::vector<wxString> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        seen.push_back(dialog->GetTitle());
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            seen.back() = box->GetMessage();
        if (next_ >= steps_.size()) {
            ADD_FAILURE() << "unexpected dialog \"" << seen.back() << "\"";
            return wxID_CANCEL;
        }
        return steps_[next_++](*dialog);
    }
    void Exit(wxDialog*) override { }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    RealModalLoop realLoops_;
};

// A dialog of the type `Dialog`, filled by `fill`, then its button `button` pressed as the button
// sends it, once its modal loop runs.
template <class Dialog>
DialogSteps::Step FillAndPress(
    int button, std::function<void(Dialog&)> fill = [](Dialog&) {})
{
    return [button, fill](wxDialog& dialog) {
        auto* d = dynamic_cast<Dialog*>(&dialog);
        EXPECT_NE(d, nullptr) << "a dialog \"" << dialog.GetTitle() << "\" of another kind";
        if (d == nullptr)
            return static_cast<int>(wxID_CANCEL);
        fill(*d);
        d->CallAfter([d, button] { EXPECT_TRUE(PressButton(d, button)) << "button " << button; });
        return static_cast<int>(wxID_NONE);
    };
}

// A message box closed with OK; its text is kept in `seen`.
inline DialogSteps::Step Acknowledge()
{
    return [](wxDialog& dialog) {
        EXPECT_NE(dynamic_cast<wxMessageDialog*>(&dialog), nullptr) << "\"" << dialog.GetTitle() << "\"";
        return static_cast<int>(wxID_OK);
    };
}

} // namespace rv::test
