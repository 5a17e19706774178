// The applications a test program can be built to start (main.cpp, RV_TEST_APPLICATION): the
// choice is made when the program is linked, as the headless programs cannot link the toolkit's
// GUI half and only the program tests link the program's application object.
#pragma once

#define RV_TEST_NO_APPLICATION 0
#define RV_TEST_BARE_APPLICATION 1
#define RV_TEST_PROGRAM_APPLICATION 2

#if RV_TEST_APPLICATION == RV_TEST_PROGRAM_APPLICATION
class wxApp;

namespace rv::test {

// The program's own application object, on a configuration the program tests start from (defined
// with their helpers, tests/app/apptest.cpp).
wxApp* NewProgramApplication();
// Closes the main frame and runs OnExit, as the end of the event loop does; false when a test
// shut the application down already.
bool ShutDownApplication();

} // namespace rv::test
#endif
