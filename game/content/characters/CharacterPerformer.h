// The part common to the three performers of a character: the character to tell when a
// performance has ended and the character's sound channel, which the character and its
// performers share (it is stopped and deleted with the last holder). Stage thread only.
#pragma once

#include "framework/mm/sound/MMGenericSoundChannel.h"

#include <memory>

class MMStage;
class PerformerDoneNotify;

using SharedSoundChannel = std::shared_ptr<MMGenericSoundChannel>;

// A new channel on the stage's sound manager, stopped and deleted with its last holder.
SharedSoundChannel makeSharedSoundChannel(MMStage* stage);

class CharacterPerformer {
  public:
    CharacterPerformer(MMStage* stage, PerformerDoneNotify* character, SharedSoundChannel channel)
        : stage_(stage), character_(character), channel_(std::move(channel)) {}
    virtual ~CharacterPerformer() = default;

    virtual void start() = 0;
    virtual void stop() = 0;

    MMStage* getStage() const { return stage_; }
    MMGenericSoundChannel* getChannel() const { return channel_.get(); }

    CharacterPerformer(const CharacterPerformer&) = delete;
    CharacterPerformer& operator=(const CharacterPerformer&) = delete;

  protected:
    PerformerDoneNotify* character() const { return character_; }

  private:
    MMStage* stage_;
    PerformerDoneNotify* character_;
    SharedSoundChannel channel_;
};
