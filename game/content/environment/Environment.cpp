/*
 * Holds what one environment record describes and runs the molecules that show it: a background
 * per entered view, the map progress animation and the destination animation. The caller enters a
 * view in a scene, starts and stops the ambient animation, and leaves again. For the two
 * animations it may hand over an event, which is posted when the animation reports a pause, or at
 * once when there is nothing to play. Scenes can delete molecules on their own, so each pointer is
 * kept with its scene and looked up there before it is used.
 */
#include "game/content/environment/Environment.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/EnvironmentMolecule.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMEventQueue.h"
#include "game/records/RecordFields.h"

namespace {

constexpr int32_t RESOURCE_MODE = 1;
using F = EnvironmentFields;

// An absent field becomes -1, which is why the methods below test the ids for being negative
// before they use them.
int32_t optionalRef(const MMScriptHandle& record, uint16_t field) {
    return record.findField(field, 0, 0) >= 0 ? record.getFieldResource(field, 0, 0) : -1;
}

int32_t optionalInt(const MMScriptHandle& record, uint16_t field) {
    return record.findField(field, 0, 0) >= 0 ? record.getFieldInt(field, 0, 0) : -1;
}

// The first signed-in user's Traditional step, 0 to 4; 0 without a user or for a step out of
// range.
int32_t userStep() {
    const UserList* users = UserList::current();
    const User* user = users != nullptr ? users->getFirstSignedInUser() : nullptr;
    const int32_t step = user != nullptr ? user->mapPosition[GAME_MODE_TRADITIONAL].step : 0;
    // The upper limit leaves out the last position, which is kept for moveMapProgress and is never
    // a user's own step.
    return step >= 0 && step < Environment::POSITIONS - 1 ? step : 0;
}

} // namespace

Environment::Environment(uint32_t recordScriptId, int16_t index, int32_t warpAnimationId,
                         int16_t warpAnimationLayer)
    : index_(index), warpAnimation_(warpAnimationId), warpLayer_(warpAnimationLayer) {
    MMScriptHandle record(recordScriptId);
    id_ = record.getFieldU16(F::ID, 0, 0);
    stillPictureRecord_ = optionalRef(record, F::STILL_PICTURE);
    mapScript_ = optionalRef(record, F::MAP_ANIMATION);
    destinationScript_ = optionalRef(record, F::DESTINATION_ANIMATION);
    awardList_ = optionalInt(record, F::AWARD_LIST);
    arrival_ = optionalInt(record, F::ARRIVAL);
    destination_ = optionalInt(record, F::DESTINATION);
    van_ = optionalRef(record, F::VAN);
    vendingMachine_ = optionalRef(record, F::VENDING_MACHINE);
    record.getFieldRect(rectangleA_, F::RECTANGLE_A, 0, 0);
    record.getFieldRect(rectangleB_, F::RECTANGLE_B, 0, 0);
    // Views are numbered without gaps, so the first one missing ends the list.
    for (int32_t n = 0;; ++n) {
        const int32_t row = record.findField(F::VIEWS, 0, n);
        if (row < 0)
            break;
        views_.push_back(
            std::make_unique<EnvironmentView>(static_cast<uint32_t>(record.getScriptRef(row, 2))));
    }
    for (int32_t n = 0;; ++n) {
        const int32_t prize = record.findField(F::PRIZES, 0, n);
        const int32_t cabinet = record.findField(F::PRIZE_CABINETS, 0, n);
        // A prize counts only together with its cabinet: three prizes and two cabinets give two
        // entries.
        if (prize < 0 || cabinet < 0)
            break;
        prizes_.push_back({record.getI32(prize, 2), record.getI32(cabinet, 2)});
    }
    labels_[0] = 1;
    for (int32_t k = 1; k < POSITIONS; ++k) {
        const int32_t row = record.findField(F::MAP_LABELS, 0, k - 1);
        // Position 0 always has label 1, so the rows in the record start at position 1. A missing
        // row gets a default, for example 53 for position 3.
        labels_[size_t(k)] = row >= 0 ? record.getI32(row, 2) : 50 + k;
    }
}

Environment::~Environment() {
    // Another environment may have been entered in the meantime, and its claim to be the current
    // one must survive this destructor.
    if (current_ == this)
        current_ = nullptr;
    release(background_, backgroundScene_);
}

void Environment::enter(MMBaseScene* scene, int32_t viewIndex) {
    current_ = this;
    if (layout_ != nullptr) {
        layout_->destroyMolecules();
        layout_.reset();
    }
    // An index without a view falls back to view 0. If there are no views at all, the environment
    // is entered without layout and background.
    viewIndex_ = getView(viewIndex) != nullptr ? viewIndex : 0;
    const EnvironmentView* view = getView(viewIndex_);
    if (view != nullptr && view->getScreenLayoutId() >= 0)
        layout_ = ViewLayouts::make(scene, static_cast<uint32_t>(view->getScreenLayoutId()));
    mapDone_.reset();
    destinationDone_.reset();
    // The old background and its scene are set aside because both members are overwritten before
    // the release, which has to search the scene the old molecule was made in.
    EnvironmentMolecule* old = background_;
    MMBaseScene* oldScene = backgroundScene_;
    background_ =
        view != nullptr ? new EnvironmentMolecule(scene, *view, rectangleA_, rectangleB_) : nullptr;
    backgroundScene_ = scene;
    release(old, oldScene);
    ambientRunning_ = false;
}

void Environment::leave() {
    if (layout_ != nullptr) {
        layout_->destroyMolecules();
        layout_.reset();
    }
    if (current_ == this)
        current_ = nullptr;
    release(background_, backgroundScene_);
    // The lookup comes first because stopAnimation reads from the molecule, which the scene may
    // have deleted already. The map animation is not touched here; it has its own destroy method.
    if (holds(destinationScene_, destinationAnimation_))
        stopAnimation(destinationAnimation_);
    release(destinationAnimation_, destinationScene_);
    mapDone_.reset();
    destinationDone_.reset();
    ambientRunning_ = false;
}

void Environment::startAmbientAnimation() {
    if (background_ != nullptr)
        background_->startThread();
    ambientRunning_ = true;
}

void Environment::stopAmbientAnimation() {
    if (background_ != nullptr)
        background_->stopThread();
    ambientRunning_ = false;
}

void Environment::createMapProgressAnimation(MMBaseScene* scene) {
    if (mapScript_ >= 0) {
        mapAnimation_ =
            new PauseNotifyAnimation(scene, static_cast<uint32_t>(mapScript_), this, RESOURCE_MODE);
        mapAnimation_->changeLayer(MAP_LAYER_SHIFT);
        mapScene_ = scene;
    }
    // Set even without a map script. It is the position the next moveMapProgress compares the
    // user's step with.
    displayedPosition_ = userStep();
}

void Environment::moveMapProgress(const EMEvent* done) {
    mapDone_.reset();
    if (done != nullptr)
        mapDone_ = *done;
    const int32_t step = userStep();
    // If the scene has deleted the animation, the pointer is dropped here, and the call goes on as
    // if there were no map.
    if (!holds(mapScene_, mapAnimation_))
        mapAnimation_ = nullptr;
    if (mapAnimation_ == nullptr || step == displayedPosition_) {
        // Nothing has to move, so the label is played and stopped at once to show the current
        // position. The flag is cleared beforehand so that a pause reported during this does not
        // post the event as well.
        moving_ = false;
        if (mapAnimation_ != nullptr) {
            mapAnimation_->play(getMapLabel(displayedPosition_));
            mapAnimation_->stop();
        }
        post(mapDone_, true);
        return;
    }
    // A step lower than the one displayed sends the map to the last position and not backwards.
    // With position 4 shown and a step of 0, the label of position 5 is played.
    displayedPosition_ = displayedPosition_ > step ? POSITIONS - 1 : step;
    moving_ = true;
    mapAnimation_->play(getMapLabel(displayedPosition_));
}

void Environment::stopMapProgressAnimation() {
    if (holds(mapScene_, mapAnimation_))
        stopAnimation(mapAnimation_);
}

void Environment::destroyMapProgressAnimation() {
    stopMapProgressAnimation();
    release(mapAnimation_, mapScene_);
}

int32_t Environment::getMapLabel(int32_t position) const {
    return position >= 0 && position < POSITIONS ? labels_[size_t(position)] : labels_[0];
}

void Environment::playDestinationAnimation(MMBaseScene* scene, const EMEvent* done) {
    destinationDone_.reset();
    if (done != nullptr)
        destinationDone_ = *done;
    // Without a script the event is posted straight away, so a caller waiting for it can go on.
    if (destinationScript_ < 0) {
        post(destinationDone_, false);
        return;
    }
    destinationAnimation_ = new PauseNotifyAnimation(
        scene, static_cast<uint32_t>(destinationScript_), this, RESOURCE_MODE);
    destinationAnimation_->changeLayer(DESTINATION_LAYER_SHIFT);
    destinationScene_ = scene;
    destinationAnimation_->play(1);
}

void Environment::destroyDestinationAnimation() {
    if (holds(destinationScene_, destinationAnimation_))
        stopAnimation(destinationAnimation_);
    release(destinationAnimation_, destinationScene_);
}

void Environment::animationPaused(PauseNotifyAnimation* animation) {
    if (animation == mapAnimation_) {
        // A pause of the map counts only while it moves to a new position. Posting also clears the
        // event, so further pauses find nothing left to post.
        if (moving_)
            post(mapDone_, false);
        moving_ = false;
    } else if (animation == destinationAnimation_) {
        post(destinationDone_, false);
    }
}

// An index outside the list gives a reference to picture -1 and not an error.
void Environment::getPrizePicture(MMPictureReference& out, int32_t i) const {
    out = MMPictureReference(i >= 0 && i < getPrizeCount() ? prizes_[size_t(i)].picture : -1);
}

void Environment::getPrizeCabinetPicture(MMPictureReference& out, int32_t i) const {
    out =
        MMPictureReference(i >= 0 && i < getPrizeCount() ? prizes_[size_t(i)].cabinetPicture : -1);
}

const EnvironmentView* Environment::getView(int32_t viewIndex) const {
    return viewIndex >= 0 && viewIndex < getViewCount() ? views_[size_t(viewIndex)].get() : nullptr;
}

void Environment::post(std::optional<EMEvent>& event, bool keep) {
    if (event.has_value())
        EMEventQueue::postToCurrent(*event);
    // A kept event stays stored and would be sent again by a later post, until it is replaced or
    // reset.
    if (!keep)
        event.reset();
}

// Compares addresses only and never looks into the molecule, so it may be asked about a pointer
// whose object is already gone.
bool Environment::holds(MMBaseScene* scene, const MMMolecule* molecule) {
    if (molecule == nullptr || scene == nullptr)
        return false;
    for (const MMMolecule* held : scene->getMolecules())
        if (held == molecule)
            return true;
    return false;
}

template <class Molecule> void Environment::release(Molecule*& molecule, MMBaseScene* scene) {
    // Deletes only what the scene still holds while the display is open. Otherwise the pointer is
    // just forgotten, as deleting it could free the molecule twice. The caller's pointer is null
    // afterwards in both cases.
    if (ViewLayouts::isDisplayOpen() && holds(scene, molecule)) {
        molecule->deactivate();
        delete molecule;
    }
    molecule = nullptr;
}

void Environment::stopAnimation(PauseNotifyAnimation* animation) {
    if (animation == nullptr || !animation->isPlaying())
        return;
    // The qualified names bypass virtual dispatch, so exactly these two versions run, the derived
    // class's first.
    animation->PauseNotifyAnimation::stop();
    animation->MMAnimationMolecule::stop();
}
