// What differs between the game modes, one row a mode, indexed by the mode: the set-up,
// the user's record and the modes' common states read it instead of asking which mode
// plays. The stage's scene ids and the set-up's splash-dialog ids of the modes are
// defined by it. The mode's Set and state table come with its scene.
#pragma once

#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/records/RecordFields.h"

#include <array>
#include <cstdint>

struct ModeInfo {
    int32_t scene;        // the stage's scene that plays the mode
    int32_t splashDialog; // the set-up's dialog that starts a game of the mode
    // A journey over the map from round to round, with the encyclopedia at hand; without
    // one the switchable picture shows while the game plays.
    bool journey;
    bool newQuestionButton; // a player may ask for another question
    bool movingScenery;     // the scenery moves on one destination after every game
    bool hostOpponent;      // the host may be chosen as a computer opponent
    // Where the user keeps the mode's play arrangement; null where the mode has none.
    int32_t User::*arrangement;
    uint16_t musicRows; // the music list's rows of the mode carry this number
};

inline constexpr std::array<ModeInfo, User::kModes> MODE_INFO{{
    {.scene = 4,
     .splashDialog = 7,
     .journey = true,
     .newQuestionButton = true,
     .movingScenery = false,
     .hostOpponent = true,
     .arrangement = nullptr,
     .musicRows = MusicListFields::TRADITIONAL},
    {.scene = 5,
     .splashDialog = 8,
     .journey = false,
     .newQuestionButton = true,
     .movingScenery = true,
     .hostOpponent = false,
     .arrangement = &User::challengeArrangement,
     .musicRows = MusicListFields::CHALLENGE},
    {.scene = 6,
     .splashDialog = 9,
     .journey = false,
     .newQuestionButton = false,
     .movingScenery = true,
     .hostOpponent = true,
     .arrangement = &User::competitionArrangement,
     .musicRows = MusicListFields::COMPETITION},
}};

// The mode the user plays; Traditional while nobody is signed in.
constexpr int32_t gameModeOf(const User* user) {
    return user != nullptr ? user->gameMode : GAME_MODE_TRADITIONAL;
}

// The row of a mode; a number that is no mode has Traditional's.
constexpr const ModeInfo& modeInfo(int32_t mode) {
    return MODE_INFO[mode >= 0 && mode < User::kModes ? size_t(mode)
                                                      : size_t(GAME_MODE_TRADITIONAL)];
}
