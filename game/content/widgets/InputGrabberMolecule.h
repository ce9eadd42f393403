// An invisible rectangle that posts one fixed event for every button going down on it and,
// while it has the keyboard focus, for every typed character (named keys go on). Game states
// cover the stage with one to let a click or a key skip what is showing. Stage thread only;
// owns its visual, its mouse and its event.
#pragma once

#include "framework/mm/stage/MMMouseInterpreter.h"
#include "game/content/widgets/BoxVisual.h"
#include "game/content/widgets/FocusableMolecule.h"
#include "game/events/EMEvent.h"

#include <optional>

class InputGrabberVisual : public BoxVisual {
  public:
    InputGrabberVisual(int32_t layer, const MMRect& box) : BoxVisual(box, layer) {}
    void draw(MMSurface*) override {}
};

class InputGrabberMouse : public MMMouseInterpreter {
  public:
    InputGrabberMouse(MMStage* stage, const EMEvent* event);
    // Posts on every button going down (a double click too); never captures.
    bool handleEvent(const MMStageEvent& event) override;

  private:
    std::optional<EMEvent> event_;
};

class InputGrabberMolecule : public FocusableMolecule {
  public:
    InputGrabberMolecule(MMBaseScene* scene, MMRect box, int16_t layer, bool takeFocus,
                         const EMEvent* event);
    ~InputGrabberMolecule() override;
    // A typed character posts the event (when there is one) and is handled.
    bool handleKey(const MMStageKey& key) override;

    InputGrabberVisual* getVisual() const { return visual_; }

  private:
    InputGrabberVisual* visual_;
    InputGrabberMouse* mouse_;
    std::optional<EMEvent> event_;
};

// Posts one fixed event every time the application is activated again.
class ApplicationActivationNotifier : public MMMolecule {
  public:
    ApplicationActivationNotifier(MMBaseScene* scene, const EMEvent& event);
    ~ApplicationActivationNotifier() override;
    void applicationActivated() override;

  private:
    EMEvent event_;
};
