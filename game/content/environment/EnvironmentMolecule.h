// The moving background of an entered environment view: up to four conveyor lanes of four
// pictures each (the first two routes of each conveyor group; group 1 in rectangle B, group
// 2 in rectangle A) and two lists of sprites (list 1 flies the first sprite-group list in
// rectangle B, list 2 the second in rectangle A), stepped every 50 ms of stage time by the
// time the application clock says has passed. Its visuals are in the scene's top enclosure;
// it draws nothing itself. A route that cannot carry pictures makes no lane, and a sprite
// finds no group when none of positive weight is free. Stage thread only; owns its visuals
// and its thread, not the view.
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/mm/stage/MMMolecule.h"
#include "game/content/environment/ConveyorVisual.h"
#include "game/content/environment/SpriteVisual.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class EnvironmentView;
struct SpriteGroup;

class EnvironmentMolecule : public MMMolecule {
  public:
    static constexpr int32_t LANES = 4;
    static constexpr int32_t LANE_LENGTH = 4;
    static constexpr int32_t STEP_INTERVAL = 50;

    // Builds and starts every lane and sets every sprite up; the thread is made, not started.
    EnvironmentMolecule(MMBaseScene* scene, const EnvironmentView& view, const MMRect& rectangleA,
                        const MMRect& rectangleB);
    // Takes the visuals out of the top enclosure and ends the thread.
    ~EnvironmentMolecule() override;

    void startThread();
    void stopThread();
    bool isThreadQueued() const;
    // Moves everything on by the milliseconds.
    void step(int32_t milliseconds);

    // Lane 1 to 4; null when the lane does not exist.
    ConveyorVisual* getLaneVisual(int32_t lane, int32_t position) const;
    ConveyorVisual* getLaneTail(int32_t lane) const;
    // List 1 or 2.
    const std::vector<std::unique_ptr<SpriteVisual>>& getSprites(int32_t list) const {
        return sprites_[list == 2 ? 1 : 0];
    }

  private:
    struct Lane {
        const ConveyorRoute* route = nullptr;
        std::array<std::unique_ptr<ConveyorVisual>, LANE_LENGTH> visuals;
        ConveyorVisual* tail = nullptr;
    };

    class EnvironmentMoleculeThread : public MMLightweightThread {
      public:
        EnvironmentMoleculeThread(MMStage* stage, EnvironmentMolecule* molecule)
            : MMLightweightThread("Environment Molecule Thread", stage), molecule_(molecule) {}
        bool runBody() override;

      private:
        EnvironmentMolecule* molecule_;
        uint32_t previous_ = 0;
    };

    void startLane(Lane& lane);
    void stepLane(Lane& lane, int32_t milliseconds);
    int32_t randomPicture(const ConveyorRoute& route) const;
    // A group of the list by weight among those no sprite shows; null when none is free.
    const SpriteGroup* chooseGroup(int32_t list) const;
    const MMRect& areaOf(int32_t list) const { return list == 2 ? rectangleA_ : rectangleB_; }

    const EnvironmentView& view_;
    MMRect rectangleA_;
    MMRect rectangleB_;
    std::array<Lane, LANES> lanes_;
    std::vector<std::unique_ptr<SpriteVisual>> sprites_[2];
    std::unique_ptr<EnvironmentMoleculeThread> thread_;
};
