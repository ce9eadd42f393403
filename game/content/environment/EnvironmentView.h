// The data of one view of an environment: the scene's screen layout, two conveyor groups of
// routes along which pictures travel, and two lists of sprite groups whose pictures fly
// across an area growing or shrinking on the way. Read from script records; owned by the
// environment and read-only once made. Stage thread.
#pragma once

#include "framework/uu/UUPoint.h"
#include "game/records/RecordFields.h"

#include <cstdint>
#include <memory>
#include <vector>

// One straight route of a conveyor lane.
struct ConveyorRoute {
    // Route record: 0 start, 1 end, 2 where the lane's first picture starts (x), 3 speed as
    // x / y pixels per ms, 4 overlap, 5 layer offset, list 6 the pictures.
    explicit ConveyorRoute(uint32_t scriptId);

    // Pictures can travel it: at least one picture and a positive speed fraction.
    bool isUsable() const;
    double speed() const { return double(speedFraction.x) / double(speedFraction.y); }

    UUPoint start;
    UUPoint end;
    UUPoint firstStart;
    UUPoint speedFraction;
    int16_t overlap = 0;
    int16_t layerOffset = 0;
    std::vector<int32_t> pictures;
};

// One kind of flight of a sprite.
struct SpriteGroup {
    // Sprite-group record: 0 start, 1 end, 2 and 3 the speed fractions (and relative sizes)
    // at start and end, 4 layer offset, 5 {weight, two delay bounds, unused}, list 6 the
    // pictures, or without it list 7 the pictures by journey step.
    explicit SpriteGroup(uint32_t scriptId);

    static constexpr int32_t STEPS = EnvironmentFields::STEPS;

    // The picture of a flight: with step pictures the one of the first signed-in user's
    // journey step in the current game mode (entry 0 without a user), otherwise entry k;
    // -1 when there is no such entry.
    int32_t getPicture(int32_t k) const;
    // Can be chosen for a flight: a positive weight, pictures (one per step with step
    // pictures), positive speed fractions and a start and end apart.
    bool isUsable() const;
    double startSpeed() const { return double(startFraction.x) / double(startFraction.y); }
    double endSpeed() const { return double(endFraction.x) / double(endFraction.y); }

    UUPoint start;
    UUPoint end;
    UUPoint startFraction;
    UUPoint endFraction;
    int16_t layerOffset = 0;
    std::vector<int32_t> pictures;
    bool stepPictures = false;
    int16_t weight = 0;
    int16_t delayA = 0;
    int16_t delayB = 0;
    int16_t unused = 0;
};

class EnvironmentView {
  public:
    // View record: 0 the screen layout, 1 sprites per sprite list, lists 2 and 3 the routes
    // of the two conveyor groups (the first two of each are used), lists 4 and 5 the sprite
    // groups of the two sprite lists.
    explicit EnvironmentView(uint32_t scriptId);

    // -1 without one.
    int32_t getScreenLayoutId() const { return layoutId_; }
    uint16_t getSpritesPerList() const { return spritesPerList_; }
    // Group 1 or 2.
    const std::vector<std::unique_ptr<ConveyorRoute>>& getRoutes(int32_t group) const {
        return routes_[group == 2 ? 1 : 0];
    }
    const std::vector<std::unique_ptr<SpriteGroup>>& getSpriteGroups(int32_t list) const {
        return spriteGroups_[list == 2 ? 1 : 0];
    }

  private:
    int32_t layoutId_ = -1;
    uint16_t spritesPerList_ = 0;
    std::vector<std::unique_ptr<ConveyorRoute>> routes_[2];
    std::vector<std::unique_ptr<SpriteGroup>> spriteGroups_[2];
};
