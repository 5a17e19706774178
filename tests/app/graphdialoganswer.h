// The graph properties dialog answered as a user answers it, inside its real modal loop: the test
// sets the controls it cares about, then a button is pressed whose own handler ends the dialog
// (OK applies to the graph, Yes to all graphs). Any other dialog fails the test.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <wx/modalhook.h>

#include "dialogs/graphdlg.h"
#include "support/buttons.h"
#include "support/dialogguard.h"

namespace rv::test {

class GraphDialogAnswer : public wxModalDialogHook {
public:
    GraphDialogAnswer(std::function<void(TRVGraphDlg&)> fill, int button) : fill_(std::move(fill)), button_(button)
    {
        Register();
    }
    ~GraphDialogAnswer() override { Unregister(); }
    GraphDialogAnswer(const GraphDialogAnswer&) = delete;
    GraphDialogAnswer& operator=(const GraphDialogAnswer&) = delete;

    int opened = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* graph = dynamic_cast<TRVGraphDlg*>(dialog);
        if (graph == nullptr) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        ++opened;
        fill_(*graph);
        graph->CallAfter([graph, button = button_] { EXPECT_TRUE(PressButton(graph, button)); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    std::function<void(TRVGraphDlg&)> fill_;
    int button_;
    RealModalLoop realLoops_;
};

} // namespace rv::test
