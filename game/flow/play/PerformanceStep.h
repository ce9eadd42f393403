// A state that only plays a performance and moves on: its table row says which performance
// (another for a single player where it differs), who plays it, whether it is a series, which
// clicks it catches and where a click goes. Stage thread only.
#pragma once

#include "game/events/StateId.h"
#include "game/flow/play/CharacterPerformanceStates.h"

#include <cstdint>

struct PerformanceInfo {
    enum Clicks : uint8_t {
        SKIP_AREA_CLICKS, // clicks in the skip area; everything else on the stage is covered
        STAGE_CLICKS,     // clicks anywhere on the stage
    };

    int32_t id;             // the performance, the first of a series
    int32_t onePlayer = -1; // the performance when one player plays, where it differs
    Performer by = {};      // any character that has it unless named
    bool series = false;
    Clicks clicks = SKIP_AREA_CLICKS;
    StateId clickGoesTo = {}; // a click stops the performance and opens it; none: the next state
};

class PerformanceStep : public SeriesCharacterPerformanceState {
  public:
    PerformanceStep(BaseGameScene* scene, const PerformanceInfo& info)
        : SeriesCharacterPerformanceState(scene, info.by), info_(info) {}
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override;

  private:
    const PerformanceInfo info_;
};
