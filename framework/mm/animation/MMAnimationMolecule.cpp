/*
 * Builds a scripted animation from the header rows of its script and ties its parts to the thread
 * that plays it. Control runs both ways: the molecule seeks, starts and stops the thread, and the
 * thread calls back to show channels, use the sound channels and find commands. Whether it plays
 * is not stored here but read from the thread's state. The script has to be open before the
 * channels are built, since their numbers come from its rows.
 */
#include "framework/mm/animation/MMAnimationMolecule.h"

#include "framework/mm/animation/MMAnimationThread.h"
#include "framework/mm/resources/MMAnimationRowKind.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMChildEnclosure.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMEnclosureVisual.h"
#include "framework/mm/stage/MMSingleEventInterpreter.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"

namespace {

// The u16 value of the first row of the kind; 0 when there is none.
uint16_t headerValue(const MMScriptHandle& script, uint16_t kind) {
    const int32_t row = script.findRow(0, 0, 0, kind);
    return row >= 0 ? script.getU16(row, 2) : 0;
}

} // namespace

MMAnimationMolecule::MMAnimationMolecule(MMBaseScene* scene, uint32_t scriptId,
                                         int32_t resourceMode, MMAnimationThread* thread)
    : MMMolecule(scene), thread_(thread), resourceMode_(resourceMode) {
    script_.openWithKind(scriptId, SCRIPT_KIND);
    buildChannels();
    // Registered last, because cycleEnded() uses thread_, which buildChannels() may have to
    // create.
    scene->addNotification(this, MMBaseScene::CYCLE_ENDED);
}

MMAnimationMolecule::~MMAnimationMolecule() {
    // Goes first, so that no cycle end is passed on to a thread that is being destroyed.
    getScene()->removeNotification(this, MMBaseScene::CYCLE_ENDED);
    stop();
    MMDestroyThread(thread_);
    MMEnclosure* enclosure = getAnimationEnclosure();
    // The channels leave their enclosure while it still exists: it may be the child of the
    // enclosure visual deleted next.
    for (int32_t i = 0; i < pictureChannels_.count(); ++i)
        enclosure->removeVisual(pictureChannels_[i]);
    if (enclosureVisual_ != nullptr) {
        if (MMEnclosure* parent = enclosureVisual_->getEnclosure())
            parent->removeVisual(enclosureVisual_);
        delete enclosureVisual_;
    }
    // Has to run before pictureChannels_ is cleared, because it walks the channels to take the
    // interpreter away from them.
    setMouseInterpreter(nullptr);
    delete endCommand_;
    commands_.clear();
    for (int32_t i = 0; i < soundChannels_.count(); ++i)
        soundChannels_[i]->stop();
    soundChannels_.clear();
    pictureChannels_.clear();
    script_.close();
}

void MMAnimationMolecule::buildChannels() {
    if (thread_ == nullptr)
        thread_ = new MMAnimationThread(getStage());
    // A script the thread cannot play gets no channels: it ends at its first slice.
    const bool usable = MMAnimationThread::checkScript(script_);
    if (usable && script_.findRow(0, 0, 0, MM_ANIMATION_ENCLOSURE_BOX) >= 0)
        buildEnclosure();
    const int32_t pictures = usable ? headerValue(script_, MM_ANIMATION_PICTURE_CHANNELS) : 0;
    // Channel 0 starts on layer 1, channel 1 on layer 2 and so on, until the script places them.
    for (int32_t i = 0; i < pictures; ++i)
        pictureChannels_.append(thread_->createChannelVisual(i, i + 1));
    const int32_t sounds = usable ? headerValue(script_, MM_ANIMATION_SOUND_CHANNELS) : 0;
    for (int32_t i = 0; i < sounds; ++i)
        soundChannels_.append(new MMGenericSoundChannel(*getStage()->getSoundManager()));
    thread_->load(this);
    // Asked for after buildEnclosure(), so that a script with an enclosure box gets its channels
    // in there and not in the top enclosure.
    MMEnclosure* enclosure = getAnimationEnclosure();
    for (int32_t i = 0; i < pictureChannels_.count(); ++i) {
        enclosure->addVisual(pictureChannels_[i]);
        pictureChannels_[i]->setState(0);
    }
}

void MMAnimationMolecule::buildEnclosure() {
    auto* visual = new MMEnclosureVisual(new MMChildEnclosure);
    if (enclosureVisual_ != nullptr) {
        if (MMEnclosure* parent = enclosureVisual_->getEnclosure())
            parent->removeVisual(enclosureVisual_);
        delete enclosureVisual_;
    }
    enclosureVisual_ = visual;
    visual->setLayer(headerValue(script_, MM_ANIMATION_ENCLOSURE_LAYER));
    getTopEnclosure()->addVisual(visual);
}

MMEnclosure* MMAnimationMolecule::getAnimationEnclosure() const {
    if (enclosureVisual_ != nullptr)
        return enclosureVisual_->getChild();
    return getTopEnclosure();
}

void MMAnimationMolecule::cycleEnded() {
    thread_->cycleEnded();
}

void MMAnimationMolecule::setState(int32_t state) {
    MMMolecule::setState(state);
    if (state == 1) {
        // Setting 1 again while playing does not restart the script.
        if (!isPlaying())
            play(1);
    } else if (state == 0) {
        if (isPlaying())
            stop();
        MMStage* stage = getStage();
        // Releases the capture only when the stage's mouse target is this interpreter, so a
        // capture held through another one stays.
        if (interpreter_ != nullptr && stage->isCaptured() &&
            stage->getMouseTarget().interpreter == interpreter_)
            interpreter_->releaseCapture();
    }
}

void MMAnimationMolecule::setChannelState(int32_t channel, int32_t state) {
    pictureChannels_[channel]->setState(state);
}

void MMAnimationMolecule::updateChannelState(int32_t channel, int32_t state) {
    if (pictureChannels_[channel]->getState() != state)
        setChannelState(channel, state);
}

void MMAnimationMolecule::moveBy(int32_t x, int32_t y) {
    thread_->setPosition({x, y});
}

void MMAnimationMolecule::changeLayer(int32_t layer) {
    thread_->changeBaseLayer(layer);
}

int32_t MMAnimationMolecule::getBaseLayer() const {
    return thread_->getBaseLayer();
}

void MMAnimationMolecule::setCommand(int32_t id, MMCommand* command) {
    if (command != nullptr)
        commands_.replace(id, command);
    else
        commands_.remove(id);
}

void MMAnimationMolecule::setEndCommand(MMCommand* command) {
    delete endCommand_;
    endCommand_ = command;
}

void MMAnimationMolecule::setClickCommand(MMCommand* command) {
    setMouseInterpreter(command != nullptr ? new MMSingleEventInterpreter(getStage(), command)
                                           : nullptr);
}

void MMAnimationMolecule::setMouseInterpreter(MMMouseInterpreter* interpreter) {
    // The channels get the new pointer before the old interpreter is deleted, so none of them is
    // left pointing at it.
    for (int32_t i = 0; i < pictureChannels_.count(); ++i)
        pictureChannels_[i]->setMouseInterpreter(interpreter);
    if (interpreter_ != nullptr) {
        interpreter_->releaseCapture();
        delete interpreter_;
    }
    interpreter_ = interpreter;
}

void MMAnimationMolecule::play(int32_t label) {
    // The row is set before the thread runs. A thread already playing is woken at once instead of
    // sleeping out its current frame.
    thread_->seek(label);
    if (isPlaying())
        thread_->sleepFor(0);
    else
        thread_->start();
}

void MMAnimationMolecule::stop() {
    if (isPlaying())
        thread_->stop();
}

bool MMAnimationMolecule::isPlaying() const {
    return thread_->getState() != MMAbstractThread::IDLE;
}

bool MMAnimationMolecule::isFinished() const {
    // A frame without duration sets the wake time to NEVER, while the thread itself stays in play.
    return isPlaying() && thread_->getWakeTime() == MMAbstractThread::NEVER;
}
