// A surface's picture as a printable: its pixels stretched into the target
// rectangle of the page. Owned by its print session; the surface belongs to
// the caller and outlives it. The printing thread only.
#pragma once

#include "framework/af/AFPrintable.h"
#include "framework/mm/pictures/MMDrawingSurface.h"

class MMPrintableSurface : public AFPrintable {
  public:
    MMPrintableSurface(const MMRect& target, MMDrawingSurface& surface);

    // Holds the surface while its pixels are drawn; true when anything was drawn.
    bool printOn(AFPrintSession& session) override;

    void setTarget(const MMRect& target) { this->target = target; }
    const MMRect& getTarget() const { return target; }

  private:
    MMRect target;
    MMDrawingSurface& surface;
};
