// The performances the game asks of its cast: which character is asked, for which
// numbers, in which part of the game. The game's states take their numbers from here, and
// the content checker reads the same table to fail the build when the edition's cast
// lacks a performance that the game asks for. Header only, constants only.
#pragma once

#include <cstdint>
#include <span>

// Characters by their index in the character manager.
namespace CastIndex {
constexpr int32_t HOST = 2;
constexpr int32_t COMMENTATOR = 8;
// Every character the game addresses by index: 0 to 8 must exist.
constexpr int32_t COUNT = 9;
// The characters computer opponents are played by, 0 to 5.
constexpr int32_t COMPUTER_CHARACTERS = 6;
} // namespace CastIndex

// Performance numbers, named for the moment the game plays them. A number followed by
// "+ seat" is the first of four, one per seat 0 to 3; a series plays on into the next
// numbers while some character has them.
namespace Performance {
// Every game mode.
constexpr int32_t IDLE = 290;
constexpr int32_t FAREWELL = 73;
constexpr int32_t NEW_BEST_SCORE = 74;
constexpr int32_t CONSOLATION = 70;
constexpr int32_t CONSOLATION_AGAIN = 79;
constexpr int32_t REVEAL = 82;
constexpr int32_t COMPUTER_ANSWERS = 66;
constexpr int32_t COMPUTER_CHOOSES = 120;

// Traditional.
constexpr int32_t TRADITIONAL_LONG_INTRO = 226;  // series
constexpr int32_t TRADITIONAL_SHORT_INTRO = 233; // series
constexpr int32_t BONUS_INTRO = 215;             // series
constexpr int32_t BONUS_CONSOLATION = 211;
constexpr int32_t BONUS_PERFECT = 212;
constexpr int32_t BONUS_SOME_RIGHT = 213;
constexpr int32_t BONUS_NONE_RIGHT = 214;
constexpr int32_t WARP_AHEAD = 223; // series
constexpr int32_t WARP_RIDE = 256;
constexpr int32_t WARP_RECOVERY = 257;
constexpr int32_t MAP_NEW_DESTINATION = 236;
constexpr int32_t MAP_FIRST_STEP = 237;
constexpr int32_t MAP_LATER_STEP = 238;
constexpr int32_t NEXT_ROUND = 239;

// Challenge.
constexpr int32_t CRISIS_ANNOUNCEMENT = 85;
constexpr int32_t CRISIS_CONFIRMATION = 87;
constexpr int32_t CHALLENGE_LONG_INTRO = 88; // series
constexpr int32_t CHALLENGE_SHORT_INTRO = 94;
constexpr int32_t CHALLENGE_THANKS_ALL = 95;
constexpr int32_t TURN_PASSES = 96;
constexpr int32_t CHALLENGE_THANKS_ONE = 97;
constexpr int32_t GO = 98;
constexpr int32_t CHALLENGE_SEAT_CALL = 99; // + seat
constexpr int32_t YOUR_TURN = 103;
constexpr int32_t INSTRUCTIONS_MANY = 104; // series
constexpr int32_t CRISIS_RESOLUTION = 110;
constexpr int32_t INSTRUCTIONS_ONE = 112; // series
constexpr int32_t NETWORK_TIME = 118;
constexpr int32_t YOUR_TIME = 119;
constexpr int32_t OPPONENT_READY = 83;
constexpr int32_t OPPONENT_READY_IN_CRISIS = 84;
constexpr int32_t CRISIS_RESOLVED_ANIMATION = 255;
constexpr int32_t CRISIS_IDLE = 263;
constexpr int32_t CRISIS_WAITING = 264;
constexpr int32_t CRISIS_OVER = 265;
constexpr int32_t RAISES_ARM = 303;
constexpr int32_t STOPWATCH_DOWN = 304;
constexpr int32_t STOPWATCH_RUNNING = 305;

// Competition.
constexpr int32_t COMPETITION_SUM_UP = 121;
constexpr int32_t COMPETITION_FIRST_INTRO = 122; // series
constexpr int32_t COMPETITION_LATER_INTRO = 132; // series
constexpr int32_t HOST_WINS = 136;
constexpr int32_t HOST_ANSWERS = 137;
constexpr int32_t HOST_PICKS = 138;
constexpr int32_t ANSWER_CALL = 139; // + seat
constexpr int32_t PRIZE_CALL = 143;  // + seat
constexpr int32_t WINNER_CALL = 147; // + seat
constexpr int32_t PICK_FIRST = 151;  // seat 0
constexpr int32_t PICK_SECOND_FOR_FIRST = 152;
constexpr int32_t PICK_SECOND = 153;
constexpr int32_t PICK_THIRD_FOR_FIRST = 154;
constexpr int32_t PICK_THIRD = 155;
constexpr int32_t PICK_FOURTH = 156;
constexpr int32_t NO_HUMAN_WINNER = 159;
constexpr int32_t TIE = 160; // series
constexpr int32_t YOU_ANSWER = 163;
constexpr int32_t YOUR_PRIZE = 164;
constexpr int32_t YOU_PICK = 165;
constexpr int32_t YOU_WIN = 166;
constexpr int32_t VENDING_MARKER_LINE = 282;
} // namespace Performance

// Who is asked for a performance.
enum class Performers : uint8_t {
    HOST,                // the host, index 2
    COMMENTATOR,         // index 8
    CRISIS_CHARACTERS,   // each of 0, 1, 3, 4 and 5
    COMPUTER_CHARACTERS, // each of 0 to 5
    IDLE_CAST,           // each of 0 to 6 (the idle of 7 and 8 is their own)
    EVERY_CHARACTER,     // each of 0 to 8
    SOME_CHARACTER,      // one chosen at random among those that have it: at least one
};

// Where the game asks for it.
enum class PerformancePlace : uint8_t { EVERY_MODE, TRADITIONAL, CHALLENGE, COMPETITION };

struct DemandedPerformance {
    PerformancePlace place;
    Performers who;
    int32_t first;
    int32_t count = 1; // the numbers first to first + count - 1
    bool series = false;
};

namespace Performance {
namespace Detail {
constexpr int32_t CRISIS_INDEXES[] = {0, 1, 3, 4, 5};
constexpr int32_t COMPUTER_INDEXES[] = {0, 1, 2, 3, 4, 5};
constexpr int32_t IDLE_CAST_INDEXES[] = {0, 1, 2, 3, 4, 5, 6};
constexpr int32_t EVERY_INDEXES[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr int32_t HOST_INDEXES[] = {CastIndex::HOST};
constexpr int32_t COMMENTATOR_INDEXES[] = {CastIndex::COMMENTATOR};
} // namespace Detail

// The character indexes each of whom must have the performance; empty for SOME_CHARACTER.
constexpr std::span<const int32_t> charactersAsked(Performers who) {
    switch (who) {
    case Performers::HOST:
        return Detail::HOST_INDEXES;
    case Performers::COMMENTATOR:
        return Detail::COMMENTATOR_INDEXES;
    case Performers::CRISIS_CHARACTERS:
        return Detail::CRISIS_INDEXES;
    case Performers::COMPUTER_CHARACTERS:
        return Detail::COMPUTER_INDEXES;
    case Performers::IDLE_CAST:
        return Detail::IDLE_CAST_INDEXES;
    case Performers::EVERY_CHARACTER:
        return Detail::EVERY_INDEXES;
    case Performers::SOME_CHARACTER:
        break;
    }
    return {};
}

namespace Detail {
using enum PerformancePlace;
using enum Performers;

constexpr DemandedPerformance TABLE[] = {
    {EVERY_MODE, IDLE_CAST, IDLE},
    {EVERY_MODE, HOST, FAREWELL},
    {EVERY_MODE, HOST, NEW_BEST_SCORE},
    {EVERY_MODE, SOME_CHARACTER, CONSOLATION},
    {EVERY_MODE, SOME_CHARACTER, CONSOLATION_AGAIN},
    {EVERY_MODE, SOME_CHARACTER, REVEAL},
    {EVERY_MODE, COMPUTER_CHARACTERS, COMPUTER_ANSWERS},

    {TRADITIONAL, SOME_CHARACTER, TRADITIONAL_LONG_INTRO, 1, true},
    {TRADITIONAL, SOME_CHARACTER, TRADITIONAL_SHORT_INTRO, 1, true},
    {TRADITIONAL, SOME_CHARACTER, BONUS_INTRO, 1, true},
    {TRADITIONAL, SOME_CHARACTER, BONUS_CONSOLATION},
    {TRADITIONAL, HOST, BONUS_PERFECT, 3},
    {TRADITIONAL, SOME_CHARACTER, WARP_AHEAD, 1, true},
    {TRADITIONAL, EVERY_CHARACTER, WARP_RIDE, 2},
    {TRADITIONAL, COMMENTATOR, MAP_NEW_DESTINATION, 4},

    {CHALLENGE, CRISIS_CHARACTERS, CRISIS_ANNOUNCEMENT},
    {CHALLENGE, CRISIS_CHARACTERS, CRISIS_CONFIRMATION},
    {CHALLENGE, CRISIS_CHARACTERS, CRISIS_RESOLUTION},
    {CHALLENGE, CRISIS_CHARACTERS, CRISIS_RESOLVED_ANIMATION},
    {CHALLENGE, CRISIS_CHARACTERS, CRISIS_IDLE, 3},
    {CHALLENGE, SOME_CHARACTER, CHALLENGE_LONG_INTRO, 1, true},
    {CHALLENGE, SOME_CHARACTER, INSTRUCTIONS_MANY, 1, true},
    {CHALLENGE, SOME_CHARACTER, INSTRUCTIONS_ONE, 1, true},
    {CHALLENGE, SOME_CHARACTER, CHALLENGE_SHORT_INTRO},
    {CHALLENGE, SOME_CHARACTER, CHALLENGE_THANKS_ALL},
    {CHALLENGE, SOME_CHARACTER, CHALLENGE_THANKS_ONE},
    {CHALLENGE, HOST, TURN_PASSES},
    {CHALLENGE, HOST, GO},
    {CHALLENGE, HOST, CHALLENGE_SEAT_CALL, 4},
    {CHALLENGE, HOST, YOUR_TURN},
    {CHALLENGE, HOST, NETWORK_TIME, 2},
    {CHALLENGE, HOST, IDLE},
    {CHALLENGE, HOST, RAISES_ARM, 3},
    {CHALLENGE, COMPUTER_CHARACTERS, OPPONENT_READY, 2},

    {COMPETITION, SOME_CHARACTER, COMPETITION_FIRST_INTRO, 1, true},
    {COMPETITION, SOME_CHARACTER, COMPETITION_LATER_INTRO, 1, true},
    {COMPETITION, SOME_CHARACTER, TIE, 1, true},
    {COMPETITION, COMMENTATOR, COMPETITION_SUM_UP},
    {COMPETITION, HOST, HOST_WINS, 3},
    {COMPETITION, HOST, ANSWER_CALL, 4},
    {COMPETITION, HOST, PRIZE_CALL, 4},
    {COMPETITION, HOST, WINNER_CALL, 4},
    {COMPETITION, HOST, PICK_FIRST, 6},
    {COMPETITION, HOST, NO_HUMAN_WINNER},
    {COMPETITION, HOST, YOU_ANSWER, 4},
    {COMPETITION, HOST, VENDING_MARKER_LINE},
    {COMPETITION, COMPUTER_CHARACTERS, COMPUTER_CHOOSES},
};
} // namespace Detail

// Every performance the game flow, the modes and the computer players ask for.
constexpr std::span<const DemandedPerformance> DEMANDED = Detail::TABLE;
} // namespace Performance
