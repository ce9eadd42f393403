/*
 * Plays the opening as a chain of states driven by posted events: two logos, the splash, the
 * introduction, then the sign-in scene. Each enter() starts something whose end posts an event,
 * such as an animation, a timer or a performance, and handleEvent() turns that event or a skip
 * into the next step. A logo or introduction with nothing to show posts its own end event instead
 * of changing state inside enter(), so both cases leave by the same path. The introduction also
 * tracks running performances and a pending delay to decide when the next one starts.
 */
#include "game/flow/program/IntroStates.h"

#include "framework/mm/animation/MMAnimationMolecule.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/stage/MMCommand.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/IntroPerformers.h"
#include "game/flow/program/IntroScene.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/records/RecordFields.h"

#include <new>

namespace {

constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr int32_t LOGO_LAYER = 800;
constexpr int32_t STEP_TIMER_PRIORITY_RAISE = 1000;
// The introduction record's fields.
constexpr uint16_t INTRO_FIRST_PERFORMANCE = IntroductionFields::START;
constexpr uint16_t INTRO_LAYOUT = IntroductionFields::LAYOUT;
constexpr uint16_t INTRO_DELAYS = IntroductionFields::DELAYS;
constexpr uint16_t INTRO_COMPANIONS = IntroductionFields::COMPANIONS;

void post(int32_t type, int32_t a = 0) {
    EMEventQueue::postToCurrent(EMEvent{type, a, 0, 0});
}

// The cancel key is not a skip: the logos and the splash pass it on to State, and the introduction
// tests for it separately.
bool isSkip(int32_t type) {
    return type == EVENT_CLICK || type == EVENT_KEY_ACCEPT || type == EVENT_KEY_NEXT_FIELD;
}

// Posts the event when the animation it ends reaches its end.
class PostEventCommand : public MMCommand {
  public:
    PostEventCommand(MMStage* stage, const EMEvent& event)
        : MMCommand("PostEvent", stage), event_(event) {}
    // The copy carries the same stage and event, so it posts just what the original would.
    MMCommand* clone() const override { return new PostEventCommand(getOwner(), event_); }
    void execute() override { EMEventQueue::postToCurrent(event_); }

  private:
    // Held by value, because LogoState::enter() passes a temporary that is gone long before the
    // animation ends.
    EMEvent event_;
};

// The n-th row of the field, or -1.
int32_t rowOf(const MMScriptHandle& script, uint16_t field, int32_t n) {
    return script.hasData() ? script.findField(field, 0, n) : -1;
}

} // namespace

BaseIntroState::BaseIntroState(IntroScene* scene) : State(scene), introScene_(scene) {}

LogoState::LogoState(IntroScene* scene, int32_t which, int32_t next)
    : BaseIntroState(scene), which_(which), next_(next) {}

void LogoState::enter() {
    // Cleared first, so that null after the next steps means there is nothing to show. A missing
    // logo, a script without data and a failed allocation all end there.
    animation_ = nullptr;
    const uint32_t logo = getIntroScene()->getLogo(which_);
    MMScriptHandle probe(logo);
    if (logo != NONE && probe.hasData())
        animation_ = new (std::nothrow) MMAnimationMolecule(getIntroScene(), logo, 1);
    if (animation_ == nullptr) {
        post(EVENT_ANIMATION_DONE);
        return;
    }
    // Attached before play(), so the end of the animation cannot come without the command in
    // place.
    animation_->setEndCommand(
        new PostEventCommand(getIntroScene()->getStage(), EMEvent{EVENT_ANIMATION_DONE, 0, 0, 0}));
    // The raise is relative to the animation's own layer: base 10 goes to 810.
    animation_->changeLayer(animation_->getBaseLayer() + LOGO_LAYER);
    animation_->play(1);
}

void LogoState::handleEvent(const EMEvent& event) {
    // A skip during the first logo passes over the second one too.
    if (isSkip(event.type))
        openState(stateWithId(ZENTRIVO_SPLASH));
    else if (event.type == EVENT_ANIMATION_DONE)
        openState(stateWithId(next_));
    else
        State::handleEvent(event);
}

void ZentrivoSplashState::enter() {
    picture_ = ScreenLayout::createPicture(getIntroScene(), getIntroScene()->getSplashPicture(), 0);
    timer_ = std::make_unique<Timer>(getIntroScene()->getStage());
    const EMEvent over{EVENT_DISPLAY_TIME_OVER, 0, 0, 0};
    timer_->start(getIntroScene()->getSplashTime(), &over, nullptr);
}

void ZentrivoSplashState::handleEvent(const EMEvent& event) {
    // A skipped logo's animation is not stopped when its state exits, so its end event can still
    // arrive here. It is dropped, or it would reach State as an event of the splash.
    if (isSkip(event.type) || event.type == EVENT_DISPLAY_TIME_OVER)
        openState(stateWithId(APP_INTRO));
    else if (event.type != EVENT_ANIMATION_DONE)
        State::handleEvent(event);
}

void ZentrivoSplashState::exit() {
    // The picture is null when its script could not be used. Clearing the pointer keeps a second
    // exit from deleting it again.
    if (picture_ != nullptr) {
        picture_->deactivate();
        delete picture_;
        picture_ = nullptr;
    }
    timer_.reset();
}

// Defined here, where ScreenLayout is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
AppIntroState::~AppIntroState() = default;

void AppIntroState::enter() {
    const uint32_t introduction = getIntroScene()->getIntroduction();
    MMScriptHandle script(introduction);
    const int32_t first = rowOf(script, INTRO_FIRST_PERFORMANCE, 0);
    performance_ = first >= 0 ? script.getI32(first, 2) : -1;
    // The scene's own screen is taken down before the introduction puts up its layout.
    if (ScreenLayout* sceneLayout = getIntroScene()->getLayout())
        sceneLayout->destroyMolecules();
    const int32_t layoutRow = rowOf(script, INTRO_LAYOUT, 0);
    if (layoutRow >= 0)
        layout_ = std::make_unique<ScreenLayout>(
            getIntroScene(), static_cast<uint32_t>(script.getScriptRef(layoutRow, 2)));
    readTables(introduction);
    // The music shares a field with the first performance: row 0 holds the performance id, row 2
    // the sound.
    const int32_t musicRow = rowOf(script, INTRO_FIRST_PERFORMANCE, 2);
    MMSoundManager* sound = getIntroScene()->getStage()->getSoundManager();
    if (musicRow >= 0 && sound != nullptr) {
        music_ = new MMGenericSoundChannel(*sound);
        music_->play(MMSoundReference(script.getI32(musicRow, 2)), true);
    }
    // Reset before the first start, because startNextPerformance() changes both values.
    running_ = 0;
    waitingForStep_ = false;
    // With running_ at 0, the posted event makes handleEvent() try once more and then leave for
    // the sign-in scene.
    if (!startNextPerformance())
        post(EVENT_PERFORMANCE_DONE);
}

void AppIntroState::readTables(uint32_t introduction) {
    MMScriptHandle script(introduction);
    // Emptied first, or entering the state again would add every row a second time.
    delays_.clear();
    companions_.clear();
    // The values are read as unsigned and turned into signed 16-bit numbers, so a stored 65535
    // becomes a delay of -1.
    for (int32_t n = 0, row; (row = rowOf(script, INTRO_DELAYS, n)) >= 0; ++n)
        delays_.push_back({int16_t(script.getU16(row, 2)), int16_t(script.getU16(row, 4))});
    for (int32_t n = 0, row; (row = rowOf(script, INTRO_COMPANIONS, n)) >= 0; ++n)
        companions_.push_back({int16_t(script.getU16(row, 2)), int16_t(script.getU16(row, 4))});
    // The timer is kept between entries, so its priority is raised just once.
    if (!delays_.empty() && !stepTimer_) {
        stepTimer_ = std::make_unique<Timer>(getIntroScene()->getStage());
        stepTimer_->setPriority(stepTimer_->getPriority() + STEP_TIMER_PRIORITY_RAISE);
    }
}

bool AppIntroState::startNextPerformance() {
    IntroPerformers* performers = IntroPerformers::current();
    // Returning before anything is changed leaves the counters and the current id as they were,
    // and tells the caller that the sequence is over.
    if (performers == nullptr || !performers->hasPerformance(performance_))
        return false;
    // Every matching row starts a companion. Companions get no completion event and are not
    // counted in running_, so the sequence does not wait for them.
    for (const Pair& pair : companions_)
        if (pair.first == performance_)
            performers->performOnRandomCharacter(pair.second, nullptr);
    // Only the first row for the current id counts. With id 100 and the row {100, 2000}, the step
    // event is due after 2000 ms, and performance_ is 101 on return.
    for (const Pair& pair : delays_) {
        if (pair.first != performance_)
            continue;
        // A delay the timer refuses (negative) leaves the step to the completions.
        const EMEvent step{EVENT_INTRO_STEP, 0, 0, 0};
        waitingForStep_ = stepTimer_ && stepTimer_->start(pair.second, &step, nullptr);
        break;
    }
    // The event is built before performance_ moves on, so it carries the id of the performance
    // that ended.
    const EMEvent done{EVENT_PERFORMANCE_DONE, performance_, 0, 0};
    performers->performOnRandomCharacter(performance_, &done);
    ++running_;
    ++performance_;
    return true;
}

void AppIntroState::nextOrLeave() {
    if (!startNextPerformance())
        goToScene(Stage::SIGN_IN_SCENE);
}

void AppIntroState::handleEvent(const EMEvent& event) {
    if (isSkip(event.type) || event.type == EVENT_KEY_CANCEL) {
        goToScene(Stage::SIGN_IN_SCENE);
    } else if (event.type == EVENT_PERFORMANCE_DONE) {
        // The event posted by enter() when nothing could start arrives with the count at 0, which
        // must not go negative.
        if (running_ > 0)
            --running_;
        // While a delay is pending, the step event alone moves the sequence on. If 100 lasts 5 s
        // with a 2 s delay, 101 starts after 2 s and running_ is 2; without a delay for 101, the
        // next start waits until both have ended.
        if (running_ == 0 && !waitingForStep_)
            nextOrLeave();
    } else if (event.type == EVENT_INTRO_STEP) {
        // Cleared before the next start, which may set it again for its own delay. If no
        // performance is left, the scene is left at once, even while an earlier one still runs.
        waitingForStep_ = false;
        nextOrLeave();
    } else {
        State::handleEvent(event);
    }
}

void AppIntroState::exit() {
    if (IntroPerformers* performers = IntroPerformers::current())
        performers->stopAndUnload();
    MMDestroySoundChannel(music_);
    music_ = nullptr;
    // A pending step must not fire once the state has been left.
    if (stepTimer_ && stepTimer_->isRunning())
        stepTimer_->stop();
    layout_.reset();
}
