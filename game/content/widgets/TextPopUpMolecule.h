// A panel that opens while the mouse button is held down on it: opening shows ten lines of
// text over it and may change its picture and position, with an open and a close sound. The
// game shows a game mode's high-score table in it. Built from a pop-up record (kind 11).
// Stage thread only; owns its panel, lines, sounds and mouse.
#pragma once

#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMModalInterpreter.h"
#include "framework/mm/stage/MMMolecule.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TextPopUpMolecule;

class TextPopUpMouse : public MMModalInterpreter {
  public:
    TextPopUpMouse(MMStage* stage, TextPopUpMolecule* molecule);
    void mouseEntered() override;
    void mouseLeft() override;
    bool track(const MMStageEvent& event) override;
    void endTracking() override;

  private:
    TextPopUpMolecule* molecule_;
};

// A user's best score in the game mode shown.
struct HighScore {
    std::string name;
    int32_t score = 0;
};

class TextPopUpMolecule : public MMMolecule {
  public:
    static constexpr uint16_t KIND = 11;
    static constexpr int32_t LINES = 10;

    TextPopUpMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase);
    ~TextPopUpMolecule() override;
    void setState(int32_t state) override;

    void open();
    void close();
    bool isOpen() const;
    // The ten best of the users (in user-list order; of equal scores the later one ranks
    // higher); places without a user show nothing.
    void showHighScores(const std::vector<HighScore>& users);

    PictureVisual* getPanel() const { return panel_.get(); }
    TextBoxVisual* getLine(int32_t i) const { return lines_[size_t(i)].get(); }

  private:
    std::array<std::unique_ptr<TextBoxVisual>, LINES> lines_;
    std::unique_ptr<PictureVisual> panel_;
    MMPictureReference closedPicture_, openPicture_;
    UUPoint closedAt_, openAt_;
    std::unique_ptr<TextPopUpMouse> mouse_;
    std::unique_ptr<MMArcadeSoundChannel> openSound_, closeSound_;
};
