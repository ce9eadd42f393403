/*
 * Turns pointer entry, exit and button events into looks, cursors, sounds and clicks. A press
 * counts only after mouseEntered, since pressDown needs inside_; release or mouseLeft then ends
 * it. The mouse and the keyboard path both end in fire, which tells the callback at once but
 * leaves the event to the press or release sound when that sound carries it. isBusy holds off new
 * clicks while such a sound still has its event to post.
 */
#include "game/content/widgets/ButtonMouse.h"

#include "framework/mm/stage/MMStage.h"
#include "game/content/widgets/ButtonRecord.h"
#include "game/content/widgets/ButtonVisual.h"
#include "game/content/widgets/ClickCallback.h"
#include "game/content/widgets/WidgetServices.h"
#include "game/events/EMEventQueue.h"

namespace {
constexpr int32_t LONG_INFO_SOUND_MS = 2000;
constexpr int32_t MIN_HELP_DELAY_MS = 1000;
} // namespace

ButtonMouse::ButtonMouse(MMStage* stage, ButtonVisual* visual, const MMScriptHandle& handle,
                         bool actOnPress, ClickCallback* callback)
    : MMMouseInterpreter(stage), visual_(visual), callback_(callback), actOnPress_(actOnPress) {
    using F = ButtonFields;
    const ButtonRecord record(handle);
    eventType_ = static_cast<int16_t>(record.value(F::EVENT_TYPE, -1));
    eventValue_ = record.value(F::EVENT_VALUE, -1);
    normalCursor_ = record.value(F::NORMAL_CURSOR, 0);
    hoverCursor_ = record.value(F::HOVER_CURSOR, 0);
    pressedCursor_ = record.value(F::PRESSED_CURSOR, 0);
    if (record.has(F::INFO_SOUND))
        infoSound_ = std::make_unique<InfoArcadeSoundChannel>(
            *stage->getSoundManager(), MMSoundReference(record.value(F::INFO_SOUND, -1)));
    const EMEvent event{eventType_, eventValue_, 0, 0};
    auto eventSound = [&](uint16_t field, bool carries) {
        if (!record.has(field))
            return std::unique_ptr<EventSound>();
        // Only the sound on the acting side can carry the event, and only for a type that is
        // posted: a button acting on release with type 12 hands it to its release sound, while
        // with type 95 the sound plays without an event.
        const bool withEvent = carries && posts();
        eventFollowsSound_ = eventFollowsSound_ || withEvent;
        return std::make_unique<EventSound>(record.value(field, -1), stage,
                                            withEvent ? &event : nullptr);
    };
    pressSound_ = eventSound(F::PRESS_SOUND, actOnPress_);
    releaseSound_ = eventSound(F::RELEASE_SOUND, !actOnPress_);
    const int32_t helpSound = record.value(F::HELP_SOUND, -1);
    const int32_t helpDelay = record.value(F::HELP_DELAY, 0) * 1000;
    // The record gives whole seconds, so a delay of 0 or less means no help and 1 gives 1000 ms,
    // the shortest accepted.
    if (helpSound != -1 && helpDelay >= MIN_HELP_DELAY_MS)
        help_ = std::make_unique<ButtonHelp>(stage, helpSound, helpDelay);
}

ButtonMouse::~ButtonMouse() {
    help_.reset();
    if (infoSound_)
        infoSound_->stop();
}

void ButtonMouse::showCursor(int32_t kind) {
    setCursor(getStage()->getCursor(kind));
}

void ButtonMouse::mouseEntered() {
    inside_ = true;
    pressed_ = false;
    visual_->showHighlighted();
    if (infoSound_ && !visual_->isSelected()) {
        infoSound_->stop();
        infoSound_->play(false);
        if (infoSound_->duration() > LONG_INFO_SOUND_MS)
            NoteUserActivity();
    }
    showCursor(hoverCursor_);
    if (help_) {
        // Cancelling first makes the delay count anew from this entry.
        help_->cancel();
        help_->start();
    }
}

void ButtonMouse::mouseLeft() {
    inside_ = false;
    pressed_ = false;
    visual_->showNormal();
    showCursor(normalCursor_);
    if (help_)
        help_->cancel();
    if (infoSound_)
        infoSound_->stop();
}

bool ButtonMouse::handleEvent(const MMStageEvent& event) {
    if ((event.flags() & MMStageEvent::BUTTON_PRESSED) != 0 && !pressed_)
        pressDown();
    // Tested after the press, so an event that carries both flags is a whole click and leaves the
    // button unpressed.
    if (pressed_ && (event.flags() & MMStageEvent::BUTTON_RELEASED) != 0)
        release(event.x, event.y);
    return pressed_;
}

bool ButtonMouse::isBusy() {
    if (!eventFollowsSound_)
        return false;
    // Restarting the carrier would halt its thread and lose the event it has not posted yet, so
    // presses and clicks are ignored until it is idle.
    EventSound* carrier = actOnPress_ ? pressSound_.get() : releaseSound_.get();
    return carrier != nullptr && carrier->getState() != MMAbstractThread::IDLE;
}

void ButtonMouse::pressDown() {
    if (!inside_ || isBusy())
        return;
    pressed_ = true;
    visual_->showPressed();
    if (pressSound_)
        pressSound_->restart();
    showCursor(pressedCursor_);
    if (actOnPress_)
        fire();
    if (help_)
        help_->cancel();
}

void ButtonMouse::release(int32_t x, int32_t y) {
    if (!inside_)
        return;
    pressed_ = false;
    visual_->showHighlighted();
    showCursor(hoverCursor_);
    // A release off the hot picture, or on a disabled button, ends the press without a release
    // sound or a click.
    if (!visual_->containsPoint(x, y))
        return;
    if (releaseSound_)
        releaseSound_->restart();
    if (!actOnPress_)
        fire();
}

void ButtonMouse::click() {
    if (isBusy())
        return;
    if (EventSound* sound = actOnPress_ ? pressSound_.get() : releaseSound_.get())
        sound->restart();
    fire();
}

void ButtonMouse::fire() {
    if (callback_ != nullptr)
        callback_->clicked(eventValue_);
    if (!eventFollowsSound_ && posts())
        EMEventQueue::postToCurrent({eventType_, eventValue_, 0, 0});
}
