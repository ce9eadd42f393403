/*
 * Watches the display by looking at it in each stage cycle while armed, and calls readingDone()
 * once when the reading is over. arm() may be called during a watch, which it restarts.
 */
#include "game/content/players/ReaderThread.h"

#include "framework/mm/stage/MMStage.h"
#include "game/content/players/PlayerSet.h"
#include "game/content/players/ReaderDoneNotify.h"

ReaderThread::ReaderThread(MMStage* stage, const PlayerSet& display, ReaderDoneNotify& notify)
    : MMLightweightThread("Reader Done thread", stage), display_(display), notify_(notify) {}

ReaderThread::~ReaderThread() {
    if (getState() != IDLE)
        stop();
}

void ReaderThread::arm(uint32_t questionSerial) {
    // The same serial keeps what was seen: once its reading was heard, silence at the next first
    // look counts as the end.
    if (!hasQuestion_ || questionSerial != questionSerial_)
        notYetReading_ = true;
    hasQuestion_ = true;
    questionSerial_ = questionSerial;
    armed_ = true;
    armedAt_ = getOwner()->getStageTime();
    if (getState() != IDLE)
        stop();
    start();
}

void ReaderThread::disarm() {
    armed_ = false;
    if (getState() != IDLE)
        stop();
}

bool ReaderThread::runBody() {
    if (getState() == FINISHING || !armed_)
        return false;
    if (getState() == RUNNING) {
        // Silence alone proves nothing until reading was seen or time ran out: armed at 2000,
        // silence counts from 2500.
        if (display_.isQuestionDisplayReading()) {
            notYetReading_ = false;
        } else if (!notYetReading_ || getOwner()->getStageTime() - armedAt_ >= START_LIMIT) {
            notYetReading_ = false;
            // The notify disarms, and so ends, the thread.
            notify_.readingDone();
            return false;
        }
    }
    waitFor(0);
    return true;
}
