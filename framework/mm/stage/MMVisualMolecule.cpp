/*
 * Ties a visual's life to its molecule. The destructor takes the visual out of the top enclosure
 * before deleting it, because a visual does not leave by itself and the enclosure would keep a
 * dangling pointer. Layer and position are read from and written to the visual.
 */
#include "framework/mm/stage/MMVisualMolecule.h"

#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/stage/MMVisual.h"

MMVisualMolecule::MMVisualMolecule(MMBaseScene* scene, MMVisual* visual)
    : MMMolecule(scene), visual_(visual) {
    getTopEnclosure()->addVisual(visual_);
}

MMVisualMolecule::~MMVisualMolecule() {
    getTopEnclosure()->removeVisual(visual_);
    delete visual_;
}

void MMVisualMolecule::setState(int32_t state) {
    visual_->setState(state);
    MMMolecule::setState(state);
}

int32_t MMVisualMolecule::getLayer() const {
    return visual_->getLayer();
}

void MMVisualMolecule::setLayer(int32_t layer) {
    visual_->setLayer(layer);
}

UUPoint MMVisualMolecule::getPosition() const {
    return visual_->getPosition();
}

void MMVisualMolecule::moveTo(UUPoint point) {
    visual_->moveTo(point);
}
