/*
 * Turns mouse events and calls from the game into presses of a text box, and starts or stops its
 * reader as the pointer comes and goes. Both routes meet in pressDown and release, where forced
 * marks a call from the game: it works with the pointer outside or the box not clickable. The
 * inside_ and pressed_ flags carry the state between events, so a button press counts only after
 * mouseEntered. A mouse press ends on release or when the pointer leaves; a forced one is ended by
 * lookTimer_ at the latest.
 */
#include "game/content/widgets/TextBoxMouse.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMStage.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMEventQueue.h"

namespace {
// Gives null for sound id -1 or without a stage; play() takes that null as silence.
std::unique_ptr<MMArcadeSoundChannel> soundChannel(MMStage* stage, int32_t soundId) {
    if (soundId == -1 || stage == nullptr)
        return nullptr;
    return std::make_unique<MMArcadeSoundChannel>(*stage->getSoundManager(),
                                                  MMSoundReference(soundId));
}
} // namespace

TextBoxMouse::TextBoxMouse(MMStage* stage, const MMScriptHandle& handle, TextBoxVisual* visual)
    : MMMouseInterpreter(stage), visual_(visual), lookTimer_(stage) {
    using F = TextBoxFields;
    const WidgetRecord record(handle);
    if (record.has(F::EVENT_TYPE))
        clickEvent_ = EMEvent{record.i32(F::EVENT_TYPE), record.i32(F::EVENT_VALUE, -1), 0, 0};
    if (record.has(F::CLICK_SOUND))
        clickSound_ = soundChannel(stage, record.i32(F::CLICK_SOUND));
}

TextBoxMouse::TextBoxMouse(MMStage* stage, const EMEvent* clickEvent, int32_t refusedSound,
                           int32_t speechSound, int32_t readDelay, int32_t pressedLookTime,
                           MMGenericSoundChannel* readingChannel, TextBoxVisual* visual,
                           QuestionDisplayMolecule* display)
    : MMMouseInterpreter(stage), visual_(visual), refusedSound_(soundChannel(stage, refusedSound)),
      lookTimer_(stage), pressedLookTime_(pressedLookTime), readingChannel_(readingChannel),
      display_(display) {
    // No click sound is made here, so an accepted press stays silent until setClickSound supplies
    // one.
    setClickEvent(clickEvent);
    if (readingChannel != nullptr)
        reader_ =
            std::make_unique<TextReader>(stage, visual, speechSound, readingChannel, readDelay);
}

TextBoxMouse::~TextBoxMouse() {
    for (MMArcadeSoundChannel* sound : {clickSound_.get(), refusedSound_.get()})
        if (sound != nullptr)
            sound->stop();
}

void TextBoxMouse::setSpeechId(int32_t soundId) {
    if (reader_)
        reader_->setSoundId(soundId);
}

void TextBoxMouse::setClickEvent(const EMEvent* event) {
    clickEvent_.reset();
    if (event != nullptr)
        clickEvent_ = *event;
}

void TextBoxMouse::setClickSound(int32_t soundId, MMStage* stage) {
    // The old channel is stopped before the assignment destroys it.
    if (clickSound_)
        clickSound_->stop();
    clickSound_ = soundChannel(stage, soundId);
}

bool TextBoxMouse::canReadAloud() const {
    return reader_ && reader_->getSoundId() != -1;
}

bool TextBoxMouse::isReading() const {
    return canReadAloud() && (reader_->isPending() || reader_->isPlayingItsSound());
}

void TextBoxMouse::readAloud(const EMEvent* after) {
    if (reader_)
        reader_->startReading(after);
}

void TextBoxMouse::stopReading() {
    if (reader_)
        reader_->stopReading();
}

void TextBoxMouse::mouseEntered() {
    inside_ = true;
    pressed_ = false;
    // A reading that is pending or already sounding is left to run; restarting the thread would
    // disturb it.
    if (canReadAloud() && !reader_->isPending() && !reader_->isPlayingItsSound())
        reader_->restartThread();
}

void TextBoxMouse::mouseLeft() {
    inside_ = false;
    pressed_ = false;
    // A chosen answer stays marked wherever the pointer goes, until the display clears it.
    if (display_ == nullptr)
        visual_->setPressedLook(false);
    // Only an idle reader is stopped, so a reading already under way goes on after the pointer has
    // left.
    if (reader_ && !reader_->isPending() && !reader_->isPlayingItsSound())
        reader_->stopThread();
}

bool TextBoxMouse::handleEvent(const MMStageEvent& event) {
    // The test of pressed_ makes a held button count once: further events with the pressed flag do
    // not post the click again.
    if ((event.flags() & MMStageEvent::BUTTON_PRESSED) != 0 && !pressed_)
        pressDown(false);
    if (pressed_ && (event.flags() & MMStageEvent::BUTTON_RELEASED) != 0)
        release(false);
    return pressed_;
}

void TextBoxMouse::play(MMArcadeSoundChannel* sound) {
    if (sound == nullptr)
        return;
    sound->stop();
    sound->play(false);
}

void TextBoxMouse::pressDown(bool forced) {
    if (!inside_ && !forced)
        return;
    pressed_ = true;
    // A refused press still sets pressed_, so the event is reported as handled and the sound is
    // not repeated while the button is held. It posts nothing and leaves the look alone.
    if (!clickable_ && !forced)
        return play(refusedSound_.get());
    play(clickSound_.get());
    // A forced press skips this block because press() posts the event its caller chose; posting
    // clickEvent_ here too would make click() send it twice.
    if (!forced) {
        if (clickEvent_)
            EMEventQueue::postToCurrent(*clickEvent_);
        if (display_ != nullptr)
            display_->freezeAnswers();
    }
    if (reader_)
        reader_->stopThread();
    visual_->setPressedLook(true);
}

void TextBoxMouse::release(bool forced) {
    if (!inside_ && !forced)
        return;
    pressed_ = false;
    // With a display the pressed look outlasts the press, as in mouseLeft.
    if (display_ == nullptr)
        visual_->setPressedLook(false);
}

void TextBoxMouse::press(const EMEvent* event) {
    pressDown(true);
    if (event != nullptr)
        EMEventQueue::postToCurrent(*event);
    // A second press while the timer runs does not extend it: the release comes pressedLookTime_
    // after the first one.
    if (!lookTimer_.isRunning())
        lookTimer_.start(pressedLookTime_, nullptr, this, 0);
}

void TextBoxMouse::click() {
    // Works on a copy, so the pointer given to press() stays valid even if clickEvent_ is replaced
    // meanwhile.
    const std::optional<EMEvent> event = clickEvent_;
    press(event ? &*event : nullptr);
}

void TextBoxMouse::markPressed() {
    press(nullptr);
}

void TextBoxMouse::timerFired(uint32_t) {
    release(true);
}
