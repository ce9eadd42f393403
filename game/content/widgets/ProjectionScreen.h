// The game scenes' projection screen: a scripted animation that lowers a screen, on which a
// row of pictures then shows in one of four sets (set 0 the pictures' own, sets 1 to 3 the
// record's alternatives, switched when the current player changes), with an optional caption
// over them, a text box that names the player whose turn it is as the podium does. It is
// told by its animation whenever that pauses: the first pause after the start means the
// screen is up, every later one that it is down, when the pictures appear and the lowering's
// event is posted. The animation and the picture and caption molecules belong to the scene.
// Stage thread only; owns the pending event and the picture sets.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "game/content/characters/AnimationPauseNotify.h"
#include "game/events/EMEvent.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class MMBaseScene;
class MMVisualMolecule;
class PauseNotifyAnimation;

class ProjectionScreen : public AnimationPauseNotify {
  public:
    // Screen record (kind 7): 0 the animation script, 1 the lower label, 2 the raise label,
    // list 3 the picture records, lists 4 to 6 the pictures of sets 1 to 3, 7 (optional) the
    // caption's text-box record.
    static constexpr uint16_t KIND = 7;
    static constexpr int32_t SETS = 4;
    static constexpr int32_t LAYER_SHIFT = 700;
    enum ScreenState : int32_t { STARTING = 0, UP = 1, DOWN = 3, LOWERING = 4 };

    // Builds the animation and the hidden pictures and plays label 1.
    ProjectionScreen(MMBaseScene* scene, uint32_t screenScriptId);
    ~ProjectionScreen();

    // Lowers the screen; the event is posted once it is down (a second lower drops the first
    // event).
    void lower(const EMEvent& done);
    // Up at once, pictures hidden, nothing posted.
    void reset();
    // Set 0 to 3; a set the record lacks a picture for leaves that picture as it is.
    void selectPictureSet(int16_t set);
    // The caption's text (none for null), shown with the pictures.
    void setCaption(const char* text);
    void showPictures();
    void hidePictures();
    void animationPaused(PauseNotifyAnimation* animation) override;

    int32_t getState() const { return state_; }
    int16_t getLowerLabel() const { return lowerLabel_; }
    int16_t getRaiseLabel() const { return raiseLabel_; }
    PauseNotifyAnimation* getAnimation() const { return animation_; }
    int32_t getPictureCount() const { return static_cast<int32_t>(pictures_.size()); }
    MMVisualMolecule* getPicture(int32_t i) const { return pictures_[size_t(i)]; }
    // The caption's molecule, holding a TextBoxVisual; null without one.
    MMVisualMolecule* getCaption() const { return caption_; }

    ProjectionScreen(const ProjectionScreen&) = delete;
    ProjectionScreen& operator=(const ProjectionScreen&) = delete;

  private:
    void playSegment(const EMEvent* event, int16_t label);

    PauseNotifyAnimation* animation_ = nullptr;
    std::vector<MMVisualMolecule*> pictures_;
    MMVisualMolecule* caption_ = nullptr;
    std::array<std::vector<MMPictureReference>, SETS> sets_;
    int16_t lowerLabel_ = 0;
    int16_t raiseLabel_ = 0;
    std::optional<EMEvent> pending_;
    int32_t state_ = STARTING;
};
