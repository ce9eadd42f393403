// The mouth levels of a sound: one signed level per 40 ms. Read by the lip
// animation on the stage thread; owns its bytes (copies are deep).
#pragma once

#include <cstdint>
#include <vector>

class MMLipSyncData {
  public:
    MMLipSyncData() = default;
    explicit MMLipSyncData(std::vector<int8_t> levels) : levels_(std::move(levels)) {}

    // The level at ms / 40 (truncated toward zero); 0 outside the levels.
    int32_t getLevel(int32_t milliseconds) const;
    int32_t count() const { return static_cast<int32_t>(levels_.size()); }
    bool isEmpty() const { return levels_.empty(); }
    const std::vector<int8_t>& levels() const { return levels_; }

  private:
    std::vector<int8_t> levels_;
};
