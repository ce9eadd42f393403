// The record kinds the game reads from its scripts, each with its name in the content sources
// and its field numbers. A row of a record is a u16 field number at byte 0 and the value from
// byte 2; a field is its first row, a list all rows of its number in order. The game's readers
// and the content checker's table (RecordKinds.h) both take the numbers from here, so a field
// number is written once. Plain constants.
#pragma once

#include <cstdint>

// The scripts of the game's own collection (collection 0) at fixed indexes.
struct GameScripts {
    static constexpr uint32_t EDITION = 0;
    static constexpr uint32_t FONT_LIST = 1;
    static constexpr uint32_t USERS = 2;
    static constexpr uint32_t CHARACTER_EDITIONS = 3;
    static constexpr uint32_t SCREEN_NAMES = 4;
    static constexpr uint32_t SET_TABLE = 6;
    static constexpr uint32_t INTRO_TABLE = 9;
    static constexpr uint32_t SIGN_IN_TABLE = 10;
    static constexpr uint32_t SETUP_TABLE = 11;
    static constexpr uint32_t CREDITS_TABLE = 12;
    static constexpr uint32_t PACK_FOLDER = 13;
    static constexpr uint32_t ENVIRONMENT_EDITIONS = 14;
};

// The scripts of a game pack's collection at fixed indexes.
struct PackScripts {
    static constexpr uint32_t HEADER = 0;
};

// A per-edition table: its list names one record per edition, edition 1 first.
struct EditionTableFields {
    static constexpr uint16_t RECORDS = 0;
};

struct EditionFields {
    static constexpr const char* KIND = "edition";
    static constexpr uint16_t NUMBER = 0; // 1-based
};

struct FontFields {
    static constexpr const char* KIND = "font";
    static constexpr uint16_t NAME = 0;
    static constexpr uint16_t FIRST_GLYPH = 1;
    static constexpr uint16_t CARET = 2;
    static constexpr uint16_t BLINK = 3;
    static constexpr uint16_t GLYPH_COUNT = 4;
    static constexpr uint16_t OVERLAP_CHARACTER = 5;
    static constexpr uint16_t HIGHLIGHT = 6;
    static constexpr uint16_t HIGHLIGHT_TOGGLE = 7;
};

struct FontListFields {
    static constexpr const char* KIND = "font-list";
    static constexpr uint16_t FONTS = 0;
};

// The users file's name and, at the row of each edition, a new user's defaults.
struct UsersFields {
    static constexpr const char* KIND = "users";
    static constexpr uint16_t FILE_NAME = 0;
    static constexpr uint16_t PLAYER_NAME = 1;
    static constexpr uint16_t TRADITIONAL_TRACK = 2;
    static constexpr uint16_t CHALLENGE_TRACK = 3;
    static constexpr uint16_t COMPETITION_TRACK = 4;
};

struct ScreenNamesFields {
    static constexpr const char* KIND = "screen-names";
    static constexpr uint16_t NAMES = 0;
};

struct PackFolderFields {
    static constexpr const char* KIND = "pack-folder";
    static constexpr uint16_t FOLDER = 0;
};

struct PackHeaderFields {
    static constexpr const char* KIND = "pack-header";
    static constexpr uint16_t EDITION = 0;       // 1-based
    static constexpr uint16_t FIRST_PICTURE = 1; // three pictures, fields 1 to 3
    static constexpr uint16_t LAST_PICTURE = 3;
    static constexpr uint16_t CORNER = 4;
    static constexpr uint16_t CATEGORY_LAYOUT = 5;
    static constexpr uint16_t EDITION_BOUND = 6;
    static constexpr uint16_t EXTRA_CATEGORY = 7;
    static constexpr uint16_t CATEGORIES = 8;
    static constexpr int32_t MOST_CATEGORIES = 20;
};

struct CategoryFields {
    static constexpr const char* KIND = "category";
    static constexpr uint16_t PICTURE = 0;
    static constexpr uint16_t OPPONENTS = 1; // six computer opponents' profiles
    static constexpr uint16_t QUESTIONS = 2;
    static constexpr uint16_t LEFT_OUT = 3; // indexes into QUESTIONS
    static constexpr int32_t OPPONENT_COUNT = 6;
};

struct AiProfileFields {
    static constexpr const char* KIND = "ai-profile";
    static constexpr uint16_t CARRIED_NUMBER = 0; // no game logic reads it
    static constexpr uint16_t CHANCE = 1;         // percent
    static constexpr uint16_t CARRIED_POINT = 2;  // no game logic reads it
};

struct QuestionFields {
    static constexpr const char* KIND = "question";
    static constexpr uint16_t QUESTION = 0;
    static constexpr uint16_t EXPLANATION = 1;
    static constexpr uint16_t ANSWERS = 2; // the right one first
};

struct TextFields {
    static constexpr const char* KIND = "text";
    static constexpr uint16_t TEXT = 0;
    static constexpr uint16_t SPEECH = 1;
};

struct CharacterEditionsFields {
    static constexpr const char* KIND = "character-editions";
    static constexpr uint16_t LISTS = 0;
};

// The host, then the other characters.
struct CharacterListFields {
    static constexpr const char* KIND = "character-list";
    static constexpr uint16_t HOST = 0;
    static constexpr uint16_t OTHERS = 1;
};

struct CharacterFields {
    static constexpr const char* KIND = "character";
    static constexpr uint16_t ID = 0;
    static constexpr uint16_t NAME = 1;
    static constexpr uint16_t BASE_ANIMATION = 2;
    static constexpr uint16_t LAYER_OFFSET = 3;
    static constexpr uint16_t POSITION = 4;
    static constexpr uint16_t PERFORMANCES = 5;
};

// A performance's fields that it leaves out come from its base record.
struct PerformanceFields {
    static constexpr const char* KIND = "performance";
    static constexpr uint16_t NUMBER = 0;
    static constexpr uint16_t BASE = 1;
    static constexpr uint16_t PERFORMER_KIND = 2;
    static constexpr uint16_t ANIMATION = 3;
    static constexpr uint16_t KEEP_LOADED = 4;
    static constexpr uint16_t OPENING_LABEL = 5;
    static constexpr uint16_t CLOSING_LABEL = 6;
    static constexpr uint16_t LAYER_OFFSET = 7;
    static constexpr uint16_t SOUNDS = 8;
    static constexpr uint16_t SEGMENTS = 9; // [label, weight, shortest, longest]
    static constexpr int32_t HIGHEST_NUMBER = 311;
};

struct PictureFields {
    static constexpr const char* KIND = "picture";
    static constexpr uint16_t PICTURE = 0;
    static constexpr uint16_t POINT = 1;
    static constexpr uint16_t LAYER = 2;
};

// A button's fields it leaves out come from its parent button.
struct ButtonFields {
    static constexpr const char* KIND = "button";
    static constexpr uint16_t PARENT = 0;
    static constexpr uint16_t ORIGIN = 1;
    static constexpr uint16_t NORMAL = 2;
    static constexpr uint16_t NORMAL_POINT = 3;
    static constexpr uint16_t LAYER = 4;
    static constexpr uint16_t EVENT_TYPE = 5;
    static constexpr uint16_t EVENT_VALUE = 6;
    static constexpr uint16_t HOT = 7;
    static constexpr uint16_t HOT_POINT = 8;
    static constexpr uint16_t HIGHLIGHTED = 9;
    static constexpr uint16_t HIGHLIGHTED_POINT = 10;
    static constexpr uint16_t PRESSED = 11;
    static constexpr uint16_t PRESSED_POINT = 12;
    static constexpr uint16_t SELECTED_OVERLAY = 13; // or a list arrow's repeat {delay, interval}
    static constexpr uint16_t SELECTED_OVERLAY_POINT = 14;
    static constexpr uint16_t DISABLED_OVERLAY = 15;
    static constexpr uint16_t DISABLED_OVERLAY_POINT = 16;
    static constexpr uint16_t INFO_SOUND = 17;
    static constexpr uint16_t PRESS_SOUND = 18;
    static constexpr uint16_t RELEASE_SOUND = 19;
    static constexpr uint16_t HELP_SOUND = 20;
    static constexpr uint16_t HELP_DELAY = 21; // seconds
    static constexpr uint16_t HOVER_CURSOR = 22;
    static constexpr uint16_t PRESSED_CURSOR = 23;
    static constexpr uint16_t NORMAL_CURSOR = 24;
    static constexpr uint16_t FIELDS = 25;
};

struct RadioGroupFields {
    static constexpr const char* KIND = "radio-group";
    static constexpr uint16_t BUTTONS = 0;
};

struct TextBoxFields {
    static constexpr const char* KIND = "text-box";
    static constexpr uint16_t FONT = 0;
    static constexpr uint16_t LAYER = 1;
    static constexpr uint16_t RECT = 2;
    static constexpr uint16_t ALIGNMENT = 3;
    static constexpr uint16_t TEXT = 4;
    static constexpr uint16_t EVENT_TYPE = 5;
    static constexpr uint16_t EVENT_VALUE = 6;
    static constexpr uint16_t HIGHLIGHT_FONT = 7;
    static constexpr uint16_t CLICK_SOUND = 8;
    static constexpr uint16_t ALTERNATIVES = 9;
    static constexpr uint16_t ID = 10; // by which the game's states find the box
};

struct EditFields {
    static constexpr const char* KIND = "edit";
    static constexpr uint16_t ID = 0;
    static constexpr uint16_t FONT = 1;
    static constexpr uint16_t LAYER = 2;
    static constexpr uint16_t RECT = 3;
    static constexpr uint16_t MAXIMUM_LENGTH = 4;
    static constexpr uint16_t REFUSAL_SOUND = 5;
    static constexpr uint16_t BACKGROUND = 6;  // a picture record
    static constexpr uint16_t FOCUS_FRAME = 7; // a picture record
    static constexpr uint16_t EVENT_TYPE = 8;
    static constexpr uint16_t EVENT_VALUE = 9;
    static constexpr uint16_t ACTIVE = 10; // present: the field starts active
    static constexpr uint16_t MASK = 11;
    // A text-box record: the line shown a while after a character the code page lacks.
    static constexpr uint16_t REFUSAL_LINE = 12;
};

struct ListFields {
    static constexpr const char* KIND = "list";
    static constexpr uint16_t NEXT_BUTTON = 0;
    static constexpr uint16_t PREVIOUS_BUTTON = 1;
    static constexpr uint16_t ROW_RECT = 2;
    static constexpr uint16_t HORIZONTAL = 3;
    static constexpr uint16_t VISIBLE_ROWS = 4;
    static constexpr uint16_t PLATE = 5;
    static constexpr uint16_t SELECTED_PLATE = 6;
    static constexpr uint16_t CLICK_SOUND = 7;
    static constexpr uint16_t HELP_SOUND = 8;
    static constexpr uint16_t HELP_DELAY = 9;
    static constexpr uint16_t EVENT_TYPE = 10;
    static constexpr uint16_t NORMAL_FONT = 11;
    static constexpr uint16_t SELECTED_FONT = 12;
};

struct PopUpFields {
    static constexpr const char* KIND = "pop-up";
    static constexpr uint16_t FONT = 0;
    static constexpr uint16_t OPEN_SOUND = 1;
    static constexpr uint16_t CLOSE_SOUND = 2;
    static constexpr uint16_t CLOSED_LOOK = 3;
    static constexpr uint16_t OPEN_LOOK = 7;
    static constexpr uint16_t TEXT_RECT = 8;
};

struct QuestionDisplayFields {
    static constexpr const char* KIND = "question-display";
    static constexpr uint16_t LAYER = 0;
    static constexpr uint16_t PICTURES_POINT = 1;
    static constexpr uint16_t AREA = 2;
    static constexpr uint16_t INDENT = 3;
    static constexpr uint16_t ANSWER_GAP = 4;
    static constexpr uint16_t QUESTION_GAP = 5;
    static constexpr uint16_t QUESTION_FONT = 6;
    static constexpr uint16_t QUESTION_READING_FONT = 7;
    static constexpr uint16_t ANSWER_FONT = 8;
    static constexpr uint16_t ANSWER_READING_FONT = 9;
    static constexpr uint16_t ANSWER_HIGHLIGHT_FONT = 10;
    static constexpr uint16_t EXPLANATION_FONT = 11;
    static constexpr uint16_t EXPLANATION_READING_FONT = 12;
    static constexpr uint16_t INDENT_SAMPLE = 13; // the text whose width the answers hang by
    static constexpr uint16_t READ_DELAY = 16;
    static constexpr uint16_t LOOK_TIME = 17;
    static constexpr uint16_t EXPLANATION_LOOK_TIME = 18;
    static constexpr uint16_t RIGHT_SOUND = 19;
    static constexpr uint16_t WRONG_SOUND = 20;
    static constexpr uint16_t PICK_SOUND = 21;
    static constexpr uint16_t REFUSED_SOUND = 22;
};

// LAYER_BASE the layer base; the other keys name one widget record each (INTRO_AND_TIMEOUT,
// INPUT_GRABBER and TEXT_POP_UP only in their first row).
struct ScreenLayoutFields {
    static constexpr const char* KIND = "screen-layout";
    static constexpr uint16_t LAYER_BASE = 0;
    static constexpr uint16_t INTRO_AND_TIMEOUT = 1;
    static constexpr uint16_t PICTURE = 2;
    static constexpr uint16_t INPUT_GRABBER = 3;
    static constexpr uint16_t PUSH_BUTTON = 4;
    static constexpr uint16_t TOGGLE_BUTTON = 5;
    static constexpr uint16_t RADIO_GROUP = 6;
    static constexpr uint16_t TEXT_BOX = 7;
    static constexpr uint16_t SCROLLING_LIST = 8;
    static constexpr uint16_t EDIT_FIELD = 9;
    static constexpr uint16_t EVENT_ANIMATION = 10;
    static constexpr uint16_t CLICKABLE_ANIMATION = 11;
    static constexpr uint16_t CONTROLLED_ANIMATION = 12;
    static constexpr uint16_t TEXT_POP_UP = 13;
};

// The rectangle, the layer, the event type and value; FOCUS present: takes the focus.
struct InputGrabberFields {
    static constexpr const char* KIND = "input-grabber";
    static constexpr uint16_t RECT = 0;
    static constexpr uint16_t LAYER = 1;
    static constexpr uint16_t EVENT_TYPE = 2;
    static constexpr uint16_t EVENT_VALUE = 3;
    static constexpr uint16_t FOCUS = 4;
};

struct EventAnimationFields {
    static constexpr const char* KIND = "event-animation";
    static constexpr uint16_t LAYER = 0;
    static constexpr uint16_t ANIMATION = 1;
};

struct SetupTableFields {
    static constexpr const char* KIND = "setup-table";
};

// The layouts of the set-up screen and its dialogs (NETWORK_LAYOUT and NETWORK_SECOND_LAYOUT
// those of network play), a value the game does not use, the web pages of the web button and of
// the download note.
struct SetupFields {
    static constexpr const char* KIND = "setup";
    static constexpr uint16_t SCREEN_LAYOUT = 0;
    static constexpr uint16_t QUIT_LAYOUT = 1;
    static constexpr uint16_t PREFERENCES_LAYOUT = 2;
    static constexpr uint16_t ENTER_PASSWORD_LAYOUT = 3;
    static constexpr uint16_t CHANGE_PASSWORD_LAYOUT = 4;
    static constexpr uint16_t BAD_PASSWORD_LAYOUT = 5;
    static constexpr uint16_t BAD_CHANGE_PASSWORD_LAYOUT = 6;
    static constexpr uint16_t TRADITIONAL_SPLASH_LAYOUT = 7;
    static constexpr uint16_t CHALLENGE_SPLASH_LAYOUT = 8;
    static constexpr uint16_t COMPETITION_SPLASH_LAYOUT = 9;
    static constexpr uint16_t CONNECTIVITY_LAYOUT = 10;
    static constexpr uint16_t KEYBOARD_SIGN_IN_LAYOUT = 11;
    static constexpr uint16_t NETWORK_LAYOUT = 12;
    static constexpr uint16_t INTERNET_SIGN_IN_LAYOUT = 13;
    static constexpr uint16_t NETWORK_SECOND_LAYOUT = 14;
    static constexpr uint16_t COMPUTER_OPPONENT_LAYOUT = 15;
    static constexpr uint16_t DOWNLOAD_PATCH_LAYOUT = 16;
    static constexpr uint16_t UNUSED = 17;
    static constexpr uint16_t WEB_PAGE = 18;
    static constexpr uint16_t DOWNLOAD_PAGE = 19;
};

// Rows 0 to 5 of INTRO: layout, splash picture, splash seconds, two logos (0 for none),
// introduction.
struct IntroFields {
    static constexpr const char* KIND = "intro";
    static constexpr uint16_t INTRO = 0;
    static constexpr int32_t LAYOUT_ROW = 0;
    static constexpr int32_t SPLASH_PICTURE_ROW = 1;
    static constexpr int32_t SPLASH_SECONDS_ROW = 2;
    static constexpr int32_t FIRST_LOGO_ROW = 3;
    static constexpr int32_t SECOND_LOGO_ROW = 4;
    static constexpr int32_t INTRODUCTION_ROW = 5;
    static constexpr int32_t ROWS = 6;
};

struct IntroTableFields {
    static constexpr const char* KIND = "intro-table";
};

// START rows 0 to 2: the first performance, a value of its own, the music (optional); lists
// DELAYS and COMPANIONS: [id, delay] and [trigger, companion] pairs.
struct IntroductionFields {
    static constexpr const char* KIND = "introduction";
    static constexpr uint16_t START = 0;
    static constexpr uint16_t LAYOUT = 1;
    static constexpr uint16_t DELAYS = 3;
    static constexpr uint16_t COMPANIONS = 4;
};

// LAYOUT rows: the layout, then the music (optional).
struct CreditsFields {
    static constexpr const char* KIND = "credits";
    static constexpr uint16_t LAYOUT = 0;
    static constexpr uint16_t SECONDS = 2;
};

struct CreditsTableFields {
    static constexpr const char* KIND = "credits-table";
};

// The game screen of the three modes: a podium for each of the four players, the screen's
// layout and question display, the encyclopedia page, the music list, the switchable picture
// and the picture of remote players; the modes' projection screens; Traditional's questions
// per round, rounds per game and bonus questions; the in-game dialogs' layouts; the
// Challenge's time display and answer time; Competition's vending record and rounds per game.
struct SetFields {
    static constexpr const char* KIND = "set";
    static constexpr uint16_t PODIUM = 0; // one row per screen position
    static constexpr uint16_t SCREEN_LAYOUT = 1;
    static constexpr uint16_t QUESTION_DISPLAY = 2;
    static constexpr uint16_t TRADITIONAL_PROJECTION_SCREEN = 3;
    static constexpr uint16_t CHALLENGE_PROJECTION_SCREEN = 4; // one picture set per seat
    static constexpr uint16_t COMPETITION_PROJECTION_SCREEN = 5;
    static constexpr uint16_t WEB_ADDRESS = 6;
    static constexpr uint16_t MUSIC_LIST = 7;
    static constexpr uint16_t SWITCHABLE_PICTURE = 8;
    static constexpr uint16_t REMOTE_PLAYER_PICTURE = 9;
    static constexpr uint16_t CONFIRM_QUIT_LAYOUT = 13;
    static constexpr uint16_t TRADITIONAL_CONFIRM_QUIT_LAYOUT = 14;
    static constexpr uint16_t ENCYCLOPEDIA_LAYOUT = 15;
    static constexpr uint16_t CONFIRM_END_MULTI_PLAYER_LAYOUT = 16;
    static constexpr uint16_t LOST_NETWORK_PLAYER_LAYOUT = 17;
    static constexpr uint16_t PLAY_AGAIN_LAYOUT = 18;
    static constexpr uint16_t FALSE_CLICK_LAYOUT = 19;
    static constexpr uint16_t AWARD_CABINET_LAYOUT = 20;
    static constexpr uint16_t QUESTIONS_PER_ROUND = 21;
    static constexpr uint16_t ROUNDS_PER_GAME = 22;
    static constexpr uint16_t BONUS_QUESTIONS = 23;
    static constexpr uint16_t TIME_DISPLAY = 24; // a text-box record
    static constexpr uint16_t ANSWER_TIME = 25;  // ms
    static constexpr uint16_t VENDING = 26;
    static constexpr uint16_t COMPETITION_ROUNDS_PER_GAME = 27;
    static constexpr int32_t PODIUMS = 4;
};

struct SetTableFields {
    static constexpr const char* KIND = "set-table";
};

// The Competition's van and vending machine: the layout, the animation, the layer base, the
// prize's bottom centre, the prize time, the van's sound and wait, and the layouts that say
// that nobody scored or that this machine gets no prize.
struct VendingFields {
    static constexpr const char* KIND = "vending";
    static constexpr uint16_t LAYOUT = 0;
    static constexpr uint16_t ANIMATION = 1;
    static constexpr uint16_t LAYER_BASE = 2;
    static constexpr uint16_t PRIZE_POINT = 3;
    static constexpr uint16_t PRIZE_TIME = 5;
    static constexpr uint16_t VAN_SOUND = 7;
    static constexpr uint16_t VAN_WAIT = 8;
    // Optional: the layout in place of the vending layout when the winners scored nothing,
    // and the one that shows while the van stands with no prize for this machine.
    static constexpr uint16_t NO_POINTS_LAYOUT = 9;
    static constexpr uint16_t NO_PRIZE_LAYOUT = 10;
};

// Points, the base, normal and highlighted layouts, the level animation's static and rising
// labels (levels 0 to 3), the thresholds of Traditional, Challenge and Competition (the first
// three used), the animation and its offset.
struct PodiumFields {
    static constexpr const char* KIND = "podium";
    static constexpr uint16_t POINTS = 0;
    static constexpr uint16_t BASE_LAYOUT = 1;
    static constexpr uint16_t NORMAL_LAYOUT = 2;
    static constexpr uint16_t HIGHLIGHTED_LAYOUT = 3;
    static constexpr uint16_t STATIC_LABELS = 4;          // four i16, levels 0 to 3
    static constexpr uint16_t RISING_LABELS = 5;          // four i16, levels 0 to 3
    static constexpr uint16_t TRADITIONAL_THRESHOLDS = 6; // four i16 per game mode
    static constexpr uint16_t CHALLENGE_THRESHOLDS = 7;
    static constexpr uint16_t COMPETITION_THRESHOLDS = 8;
    static constexpr uint16_t ANIMATION = 9;
    static constexpr uint16_t ANIMATION_OFFSET = 11; // two i16: x, y
    static constexpr int32_t LEVELS = 4;
};

struct PodiumAnimationFields {
    static constexpr const char* KIND = "podium-animation";
    static constexpr uint16_t LAYER_SHIFT = 0;
    static constexpr uint16_t ANIMATION = 1;
};

// The background music of each game mode (the field number is the mode): the tracks in
// order.
struct MusicListFields {
    static constexpr const char* KIND = "music-list";
    static constexpr uint16_t TRADITIONAL = 0;
    static constexpr uint16_t CHALLENGE = 1;
    static constexpr uint16_t COMPETITION = 2;
};

// The picture record shown first, then the pictures the states switch to.
struct SwitchablePictureFields {
    static constexpr const char* KIND = "switchable-picture";
    static constexpr uint16_t PICTURE_RECORD = 0;
    static constexpr uint16_t PICTURES = 1;
};

struct PodiumPointsFields {
    static constexpr const char* KIND = "podium-points";
    static constexpr uint16_t RIGHT_FIRST_TRY = 0;
    static constexpr uint16_t WRONG_FIRST_TRY = 1;
    static constexpr uint16_t BONUS_RIGHT = 2;
    static constexpr uint16_t BONUS_WRONG = 3;
};

// An animation: its header (name, picture and sound channel counts, catch-up flag, enclosure
// layer), then its frames and what each frame does.
struct AnimationFields {
    static constexpr const char* KIND = "animation";
    static constexpr uint16_t NAME = 0;
    static constexpr uint16_t PICTURE_CHANNELS = 1;
    static constexpr uint16_t SOUND_CHANNELS = 2;
    static constexpr uint16_t CATCH_UP = 3;
    static constexpr uint16_t LAYER = 4;
    static constexpr uint16_t FRAME = 5; // [label, duration, ...]
    static constexpr uint16_t ACTION_6 = 6;
    static constexpr uint16_t PICTURE = 7;
    static constexpr uint16_t ACTION_8 = 8;
    static constexpr uint16_t SOUND = 9;
    static constexpr uint16_t COMMAND = 10;
    static constexpr uint16_t ACTION_11 = 11;
    static constexpr uint16_t ACTION_12 = 12;
    static constexpr uint16_t ACTION_13 = 13;
    static constexpr uint16_t ACTION_15 = 15;
};

// GameScripts::ENVIRONMENT_EDITIONS names one environment list per edition.
struct EnvironmentEditionsFields {
    static constexpr const char* KIND = "environment-editions";
    static constexpr uint16_t LISTS = 0;
};

// The warp animation, its layer and the destinations in journey order (a user's award bits
// hold 21).
struct EnvironmentListFields {
    static constexpr const char* KIND = "environment-list";
    static constexpr uint16_t WARP_ANIMATION = 0;
    static constexpr uint16_t WARP_LAYER = 1;
    static constexpr uint16_t ENVIRONMENTS = 3;
    static constexpr int32_t MOST_ENVIRONMENTS = 21;
};

// Five views, one per journey step; prizes with as many cabinet pictures; the map's labels.
struct EnvironmentFields {
    static constexpr const char* KIND = "environment";
    static constexpr uint16_t ID = 0;
    static constexpr uint16_t STILL_PICTURE = 1;
    static constexpr uint16_t MAP_ANIMATION = 2;
    static constexpr uint16_t DESTINATION_ANIMATION = 3;
    static constexpr uint16_t AWARD_LIST = 4;
    static constexpr uint16_t ARRIVAL = 5;
    static constexpr uint16_t DESTINATION = 6;
    static constexpr uint16_t VAN = 7;
    static constexpr uint16_t VENDING_MACHINE = 8;
    static constexpr uint16_t RECTANGLE_A = 9;
    static constexpr uint16_t RECTANGLE_B = 10;
    static constexpr uint16_t VIEWS = 11;
    static constexpr uint16_t PRIZES = 12;
    static constexpr uint16_t PRIZE_CABINETS = 13;
    static constexpr uint16_t MAP_LABELS = 14;
    static constexpr int32_t STEPS = 5;
};

struct EnvironmentViewFields {
    static constexpr const char* KIND = "environment-view";
    static constexpr uint16_t LAYOUT = 0;
    static constexpr uint16_t SPRITES_PER_LIST = 1;
    static constexpr uint16_t FIRST_ROUTES = 2;
    static constexpr uint16_t SECOND_ROUTES = 3;
    static constexpr uint16_t FIRST_SPRITE_GROUPS = 4;
    static constexpr uint16_t SECOND_SPRITE_GROUPS = 5;
};

struct ConveyorRouteFields {
    static constexpr const char* KIND = "conveyor-route";
    static constexpr uint16_t START = 0;
    static constexpr uint16_t END = 1;
    static constexpr uint16_t FIRST_START = 2;
    static constexpr uint16_t SPEED = 3; // x / y pixels per ms
    static constexpr uint16_t OVERLAP = 4;
    static constexpr uint16_t LAYER_OFFSET = 5;
    static constexpr uint16_t PICTURES = 6;
};

// MOTION: weight, the two delay bounds, a value the game does not read.
struct SpriteGroupFields {
    static constexpr const char* KIND = "sprite-group";
    static constexpr uint16_t START = 0;
    static constexpr uint16_t END = 1;
    static constexpr uint16_t START_SPEED = 2; // x / y pixels per ms
    static constexpr uint16_t END_SPEED = 3;
    static constexpr uint16_t LAYER_OFFSET = 4;
    static constexpr uint16_t MOTION = 5;
    static constexpr uint16_t PICTURES = 6;
    static constexpr uint16_t STEP_PICTURES = 7; // one per journey step
};

struct ProjectionScreenFields {
    static constexpr const char* KIND = "projection-screen";
    static constexpr uint16_t ANIMATION = 0;
    static constexpr uint16_t LOWER_LABEL = 1;
    static constexpr uint16_t RAISE_LABEL = 2;
    static constexpr uint16_t PICTURES = 3;
    static constexpr uint16_t FIRST_PICTURE_SET = 4;
    static constexpr uint16_t LAST_PICTURE_SET = 6;
    // A text box over the pictures: the name of the player whose turn it is.
    static constexpr uint16_t CAPTION = 7;
};

struct SignInTableFields {
    static constexpr const char* KIND = "sign-in-table";
};

// The scene's layout, the delete-user and confirm-quit dialogs' layouts, the new player's
// introduction and its closing animation (optional).
struct SignInFields {
    static constexpr const char* KIND = "sign-in";
    static constexpr uint16_t LAYOUT = 0;
    static constexpr uint16_t DELETE_USER_LAYOUT = 2;
    static constexpr uint16_t CONFIRM_QUIT_LAYOUT = 3;
    static constexpr uint16_t INTRODUCTION = 4;
    static constexpr uint16_t CLOSING_ANIMATION = 5;
};

// The first performance and the layout.
struct NewPlayerIntroductionFields {
    static constexpr const char* KIND = "new-player-introduction";
    static constexpr uint16_t FIRST_PERFORMANCE = 0;
    static constexpr uint16_t LAYOUT = 1;
};
