// What the widgets need of the game above them: the stage's speech channel (shared by
// button help and every reading aloud), whether a character performs or lip-syncs, the
// idle time-out's note of user activity, and whether the first signed-in user wants
// speech. The game's implementation is in its stage thread's world; while there is none
// there is no speech channel, nobody performs and speech is not wanted.
// Stage thread only.
#pragma once

class MMGenericSoundChannel;

class WidgetServices {
  public:
    virtual ~WidgetServices() = default;
    virtual MMGenericSoundChannel* speechChannel() = 0;
    virtual bool isAnyonePerforming() = 0;
    virtual bool isAnyoneLipSyncing() = 0;
    virtual void noteUserActivity() = 0;
    virtual bool isSpeechWanted() = 0;

    // The stage thread's world's services, or null.
    static WidgetServices* current();
};

// The services' answers, with the defaults above while there are none.
MMGenericSoundChannel* SpeechChannel();
bool IsAnyonePerforming();
bool IsAnyoneLipSyncing();
void NoteUserActivity();
bool IsSpeechWanted();
