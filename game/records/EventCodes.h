// The event codes. One code has one meaning in every state that handles it; screen-layout
// scripts and stored event records name codes by number, so the numbers are fixed and the
// content checker holds layouts to them. Input and commands come first, then the
// notifications (game/events/EMEventType.h says how the event machine routes each). Payload
// words not named below are 0. A layout control posts {code, its value, 0, 0}. Plain
// constants.
#pragma once

#include <cstdint>

enum EventCode : int32_t {
    // Input and commands.
    EVENT_CLICK = 1,                 // a click on a click catcher; skippable states move on
    EVENT_LEAVE_GAME = 2,            // leave the game for scene a
    EVENT_QUIT = 3,                  // quit request
    EVENT_AWARD_SELECTED = 5,        // a row of the award list
    EVENT_SPEECH_TOGGLE = 8,         // speech on or off
    EVENT_PERFORMANCE_TOGGLE = 9,    // character performances on or off
    EVENT_YES = 10,                  // Yes of a confirmation
    EVENT_NO = 11,                   // No of a confirmation
    EVENT_VOLUME = 12,               // volume level a
    EVENT_INTERNET_TOGGLE = 13,      // Internet access allowed or not
    EVENT_ENTER_PASSWORD = 14,       // open the password entry
    EVENT_CHANGE_PASSWORD = 15,      // open the password change
    EVENT_CANCEL = 16,               // Cancel of a dialog
    EVENT_DOWNLOAD = 17,             // open the download page
    EVENT_OK = 18,                   // OK of a dialog
    EVENT_PLAY = 19,                 // start the game of the mode
    EVENT_OPTIONS = 20,              // choose players and connection
    EVENT_PLAYER_COUNT = 21,         // number of players a chosen
    EVENT_GAME_MODE = 22,            // game mode a chosen
    EVENT_ARRANGEMENT = 23,          // play arrangement a chosen
    EVENT_USER_ROW = 24,             // row a of a name list chosen
    EVENT_PACK_CHOSEN = 25,          // game pack a chosen
    EVENT_CATEGORY_TOGGLE = 26,      // category a on or off
    EVENT_OPPONENT_TOGGLE = 27,      // computer character a (0 to 5)
    EVENT_DELETE_USER = 28,          // delete the selected user
    EVENT_WEB_PAGE = 29,             // open the set-up web page
    EVENT_PREFERENCES = 30,          // open the preferences
    EVENT_ITEM_PICKED = 31,          // line a of the question set picked
    EVENT_RIGHT_ANSWER_CLICKED = 32, // answer a (0 to 4) clicked, the right one
    EVENT_WRONG_ANSWER_CLICKED = 33, // answer a clicked, a wrong one
    EVENT_FOCUS = 34,                // an edit field took the keyboard focus
    EVENT_ENCYCLOPEDIA = 36,         // open the encyclopedia dialog
    EVENT_PLAY_AGAIN_HERE = 37,      // play again on this machine
    EVENT_NEW_QUESTION_BUTTON = 40,  // the human player asks for another question
    EVENT_AWARD_CABINET = 41,        // open the award cabinet
    EVENT_VENDING_SKIP = 42,         // skip the vending scenery
    EVENT_FALSE_CLICK = 43,          // a click outside the allowed controls
    EVENT_NEXT_MUSIC = 44,           // play the next music track
    EVENT_MAP = 45,                  // open the map dialog
    EVENT_KEY_ACCEPT = 46,           // Return or Ctrl+Return
    EVENT_KEY_NEXT_FIELD = 47,       // Tab
    EVENT_KEY_CANCEL = 48,           // Escape
    // The codes from here to the notifications are posted by no code.

    // Notifications.
    EVENT_READING_DONE = 54,          // a text has been read aloud
    EVENT_ANIMATION_DONE = 55,        // an animation or step finished
    EVENT_SCREEN_LOWERED = 56,        // the projection screen is down
    EVENT_APPLICATION_ACTIVATED = 57, // the application was activated again
    EVENT_STATE_TIMER = 58,           // a state's timer expired
    EVENT_DISPLAY_TIME_OVER = 59,     // a display time is over
    EVENT_VENDING_MARKER = 60,        // marker a of the vending animation
    EVENT_DIALOG_CLOSED = 64,         // a dialog state above was closed
    EVENT_PERFORMANCE_DONE = 65,      // character performance a finished
    EVENT_PERFORMANCE_CUT = 66,       // an in-game dialog cut the current performance short
    EVENT_INTRO_STEP = 67,            // the delay of an introduction step elapsed
    EVENT_QUESTION_LIST_READY = 68,   // the current player's question list is ready
    EVENT_CATEGORY_CHOSEN = 69,       // the current player chose line a
    EVENT_QUESTION_READY = 70,        // the current player's question is ready
    EVENT_ANSWERED_RIGHT = 71,        // the current player answered a, right
    EVENT_ANSWERED_WRONG = 72,        // the current player answered a, wrong
    EVENT_TIMER_TICK = 73,            // a milliseconds of answer time left
    EVENT_TIME_UP = 74,               // the answer time is up
    EVENT_PEER_LOST = 76,             // a network peer quit or could not be reached
    EVENT_PLAY_AGAIN = 77,            // a player agreed to play again
    EVENT_NEW_QUESTION = 78,          // another question was requested
    EVENT_MATCHMAKING = 80,           // match-making progress: a 1 started, 5 failed, 6 found
    EVENT_CONNECTED = 82,             // connections to all peers made
    EVENT_SESSION_HELLO = 84,         // start the session hello
    EVENT_RECORD_SENT = 85,           // the own player record was sent
    EVENT_CONNECT_FAILED = 86,        // a connection failed
    EVENT_ALL_RECORDS = 87,           // every peer's player record arrived
    EVENT_PEER_LEFT_SETUP = 88        // a peer quit during the network set-up
};
