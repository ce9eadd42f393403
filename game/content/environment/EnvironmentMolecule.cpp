/*
 * Keeps the background of an entered view in motion. The constructor turns usable routes into
 * lanes and fills both sprite lists, and startThread must follow before anything moves by itself.
 * The thread then calls step with the elapsed time, which advances the visuals and reuses those
 * that have finished: a lane picture is chained to the lane's tail, a sprite gets a newly chosen
 * group. Visuals are made only in the constructor and last as long as the molecule.
 */
#include "game/content/environment/EnvironmentMolecule.h"

#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/uu/UURandom.h"
#include "game/content/environment/EnvironmentView.h"
#include "game/events/StageWorld.h"

EnvironmentMolecule::EnvironmentMolecule(MMBaseScene* scene, const EnvironmentView& view,
                                         const MMRect& rectangleA, const MMRect& rectangleB)
    : MMMolecule(scene), view_(view), rectangleA_(rectangleA), rectangleB_(rectangleB) {
    // Index i = 3 gives the second route of group 2. A lane skipped here keeps a null route, which
    // must be tested before its visuals are used because they were never made.
    for (int32_t i = 0; i < LANES; ++i) {
        const auto& routes = view.getRoutes(i < 2 ? 1 : 2);
        const size_t which = size_t(i % 2);
        if (which >= routes.size() || !routes[which]->isUsable())
            continue;
        Lane& lane = lanes_[size_t(i)];
        lane.route = routes[which].get();
        for (auto& visual : lane.visuals) {
            visual = std::make_unique<ConveyorVisual>(lane.route->layerOffset,
                                                      i < 2 ? rectangleB : rectangleA);
            getTopEnclosure()->addVisual(visual.get());
        }
    }
    for (Lane& lane : lanes_)
        if (lane.route != nullptr)
            startLane(lane);
    for (uint16_t i = 0; i < view.getSpritesPerList(); ++i) {
        for (int32_t list = 1; list <= 2; ++list) {
            // chooseGroup looks at the sprites already in the lists, so each one is pushed before
            // the next is set up and its group can count as taken.
            auto sprite = std::make_unique<SpriteVisual>();
            sprite->setup(chooseGroup(list), areaOf(list));
            getTopEnclosure()->addVisual(sprite.get());
            sprites_[list - 1].push_back(std::move(sprite));
        }
    }
    thread_ = std::make_unique<EnvironmentMoleculeThread>(getStage(), this);
}

EnvironmentMolecule::~EnvironmentMolecule() {
    // The enclosure was given bare pointers, so the visuals must leave it before the members that
    // own them are destroyed after this body.
    MMTopEnclosure* top = getTopEnclosure();
    for (Lane& lane : lanes_)
        for (auto& visual : lane.visuals)
            if (visual != nullptr && top != nullptr)
                top->removeVisual(visual.get());
    for (auto& list : sprites_)
        for (auto& sprite : list)
            if (top != nullptr)
                top->removeVisual(sprite.get());
    stopThread();
}

void EnvironmentMolecule::startThread() {
    if (thread_->getState() == MMAbstractThread::IDLE)
        thread_->start();
}

void EnvironmentMolecule::stopThread() {
    if (thread_->getState() != MMAbstractThread::IDLE)
        thread_->stop();
}

bool EnvironmentMolecule::isThreadQueued() const {
    return thread_->getState() != MMAbstractThread::IDLE;
}

void EnvironmentMolecule::step(int32_t milliseconds) {
    for (Lane& lane : lanes_)
        if (lane.route != nullptr)
            stepLane(lane, milliseconds);
    for (int32_t list = 1; list <= 2; ++list)
        for (auto& sprite : sprites_[list - 1]) {
            sprite->advance(milliseconds);
            if (sprite->getTime() >= sprite->getEndTime())
                sprite->setup(chooseGroup(list), areaOf(list));
        }
}

ConveyorVisual* EnvironmentMolecule::getLaneVisual(int32_t lane, int32_t position) const {
    // Lanes count from 1 but positions from 0, so lane 4, position 0 is lanes_[3].visuals[0]. A
    // lane without a route gives null too.
    if (lane < 1 || lane > LANES || position < 0 || position >= LANE_LENGTH)
        return nullptr;
    return lanes_[size_t(lane - 1)].visuals[size_t(position)].get();
}

ConveyorVisual* EnvironmentMolecule::getLaneTail(int32_t lane) const {
    return lane >= 1 && lane <= LANES ? lanes_[size_t(lane - 1)].tail : nullptr;
}

void EnvironmentMolecule::startLane(Lane& lane) {
    // Visual 0 takes the route's first picture and no predecessor. Each later visual is chained to
    // the one before it, so they must be started in this order.
    lane.visuals[0]->startRoute(*lane.route, 0, nullptr, false);
    for (size_t i = 1; i < LANE_LENGTH; ++i)
        lane.visuals[i]->startRoute(*lane.route, randomPicture(*lane.route),
                                    lane.visuals[i - 1].get(), false);
    lane.tail = lane.visuals[0].get();
}

void EnvironmentMolecule::stepLane(Lane& lane, int32_t milliseconds) {
    for (auto& visual : lane.visuals)
        visual->advance(milliseconds);
    // A finished tail restarts the whole lane. Testing it before the loop also means that no
    // visual is ever passed to startRoute as its own predecessor.
    if (lane.tail->getStep() >= lane.tail->getEndStep()) {
        startLane(lane);
        return;
    }
    for (auto& visual : lane.visuals) {
        if (visual->getStep() < visual->getEndStep())
            continue;
        visual->startRoute(*lane.route, randomPicture(*lane.route), lane.tail, true);
        // The tail moves on at once, so when two visuals finish in the same step the second is
        // chained to the first.
        lane.tail = visual.get();
    }
}

int32_t EnvironmentMolecule::randomPicture(const ConveyorRoute& route) const {
    // The route needs at least one picture or the upper bound would be -1; the isUsable test in
    // the constructor sees to that.
    return GameRandom().range(0, static_cast<int32_t>(route.pictures.size()) - 1);
}

// Both passes apply the same isFree test and nothing changes between them, so the weights
// subtracted in the second belong to the groups summed in the first.
const SpriteGroup* EnvironmentMolecule::chooseGroup(int32_t list) const {
    const auto isFree = [this](const SpriteGroup* group) {
        if (!group->isUsable())
            return false;
        for (const auto& sprites : sprites_)
            for (const auto& sprite : sprites)
                if (sprite->getGroup() == group && sprite->showsGroup())
                    return false;
        return true;
    };
    const auto& groups = view_.getSpriteGroups(list);
    int32_t total = 0;
    for (const auto& group : groups)
        if (isFree(group.get()))
            total += group->weight;
    if (total <= 0)
        return nullptr;
    // With free weights 3, 5 and 2 the total is 10. A draw of 6 is not below 3, becomes 3, and is
    // below 5, so the second group is chosen.
    int32_t r = GameRandom().range(0, total - 1);
    for (const auto& group : groups) {
        if (!isFree(group.get()))
            continue;
        if (group->weight > r)
            return group.get();
        r -= group->weight;
    }
    return nullptr;
}

bool EnvironmentMolecule::EnvironmentMoleculeThread::runBody() {
    switch (getState()) {
    case QUEUED:
        waitFor(STEP_INTERVAL);
        return true;
    case RUNNING: {
        const uint32_t now = getOwner()->now();
        // The first running pass only notes the time, having no earlier reading. Later passes use
        // the real gap: readings of 1000, 1050 and 1112 step by 50 and then 62. Unsigned
        // subtraction keeps the gap right when the clock wraps.
        if (previous_ != 0)
            molecule_->step(static_cast<int32_t>(now - previous_));
        previous_ = now;
        waitFor(STEP_INTERVAL);
        return true;
    }
    default:
        return false;
    }
}
