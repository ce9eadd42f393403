/*
 * Keeps one visual in the top enclosure for as long as the molecule lives.
 */
#include "framework/mm/stage/MMPictureMolecule.h"

#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/stage/MMVisual.h"

MMPictureMolecule::MMPictureMolecule(MMBaseScene* scene, MMVisual* visual)
    : MMMolecule(scene), visual_(visual) {
    getTopEnclosure()->addVisual(visual_);
}

MMPictureMolecule::~MMPictureMolecule() {
    // Must precede the delete, or the enclosure would keep a dangling pointer.
    getTopEnclosure()->removeVisual(visual_);
    delete visual_;
}

void MMPictureMolecule::setState(int32_t state) {
    visual_->setState(state);
    MMMolecule::setState(state);
}
