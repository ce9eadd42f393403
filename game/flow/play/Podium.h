// One player's podium on the game screen: the player's name and score on the base layout,
// a normal or a highlighted look (the current player's), the points a first try and a bonus
// question are worth, and a level animation whose level (0 to 3, the thresholds of the game
// mode reached) rises and falls with the score. Owned by the mode's Set; stage thread only.
#pragma once

#include "game/records/RecordFields.h"

#include <cstdint>
#include <memory>

class BaseGameScene;
class MMAnimationMolecule;
class ScreenLayout;
class Set;

class Podium {
  public:
    static constexpr uint16_t KIND = 12;
    static constexpr int32_t NAME_SIZE = 256;
    static constexpr int32_t LEVELS = PodiumFields::LEVELS;
    // The base layout's text boxes: the player's name and the score.
    static constexpr uint32_t NAME_BOX = 0;
    static constexpr uint32_t SCORE_BOX = 2;
    // Builds the layouts and the level animation of the podium record, the thresholds of the
    // first signed-in user's game mode, and shows the name and a score of 0. The name is cut
    // to 255 characters.
    Podium(BaseGameScene* scene, uint32_t recordId, const char* name, Set* set);
    // The level animation goes; the layouts' molecules go with the scene.
    ~Podium();

    const char* getName() const { return name_; }
    void setName(const char* name);
    int16_t getScore() const { return score_; }
    // The level follows at once, its animation at rest on the level's static label.
    void setScore(int16_t score);
    void reset();
    // Scores move by 16-bit additions, as the stored scores are 16-bit.
    void addRightFirstTryPoints() { add(points_[PodiumPointsFields::RIGHT_FIRST_TRY]); }
    void addWrongFirstTryPoints() { add(points_[PodiumPointsFields::WRONG_FIRST_TRY]); }
    void addBonusRightPoints() { add(points_[PodiumPointsFields::BONUS_RIGHT]); }
    void addBonusWrongPoints() { add(points_[PodiumPointsFields::BONUS_WRONG]); }
    // The points of the podium's points record for the kind of answer (a PodiumPointsFields
    // field).
    int16_t getPoints(uint16_t field) const { return points_[field]; }

    // The other look's molecules are destroyed and a new layout of this look is built.
    void showNormal();
    void showHighlighted();
    bool isHighlighted() const { return highlightedLook_; }

    ScreenLayout* getBaseLayout() const { return base_.get(); }
    int16_t getLevel() const { return level_; }
    // The score as its text box shows it.
    const char* getScoreText() const { return scoreText_; }
    // The label the level animation was last told to play, or -1.
    int32_t getPlayedLabel() const { return playedLabel_; }

    Podium(const Podium&) = delete;
    Podium& operator=(const Podium&) = delete;

  private:
    void add(int16_t points);
    void showScoreText();
    void showText(uint32_t box, const char* text);
    void computeLevel();
    // The score text, then the level: a rise plays the new level's rising label, a fall its
    // static label.
    void refresh();
    void readRecord(uint32_t recordId);
    void makeAnimation(int32_t animationRecord, int32_t x, int32_t y);
    void playLabel(int32_t label);
    std::unique_ptr<ScreenLayout> makeLayout(uint16_t field) const;

    BaseGameScene* scene_;
    std::unique_ptr<ScreenLayout> base_;
    std::unique_ptr<ScreenLayout> normal_;
    std::unique_ptr<ScreenLayout> highlighted_;
    int16_t score_ = 0;
    Set* set_;
    int16_t points_[4] = {};
    int32_t staticLabels_[LEVELS] = {};
    int32_t risingLabels_[LEVELS] = {};
    int32_t thresholds_[LEVELS] = {};
    int16_t level_ = 0;
    std::unique_ptr<MMAnimationMolecule> animation_;
    uint32_t record_;
    int32_t layoutRefs_[PodiumFields::HIGHLIGHTED_LAYOUT + 1] = {-1, -1, -1, -1}; // by field
    bool highlightedLook_ = false;
    int32_t playedLabel_ = -1;
    char name_[NAME_SIZE] = {};
    char scoreText_[8] = {};
};
