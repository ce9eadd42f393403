/*
 * Loads a character from its record and runs one performance at a time through one of three
 * performers: sound, animation, or animation with speech. startPerformance() picks the performer
 * from the sounds, script and segments, after stopPerformance() has ended the previous one. The
 * performer reports back through performerDone(), which posts the done event and tells the link.
 * inUse_ names the performer at work, and loadedIndex_ the performance whose own animation is
 * loaded, or -1. The performers borrow the animations and do not own them.
 */
#include "game/content/characters/Character.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/uu/UURandom.h"
#include "framework/uu/UUStrings.h"
#include "game/content/characters/AnimationWithSoundPerformer.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/CharacterPerformance.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/characters/SoundPerformer.h"
#include "game/events/EMEventQueue.h"
#include "game/events/StageWorld.h"
#include "game/records/RecordFields.h"

namespace {

enum CharacterField : uint16_t {
    ID = CharacterFields::ID,
    NAME = CharacterFields::NAME,
    BASE_ANIMATION = CharacterFields::BASE_ANIMATION,
    LAYER_OFFSET = CharacterFields::LAYER_OFFSET,
    POSITION = CharacterFields::POSITION,
    PERFORMANCE = CharacterFields::PERFORMANCES
};

// Puts the remembered owner scene back when the call returns.
class OwnerSceneRestore {
  public:
    // The scene is held by reference, so the destructor writes back into the caller's own variable
    // on early returns too; a null given scene leaves it untouched.
    OwnerSceneRestore(MMBaseScene*& scene, MMBaseScene* given)
        : scene_(scene), saved_(scene), active_(given != nullptr) {
        if (active_)
            scene_ = given;
    }
    ~OwnerSceneRestore() {
        if (active_)
            scene_ = saved_;
    }
    OwnerSceneRestore(const OwnerSceneRestore&) = delete;
    OwnerSceneRestore& operator=(const OwnerSceneRestore&) = delete;

  private:
    MMBaseScene*& scene_;
    MMBaseScene* saved_;
    bool active_;
};

// Takes the pointer by reference and nulls it, so a second call does nothing.
void deleteAnimation(PauseNotifyAnimation*& animation) {
    if (animation == nullptr)
        return;
    animation->deactivate();
    delete animation;
    animation = nullptr;
}

} // namespace

Character::Character(MMStage* stage, uint32_t recordId)
    : stage_(stage), channel_(makeSharedSoundChannel(stage)) {
    MMScriptHandle record(recordId);
    // A negative row means the field is missing, and the member then keeps its default.
    auto has = [&](uint16_t field) { return record.findField(field, 0, 0) >= 0; };
    if (has(ID))
        id_ = record.getFieldInt(ID, 0, 0);
    if (has(NAME))
        UUCopyString(record.getText(record.findField(NAME, 0, 0), 2), name_.data(), NAME_SIZE);
    if (has(BASE_ANIMATION))
        baseScript_ = record.getFieldResource(BASE_ANIMATION, 0, 0);
    if (has(LAYER_OFFSET))
        baseLayerOffset_ = record.getFieldInt(LAYER_OFFSET, 0, 0);
    if (has(POSITION))
        record.getFieldPoint(basePosition_, POSITION, 0, 0);
    // Walks the repeated performance fields until a lookup fails. Each one that loads is stored
    // under its own number, so of two with the same number the later replaces the earlier.
    for (int32_t n = 0, row; (row = record.findField(PERFORMANCE, 0, n)) >= 0; ++n) {
        auto performance = std::make_unique<CharacterPerformance>();
        if (performance->load(static_cast<uint32_t>(record.getScriptRef(row, 2))))
            performances_[static_cast<size_t>(performance->getNumber())] = std::move(performance);
    }
    soundPerformer_ = std::make_unique<SoundPerformer>(stage, this, channel_);
    animationPerformer_ = std::make_unique<AnimationPerformer>(stage, this, channel_);
    speechPerformer_ = std::make_unique<AnimationWithSoundPerformer>(stage, this, channel_);
}

Character::~Character() {
    // Stopped first, because stop() may still use an animation deleted below.
    if (CharacterPerformer* performer = performerInUse())
        performer->stop();
    deleteAnimation(base_);
    for (auto& performance : performances_)
        if (performance)
            performance->unloadAnimation();
    speechPerformer_.reset();
    animationPerformer_.reset();
    soundPerformer_.reset();
}

void Character::loadBaseAnimation(MMBaseScene* scene) {
    ownerScene_ = scene;
    deleteAnimation(base_);
    // The base animation starts out reporting to the animation performer; prepareAnimation()
    // redirects it when speech needs it.
    base_ = new PauseNotifyAnimation(scene, static_cast<uint32_t>(baseScript_),
                                     animationPerformer_.get(),
                                     PauseNotifyAnimation::RESOURCES_WHILE_EXISTING);
    base_->changeLayer(base_->getBaseLayer() + baseLayerOffset_);
    base_->moveBy(basePosition_.x, basePosition_.y);
    base_->play(1);
}

void Character::unloadBaseAnimation() {
    if (CharacterPerformer* performer = performerInUse())
        performer->stop();
    deleteAnimation(base_);
    // Both may still point at the base animation just deleted.
    animationPerformer_->release();
    speechPerformer_->release();
    link_ = nullptr;
}

void Character::unloadPerformanceAnimations() {
    speechPerformer_->release();
    // The animation performer may hold one of the animations deleted here.
    animationPerformer_->release();
    unloadLoadedAnimation();
    for (auto& performance : performances_)
        if (performance)
            performance->unloadAnimation();
}

bool Character::hasPerformance(int32_t number) const {
    return getPerformance(number) != nullptr;
}

// A number outside the range gives null, as does an empty slot.
CharacterPerformance* Character::getPerformance(int32_t number) const {
    return isPerformanceNumber(number) ? performances_[static_cast<size_t>(number)].get() : nullptr;
}

void Character::perform(CharacterPerformanceEnum number, const EMEvent* done, MMBaseScene* scene) {
    startPerformance(number, done, scene, nullptr, true);
}

void Character::performLinked(CharacterPerformanceEnum number, const EMEvent* done,
                              MMBaseScene* scene, IntroAndTimeout* link) {
    startPerformance(number, done, scene, link, false);
}

void Character::performIdle(CharacterPerformanceEnum number) {
    startPerformance(number, nullptr, nullptr, nullptr, false);
}

void Character::startPerformance(CharacterPerformanceEnum number, const EMEvent* done,
                                 MMBaseScene* scene, IntroAndTimeout* link, bool normal) {
    normal_ = normal;
    link_ = nullptr;
    OwnerSceneRestore restore(ownerScene_, scene);
    CharacterPerformance* record = getPerformance(number);
    if (record == nullptr || !record->isEnabled()) {
        // An absent or disabled performance still counts as done, so whoever waits for the event
        // is not left hanging. The performance already running is not stopped.
        if (done != nullptr)
            EMEventQueue::postToCurrent(*done);
        // The given link, not the one just forgotten, waits for this performance.
        if (link != nullptr)
            link->performanceEnded();
        return;
    }
    // Set before the two calls below, which read current_ as the new performance.
    current_ = number;
    // Has to come before stopPerformance(), which unloads the animation that could be kept.
    if (loadedIndex_ != -1)
        handOverKeptAnimation();
    stopPerformance();
    link_ = link;
    // An event still waiting from an interrupted performance is dropped here, not posted.
    done_.reset();
    if (done != nullptr)
        done_ = *done;
    const bool sounds = !record->getSounds().empty();
    // With sounds only, the sound performer; without sounds, the animation performer, even with no
    // script or segments; with sounds and either a script or segments, the speech performer.
    if (sounds && record->getAnimationScript() == -1 && record->getSegments().empty())
        playSound(*record);
    else if (!sounds)
        playAnimation(number, *record);
    else
        playAnimationWithSound(number, *record);
}

void Character::playSound(CharacterPerformance& record) {
    inUse_ = SOUND;
    // Takes the first sound, whereas speech with animation draws one at random.
    soundPerformer_->setSound(record.getSounds().front());
    soundPerformer_->start();
}

void Character::playAnimation(int32_t number, CharacterPerformance& record) {
    PauseNotifyAnimation* animation = prepareAnimation(number, animationPerformer_.get());
    animationPerformer_->prepare(animation, &record);
    // Set before the check, because performerDone() returns at once while no performer is in use.
    inUse_ = ANIMATION;
    if (animation == nullptr) {
        // Nowhere to play it: the performance is over at once.
        performerDone();
        return;
    }
    animationPerformer_->start();
}

void Character::playAnimationWithSound(int32_t number, CharacterPerformance& record) {
    const auto& sounds = record.getSounds();
    // With three sounds the draw is 0 to 2.
    const int32_t sound =
        sounds[static_cast<size_t>(GameRandom().range(0, static_cast<int32_t>(sounds.size()) - 1))];
    PauseNotifyAnimation* animation = prepareAnimation(number, speechPerformer_.get());
    speechPerformer_->prepare(animation, &record, sound);
    inUse_ = ANIMATION_WITH_SOUND;
    MMBaseScene* scene = sceneForAnimations();
    if (animation == nullptr || scene == nullptr) {
        performerDone();
        return;
    }
    speechPerformer_->createSoundAnimator(scene);
    speechPerformer_->start();
}

MMBaseScene* Character::sceneForAnimations() const {
    return ownerScene_ != nullptr ? ownerScene_ : stage_->getCurrentScene();
}

PauseNotifyAnimation* Character::prepareAnimation(int32_t number, AnimationPauseNotify* target) {
    unloadLoadedAnimation();
    CharacterPerformance& record = *getPerformance(number);
    MMBaseScene* scene = sceneForAnimations();
    // A performance with script -1 or the base script plays on the base animation, so nothing is
    // loaded for it.
    if (record.getAnimationScript() != -1 && record.getAnimationScript() != baseScript_ &&
        scene != nullptr) {
        // An animation handed over by handOverKeptAnimation() may already be in place and is then
        // not loaded again.
        if (record.getLoadedAnimation() == nullptr)
            record.loadAnimation(scene, target);
        loadedIndex_ = number;
    }
    PauseNotifyAnimation* animation = record.getLoadedAnimation();
    // A missing base animation is loaded on demand, provided the stage has a current scene.
    if (animation == nullptr && base_ == nullptr && stage_->getCurrentScene() != nullptr) {
        if (CharacterManager* cast = CharacterManager::current())
            cast->loadBaseAnimations(stage_->getCurrentScene());
        else
            loadBaseAnimation(stage_->getCurrentScene());
    }
    if (animation == nullptr)
        animation = base_;
    // A reused animation may still report to the performer that last played it.
    if (animation != nullptr)
        animation->setTarget(target);
    return animation;
}

void Character::unloadLoadedAnimation() {
    if (loadedIndex_ == -1)
        return;
    if (CharacterPerformance* record = getPerformance(loadedIndex_))
        record->unloadAnimation();
    loadedIndex_ = -1;
}

void Character::handOverKeptAnimation() {
    if (loadedIndex_ == -1 || current_ < 0)
        return;
    CharacterPerformance* previous = getPerformance(loadedIndex_);
    PauseNotifyAnimation* kept = previous != nullptr ? previous->takeKeptAnimation() : nullptr;
    // If the new performance does not take the animation, the previous one gets it back, and
    // stopPerformance() then unloads it there.
    if (kept != nullptr && !getPerformance(current_)->adoptAnimation(kept))
        previous->adoptAnimation(kept);
}

CharacterPerformer* Character::performerInUse() const {
    switch (inUse_) {
    case SOUND:
        return soundPerformer_.get();
    case ANIMATION:
        return animationPerformer_.get();
    case ANIMATION_WITH_SOUND:
        return speechPerformer_.get();
    default:
        return nullptr;
    }
}

void Character::performerDone() {
    // A second report for the same performance finds no performer in use and is ignored.
    if (inUse_ == NO_PERFORMER)
        return;
    inUse_ = NO_PERFORMER;
    if (done_) {
        const EMEvent done = *done_;
        done_.reset();
        EMEventQueue::postToCurrent(done);
    }
    if (loadedIndex_ != -1 && !getPerformance(loadedIndex_)->keepsLoaded())
        unloadLoadedAnimation();
    // link_ is cleared first, so a new link set during performanceEnded() survives.
    if (IntroAndTimeout* link = link_) {
        link_ = nullptr;
        link->performanceEnded();
    }
}

void Character::stopPerformance() {
    if (CharacterPerformer* performer = performerInUse())
        performer->stop();
    inUse_ = NO_PERFORMER;
    // A performance that speaks silences the reading aloud or help on the shared speech
    // channel; a silent one (an idle fidget) leaves it, or no reading outlasted the idle timer.
    CharacterPerformance* record = current_ >= 1 ? getPerformance(current_) : nullptr;
    const StageWorld* world = StageWorld::current();
    MMLogicalSoundChannel* speech = world != nullptr ? world->speechChannel : nullptr;
    // Judged by the performance about to start when startPerformance() calls, as current_ is
    // already set; a looping one leaves the speech alone too.
    if (record != nullptr && record->isEnabled() && !record->isLooping() &&
        !record->getSounds().empty() && speech != nullptr && speech->isPlaying())
        speech->stop();
    unloadLoadedAnimation();
    link_ = nullptr;
    // Linked and idle performances do not count as user activity; those begun with perform() do.
    if (normal_)
        IntroAndTimeout::noteUserActivity();
}
