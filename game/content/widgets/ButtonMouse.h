// What a button does with the mouse: looks, sounds, cursors, delayed spoken help and the
// click, which tells the click callback the button's value and posts its event {type,
// value} (types 0 to 89 only). A button acts on press or on release; its event can wait
// for the end of the press or release sound. While pressed it keeps the mouse.
// Stage thread only; owns its sounds and its help.
#pragma once

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMMouseInterpreter.h"
#include "game/content/characters/EventSound.h"
#include "game/content/widgets/ButtonHelp.h"

#include <memory>

class ButtonVisual;
class ClickCallback;

// The channel of a button's information sound.
class InfoArcadeSoundChannel : public MMArcadeSoundChannel {
  public:
    using MMArcadeSoundChannel::MMArcadeSoundChannel;
};

class ButtonMouse : public MMMouseInterpreter {
  public:
    static constexpr int32_t FIRST_UNPOSTED_TYPE = 90;

    ButtonMouse(MMStage* stage, ButtonVisual* visual, const MMScriptHandle& record, bool actOnPress,
                ClickCallback* callback);
    ~ButtonMouse() override;

    void mouseEntered() override;
    bool handleEvent(const MMStageEvent& event) override;
    void mouseLeft() override;
    // What a click of the mouse does, from the keyboard: the sound that carries the click,
    // then the click.
    void click();

    void setEventType(int16_t type) { eventType_ = type; }
    void setEventValue(int32_t value) { eventValue_ = value; }
    int16_t getEventType() const { return eventType_; }
    int32_t getEventValue() const { return eventValue_; }
    bool isPressed() const { return pressed_; }
    bool isInside() const { return inside_; }
    ButtonVisual* getVisual() const { return visual_; }

  protected:
    void pressDown();
    void release(int32_t x, int32_t y);
    void fire();

  private:
    bool isBusy();
    bool posts() const { return eventType_ >= 0 && eventType_ < FIRST_UNPOSTED_TYPE; }
    void showCursor(int32_t kind);

    ButtonVisual* visual_;
    int16_t eventType_ = -1;
    int32_t eventValue_ = -1;
    ClickCallback* callback_;
    std::unique_ptr<InfoArcadeSoundChannel> infoSound_;
    std::unique_ptr<EventSound> pressSound_;
    std::unique_ptr<EventSound> releaseSound_;
    int32_t normalCursor_ = 0, hoverCursor_ = 0, pressedCursor_ = 0;
    bool actOnPress_;
    bool inside_ = false;
    bool pressed_ = false;
    bool eventFollowsSound_ = false;
    std::unique_ptr<ButtonHelp> help_;
};
