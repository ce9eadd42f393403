// Printing a surface straight to the default printer: no print dialog, no progress window,
// one page, one copy, the surface scaled to fit the page and centred. The printer choice
// takes the default printer when it is made and holds none when the system has none.
// The printing thread (the stage thread); the job waits until it is spooled.
#pragma once

#include "framework/af/AFPrintConfiguration.h"
#include "framework/mm/pictures/MMPrintSurface.h"

class NoDialogPrintConfiguration : public AFPrintConfiguration {};

class NoDialogPrintSurface : public MMPrintSurface {
  public:
    NoDialogPrintSurface(NoDialogPrintConfiguration& configuration, MMDrawingSurface& surface)
        : MMPrintSurface(configuration, surface) {}

    bool runPrintDialog() override { return true; }
    bool beginPrinting(const char*) override { return true; }
    void endPrinting() override {}
};
