/*
 * Presents a rectangle in a fixed sequence that derived effects vary through step() and
 * applyPalette(). The surfaces are stored first because step() is given only the rectangle.
 */
#include "framework/mm/stage/MMTransitionEffect.h"

#include "framework/al/ALClock.h"
#include "framework/mm/pictures/MMControlSurface.h"

void MMTransitionEffect::run(MMControlSurface* target, MMSurface* source, const MMRect& rectangle,
                             const AFPalette* palette) {
    setSurfaces(target, source);
    startTime_ = ALGetMilliseconds();
    applyPalette(palette);
    target->beginAccess();
    source->beginAccess();
    // A step that answers false falls back to a plain copy; with the base step() that means a
    // second try.
    if (!step(rectangle))
        copyPlainly(rectangle);
    source->endAccess();
    target->endAccess();
}

bool MMTransitionEffect::step(const MMRect& rectangle) {
    return copyPlainly(rectangle);
}

void MMTransitionEffect::setSurfaces(MMControlSurface* target, MMSurface* source) {
    target_ = target;
    source_ = source;
}

bool MMTransitionEffect::copyPlainly(const MMRect& rectangle) {
    return target_->copyFrom(*source_, rectangle);
}
