// The running program as Windows names it: its one module and its command
// line. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

// The program's module; the same non-null handle for every name.
HINSTANCE GetModuleHandleA(LPCSTR name);
// The program's arguments as one text, each that holds a blank or a tab in
// double quotes, the program's own name first.
LPSTR GetCommandLineA();
