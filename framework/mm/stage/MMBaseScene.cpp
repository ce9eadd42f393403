/*
 * Routes stage events to a scene's molecules. Keys and commands go to the active molecule, mouse
 * points to the top enclosure, and notifications to the molecules registered for that kind. Focus
 * handling and setActiveMolecule share active_, which decides which molecule is marked when the
 * focus comes or goes.
 */
#include "framework/mm/stage/MMBaseScene.h"

#include "framework/mm/stage/MMMolecule.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"

void MMBaseScene::close() {
    // The loop ends only because deleting a molecule makes its destructor call removeMolecule,
    // which takes it off the list. The front is read afresh in each round, so no iterator has to
    // survive that.
    while (!molecules_.isEmpty()) {
        MMMolecule* molecule = molecules_.front();
        molecule->deactivate();
        delete molecule;
    }
}

MMMouseTarget MMBaseScene::findMoleculeAt(UUPoint point) {
    MMTopEnclosure* top = getTopEnclosure();
    return top != nullptr ? top->hitTest(point) : MMMouseTarget();
}

bool MMBaseScene::handleKey(const MMStageKey& key) {
    return active_ != nullptr && active_->handleKey(key);
}

bool MMBaseScene::handleCommand(int32_t id) {
    return active_ != nullptr && active_->handleCommand(id);
}

void MMBaseScene::focusGained() {
    if (active_ != nullptr)
        active_->markActive();
}

void MMBaseScene::focusLost() {
    if (active_ != nullptr)
        active_->markInactive();
    active_ = nullptr;
}

void MMBaseScene::removeMolecule(MMMolecule* molecule) {
    auto it = molecules_.find(molecule);
    if (it != molecules_.end())
        molecules_.erase(it);
    // Keys, commands and focus changes go through active_, so it must not outlive the molecule.
    if (active_ == molecule)
        active_ = nullptr;
}

void MMBaseScene::setActiveMolecule(MMMolecule* molecule) {
    MMStage* stage = getStage();
    if (stage != nullptr && stage->controlHasFocus()) {
        // The old molecule is marked inactive before the new one becomes active, so the two are
        // not marked at once.
        if (active_ != nullptr)
            active_->markInactive();
        active_ = molecule;
        if (molecule != nullptr)
            molecule->markActive();
        return;
    }
    // Stored before the focus is requested, because focusGained marks whatever active_ holds by
    // then. Null just clears it and asks for no focus.
    active_ = molecule;
    if (molecule != nullptr)
        takeKeyboardFocus();
}

void MMBaseScene::addNotification(MMMolecule* molecule, int32_t kind) {
    registrations_.pushBack({molecule, kind});
}

void MMBaseScene::removeNotification(MMMolecule* molecule, int32_t kind) {
    // Molecule and kind must both match. A molecule registered twice for one kind is called twice
    // per notification and needs two removals.
    auto it = registrations_.find({molecule, kind});
    if (it != registrations_.end())
        registrations_.erase(it);
}

void MMBaseScene::notify(int32_t kind) {
    notifying_ = true;
    for (const NotificationRegistration& r : registrations_) {
        if (r.kind != kind)
            continue;
        MMMolecule* m = r.molecule;
        switch (kind) {
        case APPLICATION_ACTIVATED:
            m->applicationActivated();
            break;
        case APPLICATION_DEACTIVATED:
            m->applicationDeactivated();
            break;
        case WINDOW_ACTIVATED:
            m->windowActivated();
            break;
        case WINDOW_DEACTIVATED:
            m->windowDeactivated();
            break;
        case STAGE_PAUSED:
            m->stagePaused();
            break;
        case STAGE_RESUMED:
            m->stageResumed();
            break;
        case FRAME_PRESENTED:
            m->framePresented();
            break;
        case CYCLE_ENDED:
            m->cycleEnded();
            break;
        }
    }
    notifying_ = false;
}
