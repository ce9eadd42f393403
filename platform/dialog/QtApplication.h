// The one QApplication of a program whose main function follows the Windows
// model (WinMain) and so makes none itself. Main thread only; the
// application lives until the process ends.
#pragma once

class QApplication;

class QtApplication {
public:
    // The running QApplication, made on first use when there is none.
    static QApplication &ensure();
};
