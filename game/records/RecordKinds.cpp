/*
 * Holds a table that says, for each kind of record, which field numbers it may carry, how many
 * rows of each, which value types a row may hold and which kind a reference should lead to. Small
 * helpers build single rules, contentRules assembles them into the table, and RecordKinds::all
 * builds that table on its first call and keeps it for the rest of the run. A caller goes from a
 * kind's name through RecordKinds::find to its KindRules, then through KindRules::field to the
 * rule for one number. Nothing here reads or checks a record; the code only supplies the rules.
 * RecordKinds::gameScripts separately pairs fixed script identifiers with the kinds expected
 * there.
 */
#include "game/records/RecordKinds.h"

#include "game/records/RecordFields.h"

#include <utility>

namespace {

using T = FieldType;

// The type lists are sets to choose from, not sequences: a picture field may hold a PictureId or
// an I32. These vectors are filled during static initialization and copied by contentRules, so the
// first call of RecordKinds::all must come after that, not from another source file's static
// initializer.
const std::vector<T> PICTURE = {T::PictureId, T::I32};
// The same arrangement as PICTURE, with a plain I32 accepted beside the typed identifier. Dropping
// I32 would narrow every rule built on this list at once, from button sounds to an animation's
// sound rows.
const std::vector<T> SOUND = {T::SoundId, T::I32};
// A font is referred to by text, not by a ScriptRef. Rules using this list pass FONT_NAME as their
// target where script references pass a record's KIND, so code that follows targets has to tell
// the two apart.
const std::vector<T> FONT = {T::Text};
// Accepts unsigned and signed 16-bit values alike, for fields such as offsets and frame numbers.
// Fields written with {T::U16} alone are stricter and would not admit an I16.
const std::vector<T> NUMBER = {T::U16, T::I16};
// Says only that the value is a script reference. Which kind of record it should lead to is the
// rule's separate target, and several rules leave that out, for example
// CharacterFields::BASE_ANIMATION.
const std::vector<T> SCRIPT = {T::ScriptRef};

// Serves as an upper bound where the record's layout sets no count of its own. Where a count is
// fixed by the layout, the rules use a named constant or a small number instead, such as
// MOST_CATEGORIES or the 4 answers of a question.
constexpr int LIST = 1000;     // a list's rows, as many as content needs
// Used only by the rules of AnimationFields, whose row lists run far longer than other lists. It
// bounds each field separately, so an animation may have up to 100000 FRAME rows and also up to
// 100000 PICTURE rows.
constexpr int FRAMES = 100000; // an animation's frame rows

// A field of one row, required or optional.
FieldRule one(uint16_t field, std::vector<T> types, const char* target = nullptr) {
    // Least and most are both 1, so the field must be there exactly once. The types arrive by
    // value: passing PICTURE copies it, and the move empties only that copy, leaving the shared
    // constant intact for the next rule. A null target means the rule names no kind to lead to.
    return {field, 1, 1, std::move(types), target};
}
FieldRule optional(uint16_t field, std::vector<T> types, const char* target = nullptr) {
    // Differs from one() only in the least count: 0 to 1 rows, so the field may be absent but must
    // not repeat.
    return {field, 0, 1, std::move(types), target};
}
// A list of least to most rows.
FieldRule list(uint16_t field, int least, int most, std::vector<T> types,
               const char* target = nullptr) {
    // Both bounds are inclusive. A least of 0 lets the field be absent, and equal bounds demand an
    // exact count, as with CategoryFields::OPPONENTS, where both are OPPONENT_COUNT. Nothing here
    // checks that least is not above most, so the caller must pass them in that order.
    return {field, least, most, std::move(types), target};
}
// A row of several values of the types.
FieldRule wide(FieldRule rule, size_t values) {
    // Sets the number of values within a row and leaves the number of rows alone. wide(list(FRAME,
    // 1, FRAMES, NUMBER), 4) therefore means 1 to 100000 rows of 4 numbers each, while
    // wide(one(MOTION, ...), 4) means a single row of 4. The rule is a by-value copy, so the
    // change shows only in the returned rule; a call whose result is dropped does nothing.
    rule.values = values;
    return rule;
}

// A per-edition table naming records of the kind.
KindRules editionTable(const char* kind, const char* target) {
    // The kind gets a single field, EditionTableFields::RECORDS, with 1 to 1000 script references
    // to the target kind; an empty table does not satisfy it. Use this only for kinds that keep
    // their rows under that field number. FontListFields and CharacterEditionsFields have the same
    // shape but their own field numbers, so their rules are written out in contentRules.
    return {kind, {list(EditionTableFields::RECORDS, 1, LIST, SCRIPT, target)}};
}

// Builds the field list of SetupFields::KIND in code, because a run of consecutive field numbers
// shares one shape: a reference to a screen layout. contentRules calls it once while filling the
// table.
std::vector<FieldRule> setupRules() {
    using F = SetupFields;
    std::vector<FieldRule> fields;
    // Both ends are included, and every number between them gets a rule whether or not it has a
    // name. A field of another type must therefore not be numbered inside this range, and a new
    // layout added within it becomes required unless it is excepted below. The last number must
    // stay below 65535, as a 16-bit key would otherwise wrap to 0 and the loop would not end.
    for (uint16_t key = F::SCREEN_LAYOUT; key <= F::DOWNLOAD_PATCH_LAYOUT; ++key) {
        // The two network layouts are the exceptions that a setup record may leave out. The test
        // only has an effect for numbers inside the loop's range; a network layout numbered
        // outside it would get no rule at all.
        const bool network = key == F::NETWORK_LAYOUT || key == F::NETWORK_SECOND_LAYOUT;
        // Writes out by hand what one() and optional() do, since the least count is chosen while
        // running: NETWORK_LAYOUT gets 0 to 1 rows, SCREEN_LAYOUT gets exactly 1. The target is
        // the same in both cases, so a network layout that is present must still lead to a
        // ScreenLayoutFields record.
        fields.push_back({key, network ? 0 : 1, 1, SCRIPT, ScreenLayoutFields::KIND});
    }
    // The fields that are not layouts come after the loop. Their numbers must lie outside its
    // range, because KindRules::field returns the first match and would find the layout rule
    // instead of these. UNUSED still needs a rule so that a record carrying it has an entry to be
    // matched with.
    fields.push_back(optional(F::UNUSED, {T::U16}));
    // The two page fields hold plain text and name no target. Both are required, so a setup record
    // needs them even though it may omit its network layouts.
    fields.push_back(one(F::WEB_PAGE, {T::Text}));
    fields.push_back(one(F::DOWNLOAD_PAGE, {T::Text}));
    return fields;
}

// Assembles the whole table afresh on each call, which is why RecordKinds::all calls it once and
// keeps the result. Other code should go through that function: pointers into a second table would
// not match those given out by find.
std::vector<KindRules> contentRules() {
    // Each kind should appear once, and each field number once within its kind, since both lookups
    // stop at the first match and a later duplicate would never be seen. The order of kinds is
    // otherwise free, as targets are names and not positions. Targets can form loops: a button's
    // PARENT is a button and a performance's BASE is a performance, so code that walks from kind
    // to kind needs its own stop. A kind that is used as a target should also have an entry here,
    // or find returns null for it.
    return {
        {EditionFields::KIND, {one(EditionFields::NUMBER, {T::U16})}},
        {FontFields::KIND,
         {one(FontFields::NAME, {T::Text}), one(FontFields::FIRST_GLYPH, PICTURE),
          one(FontFields::CARET, PICTURE), one(FontFields::BLINK, {T::U16}),
          optional(FontFields::GLYPH_COUNT, {T::U16}),
          optional(FontFields::OVERLAP_CHARACTER, {T::U16}),
          optional(FontFields::HIGHLIGHT, PICTURE),
          optional(FontFields::HIGHLIGHT_TOGGLE, {T::U16})}},
        {FontListFields::KIND, {list(FontListFields::FONTS, 1, LIST, SCRIPT, FontFields::KIND)}},
        {UsersFields::KIND,
         {one(UsersFields::FILE_NAME, {T::Text}),
          list(UsersFields::PLAYER_NAME, 1, LIST, {T::Text}),
          list(UsersFields::TRADITIONAL_TRACK, 1, LIST, {T::U16}),
          list(UsersFields::CHALLENGE_TRACK, 1, LIST, {T::U16}),
          list(UsersFields::COMPETITION_TRACK, 1, LIST, {T::U16})}},
        {ScreenNamesFields::KIND, {list(ScreenNamesFields::NAMES, 1, LIST, {T::Text})}},
        {PackFolderFields::KIND, {one(PackFolderFields::FOLDER, {T::Text})}},
        {PackHeaderFields::KIND,
         {one(PackHeaderFields::EDITION, {T::U16}),
          one(PackHeaderFields::FIRST_PICTURE, {T::PictureId}),
          one(PackHeaderFields::FIRST_PICTURE + 1, {T::PictureId}),
          one(PackHeaderFields::LAST_PICTURE, {T::PictureId}),
          one(PackHeaderFields::CORNER, {T::Point}),
          optional(PackHeaderFields::CATEGORY_LAYOUT, SCRIPT),
          optional(PackHeaderFields::EDITION_BOUND, {T::U16}),
          one(PackHeaderFields::EXTRA_CATEGORY, SCRIPT, CategoryFields::KIND),
          list(PackHeaderFields::CATEGORIES, 1, PackHeaderFields::MOST_CATEGORIES, SCRIPT,
               CategoryFields::KIND)}},
        {CategoryFields::KIND,
         {one(CategoryFields::PICTURE, PICTURE),
          list(CategoryFields::OPPONENTS, CategoryFields::OPPONENT_COUNT,
               CategoryFields::OPPONENT_COUNT, SCRIPT, AiProfileFields::KIND),
          list(CategoryFields::QUESTIONS, 0, 256, SCRIPT, QuestionFields::KIND),
          list(CategoryFields::LEFT_OUT, 0, 256, {T::U16})}},
        {AiProfileFields::KIND,
         {one(AiProfileFields::CARRIED_NUMBER, {T::I32}), one(AiProfileFields::CHANCE, {T::U16}),
          one(AiProfileFields::CARRIED_POINT, {T::Point})}},
        {QuestionFields::KIND,
         {one(QuestionFields::QUESTION, SCRIPT, TextFields::KIND),
          optional(QuestionFields::EXPLANATION, SCRIPT, TextFields::KIND),
          list(QuestionFields::ANSWERS, 1, 4, SCRIPT, TextFields::KIND)}},
        {TextFields::KIND, {one(TextFields::TEXT, {T::Text}), optional(TextFields::SPEECH, SOUND)}},
        {CharacterEditionsFields::KIND,
         {list(CharacterEditionsFields::LISTS, 1, LIST, SCRIPT, CharacterListFields::KIND)}},
        {CharacterListFields::KIND,
         {one(CharacterListFields::HOST, SCRIPT, CharacterFields::KIND),
          list(CharacterListFields::OTHERS, 0, LIST, SCRIPT, CharacterFields::KIND)}},
        {CharacterFields::KIND,
         {one(CharacterFields::ID, {T::I32, T::U16}), optional(CharacterFields::NAME, {T::Text}),
          one(CharacterFields::BASE_ANIMATION, SCRIPT),
          optional(CharacterFields::LAYER_OFFSET, {T::I32, T::U16}),
          optional(CharacterFields::POSITION, {T::Point}),
          list(CharacterFields::PERFORMANCES, 0, LIST, SCRIPT, PerformanceFields::KIND)}},
        {PerformanceFields::KIND,
         {one(PerformanceFields::NUMBER, {T::I32, T::U16}),
          optional(PerformanceFields::BASE, SCRIPT, PerformanceFields::KIND),
          optional(PerformanceFields::PERFORMER_KIND, {T::I32, T::U16}),
          optional(PerformanceFields::ANIMATION, SCRIPT),
          optional(PerformanceFields::KEEP_LOADED, {T::U16}),
          optional(PerformanceFields::OPENING_LABEL, {T::U16}),
          optional(PerformanceFields::CLOSING_LABEL, {T::U16}),
          optional(PerformanceFields::LAYER_OFFSET, {T::I32, T::U16}),
          list(PerformanceFields::SOUNDS, 0, LIST, SOUND),
          wide(list(PerformanceFields::SEGMENTS, 0, LIST, NUMBER), 4)}},
        // The widgets' records.
        {PictureFields::KIND,
         {one(PictureFields::PICTURE, PICTURE), one(PictureFields::POINT, {T::Point}),
          one(PictureFields::LAYER, {T::I32})}},
        {ButtonFields::KIND,
         {optional(ButtonFields::PARENT, SCRIPT, ButtonFields::KIND),
          optional(ButtonFields::ORIGIN, {T::Point}),
          optional(ButtonFields::NORMAL, PICTURE),
          optional(ButtonFields::NORMAL_POINT, {T::Point}),
          optional(ButtonFields::LAYER, {T::I32}),
          optional(ButtonFields::EVENT_TYPE, {T::I32}),
          optional(ButtonFields::EVENT_VALUE, {T::I32}),
          optional(ButtonFields::HOT, PICTURE),
          optional(ButtonFields::HOT_POINT, {T::Point}),
          optional(ButtonFields::HIGHLIGHTED, PICTURE),
          optional(ButtonFields::HIGHLIGHTED_POINT, {T::Point}),
          optional(ButtonFields::PRESSED, PICTURE),
          optional(ButtonFields::PRESSED_POINT, {T::Point}),
          optional(ButtonFields::SELECTED_OVERLAY, {T::PictureId, T::I32, T::Point}),
          optional(ButtonFields::SELECTED_OVERLAY_POINT, {T::Point}),
          optional(ButtonFields::DISABLED_OVERLAY, PICTURE),
          optional(ButtonFields::DISABLED_OVERLAY_POINT, {T::Point}),
          optional(ButtonFields::INFO_SOUND, SOUND),
          optional(ButtonFields::PRESS_SOUND, SOUND),
          optional(ButtonFields::RELEASE_SOUND, SOUND),
          optional(ButtonFields::HELP_SOUND, SOUND),
          optional(ButtonFields::HELP_DELAY, {T::I16, T::U16}),
          optional(ButtonFields::HOVER_CURSOR, {T::I32}),
          optional(ButtonFields::PRESSED_CURSOR, {T::I32}),
          optional(ButtonFields::NORMAL_CURSOR, {T::I32})}},
        {RadioGroupFields::KIND,
         {list(RadioGroupFields::BUTTONS, 1, LIST, SCRIPT, ButtonFields::KIND)}},
        {TextBoxFields::KIND,
         {one(TextBoxFields::FONT, FONT, FONT_NAME), one(TextBoxFields::LAYER, {T::I32}),
          one(TextBoxFields::RECT, {T::Rect}), optional(TextBoxFields::ALIGNMENT, {T::I32}),
          optional(TextBoxFields::TEXT, {T::Text}), optional(TextBoxFields::EVENT_TYPE, {T::I32}),
          optional(TextBoxFields::EVENT_VALUE, {T::I32}),
          optional(TextBoxFields::HIGHLIGHT_FONT, FONT, FONT_NAME),
          optional(TextBoxFields::CLICK_SOUND, SOUND),
          list(TextBoxFields::ALTERNATIVES, 0, LIST, {T::Text}),
          optional(TextBoxFields::ID, {T::I32})}},
        {EditFields::KIND,
         {one(EditFields::ID, {T::I32}), one(EditFields::FONT, FONT, FONT_NAME),
          one(EditFields::LAYER, {T::I32}), one(EditFields::RECT, {T::Rect}),
          one(EditFields::MAXIMUM_LENGTH, {T::U16}), one(EditFields::REFUSAL_SOUND, SOUND),
          optional(EditFields::BACKGROUND, SCRIPT, PictureFields::KIND),
          optional(EditFields::FOCUS_FRAME, SCRIPT, PictureFields::KIND),
          optional(EditFields::EVENT_TYPE, {T::I32}), optional(EditFields::EVENT_VALUE, {T::I32}),
          optional(EditFields::ACTIVE, {T::U16, T::I32, T::Text}),
          optional(EditFields::MASK, {T::U16}),
          optional(EditFields::REFUSAL_LINE, SCRIPT, TextBoxFields::KIND)}},
        {ListFields::KIND,
         {one(ListFields::NEXT_BUTTON, SCRIPT, ButtonFields::KIND),
          one(ListFields::PREVIOUS_BUTTON, SCRIPT, ButtonFields::KIND),
          one(ListFields::ROW_RECT, {T::Rect}), one(ListFields::HORIZONTAL, {T::U16}),
          one(ListFields::VISIBLE_ROWS, {T::U16}), optional(ListFields::PLATE, PICTURE),
          optional(ListFields::SELECTED_PLATE, PICTURE), optional(ListFields::CLICK_SOUND, SOUND),
          optional(ListFields::HELP_SOUND, SOUND), optional(ListFields::HELP_DELAY, {T::U16}),
          optional(ListFields::EVENT_TYPE, {T::I32}),
          optional(ListFields::NORMAL_FONT, FONT, FONT_NAME),
          optional(ListFields::SELECTED_FONT, FONT, FONT_NAME)}},
        {PopUpFields::KIND,
         {one(PopUpFields::FONT, FONT, FONT_NAME), optional(PopUpFields::OPEN_SOUND, SOUND),
          optional(PopUpFields::CLOSE_SOUND, SOUND),
          one(PopUpFields::CLOSED_LOOK, SCRIPT, PictureFields::KIND),
          one(PopUpFields::OPEN_LOOK, SCRIPT, PictureFields::KIND),
          one(PopUpFields::TEXT_RECT, {T::Rect})}},
        {QuestionDisplayFields::KIND,
         {one(QuestionDisplayFields::LAYER, {T::I32}),
          one(QuestionDisplayFields::PICTURES_POINT, {T::Point}),
          one(QuestionDisplayFields::AREA, {T::Rect}),
          one(QuestionDisplayFields::INDENT, {T::U16}),
          one(QuestionDisplayFields::ANSWER_GAP, {T::U16}),
          one(QuestionDisplayFields::QUESTION_GAP, {T::U16}),
          one(QuestionDisplayFields::QUESTION_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::QUESTION_READING_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::ANSWER_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::ANSWER_READING_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::ANSWER_HIGHLIGHT_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::EXPLANATION_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::EXPLANATION_READING_FONT, FONT, FONT_NAME),
          one(QuestionDisplayFields::INDENT_SAMPLE, {T::Text}),
          one(QuestionDisplayFields::READ_DELAY, {T::U16}),
          one(QuestionDisplayFields::LOOK_TIME, {T::U16}),
          one(QuestionDisplayFields::EXPLANATION_LOOK_TIME, {T::U16}),
          one(QuestionDisplayFields::RIGHT_SOUND, SOUND),
          one(QuestionDisplayFields::WRONG_SOUND, SOUND),
          one(QuestionDisplayFields::PICK_SOUND, SOUND),
          one(QuestionDisplayFields::REFUSED_SOUND, SOUND)}},
        {ScreenLayoutFields::KIND,
         {optional(ScreenLayoutFields::LAYER_BASE, {T::I32}),
          optional(ScreenLayoutFields::INTRO_AND_TIMEOUT, SCRIPT),
          list(ScreenLayoutFields::PICTURE, 0, LIST, SCRIPT, PictureFields::KIND),
          optional(ScreenLayoutFields::INPUT_GRABBER, SCRIPT, InputGrabberFields::KIND),
          list(ScreenLayoutFields::PUSH_BUTTON, 0, LIST, SCRIPT, ButtonFields::KIND),
          list(ScreenLayoutFields::TOGGLE_BUTTON, 0, LIST, SCRIPT, ButtonFields::KIND),
          list(ScreenLayoutFields::RADIO_GROUP, 0, LIST, SCRIPT, RadioGroupFields::KIND),
          list(ScreenLayoutFields::TEXT_BOX, 0, LIST, SCRIPT, TextBoxFields::KIND),
          list(ScreenLayoutFields::SCROLLING_LIST, 0, LIST, SCRIPT, ListFields::KIND),
          list(ScreenLayoutFields::EDIT_FIELD, 0, LIST, SCRIPT, EditFields::KIND),
          list(ScreenLayoutFields::EVENT_ANIMATION, 0, LIST, SCRIPT, EventAnimationFields::KIND),
          list(ScreenLayoutFields::CLICKABLE_ANIMATION, 0, LIST, SCRIPT),
          list(ScreenLayoutFields::CONTROLLED_ANIMATION, 0, LIST, SCRIPT),
          optional(ScreenLayoutFields::TEXT_POP_UP, SCRIPT, PopUpFields::KIND)}},
        {InputGrabberFields::KIND,
         {one(InputGrabberFields::RECT, {T::Rect}), optional(InputGrabberFields::LAYER, {T::I32}),
          optional(InputGrabberFields::EVENT_TYPE, {T::I32}),
          optional(InputGrabberFields::EVENT_VALUE, {T::I32}),
          optional(InputGrabberFields::FOCUS, {T::U16})}},
        {EventAnimationFields::KIND,
         {one(EventAnimationFields::LAYER, {T::U16}),
          one(EventAnimationFields::ANIMATION, SCRIPT)}},
        editionTable(SetupTableFields::KIND, SetupFields::KIND),
        {SetupFields::KIND, setupRules()},
        {IntroFields::KIND,
         {list(IntroFields::INTRO, IntroFields::ROWS, IntroFields::ROWS,
               {T::ScriptRef, T::U16, T::I16})}},
        editionTable(IntroTableFields::KIND, IntroFields::KIND),
        {IntroductionFields::KIND,
         {list(IntroductionFields::START, 2, 3, {T::I32, T::SoundId}),
          one(IntroductionFields::LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          wide(list(IntroductionFields::DELAYS, 0, LIST, {T::I16}), 2),
          wide(list(IntroductionFields::COMPANIONS, 0, LIST, {T::I16}), 2)}},
        {CreditsFields::KIND,
         {list(CreditsFields::LAYOUT, 1, 2, {T::ScriptRef, T::SoundId, T::I32}),
          one(CreditsFields::SECONDS, {T::U16})}},
        editionTable(CreditsTableFields::KIND, CreditsFields::KIND),
        {SetFields::KIND,
         {list(SetFields::PODIUM, SetFields::PODIUMS, SetFields::PODIUMS, SCRIPT,
               PodiumFields::KIND),
          one(SetFields::SCREEN_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(SetFields::QUESTION_DISPLAY, SCRIPT, QuestionDisplayFields::KIND),
          optional(SetFields::TRADITIONAL_PROJECTION_SCREEN, SCRIPT, ProjectionScreenFields::KIND),
          optional(SetFields::QUESTIONS_PER_ROUND, {T::U16}),
          optional(SetFields::ROUNDS_PER_GAME, {T::U16}),
          optional(SetFields::BONUS_QUESTIONS, {T::U16}),
          optional(SetFields::CHALLENGE_PROJECTION_SCREEN, SCRIPT, ProjectionScreenFields::KIND),
          optional(SetFields::COMPETITION_PROJECTION_SCREEN, SCRIPT, ProjectionScreenFields::KIND),
          optional(SetFields::VENDING, SCRIPT, VendingFields::KIND),
          optional(SetFields::COMPETITION_ROUNDS_PER_GAME, {T::U16}),
          optional(SetFields::WEB_ADDRESS, {T::Text}),
          optional(SetFields::MUSIC_LIST, SCRIPT, MusicListFields::KIND),
          optional(SetFields::SWITCHABLE_PICTURE, SCRIPT, SwitchablePictureFields::KIND),
          optional(SetFields::REMOTE_PLAYER_PICTURE, PICTURE),
          one(SetFields::TRADITIONAL_CONFIRM_QUIT_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(SetFields::ENCYCLOPEDIA_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(SetFields::AWARD_CABINET_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(SetFields::CONFIRM_QUIT_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(SetFields::CONFIRM_END_MULTI_PLAYER_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(SetFields::LOST_NETWORK_PLAYER_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(SetFields::PLAY_AGAIN_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(SetFields::FALSE_CLICK_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(SetFields::TIME_DISPLAY, SCRIPT, TextBoxFields::KIND),
          optional(SetFields::ANSWER_TIME, {T::U16})}},
        editionTable(SetTableFields::KIND, SetFields::KIND),
        {VendingFields::KIND,
         {one(VendingFields::LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(VendingFields::ANIMATION, SCRIPT, AnimationFields::KIND),
          one(VendingFields::LAYER_BASE, {T::I32}), one(VendingFields::PRIZE_POINT, {T::Point}),
          one(VendingFields::PRIZE_TIME, {T::U16}), one(VendingFields::VAN_SOUND, SOUND),
          one(VendingFields::VAN_WAIT, {T::U16}),
          optional(VendingFields::NO_POINTS_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          optional(VendingFields::NO_PRIZE_LAYOUT, SCRIPT, ScreenLayoutFields::KIND)}},
        {PodiumFields::KIND,
         {one(PodiumFields::POINTS, SCRIPT, PodiumPointsFields::KIND),
          one(PodiumFields::BASE_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(PodiumFields::NORMAL_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(PodiumFields::HIGHLIGHTED_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          wide(one(PodiumFields::STATIC_LABELS, NUMBER), PodiumFields::LEVELS),
          wide(one(PodiumFields::RISING_LABELS, NUMBER), PodiumFields::LEVELS),
          wide(one(PodiumFields::TRADITIONAL_THRESHOLDS, NUMBER), PodiumFields::LEVELS),
          wide(one(PodiumFields::CHALLENGE_THRESHOLDS, NUMBER), PodiumFields::LEVELS),
          wide(one(PodiumFields::COMPETITION_THRESHOLDS, NUMBER), PodiumFields::LEVELS),
          one(PodiumFields::ANIMATION, SCRIPT, PodiumAnimationFields::KIND),
          wide(one(PodiumFields::ANIMATION_OFFSET, NUMBER), 2)}},
        {PodiumAnimationFields::KIND,
         {one(PodiumAnimationFields::LAYER_SHIFT, NUMBER),
          one(PodiumAnimationFields::ANIMATION, SCRIPT, AnimationFields::KIND)}},
        {MusicListFields::KIND,
         {list(MusicListFields::TRADITIONAL, 0, LIST, SOUND),
          list(MusicListFields::CHALLENGE, 0, LIST, SOUND),
          list(MusicListFields::COMPETITION, 0, LIST, SOUND)}},
        {SwitchablePictureFields::KIND,
         {one(SwitchablePictureFields::PICTURE_RECORD, SCRIPT, PictureFields::KIND),
          list(SwitchablePictureFields::PICTURES, 0, LIST, PICTURE)}},
        {PodiumPointsFields::KIND,
         {one(PodiumPointsFields::RIGHT_FIRST_TRY, {T::U16}),
          one(PodiumPointsFields::WRONG_FIRST_TRY, {T::U16}),
          one(PodiumPointsFields::BONUS_RIGHT, {T::U16}),
          one(PodiumPointsFields::BONUS_WRONG, {T::U16})}},
        {AnimationFields::KIND,
         {one(AnimationFields::NAME, {T::Text}), one(AnimationFields::PICTURE_CHANNELS, {T::U16}),
          one(AnimationFields::SOUND_CHANNELS, {T::U16}), one(AnimationFields::CATCH_UP, {T::U16}),
          optional(AnimationFields::LAYER, {T::U16}),
          wide(list(AnimationFields::FRAME, 1, FRAMES, NUMBER), 4),
          wide(list(AnimationFields::ACTION_6, 0, FRAMES, NUMBER), 4),
          list(AnimationFields::PICTURE, 0, FRAMES, PICTURE),
          wide(list(AnimationFields::ACTION_8, 0, FRAMES, NUMBER), 4),
          list(AnimationFields::SOUND, 0, FRAMES, SOUND),
          list(AnimationFields::COMMAND, 0, FRAMES, NUMBER),
          list(AnimationFields::ACTION_11, 0, FRAMES, NUMBER),
          wide(list(AnimationFields::ACTION_12, 0, FRAMES, NUMBER), 2),
          list(AnimationFields::ACTION_13, 0, FRAMES, NUMBER),
          wide(list(AnimationFields::ACTION_15, 0, FRAMES, NUMBER), 4)}},
        // The scenery.
        {EnvironmentEditionsFields::KIND,
         {list(EnvironmentEditionsFields::LISTS, 1, LIST, SCRIPT, EnvironmentListFields::KIND)}},
        {EnvironmentListFields::KIND,
         {one(EnvironmentListFields::WARP_ANIMATION, SCRIPT, AnimationFields::KIND),
          one(EnvironmentListFields::WARP_LAYER, NUMBER),
          list(EnvironmentListFields::ENVIRONMENTS, 1, EnvironmentListFields::MOST_ENVIRONMENTS,
               SCRIPT, EnvironmentFields::KIND)}},
        {EnvironmentFields::KIND,
         {one(EnvironmentFields::ID, {T::U16}),
          one(EnvironmentFields::STILL_PICTURE, SCRIPT, PictureFields::KIND),
          one(EnvironmentFields::MAP_ANIMATION, SCRIPT, AnimationFields::KIND),
          one(EnvironmentFields::DESTINATION_ANIMATION, SCRIPT, AnimationFields::KIND),
          one(EnvironmentFields::AWARD_LIST, PICTURE), one(EnvironmentFields::ARRIVAL, PICTURE),
          one(EnvironmentFields::DESTINATION, PICTURE),
          one(EnvironmentFields::VAN, SCRIPT, PictureFields::KIND),
          one(EnvironmentFields::VENDING_MACHINE, SCRIPT, PictureFields::KIND),
          one(EnvironmentFields::RECTANGLE_A, {T::Rect}),
          one(EnvironmentFields::RECTANGLE_B, {T::Rect}),
          list(EnvironmentFields::VIEWS, EnvironmentFields::STEPS, LIST, SCRIPT,
               EnvironmentViewFields::KIND),
          list(EnvironmentFields::PRIZES, 3, LIST, PICTURE),
          list(EnvironmentFields::PRIZE_CABINETS, 3, LIST, PICTURE),
          list(EnvironmentFields::MAP_LABELS, 0, EnvironmentFields::STEPS, {T::I32})}},
        {EnvironmentViewFields::KIND,
         {one(EnvironmentViewFields::LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(EnvironmentViewFields::SPRITES_PER_LIST, {T::U16}),
          list(EnvironmentViewFields::FIRST_ROUTES, 1, LIST, SCRIPT, ConveyorRouteFields::KIND),
          list(EnvironmentViewFields::SECOND_ROUTES, 1, LIST, SCRIPT, ConveyorRouteFields::KIND),
          list(EnvironmentViewFields::FIRST_SPRITE_GROUPS, 0, LIST, SCRIPT,
               SpriteGroupFields::KIND),
          list(EnvironmentViewFields::SECOND_SPRITE_GROUPS, 0, LIST, SCRIPT,
               SpriteGroupFields::KIND)}},
        {ConveyorRouteFields::KIND,
         {one(ConveyorRouteFields::START, {T::Point}), one(ConveyorRouteFields::END, {T::Point}),
          one(ConveyorRouteFields::FIRST_START, {T::Point}),
          one(ConveyorRouteFields::SPEED, {T::Point}),
          one(ConveyorRouteFields::OVERLAP, {T::I16, T::U16}),
          one(ConveyorRouteFields::LAYER_OFFSET, {T::I16, T::U16}),
          list(ConveyorRouteFields::PICTURES, 1, LIST, PICTURE)}},
        {SpriteGroupFields::KIND,
         {one(SpriteGroupFields::START, {T::Point}), one(SpriteGroupFields::END, {T::Point}),
          one(SpriteGroupFields::START_SPEED, {T::Point}),
          one(SpriteGroupFields::END_SPEED, {T::Point}),
          one(SpriteGroupFields::LAYER_OFFSET, {T::I16, T::U16}),
          wide(one(SpriteGroupFields::MOTION, {T::I16, T::U16}), 4),
          list(SpriteGroupFields::PICTURES, 0, LIST, PICTURE),
          list(SpriteGroupFields::STEP_PICTURES, 0, LIST, PICTURE)}},
        {ProjectionScreenFields::KIND,
         {one(ProjectionScreenFields::ANIMATION, SCRIPT, AnimationFields::KIND),
          one(ProjectionScreenFields::LOWER_LABEL, {T::U16}),
          one(ProjectionScreenFields::RAISE_LABEL, {T::U16}),
          list(ProjectionScreenFields::PICTURES, 0, LIST, SCRIPT, PictureFields::KIND),
          list(ProjectionScreenFields::FIRST_PICTURE_SET, 0, LIST, PICTURE),
          list(ProjectionScreenFields::FIRST_PICTURE_SET + 1, 0, LIST, PICTURE),
          list(ProjectionScreenFields::LAST_PICTURE_SET, 0, LIST, PICTURE),
          optional(ProjectionScreenFields::CAPTION, SCRIPT, TextBoxFields::KIND)}},
        editionTable(SignInTableFields::KIND, SignInFields::KIND),
        {SignInFields::KIND,
         {one(SignInFields::LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(SignInFields::DELETE_USER_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(SignInFields::CONFIRM_QUIT_LAYOUT, SCRIPT, ScreenLayoutFields::KIND),
          one(SignInFields::INTRODUCTION, SCRIPT, NewPlayerIntroductionFields::KIND),
          optional(SignInFields::CLOSING_ANIMATION, SCRIPT)}},
        {NewPlayerIntroductionFields::KIND,
         {one(NewPlayerIntroductionFields::FIRST_PERFORMANCE, {T::I32}),
          one(NewPlayerIntroductionFields::LAYOUT, SCRIPT, ScreenLayoutFields::KIND)}},
    };
}

} // namespace

// Looks a field up by number within this kind alone; the same number may mean something else in
// another kind. The pointer leads into the fields vector, so it holds only while this KindRules
// lives and its fields are not changed. For a KindRules got from RecordKinds::find that lasts
// until the program shuts down.
const FieldRule* KindRules::field(uint16_t number) const {
    // A plain scan in the order the rules were written, so a number listed twice yields its first
    // rule.
    for (const FieldRule& rule : fields)
        if (rule.field == number)
            return &rule;
    // Null means that the kind has no rule for this number, which differs from a rule with a least
    // count of 0, where the field is known but may be absent. Callers must test for null before
    // using the result.
    return nullptr;
}

// Gives every caller the same table, and find searches it too, so rules reached by either way are
// the same objects.
const std::vector<KindRules>& RecordKinds::all() {
    // A function-local static is built when control first arrives here, and the language makes
    // that safe when several threads arrive together. The table is const and never grows, so its
    // elements do not move and pointers to them stay good. Copying the returned vector would give
    // separate rules with separate addresses.
    static const std::vector<KindRules> table = contentRules();
    return table;
}

// Finds a kind by its exact name; case counts, and there is no trimming or partial match. The
// first call may build the whole table through all(). To follow a reference, take a rule's target,
// check that it is not null and is not FONT_NAME, and pass it here.
const KindRules* RecordKinds::find(const std::string& kind) {
    // Binding by reference matters: the address returned must be that of the table's own element,
    // not of a copy that ends with the loop.
    for (const KindRules& rules : all())
        if (kind == rules.kind)
            return &rules;
    // An unknown name, the empty string included unless a kind is so named, gives null and not an
    // empty set of rules, so the caller can tell an unknown kind from a known one without a given
    // field.
    return nullptr;
}

// Lists the scripts whose kind is settled in advance, which makes them starting points for walking
// the records by their targets. Not every kind can be reached this way: PackHeaderFields and
// IntroductionFields are neither listed here nor named as a target, so their rules have to be
// asked for by kind through find.
const std::vector<FixedScript>& RecordKinds::gameScripts() {
    // Each row pairs a script's identifier with the kind of record expected there. Each kind named
    // here also has rules in contentRules; a new row needs the same, or find will return null for
    // its kind.
    static const std::vector<FixedScript> scripts = {
        {GameScripts::EDITION, EditionFields::KIND},
        {GameScripts::FONT_LIST, FontListFields::KIND},
        {GameScripts::USERS, UsersFields::KIND},
        {GameScripts::CHARACTER_EDITIONS, CharacterEditionsFields::KIND},
        {GameScripts::SCREEN_NAMES, ScreenNamesFields::KIND},
        {GameScripts::SET_TABLE, SetTableFields::KIND},
        {GameScripts::INTRO_TABLE, IntroTableFields::KIND},
        {GameScripts::SIGN_IN_TABLE, SignInTableFields::KIND},
        {GameScripts::SETUP_TABLE, SetupTableFields::KIND},
        {GameScripts::CREDITS_TABLE, CreditsTableFields::KIND},
        {GameScripts::PACK_FOLDER, PackFolderFields::KIND},
        {GameScripts::ENVIRONMENT_EDITIONS, EnvironmentEditionsFields::KIND},
    };
    // Returns a reference to the one list, built on the first call and unchanged afterwards, so
    // callers may keep it without copying.
    return scripts;
}
