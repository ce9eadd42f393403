// The running program as Windows names it: its one module and its command
// line. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>
#include <vector>

// The program's module; the same non-null handle for every name.
HINSTANCE GetModuleHandleA(LPCSTR name);
// The program's arguments as one command line (CommandLineFromArguments),
// the program's own name first.
LPSTR GetCommandLineA();

// The arguments as one command line, as Windows programs write one: an
// argument that is empty or holds a blank, a tab or a quote goes in double
// quotes, and inside them a quote is written \" and the backslashes before a
// quote or before the closing quote are doubled.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);
