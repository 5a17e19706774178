// The fixture of the view's own tests: the program's application object with its first worksheet,
// worksheets opened from files the way the program opens them, and the child windows of a view.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/xrc/xmlres.h>

#include "../app/apptest.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "view/trvview.h"

namespace rv::test {

class ViewTest : public testing::Test {
protected:
    // The worksheets are left unmodified, so that closing them and the shut-down at the end ask
    // nothing, and the ones the test opened are closed: the next test of the process finds the
    // worksheets it would find in a program of its own, and opening a file again really opens it.
    void TearDown() override
    {
        for (wxDocument* document : Manager().GetDocumentsVector()) {
            document->Modify(false);
            if (std::find(atStart_.begin(), atStart_.end(), document) == atStart_.end()) {
                Manager().CloseDocument(document, true);
            }
        }
        Settle();
    }

    static std::string DataFile(const char* name) { return std::string(RV_VIEW_TEST_DATA) + "/" + name; }

    static RVDocManager& Manager() { return *wxGetApp().GetDocManager(); }

    static TRVView* ViewOf(wxDocument* document)
    {
        return document != nullptr ? dynamic_cast<TRVView*>(document->GetFirstView()) : nullptr;
    }

    // The worksheet the program opened at its start.
    static TRVView* FirstView()
    {
        Settle();
        const wxDocVector documents = Manager().GetDocumentsVector();
        return documents.empty() ? nullptr : ViewOf(documents.front());
    }

    // A new worksheet as File > New makes it.
    static TRVView* NewWorksheet()
    {
        wxDocument* document = Manager().CreateDocument(wxEmptyString, wxDOC_NEW);
        Settle();
        return ViewOf(document);
    }

    // Opens a worksheet file as the program does and lets the queued requests run.
    static TRVView* Open(const wxString& path)
    {
        wxDocument* document = Manager().CreateDocument(path, wxDOC_SILENT);
        Settle();
        return ViewOf(document);
    }

    template <typename T> static std::vector<T*> Children(TRVView* view)
    {
        std::vector<T*> found;
        for (wxWindow* child : view->GetEditor()->GetChildren()) {
            if (auto* window = dynamic_cast<T*>(child)) {
                found.push_back(window);
            }
        }
        return found;
    }

    // The lines of an editor as plain text.
    static std::vector<std::wstring> Lines(TRVEdit* editor)
    {
        std::vector<std::wstring> lines;
        const std::wstring text = editor->GetPlainText();
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find(L"\r\n", start);
            lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos) {
                break;
            }
            start = end + 2;
        }
        return lines;
    }

    // Gives `window` the keyboard focus and waits until the toolkit reports it.
    static bool Focus(wxWindow* window) { return test::FocusAndSettle(window); }

private:
    const wxDocVector atStart_ = Manager().GetDocumentsVector();
};

// A new worksheet of its own for each test, made as File > New makes it, and its commands sent as
// the menus send them.
class NewWorksheetViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        document = Manager().CreateDocument(wxEmptyString, wxDOC_NEW);
        ASSERT_NE(document, nullptr);
        view = ViewOf(document);
        ASSERT_NE(view, nullptr);
        Settle();
        editor = view->GetEditor();
    }
    void TearDown() override
    {
        if (document != nullptr) {
            document->Modify(false);
            Manager().CloseDocument(document, true);
        }
        Settle();
        ViewTest::TearDown();
    }

    // A command as the menus send it, through the view's frame.
    void Command(const char* name)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        view->GetFrame()->GetEventHandler()->ProcessEvent(event);
    }

    // Whether the menu item would be ticked, as the frame's update-UI pass asks the view.
    bool Ticked(const char* name)
    {
        wxUpdateUIEvent update(wxXmlResource::GetXRCID(name));
        update.SetEventObject(view->GetFrame());
        view->GetFrame()->GetEventHandler()->ProcessEvent(update);
        return update.GetChecked();
    }

    wxDocument* document = nullptr;
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
};

} // namespace rv::test
