/*
 * Brackets the window-specific presenting step with access to both surfaces, ended in reverse
 * order.
 */
#include "framework/mm/pictures/MMControlSurface.h"

bool MMControlSurface::copyFrom(MMSurface& source, const MMRect& rectangle) {
    beginAccess();
    source.beginAccess();
    const bool shown = present(source, rectangle);
    source.endAccess();
    endAccess();
    return shown;
}
