// Helpers of the tests that run on the program's own application object (apptest.cpp).
#pragma once

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "support/settle.h"
#include "support/support.h"

class TRVView;

namespace rv::test {

// The settings the application starts with: a fresh user's options without "main frame
// maximised", and the main frame at (10, 20) sized 640 by 480.
inline constexpr int kStartOptions = 1133 & ~0x004;
inline const wxRect kStartFrame(10, 20, 640, 480);

// Closes the main frame (and with it the worksheets) and runs the application's OnExit, as the
// end of the event loop does. False when the application was shut down already.
bool ShutDownApplication();

// Closes the windows that serve whichever worksheet is in front and outlive the worksheet that
// opened them (the find or replace dialog, the label entry dialog), as a test that opened them
// leaves the program.
void CloseFrontWorksheetDialogs();

// Puts the worksheets back as a test found them: when it goes out of scope the worksheets opened
// since are closed (their changes dropped, nothing asked), and a program left without worksheets
// gets a new one, as at its start; the windows of CloseFrontWorksheetDialogs are closed. The tests
// of a suite share one program.
class WorksheetsKept {
public:
    WorksheetsKept();
    ~WorksheetsKept();
    WorksheetsKept(const WorksheetsKept&) = delete;
    WorksheetsKept& operator=(const WorksheetsKept&) = delete;

private:
    wxDocVector before_;
};

// The worksheet in the active child frame; nullptr when no worksheet is open.
TRVView* ActiveWorksheet();

// Opens a worksheet file as the program opens a file named on its command line or dropped onto
// its frame, and waits until its windows are built. nullptr when the program refused the file.
TRVView* OpenWorksheet(const wxString& path);

} // namespace rv::test
