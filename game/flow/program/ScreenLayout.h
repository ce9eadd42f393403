// One screen described by data: reads a screen-layout record, creates the screen's
// molecules for a scene (pictures, an input grabber, push and toggle buttons, radio groups,
// text boxes, scrolling lists, edit fields, a text pop-up, event, clickable and controlled
// animations and an intro-and-timeout), keeps them by kind in record order and finds them
// again by the ids their records give them. The molecules belong to the scene; a scene's
// layout is let go when the scene closes (its molecules go with the scene), a dialog's
// layout destroys its molecules on the dialog's exit. A molecule that cannot be made
// leaves a null entry, which the lookups skip. Stage thread.
#pragma once

#include "game/records/RecordFields.h"

#include <cstdint>
#include <vector>

class ButtonMolecule;
class ClickableAnimation;
class ControlledAnimation;
class EventAnimation;
class InputGrabberMolecule;
class IntroAndTimeoutMolecule;
class MMBaseScene;
class MMMolecule;
class MMVisualMolecule;
class OneLineTextEditMolecule;
class RadioButtonGroup;
class ScrollingListMolecule;
class TextBoxMolecule;
class TextPopUpMolecule;

class ScreenLayout {
  public:
    // Record keys (u16 at byte 0; the value at byte 2, a script reference but for the base).
    enum Key : uint16_t {
        LAYER_BASE = ScreenLayoutFields::LAYER_BASE,
        INTRO_AND_TIMEOUT = ScreenLayoutFields::INTRO_AND_TIMEOUT,
        PICTURE = ScreenLayoutFields::PICTURE,
        INPUT_GRABBER = ScreenLayoutFields::INPUT_GRABBER,
        PUSH_BUTTON = ScreenLayoutFields::PUSH_BUTTON,
        TOGGLE_BUTTON = ScreenLayoutFields::TOGGLE_BUTTON,
        RADIO_GROUP = ScreenLayoutFields::RADIO_GROUP,
        TEXT_BOX = ScreenLayoutFields::TEXT_BOX,
        SCROLLING_LIST = ScreenLayoutFields::SCROLLING_LIST,
        EDIT_FIELD = ScreenLayoutFields::EDIT_FIELD,
        EVENT_ANIMATION = ScreenLayoutFields::EVENT_ANIMATION,
        CLICKABLE_ANIMATION = ScreenLayoutFields::CLICKABLE_ANIMATION,
        CONTROLLED_ANIMATION = ScreenLayoutFields::CONTROLLED_ANIMATION,
        TEXT_POP_UP = ScreenLayoutFields::TEXT_POP_UP
    };
    // The text-box record's optional field that names the box for findTextBox.
    static constexpr uint16_t TEXT_BOX_ID_FIELD = TextBoxFields::ID;

    // lowestBase: the layer base at least, whatever the record says (a dialog that must lie
    // above what the screen shows).
    ScreenLayout(MMBaseScene* scene, uint32_t layoutScriptId, int32_t lowestBase = INT32_MIN);
    // Frees the arrays only.
    ~ScreenLayout();

    // While the stage display is open the molecules are deactivated and deleted (the
    // intro-and-timeout in every case); the arrays are emptied in every case.
    void destroyMolecules();

    int32_t getLayerBase() const { return layerBase_; }
    int32_t getPictureCount() const { return static_cast<int32_t>(pictures_.size()); }
    // Null when out of range or when that picture could not be made.
    MMVisualMolecule* getPicture(int32_t index) const;
    InputGrabberMolecule* getInputGrabber() const { return inputGrabber_; }
    TextPopUpMolecule* getTextPopUp() const { return textPopUp_; }
    IntroAndTimeoutMolecule* getIntroAndTimeout() const { return introAndTimeout_; }
    int32_t getPushButtonCount() const { return static_cast<int32_t>(pushButtons_.size()); }
    int32_t getToggleButtonCount() const { return static_cast<int32_t>(toggleButtons_.size()); }
    int32_t getRadioGroupCount() const { return static_cast<int32_t>(radioGroups_.size()); }
    int32_t getTextBoxCount() const { return static_cast<int32_t>(textBoxes_.size()); }
    int32_t getScrollingListCount() const { return static_cast<int32_t>(lists_.size()); }
    int32_t getEditFieldCount() const { return static_cast<int32_t>(editFields_.size()); }
    const std::vector<EventAnimation*>& getEventAnimations() const { return eventAnimations_; }
    const std::vector<ClickableAnimation*>& getClickableAnimations() const { return clickables_; }
    const std::vector<ControlledAnimation*>& getControlledAnimations() const { return controlled_; }

    // The lookups: true and the molecule when found (the first match), else false and null.
    // The first push button, then toggle button, whose event code is the code.
    bool findButton(uint16_t eventCode, ButtonMolecule*& found) const;
    // The same, the button's event value also matching.
    bool findButtonWithValue(uint16_t eventCode, uint32_t value, ButtonMolecule*& found) const;
    // Push buttons first, then toggle buttons.
    bool getButtonAt(int32_t index, ButtonMolecule*& found) const;
    // The first group whose first button has the event code.
    bool findRadioGroup(uint16_t eventCode, RadioButtonGroup*& found) const;
    bool getFirstTextBox(TextBoxMolecule*& found) const;
    bool findTextBox(uint32_t id, TextBoxMolecule*& found) const;
    // By the list's id (its record's field 10, the code its rows post).
    bool findScrollingList(uint16_t id, ScrollingListMolecule*& found) const;
    // By the field's id (its record's field 0).
    bool findEditField(int32_t id, OneLineTextEditMolecule*& found) const;
    // The first edit field that is the active molecule.
    bool getActiveEditField(OneLineTextEditMolecule*& found) const;
    // The active edit field's id; -1 when none.
    bool getActiveEditFieldId(int32_t& id) const;

    // The makers, each for (scene, widget record, layer base); null when the molecule
    // cannot be made.
    // A picture record (field 0 picture id, field 1 position, field 2 layer).
    static MMVisualMolecule* createPicture(MMBaseScene* scene, uint32_t pictureScriptId,
                                           int32_t layerBase);
    // An input-grabber record: key 0 the rectangle, key 1 the layer, key 2 the event type
    // and key 3 its value (-1 without), key 4 present when the grabber takes the focus.
    static InputGrabberMolecule* createInputGrabber(MMBaseScene* scene, uint32_t scriptId,
                                                    int32_t layerBase);
    static ButtonMolecule* createButton(MMBaseScene* scene, uint32_t scriptId, int32_t layerBase,
                                        bool toggle);
    static RadioButtonGroup* createRadioGroup(MMBaseScene* scene, uint32_t scriptId,
                                              int32_t layerBase);
    static TextBoxMolecule* createTextBox(MMBaseScene* scene, uint32_t scriptId, int32_t layerBase);
    static ScrollingListMolecule* createScrollingList(MMBaseScene* scene, uint32_t scriptId,
                                                      int32_t layerBase);
    static OneLineTextEditMolecule* createEditField(MMBaseScene* scene, uint32_t scriptId,
                                                    int32_t layerBase);
    static TextPopUpMolecule* createTextPopUp(MMBaseScene* scene, uint32_t scriptId,
                                              int32_t layerBase);
    // An event-animation record: key 0 the layer (u16), key 1 the animation.
    static EventAnimation* createEventAnimation(MMBaseScene* scene, uint32_t scriptId,
                                                int32_t layerBase);
    static ClickableAnimation* createClickableAnimation(MMBaseScene* scene, uint32_t scriptId,
                                                        int32_t layerBase);
    static ControlledAnimation* createControlledAnimation(MMBaseScene* scene, uint32_t scriptId,
                                                          int32_t layerBase);

    ScreenLayout(const ScreenLayout&) = delete;
    ScreenLayout& operator=(const ScreenLayout&) = delete;

  private:
    struct TextBox {
        TextBoxMolecule* molecule;
        int32_t id;
    };
    std::vector<MMMolecule*> allMolecules() const;
    void clear();

    int32_t layerBase_ = 0;
    std::vector<MMVisualMolecule*> pictures_;
    InputGrabberMolecule* inputGrabber_ = nullptr;
    std::vector<ButtonMolecule*> pushButtons_;
    std::vector<ButtonMolecule*> toggleButtons_;
    std::vector<RadioButtonGroup*> radioGroups_;
    std::vector<TextBox> textBoxes_;
    std::vector<ScrollingListMolecule*> lists_;
    std::vector<OneLineTextEditMolecule*> editFields_;
    TextPopUpMolecule* textPopUp_ = nullptr;
    std::vector<EventAnimation*> eventAnimations_;
    std::vector<ClickableAnimation*> clickables_;
    std::vector<ControlledAnimation*> controlled_;
    IntroAndTimeoutMolecule* introAndTimeout_ = nullptr;
};

// True while the game's stage still has its top enclosure and display surface.
bool isStageDisplayOpen();
