/*
 * Runs the delayed help as a stage thread in two passes: the pass that finds it QUEUED only sets
 * the wait, and the one that finds it RUNNING speaks and ends the thread.
 */
#include "game/content/widgets/ButtonHelp.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "game/content/widgets/WidgetServices.h"

ButtonHelp::ButtonHelp(MMStage* stage, int32_t helpSound, int32_t delay)
    : MMLightweightThread("ButtonHelp thread", stage), helpSound_(helpSound), delay_(delay) {}

ButtonHelp::~ButtonHelp() {
    cancel();
}

void ButtonHelp::cancel() {
    if (getState() != IDLE)
        stop();
}

bool ButtonHelp::runBody() {
    if (getState() == QUEUED) {
        waitFor(delay_);
        return true;
    }
    if (getState() == RUNNING && !IsAnyonePerforming()) {
        if (MMGenericSoundChannel* speech = SpeechChannel()) {
            speech->stop();
            speech->play(MMSoundReference(helpSound_), false);
        }
        // Noted even when there is no speech channel, but not while a character performs.
        NoteUserActivity();
    }
    return false;
}
