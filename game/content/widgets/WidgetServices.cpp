/*
 * Passes each question on to the services of the stage thread's world, looked up anew on each
 * call, so that services lent or withdrawn in between are noticed. The free functions test for
 * null first and fall back to null, false or doing nothing.
 */
#include "game/content/widgets/WidgetServices.h"

#include "game/events/StageWorld.h"

WidgetServices* WidgetServices::current() {
    return StageWorld::find(&StageWorld::widgetServices);
}

MMGenericSoundChannel* SpeechChannel() {
    WidgetServices* s = WidgetServices::current();
    return s != nullptr ? s->speechChannel() : nullptr;
}

bool IsAnyonePerforming() {
    WidgetServices* s = WidgetServices::current();
    return s != nullptr && s->isAnyonePerforming();
}

bool IsAnyoneLipSyncing() {
    WidgetServices* s = WidgetServices::current();
    return s != nullptr && s->isAnyoneLipSyncing();
}

void NoteUserActivity() {
    if (WidgetServices* s = WidgetServices::current())
        s->noteUserActivity();
}

bool IsSpeechWanted() {
    WidgetServices* s = WidgetServices::current();
    return s != nullptr && s->isSpeechWanted();
}
