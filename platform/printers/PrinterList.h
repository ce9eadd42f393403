// The printers a print dialog offers. Any thread.
#pragma once

#include <string>
#include <vector>

// The file sink alone ("File") when ZENTRIVO_PRINT_FILE is set; else CUPS's
// destinations, its default one first; empty when there are none.
std::vector<std::string> printerNames();
