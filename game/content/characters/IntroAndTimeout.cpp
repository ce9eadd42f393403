/*
 * Runs a screen's prompts as a small state machine driven by runBody. A due deadline in the
 * WAITING phase leads to playNext, which builds a list and hands its first performance to the
 * character manager; the end comes back through performanceEnded, which either asks runBody for
 * the next one or starts a new idle wait. Objects form a chain through previous_, with the newest
 * current and the one before it paused. A deadline of 0 means there is nothing more to play and
 * lets the thread end.
 */
#include "game/content/characters/IntroAndTimeout.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMStage.h"
#include "game/content/characters/CharacterManager.h"

#include <algorithm>
#include <array>

namespace {

enum IntroField : uint16_t {
    IDLE_SECONDS = 0,
    MAXIMUM_SEQUENCES = 1,
    TIMEOUT_LIST = 2,
    INTRO_LIST = 3,
    GREETING_LIST = 4
};

IntroAndTimeout* gCurrent = nullptr;
std::array<IntroAndTimeout*, IntroAndTimeout::REGISTRY_SIZE> gRegistry{};
// The entries are wider than a record id, so the free mark -1 cannot equal any id, not even
// 0xFFFFFFFF.
std::array<int64_t, IntroAndTimeout::PLAYED_TABLE_SIZE> gPlayed = [] {
    std::array<int64_t, IntroAndTimeout::PLAYED_TABLE_SIZE> table{};
    table.fill(-1);
    return table;
}();

bool isRegistered(IntroAndTimeout* object) {
    return object != nullptr &&
           std::find(gRegistry.begin(), gRegistry.end(), object) != gRegistry.end();
}

// Whether the record's intro was played before; marks it played when there is room.
bool markPlayed(uint32_t recordId) {
    if (std::find(gPlayed.begin(), gPlayed.end(), int64_t{recordId}) != gPlayed.end())
        return true;
    // Once all 40 entries are taken, a further record is not noted, and its intro plays again on
    // each visit.
    auto freeEntry = std::find(gPlayed.begin(), gPlayed.end(), -1);
    if (freeEntry != gPlayed.end())
        *freeEntry = recordId;
    return false;
}

} // namespace

IntroAndTimeout::IntroAndTimeout(MMBaseScene* scene, uint32_t recordId)
    : MMLightweightThread("IntroAndTimeout", scene->getStage()), previous_(gCurrent),
      recordId_(recordId) {
    MMScriptHandle record(recordId);
    if (record.findField(IDLE_SECONDS, 0, 0) >= 0)
        idleInterval_ = static_cast<int16_t>(record.getFieldU16(IDLE_SECONDS, 0, 0)) * 1000;
    if (record.findField(MAXIMUM_SEQUENCES, 0, 0) >= 0)
        maximumSequences_ = static_cast<int16_t>(record.getFieldU16(MAXIMUM_SEQUENCES, 0, 0));
    // The phase starts as WAITING, so a deadline of now makes the first sequence due without an
    // idle wait.
    deadline_ = now();
    if (previous_ != nullptr)
        previous_->paused_ = true;
    playedBefore_ = markPlayed(recordId);
    gCurrent = this;
    setPriority(getPriority() + PRIORITY_RAISE);
    start();
    auto freeSlot = std::find(gRegistry.begin(), gRegistry.end(), nullptr);
    if (freeSlot != gRegistry.end())
        *freeSlot = this;
}

IntroAndTimeout::~IntroAndTimeout() {
    // Only the current one hands the turn back; one deleted out of order leaves it.
    if (gCurrent == this) {
        // The registry is searched by address, without touching the object. One made while all
        // five slots were taken is not found, and then nothing becomes current.
        gCurrent = isRegistered(previous_) ? previous_ : nullptr;
        if (gCurrent != nullptr)
            gCurrent->resumeIdleWait();
    }
    // Those made after this one no longer hand the turn back to it.
    for (IntroAndTimeout* other : gRegistry)
        if (other != nullptr && other->previous_ == this)
            other->previous_ = previous_;
    if (getState() != IDLE)
        stop();
    list_.clear();
    std::replace(gRegistry.begin(), gRegistry.end(), this, static_cast<IntroAndTimeout*>(nullptr));
    // playFirstPerformance handed this object to the character manager to be told of the end, so
    // that link has to go before the object does.
    if (CharacterManager* cast = CharacterManager::current())
        cast->forgetTimeoutLink(this);
}

IntroAndTimeout* IntroAndTimeout::current() {
    return gCurrent;
}

void IntroAndTimeout::resetPlayedTable() {
    gPlayed.fill(-1);
}

void IntroAndTimeout::noteUserActivity() {
    if (gCurrent != nullptr)
        gCurrent->restartIdleDeadline();
}

void IntroAndTimeout::playCurrentNow() {
    if (gCurrent == nullptr)
        return;
    gCurrent->paused_ = false;
    gCurrent->playNext();
}

uint32_t IntroAndTimeout::now() const {
    return getOwner()->now();
}

// The previous object gets a full idle wait, not the rest of its old one. With no sequences left
// its deadline stays as it was.
void IntroAndTimeout::resumeIdleWait() {
    if (sequencesLeft())
        deadline_ = now() + static_cast<uint32_t>(idleInterval_);
    paused_ = false;
}

void IntroAndTimeout::performanceEnded() {
    if (performing_ && !list_.isEmpty()) {
        // The next performance is left to runBody instead of being started here: one that nobody
        // can play ends at once, so a list of such performances would nest call within call.
        phase_ = PLAY_NEXT;
        // This one has ended already, so a later stopPerformance must not try to stop it.
        currentPerformance_ = 0;
        return;
    }
    performing_ = false;
    restartIdleDeadline();
}

void IntroAndTimeout::restartIdleDeadline() {
    stopPerformance();
    // Once the deadline is 0, user activity no longer revives the wait. The count is tested with
    // <=, so a maximum of 2 allows three sequences: the opening one and two time-outs.
    if (deadline_ != 0 && sequencesLeft()) {
        phase_ = WAITING;
        deadline_ = now() + static_cast<uint32_t>(idleInterval_);
    } else {
        phase_ = NOTHING_TO_DO;
        deadline_ = 0;
    }
}

void IntroAndTimeout::stopPerformance() {
    if (currentPerformance_ != 0) {
        // Cleared first: stopping may report activity back here.
        const CharacterPerformanceEnum performance = currentPerformance_;
        currentPerformance_ = 0;
        if (CharacterManager* cast = CharacterManager::current())
            cast->stopPerformance(performance);
    }
    phase_ = NOTHING_TO_DO;
    performing_ = false;
}

void IntroAndTimeout::playNext() {
    if (!sequencesLeft()) {
        restartIdleDeadline();
        return;
    }
    buildPerformanceList();
    // Counted before the list is examined, so an empty list also uses up a sequence and the object
    // cannot retry it forever.
    ++sequences_;
    listBuilt_ = true;
    if (list_.isEmpty()) {
        restartIdleDeadline();
        return;
    }
    performing_ = true;
    phase_ = NOTHING_TO_DO;
    playFirstPerformance();
}

void IntroAndTimeout::playFirstPerformance() {
    if (list_.isEmpty())
        return;
    currentPerformance_ = list_.front();
    list_.erase(list_.begin());
    // Set first: a performance nobody can play reports its end at once.
    phase_ = NOTHING_TO_DO;
    if (CharacterManager* cast = CharacterManager::current())
        cast->performOnRandomCharacter(currentPerformance_, nullptr, false, this);
    else
        performanceEnded();
}

void IntroAndTimeout::appendList(uint16_t field) {
    MMScriptHandle record(recordId_);
    for (int32_t n = 0, row; (row = record.findField(field, 0, n)) >= 0; ++n)
        list_.pushBack(record.getI32(row, 2));
}

void IntroAndTimeout::buildPerformanceList() {
    list_.clear();
    // With intro {a}, greeting {g} and time-outs {b, c}, a first visit opens with a, b, c and a
    // later visit with g; every sequence after the opening one is b, c.
    if (listBuilt_) {
        appendList(TIMEOUT_LIST);
    } else if (playedBefore_) {
        appendList(GREETING_LIST);
    } else {
        appendList(INTRO_LIST);
        appendList(TIMEOUT_LIST);
    }
}

bool IntroAndTimeout::runBody() {
    if (getState() == FINISHING)
        return false;
    if (paused_) {
        // A paused object with a wait still pending keeps its thread alive at a slower pace, ready
        // to be resumed.
        if (deadline_ == 0)
            return false;
        waitFor(PAUSED_INTERVAL);
        return true;
    }
    if (deadline_ == 0)
        return false;
    if (phase_ == WAITING && now() >= deadline_)
        playNext();
    else if (phase_ == PLAY_NEXT)
        playFirstPerformance();
    // Checked again because playNext may just have found no sequences left and cleared the
    // deadline.
    if (deadline_ == 0)
        return false;
    waitFor(STEP_INTERVAL);
    return true;
}

IntroAndTimeoutMolecule::IntroAndTimeoutMolecule(MMBaseScene* scene, uint32_t recordId)
    : MMMolecule(scene), thread_(new IntroAndTimeout(scene, recordId)) {}

IntroAndTimeoutMolecule::~IntroAndTimeoutMolecule() {
    MMDestroyThread(thread_);
}
