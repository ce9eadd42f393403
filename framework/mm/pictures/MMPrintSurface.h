// A print session that prints one surface, scaled to fit the page with its
// proportions kept and centred on the paper. The surface belongs to the
// caller and outlives the session. The printing thread only.
#pragma once

#include "framework/af/AFPrintSession.h"
#include "framework/mm/pictures/MMPrintableSurface.h"

#include <memory>

class MMPrintSurface : public AFPrintSession {
  public:
    MMPrintSurface(AFPrintConfiguration& configuration, MMDrawingSurface& surface);

    // Fits the surface to the printer's page as it is now (the dialog may have
    // changed the printer) and draws it.
    bool printPage(int16_t page) override;

    // Where the surface lands on the page, in device units.
    MMRect targetRectangle() const;

  protected:
    MMDrawingSurface& surface;
    std::unique_ptr<MMPrintableSurface> printable;
};
