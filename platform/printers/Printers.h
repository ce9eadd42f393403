// The printers a print can go to: CUPS destinations, or the file sink that
// the setting ZENTRIVO_PRINT_FILE chooses. Any thread.
#pragma once

#include <string>

// A sheet and its unprintable margins, in hundredths of a millimetre, upright.
struct PaperGeometry {
    int width = 0;
    int length = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // The same sheet turned a quarter: its top edge becomes the left one.
    PaperGeometry turned() const;
};

struct Printer {
    bool toFile = false;
    std::string name; // the CUPS destination, or "File"
    std::string path; // the file sink's file
    PaperGeometry paper;
};

// The file sink when ZENTRIVO_PRINT_FILE is set, else CUPS's default
// destination; false when there is neither.
bool findDefaultPrinter(Printer& out);
// The CUPS destination of that name, or the file sink when name is "File".
bool findPrinter(const std::string& name, Printer& out);

// The file sink's paper: the PWG media that ZENTRIVO_PRINT_MEDIA names, A4
// when it is unset or unknown, with no margins.
PaperGeometry fileSinkPaper();
