// What a text box does with the mouse: a click plays its sound, posts its event and shows
// the pressed look (while clickable; otherwise it plays the refused-click sound); resting on
// it reads the text aloud after the read delay. The game can press it (the keyboard choice
// of an answer, or a choice of another player), which shows the pressed look for the
// pressed-look time, and ask it to read. Stage thread only; owns its sounds, reader, timer.
#pragma once

#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMMouseInterpreter.h"
#include "game/content/widgets/TextReader.h"
#include "game/events/EMEvent.h"
#include "game/events/Timer.h"
#include "game/events/TimerCallback.h"

#include <memory>
#include <optional>

class MMGenericSoundChannel;
class MMScriptHandle;
class QuestionDisplayMolecule;
class TextBoxVisual;

class TextBoxMouse : public MMMouseInterpreter, public TimerCallback {
  public:
    // From a text-box record: the click event (fields 5, 6) and sound (field 8).
    TextBoxMouse(MMStage* stage, const MMScriptHandle& record, TextBoxVisual* visual);
    // A reader only with a reading channel.
    TextBoxMouse(MMStage* stage, const EMEvent* clickEvent, int32_t refusedSound,
                 int32_t speechSound, int32_t readDelay, int32_t pressedLookTime,
                 MMGenericSoundChannel* readingChannel, TextBoxVisual* visual,
                 QuestionDisplayMolecule* display);
    ~TextBoxMouse() override;

    void mouseEntered() override;
    bool handleEvent(const MMStageEvent& event) override;
    void mouseLeft() override;
    void timerFired(uint32_t code) override;

    void setSpeechId(int32_t soundId);
    void setClickEvent(const EMEvent* event);
    void setClickSound(int32_t soundId, MMStage* stage);
    void setClickable(bool clickable) { clickable_ = clickable; }
    bool isClickable() const { return clickable_; }

    // Callers check canReadAloud first.
    void readAloud(const EMEvent* after);
    bool canReadAloud() const;
    bool isReading() const;
    void stopReading();
    void click();
    void markPressed();
    void press(const EMEvent* event);
    void playRefusedSound() { play(refusedSound_.get()); }

    const std::optional<EMEvent>& getClickEvent() const { return clickEvent_; }
    TextBoxVisual* getVisual() const { return visual_; }
    bool isPressed() const { return pressed_; }

  private:
    void pressDown(bool forced);
    void release(bool forced);
    static void play(MMArcadeSoundChannel* sound);

    std::optional<EMEvent> clickEvent_;
    TextBoxVisual* visual_;
    std::unique_ptr<MMArcadeSoundChannel> clickSound_;
    std::unique_ptr<MMArcadeSoundChannel> refusedSound_;
    bool inside_ = false;
    bool pressed_ = false;
    bool clickable_ = true;
    std::unique_ptr<TextReader> reader_;
    Timer lookTimer_;
    int32_t pressedLookTime_ = 0;
    MMGenericSoundChannel* readingChannel_ = nullptr;
    QuestionDisplayMolecule* display_ = nullptr;
};
