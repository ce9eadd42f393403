// The scene object that shows one scripted animation: one picture visual per picture
// channel, the sound channels, an enclosure of its own when the script sets an enclosure
// box, the commands the script posts, a command posted when the script ends, and one
// mouse interpreter shared by every channel. Its animation thread runs the script. The
// game's animations derive from it. Stage thread only; owns the thread, the script
// handle, the channels, the commands, the interpreter and the enclosure visual.
#pragma once

#include "framework/mm/animation/MMAnimationResourceUsage.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMCommandSet.h"
#include "framework/mm/stage/MMMolecule.h"
#include "framework/uu/UUPointerArray.h"

#include <cstdint>

class MMAnimationThread;
class MMCommand;
class MMEnclosure;
class MMEnclosureVisual;
class MMGenericSoundChannel;
class MMMouseInterpreter;
class MMVisual;

class MMAnimationMolecule : public MMMolecule, public MMAnimationResourceUsage {
  public:
    // The script tag of animation scripts.
    static constexpr uint16_t SCRIPT_KIND = 16;

    // Opens the script, builds the channels hidden and registers for the end of every
    // stage cycle. Without a thread one is made on the scene's stage; the molecule owns it.
    MMAnimationMolecule(MMBaseScene* scene, uint32_t scriptId, int32_t resourceMode,
                        MMAnimationThread* thread = nullptr);
    // Stops the animation and takes its visuals off the screen.
    ~MMAnimationMolecule() override;

    void cycleEnded() override;
    // 1 plays from label 1 unless playing; 0 stops and lets the mouse go.
    void setState(int32_t state) override;
    // 1 shows the channel, 0 hides it.
    virtual void setChannelState(int32_t channel, int32_t state);

    // setChannelState only when the channel's state differs: the thread's one way of
    // showing and hiding channels.
    void updateChannelState(int32_t channel, int32_t state);
    // Places the animation's origin, to which the script's positions are relative.
    void moveBy(int32_t x, int32_t y);
    // Sets the base layer, to which the script's layers are relative.
    void changeLayer(int32_t layer);
    int32_t getBaseLayer() const;
    // Takes the command (replacing one of that id); null removes the id's command.
    void setCommand(int32_t id, MMCommand* command);
    MMCommand* findCommand(int32_t id) const { return commands_.find(id); }
    // Takes the command posted when the script ends; null for none.
    void setEndCommand(MMCommand* command);
    MMCommand* getEndCommand() const { return endCommand_; }
    // Takes the command posted when a button goes down on a channel; null for none.
    void setClickCommand(MMCommand* command);
    // Takes the interpreter of every channel; null for none.
    void setMouseInterpreter(MMMouseInterpreter* interpreter);
    MMMouseInterpreter* getMouseInterpreter() const { return interpreter_; }
    // Plays from the first frame carrying the label (-1: the end), at once.
    void play(int32_t label);
    // Hides the channels and stops the sounds without the end command.
    void stop();
    // Queued, running or finishing.
    bool isPlaying() const;
    // Resting on a frame without duration.
    bool isFinished() const;

    // The caller keeps the channel below the count.
    MMVisual* getChannelVisual(int32_t channel) const { return pictureChannels_[channel]; }
    int32_t getPictureChannelCount() const { return pictureChannels_.count(); }
    MMGenericSoundChannel* getSoundChannel(int32_t channel) const {
        return soundChannels_[channel];
    }
    int32_t getSoundChannelCount() const { return soundChannels_.count(); }
    // The enclosure the channels live in: the enclosure visual's child, or the scene's
    // top enclosure.
    MMEnclosure* getAnimationEnclosure() const;
    MMEnclosureVisual* getEnclosureVisual() const { return enclosureVisual_; }
    MMAnimationThread* getThread() const { return thread_; }
    const MMScriptHandle& getScript() const { return script_; }
    int32_t getResourceMode() const { return resourceMode_; }

  private:
    void buildChannels();
    void buildEnclosure();

    MMAnimationThread* thread_;
    MMScriptHandle script_;
    int32_t resourceMode_;
    UUOwnedPointerArray<MMVisual> pictureChannels_;
    UUOwnedPointerArray<MMGenericSoundChannel> soundChannels_;
    MMCommandSet commands_;
    MMCommand* endCommand_ = nullptr;
    MMMouseInterpreter* interpreter_ = nullptr;
    MMEnclosureVisual* enclosureVisual_ = nullptr;
};
