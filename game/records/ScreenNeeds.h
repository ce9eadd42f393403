// What each screen of the set-up must hold for the game to work it, by the set-up record's
// field that names its layout: buttons by the event they post (and the value, where the game
// looks for one), radio groups by their event with their buttons' values in order, edit
// fields and text boxes by the ids the set-up finds them by, lists by the event they post,
// and how many alternative texts its first text box has at least. The content checker holds
// the set-up's layouts to it; the set-up finds its controls by the ids named here. Built once
// on first use; read-only afterwards.
#pragma once

#include "game/records/EventCodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The ids the set-up finds its controls by: a radio group or a list by the event it posts,
// an edit field or a text box by its id field.
struct SetupControlIds {
    // The set-up screen's modes and pack list (the keyboard sign-in's pack list too).
    static constexpr int32_t GAME_MODE_GROUP = EVENT_GAME_MODE;
    static constexpr int32_t PACK_LIST = EVENT_PACK_CHOSEN;
    // The preferences' volume levels.
    static constexpr int32_t VOLUME_GROUP = EVENT_VOLUME;
    // The connectivity dialog's player count and play arrangement, and its note.
    static constexpr int32_t PLAYER_COUNT_GROUP = EVENT_PLAYER_COUNT;
    static constexpr int32_t ARRANGEMENT_GROUP = EVENT_ARRANGEMENT;
    static constexpr int32_t NETWORK_NOTE = 1;
    // The keyboard sign-in's and the Internet sign-in's list of users.
    static constexpr int32_t USER_LIST = EVENT_USER_ROW;
    // The password entry's field, and the password change's three.
    static constexpr int32_t PASSWORD = 1;
    static constexpr int32_t OLD_PASSWORD = 1;
    static constexpr int32_t NEW_PASSWORD = 2;
    static constexpr int32_t NEW_AGAIN = 3;
    // The keyboard sign-in's name fields, one a further player: FIRST_NAME to FIRST_NAME + 2.
    static constexpr int32_t FIRST_NAME = 5;
    // The most characters a name or password field may take: what the users file keeps.
    static constexpr int32_t MAX_EDIT_LENGTH = 32;
};

struct ButtonNeed {
    static constexpr int32_t ANY_VALUE = -1;
    int32_t event;
    int32_t value = ANY_VALUE;
};

struct GroupNeed {
    int32_t event;
    std::vector<int32_t> values;
};

struct ScreenNeeds {
    uint16_t layoutField; // of SetupFields
    const char* screen;   // as the checker's messages name it
    std::vector<ButtonNeed> buttons = {};
    std::vector<GroupNeed> groups = {};
    // Name or password fields of 1 to MAX_EDIT_LENGTH characters.
    std::vector<int32_t> edits = {};
    std::vector<int32_t> lists = {};
    std::vector<int32_t> textBoxes = {};
    // Alternative texts of the first text box after its own.
    size_t firstTextBoxTexts = 0;
};

const std::vector<ScreenNeeds>& SetupScreenNeeds();
