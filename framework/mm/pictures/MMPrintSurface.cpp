/*
 * Prints one surface through a printable made at construction, fitting the surface's bounds to the
 * printable area again for each page printed.
 */
#include "framework/mm/pictures/MMPrintSurface.h"

#include "framework/al/ALMemory.h"

MMPrintSurface::MMPrintSurface(AFPrintConfiguration& configuration, MMDrawingSurface& surface)
    : AFPrintSession(configuration, surface.getPalette()), surface(surface) {
    // targetRectangle needs the session and the surface member, and both are ready by now.
    printable.reset(new (ALDefaultAllocator, AL_FAIL_IS_FATAL)
                        MMPrintableSurface(targetRectangle(), surface));
}

MMRect MMPrintSurface::targetRectangle() const {
    UUPoint size = getPrintableSize();
    MMRect bounds = surface.getBounds();
    RECT target = fitToPage(RECT{bounds.left, bounds.top, bounds.right, bounds.bottom},
                            RECT{0, 0, size.x, size.y});
    return MMRect(target.left, target.top, target.right, target.bottom);
}

bool MMPrintSurface::printPage(int16_t) {
    printable->setTarget(targetRectangle());
    return printable->printOn(*this);
}
