// The scenery of one destination of the journey: the views of its scene (screen layout and
// moving background), the map-progress animation that shows the way to it in five steps,
// the destination animation of the arrival, and the pictures the game modes show for it
// (still, award list, arrival, destination, van, vending machine, prizes and their cabinet
// pictures). At most one environment is entered at a time, the current one. Read from its
// environment record; an index, a view or a prize that the record does not have gives
// nothing rather than being used. Stage thread only; owns its views, the layout and
// background of the entered view and its animations (molecules of the scene).
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMRect.h"
#include "game/content/characters/AnimationPauseNotify.h"
#include "game/content/environment/EnvironmentView.h"
#include "game/content/environment/ViewLayout.h"
#include "game/events/EMEvent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class EnvironmentMolecule;
class MMBaseScene;
class MMMolecule;
class PauseNotifyAnimation;

class Environment : public AnimationPauseNotify {
  public:
    static constexpr int32_t POSITIONS = 6; // 0 the start, 1 to 4 the steps, 5 the arrival
    static constexpr int32_t MAP_LAYER_SHIFT = 950;
    static constexpr int32_t DESTINATION_LAYER_SHIFT = 1000;

    // Reads the environment record and its views; the warp animation is the edition's.
    Environment(uint32_t recordScriptId, int16_t index, int32_t warpAnimationId,
                int16_t warpAnimationLayer);
    ~Environment();

    static Environment* getCurrent() { return current_; }
    int16_t getIndex() const { return index_; }
    uint16_t getId() const { return id_; }

    // Becomes the current environment with the view's layout and a new background, its
    // thread not started; a view the record lacks stands for view 0. Callers leave the
    // previous current environment first.
    void enter(MMBaseScene* scene, int32_t viewIndex);
    // Only on the entered environment: lets go of the layout, the background and the
    // destination animation (merely forgotten once the stage display has closed or their
    // scene has deleted them on closing).
    void leave();
    bool isEntered() const { return current_ == this; }
    int32_t getViewIndex() const { return viewIndex_; }

    void startAmbientAnimation();
    void stopAmbientAnimation();
    bool isAmbientRunning() const { return ambientRunning_; }
    EnvironmentMolecule* getBackground() const { return background_; }

    // The map-progress animation at the first signed-in user's Traditional step.
    void createMapProgressAnimation(MMBaseScene* scene);
    // Towards the user's step (the arrival, 5, when it wrapped to 0); done is posted when the
    // animation pauses there, or at once when there is no way to go.
    void moveMapProgress(const EMEvent* done);
    void stopMapProgressAnimation();
    void destroyMapProgressAnimation();
    PauseNotifyAnimation* getMapProgressAnimation() const { return mapAnimation_; }
    int32_t getDisplayedMapPosition() const { return displayedPosition_; }
    bool isMapMoving() const { return moving_; }
    // The label of map position 0 to 5.
    int32_t getMapLabel(int32_t position) const;

    // Label 1 of the destination animation; done is posted when it pauses.
    void playDestinationAnimation(MMBaseScene* scene, const EMEvent* done);
    void destroyDestinationAnimation();
    PauseNotifyAnimation* getDestinationAnimation() const { return destinationAnimation_; }

    void animationPaused(PauseNotifyAnimation* animation) override;

    // The still picture record (a picture record shown for the destination), -1 none.
    int32_t getStillPictureRecord() const { return stillPictureRecord_; }
    void getArrivalPicture(MMPictureReference& out) const { out = MMPictureReference(arrival_); }
    void getAwardListPicture(MMPictureReference& out) const {
        out = MMPictureReference(awardList_);
    }
    void getDestinationPicture(MMPictureReference& out) const {
        out = MMPictureReference(destination_);
    }
    // Prizes with their cabinet pictures, in pairs; beyond them the reference is empty.
    int32_t getPrizeCount() const { return static_cast<int32_t>(prizes_.size()); }
    void getPrizePicture(MMPictureReference& out, int32_t i) const;
    void getPrizeCabinetPicture(MMPictureReference& out, int32_t i) const;
    int32_t getVanPictureId() const { return van_; }
    int32_t getVendingMachinePictureId() const { return vendingMachine_; }
    int32_t getWarpAnimationId() const { return warpAnimation_; }
    int16_t getWarpAnimationLayer() const { return warpLayer_; }
    const MMRect& getRectangleA() const { return rectangleA_; }
    const MMRect& getRectangleB() const { return rectangleB_; }
    int32_t getViewCount() const { return static_cast<int32_t>(views_.size()); }
    // Null when the record has no such view.
    const EnvironmentView* getView(int32_t viewIndex) const;

    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

  private:
    struct Prize {
        int32_t picture;
        int32_t cabinetPicture;
    };

    static void post(std::optional<EMEvent>& event, bool keep);
    // Whether the molecule is still one of the scene's (a scene deletes the molecules it
    // still has when it closes).
    static bool holds(MMBaseScene* scene, const MMMolecule* molecule);
    // Deletes the molecule while the display is open and the scene still has it; only
    // forgets it otherwise.
    template <class Molecule> static void release(Molecule*& molecule, MMBaseScene* scene);
    static void stopAnimation(PauseNotifyAnimation* animation);

    uint16_t id_ = 0;
    int32_t stillPictureRecord_ = -1;
    int32_t mapScript_ = -1;
    int32_t destinationScript_ = -1;
    int32_t awardList_ = -1;
    int32_t arrival_ = -1;
    int32_t destination_ = -1;
    int32_t van_ = -1;
    int32_t vendingMachine_ = -1;
    MMRect rectangleA_;
    MMRect rectangleB_;
    std::vector<std::unique_ptr<EnvironmentView>> views_;
    std::vector<Prize> prizes_;
    std::array<int32_t, POSITIONS> labels_{};
    int16_t index_;
    int32_t warpAnimation_;
    int16_t warpLayer_;

    int32_t viewIndex_ = 0;
    int32_t displayedPosition_ = 0;
    bool moving_ = false;
    bool ambientRunning_ = false;
    std::unique_ptr<ViewLayout> layout_;
    PauseNotifyAnimation* mapAnimation_ = nullptr;
    PauseNotifyAnimation* destinationAnimation_ = nullptr;
    EnvironmentMolecule* background_ = nullptr;
    MMBaseScene* backgroundScene_ = nullptr;
    MMBaseScene* mapScene_ = nullptr;
    MMBaseScene* destinationScene_ = nullptr;
    std::optional<EMEvent> mapDone_;
    std::optional<EMEvent> destinationDone_;

    static inline Environment* current_ = nullptr;
};
