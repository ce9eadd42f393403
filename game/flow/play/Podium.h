// One player's podium on the game screen: the player's name and score, the points a first
// try and a bonus question are worth (from the podium's points record), and whether it shows
// its highlighted look (the current player's). Owned by the mode's Set; stage thread only.
#pragma once

#include <cstdint>

class BaseGameScene;
class Set;

class Podium {
  public:
    static constexpr uint16_t KIND = 12;
    static constexpr int32_t NAME_SIZE = 256;
    // Podium record fields (u16 field number at byte 0, the value at byte 2).
    enum Field : uint16_t { POINTS = 0 };
    // Points record fields: u16 points at byte 2.
    enum PointsField : uint16_t {
        RIGHT_FIRST_TRY = 0,
        WRONG_FIRST_TRY = 1,
        BONUS_RIGHT = 2,
        BONUS_WRONG = 3
    };

    // Reads the points of the podium record; the name is cut to 255 characters.
    Podium(BaseGameScene* scene, uint32_t recordId, const char* name, Set* set);

    const char* getName() const { return name_; }
    int16_t getScore() const { return score_; }
    void setScore(int16_t score) { score_ = score; }
    void reset() { score_ = 0; }
    // Scores move by 16-bit additions, as the stored scores are 16-bit.
    void addRightFirstTryPoints() { add(points_[RIGHT_FIRST_TRY]); }
    void addWrongFirstTryPoints() { add(points_[WRONG_FIRST_TRY]); }
    void addBonusRightPoints() { add(points_[BONUS_RIGHT]); }
    void addBonusWrongPoints() { add(points_[BONUS_WRONG]); }

    void showNormal() { highlighted_ = false; }
    void showHighlighted() { highlighted_ = true; }
    bool isHighlighted() const { return highlighted_; }

    Podium(const Podium&) = delete;
    Podium& operator=(const Podium&) = delete;

  private:
    void add(int16_t points) { score_ = static_cast<int16_t>(score_ + points); }

    BaseGameScene* scene_;
    Set* set_;
    uint32_t record_;
    char name_[NAME_SIZE] = {};
    int16_t score_ = 0;
    int16_t points_[4] = {};
    bool highlighted_ = false;
};
