/*
 * Ties the levels, queue and game thread of a scene together and looks states up by walking the
 * registry in order of registration. The levels are built first, as the queue and the thread take
 * their address.
 */
#include "game/events/EMContext.h"

#include "game/events/EMScene.h"
#include "game/events/EMState.h"
#include "game/events/EMStateSet.h"

EMContext::EMContext(EMScene* scene)
    : scene_(scene), levels_(scene), queue_(&levels_),
      thread_(scene->getStage(), &queue_, &levels_) {}

EMContext::~EMContext() {
    stopThread();
    // Reset by hand because members are destroyed only after this body, when the states would
    // already be gone.
    ownedSet_.reset();
    for (const EMStateOwner& owner : registry_)
        delete owner.state;
    registry_.clear();
}

EMState* EMContext::getInitialState() {
    return getState(0);
}

EMState* EMContext::getState(int32_t id) {
    for (const EMStateOwner& owner : registry_)
        if (owner.id == id)
            return owner.state;
    return nullptr;
}

int32_t EMContext::idOf(const EMState* state) const {
    for (const EMStateOwner& owner : registry_)
        if (state != nullptr && owner.state == state)
            return owner.id;
    return -1;
}

void EMContext::registerState(EMState* state, int32_t id) {
    if (state != nullptr)
        registry_.pushBack({state, id});
}

void EMContext::startThread() {
    thread_.start();
}

void EMContext::stopThread() {
    // An idle thread is left alone, so a context whose thread never started can be deleted too.
    if (thread_.getState() != MMAbstractThread::IDLE)
        thread_.stop();
}

void EMContext::setOwnedSet(std::unique_ptr<EMStateSet> set) {
    ownedSet_ = std::move(set);
}
