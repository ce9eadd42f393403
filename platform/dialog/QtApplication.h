// The one QApplication of a program whose main function follows the Windows
// model (WinMain) and so makes none itself. Main thread only, but for quit;
// the application lives until the process ends.
#pragma once

class QApplication;

class QtApplication {
  public:
    // The running QApplication, made on first use when there is none; Qt
    // knows the program by the name (its window class, for one).
    static QApplication& ensure(const char* program = "zentrivo");
    // Ends the application's modal loops (dialogs and message boxes) with the
    // code, and every one started later at once, as WM_QUIT ends a thread's
    // modal loops, so the program unwinds to its end the normal way. Any
    // thread; asked before the application is made, it takes effect once it is.
    static void quit(int code);
};
