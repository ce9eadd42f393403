/*
 * Copies the rectangle directly between the surface accesses, leaving out the start time and the
 * step() call of the base run().
 */
#include "framework/mm/stage/MMTransitionCut.h"

#include "framework/mm/pictures/MMControlSurface.h"

void MMTransitionCut::run(MMControlSurface* target, MMSurface* source, const MMRect& rectangle,
                          const AFPalette* palette) {
    setSurfaces(target, source);
    applyPalette(palette);
    target->beginAccess();
    source->beginAccess();
    copyPlainly(rectangle);
    source->endAccess();
    target->endAccess();
}
