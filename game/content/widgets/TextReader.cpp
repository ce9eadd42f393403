/*
 * Drives one reading through a thread body that returns true to be called again after its wait:
 * the queued call sets the delay, the next one starts the sound, and later ones poll the channel
 * until it no longer plays this sound. reading_, pending_ and stopped_ carry the progress from
 * call to call, and stopReading changes them from outside. A busy channel ends the attempt with
 * the done event posted but no sound played.
 */
#include "game/content/widgets/TextReader.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/content/widgets/WidgetServices.h"
#include "game/events/EMEventQueue.h"

namespace {
constexpr int32_t POLL_MS = 50;
} // namespace

TextReader::TextReader(MMStage* stage, TextBoxVisual* visual, int32_t soundId,
                       MMGenericSoundChannel* channel, int32_t delay)
    : MMLightweightThread("TextReader thread", stage), visual_(visual), soundId_(soundId),
      delay_(delay), channel_(channel) {}

TextReader::~TextReader() {
    stopThread();
}

void TextReader::stopThread() {
    if (getState() != IDLE)
        stop();
}

void TextReader::restartThread() {
    stopThread();
    start();
}

bool TextReader::isPlayingItsSound() const {
    return channel_ != nullptr && channel_->isPlaying() && channel_->soundId() == soundId_;
}

void TextReader::startReading(const EMEvent* done) {
    stopReading();
    done_.reset();
    startedExplicitly_ = true;
    restartThread();
    pending_ = true;
    stopped_ = false;
    // Stored last, because the body's default case empties done_ through finish(false), and the
    // restart above may lead there.
    if (done != nullptr)
        done_ = *done;
}

void TextReader::stopReading() {
    if (isPlayingItsSound())
        channel_->stop();
    reading_ = false;
    pending_ = false;
    stopped_ = true;
    visual_->setReadingLook(false);
}

void TextReader::finish(bool post) {
    // The copy lets done_ be emptied before the posting, so that one event cannot be posted twice.
    const std::optional<EMEvent> done = done_;
    done_.reset();
    if (post && done)
        EMEventQueue::postToCurrent(*done);
}

bool TextReader::runBody() {
    switch (getState()) {
    case QUEUED:
        waitFor(startedExplicitly_ ? 1 : delay_);
        startedExplicitly_ = false;
        stopped_ = false;
        return true;
    case RUNNING:
        if (reading_) {
            if (isPlayingItsSound()) {
                waitFor(POLL_MS);
                return true;
            }
            finish(true);
            stopReading();
            return false;
        }
        if (stopped_)
            return false;
        if (channel_ == nullptr || channel_->isPlaying() || IsAnyoneLipSyncing()) {
            pending_ = false;
            finish(true);
            return false;
        }
        // Without a sound (-1) only the look changes; the poll 50 ms later finds no sound of its
        // own playing and finishes.
        if (soundId_ != -1)
            channel_->play(MMSoundReference(soundId_), false);
        reading_ = true;
        pending_ = false;
        visual_->setReadingLook(true);
        waitFor(POLL_MS);
        return true;
    default:
        if (reading_)
            stopReading();
        finish(false);
        return false;
    }
}
