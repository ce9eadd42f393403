// A set of buttons of which at most one is selected (drawn with its selected overlay),
// built from a group record whose list 0 names the button records. Buttons are named by
// their event values. Disabling the selected button moves the selection to the nearest
// enabled one. Stage thread only; owns the buttons' visuals and mice.
#pragma once

#include "framework/mm/stage/MMMolecule.h"
#include "game/content/widgets/ButtonMouse.h"
#include "game/content/widgets/ButtonVisual.h"
#include "game/content/widgets/ClickCallback.h"

#include <memory>
#include <vector>

class MMBaseScene;

class RadioButtonGroup : public MMMolecule, public ClickCallback {
  public:
    RadioButtonGroup(MMBaseScene* scene, uint32_t recordId, int16_t layerBase);
    ~RadioButtonGroup() override;

    void setState(int32_t state) override;
    void clicked(int32_t value) override;

    // Selects the button at the index; none for an index outside the buttons.
    void select(int16_t index);
    void selectValue(int32_t value);
    void setButtonEnabled(int32_t value, bool enabled);

    int16_t getSelected() const { return selected_; }
    int16_t count() const { return static_cast<int16_t>(buttons_.size()); }
    ButtonVisual* getVisual(int16_t index) const { return buttons_[size_t(index)].visual.get(); }
    ButtonMouse* getMouse(int16_t index) const { return buttons_[size_t(index)].mouse.get(); }

  private:
    struct Button {
        std::unique_ptr<ButtonVisual> visual;
        std::unique_ptr<ButtonMouse> mouse;
    };
    int16_t indexOf(int32_t value) const;

    std::vector<Button> buttons_;
    int16_t selected_ = -1;
};

// A button mouse that, while held, fires again after the repeat delay and then every repeat
// interval (milliseconds of the stage's application clock); no repeats when either is 0.
class ListBoxButtonMouse : public ButtonMouse {
  public:
    ListBoxButtonMouse(MMStage* stage, ButtonVisual* visual, const MMScriptHandle& record,
                       bool actOnPress, ClickCallback* callback, int32_t repeatDelay,
                       int32_t repeatInterval);
    bool handleEvent(const MMStageEvent& event) override;

  private:
    int32_t repeatDelay_;
    int32_t repeatInterval_;
    // One for all: only one repeating button can be held at a time.
    static inline uint32_t nextRepeat_ = 0;
};
