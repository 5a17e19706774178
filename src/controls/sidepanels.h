// A frame that holds side panels in a column beside its editor. The panels live in the dialogs
// library, the frame in the application shell below it: a panel that closes itself finds its
// frame through this interface and has the column laid out again at once.
#pragma once

class wxWindow;

class SidePanelFrame {
public:
    virtual ~SidePanelFrame() = default;
    // Lays out the shown panels (and shownPanel, which is about to be shown) and the editor.
    virtual void LayoutPanels(wxWindow* shownPanel) = 0;
};
