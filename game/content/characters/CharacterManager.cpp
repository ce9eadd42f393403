/*
 * Builds the cast of one edition from script records and keeps it in a vector indexed by character
 * id. Slots can stay empty, so cast-wide operations go through forEach, which skips them, and
 * lookups by id may give null. Idle play is driven by one timer, made the first time idling is
 * enabled; each firing arms it again and starts the idle performance of characters with no
 * performer in use. The flag set by loadBaseAnimations and cleared by unloadBaseAnimations decides
 * whether a firing does this or puts the timer to sleep.
 */
#include "game/content/characters/CharacterManager.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/uu/UURandom.h"
#include "game/content/characters/AnimationWithSoundPerformer.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/events/CarouselTimer.h"
#include "game/events/StageWorld.h"

namespace {

// Characters 7 and 8 keep their own idle number when this shared one is handed out, see
// setIdlePerformance.
constexpr int32_t kSharedIdle = Performance::IDLE;
constexpr int32_t kOwnIdleFirst = 7, kOwnIdleLast = 8;
constexpr int32_t kBusyCharacter = CastIndex::HOST;

// The host's raised arm and stopwatch, which its idle must not interrupt.
bool isBusyPerformance(int32_t number) {
    return number >= Performance::RAISES_ARM && number <= Performance::STOPWATCH_RUNNING;
}

} // namespace

CharacterManager::CharacterManager(MMStage* stage, uint16_t scriptCollection, int16_t editionIndex)
    : stage_(stage) {
    // The collection number fills the high 16 bits and the table id the low ones: collection 3
    // gives 0x00030000 before the table is added. Widening first keeps the shift out of signed
    // int, where a collection of 0x8000 or more would overflow.
    const uint32_t collection = uint32_t{scriptCollection} << 16;
    MMScriptHandle editions(collection | EDITION_TABLE);
    const int32_t editionRow = editions.findField(CharacterEditionsFields::LISTS, 0, editionIndex);
    // An edition without a row leaves the cast empty: the count is 0 and there is no host.
    if (editionRow < 0)
        return;
    MMScriptHandle list(static_cast<uint32_t>(editions.getScriptRef(editionRow, 2)));
    using F = CharacterListFields;
    // Sized before anything is placed, because place checks ids against this size. One host row
    // and eight others give nine slots, so ids 0 to 8 fit.
    characters_.resize(
        static_cast<size_t>(list.countRows(0, 0, F::HOST) + list.countRows(0, 0, F::OTHERS)));
    const int32_t hostRow = list.findField(F::HOST, 0, 0);
    // The host goes in first, so another character with the same id is the one left out. host_
    // only points into the vector, and stays null when the host's id does not fit.
    if (hostRow >= 0) {
        auto host = std::make_unique<Character>(
            stage, static_cast<uint32_t>(list.getScriptRef(hostRow, 2)));
        host->setHost(true);
        host_ = place(std::move(host));
    }
    for (int32_t n = 0, row; (row = list.findField(F::OTHERS, 0, n)) >= 0; ++n)
        place(std::make_unique<Character>(stage, static_cast<uint32_t>(list.getScriptRef(row, 2))));
}

Character* CharacterManager::place(std::unique_ptr<Character> character) {
    const int32_t id = character->getId();
    // A character turned away here is destroyed when the parameter goes out of scope; its slot
    // count remains, so getCount can exceed the number of characters.
    if (id < 0 || id >= getCount() || characters_[static_cast<size_t>(id)])
        return nullptr;
    characters_[static_cast<size_t>(id)] = std::move(character);
    return characters_[static_cast<size_t>(id)].get();
}

CharacterManager::~CharacterManager() {
    // The timer calls back into this object, so it is disarmed and destroyed before the characters
    // that timerFired walks.
    if (idleTimer_ != nullptr)
        idleTimer_->disarm();
    MMDestroyThread(idleTimer_);
    characters_.clear();
}

CharacterManager* CharacterManager::current() {
    return StageWorld::find(&StageWorld::characters);
}

Character* CharacterManager::currentHost() {
    const CharacterManager* cast = current();
    return cast != nullptr ? cast->getHost() : nullptr;
}

Character* CharacterManager::currentCharacter(int32_t id) {
    const CharacterManager* cast = current();
    return cast != nullptr ? cast->getCharacter(id) : nullptr;
}

Character* CharacterManager::getCharacter(int32_t id) const {
    return id >= 0 && id < getCount() ? characters_[static_cast<size_t>(id)].get() : nullptr;
}

void CharacterManager::loadBaseAnimations(MMBaseScene* scene) {
    forEach([scene](Character& c) { c.loadBaseAnimation(scene); });
    baseAnimationsLoaded_ = true;
}

void CharacterManager::unloadBaseAnimations() {
    forEach([](Character& c) { c.unloadBaseAnimation(); });
    baseAnimationsLoaded_ = false;
}

void CharacterManager::unloadPerformanceAnimations() {
    forEach([](Character& c) { c.unloadPerformanceAnimations(); });
}

void CharacterManager::startBaseAnimations() {
    forEach([](Character& c) {
        PauseNotifyAnimation* base = c.getBaseAnimation();
        // Characters without a base animation are passed over; one already playing is not started
        // again from label 1.
        if (base == nullptr)
            return;
        if (!base->isPlaying())
            base->play(1);
        if (base->getState() == 0)
            base->changeState(1);
    });
}

Character* CharacterManager::performOnRandomCharacter(CharacterPerformanceEnum number,
                                                      const EMEvent* done, bool normal,
                                                      IntroAndTimeout* link) {
    std::vector<Character*> knowing;
    forEach([&](Character& c) {
        if (c.hasPerformance(number))
            knowing.push_back(&c);
    });
    // With three candidates the bounds handed to the draw are 0 and 2. Character 0 stands in when
    // nobody knows the number, and can itself be missing, which gives null.
    Character* chosen = knowing.empty() ? getCharacter(0)
                                        : knowing[static_cast<size_t>(GameRandom().range(
                                              0, static_cast<int32_t>(knowing.size()) - 1))];
    if (chosen == nullptr)
        return nullptr;
    MMBaseScene* scene = stage_->getCurrentScene();
    // The link is passed on only when normal is false; a normal performance ignores it.
    if (normal)
        chosen->perform(number, done, scene);
    else
        chosen->performLinked(number, done, scene, link);
    return chosen;
}

void CharacterManager::stopPerformance(CharacterPerformanceEnum number) {
    forEach([number](Character& c) {
        // The number alone is not enough, because a character can still report its last number
        // with no performer in use.
        if (c.getCurrentPerformance() == number && c.getPerformerInUse() != Character::NO_PERFORMER)
            c.stopPerformance();
    });
}

void CharacterManager::stopAllPerformances() {
    forEach([](Character& c) { c.stopPerformance(); });
}

bool CharacterManager::hasPerformance(CharacterPerformanceEnum number) const {
    bool found = false;
    forEach([&](Character& c) { found = found || c.hasPerformance(number); });
    return found;
}

bool CharacterManager::isAnyonePerforming() const {
    bool performing = false;
    forEach([&](Character& c) {
        performing = performing || c.getPerformerInUse() != Character::NO_PERFORMER;
    });
    return performing;
}

bool CharacterManager::isAnyoneLipSyncing() const {
    bool speaking = false;
    forEach([&](Character& c) {
        // The performer in use is tested first, so the speech performer is only dereferenced while
        // it is the one performing.
        speaking = speaking || (c.getPerformerInUse() == Character::ANIMATION_WITH_SOUND &&
                                c.getAnimationWithSoundPerformer()->isLipSyncing());
    });
    return speaking;
}

void CharacterManager::setIdlePerformance(CharacterPerformanceEnum number) {
    forEach([number](Character& c) {
        // Any number other than the shared idle reaches the whole cast, characters 7 and 8
        // included.
        if (number != kSharedIdle || c.getId() < kOwnIdleFirst || c.getId() > kOwnIdleLast)
            c.setIdlePerformance(number);
    });
}

void CharacterManager::setIdleEnabled(bool enabled) {
    // This early return also guards the disabling branch below: idleEnabled_ becomes true only in
    // a call that finds or makes the timer, so the timer exists whenever idling is switched off.
    if (enabled == idleEnabled_)
        return;
    idleEnabled_ = enabled;
    if (!enabled) {
        // The timer is put to sleep rather than destroyed, so enabling again only has to wake it.
        idleTimer_->sleepUntil(MMAbstractThread::NEVER);
        return;
    }
    if (idleTimer_ != nullptr) {
        idleTimer_->sleepFor(0);
        return;
    }
    idleTimer_ = new CarouselTimer(stage_);
    idleTimer_->setPriority(idleTimer_->getPriority() + TIMER_PRIORITY_RAISE);
    idleTimer_->arm(IDLE_INTERVAL, this, 0);
    // Fires by hand once, so the first idle performances do not wait 3000 ms.
    timerFired(0);
}

void CharacterManager::forgetTimeoutLink(IntroAndTimeout* link) {
    forEach([link](Character& c) {
        // Characters linked to another sequence keep their link.
        if (c.getLink() == link)
            c.forgetLink();
    });
}

void CharacterManager::timerFired(uint32_t) {
    // Armed again either way: without the base animations the timer sleeps until woken,
    // and then fires at once.
    idleTimer_->arm(IDLE_INTERVAL, this, 0);
    if (!baseAnimationsLoaded_) {
        idleTimer_->sleepUntil(MMAbstractThread::NEVER);
        return;
    }
    if (idleEnabled_)
        forEach([](Character& c) {
            // Idle number 0 means no idle performance, so performance 0 cannot serve as one.
            if (c.getPerformerInUse() != Character::NO_PERFORMER || c.getIdlePerformance() == 0)
                return;
            // Even with no performer in use, the host may still be holding a pose from this range,
            // which its current number tells.
            if (c.getId() == kBusyCharacter && isBusyPerformance(c.getCurrentPerformance()))
                return;
            // Idle fidgets are not the user's doing: they leave the idle wait alone.
            c.performIdle(c.getIdlePerformance());
        });
}
