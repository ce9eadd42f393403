// The checker's rules for the cast's performances and the Challenge, on the demo edition
// with one thing changed per case: every performance the game asks of the cast, the Set
// record's answer time, time display and projection screen, the second resolution's own
// animation and the introduction series.
#include "tools/rescomp/BundleReader.h"
#include "tools/rescomp/ContentChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Returns a reference into bundle.scripts, so it is good only until a script is added to the
// bundle. The bundle must hold the name.
ScriptEntry& scriptOf(ContentBundle& bundle, const std::string& name) {
    auto found = std::find_if(bundle.scripts.begin(), bundle.scripts.end(),
                              [&](const ScriptEntry& s) { return s.name == name; });
    EXPECT_NE(found, bundle.scripts.end()) << name;
    return *found;
}

// Drops the rows of the field (field number at value 0), or only those naming the script.
void dropRows(ScriptEntry& script, int32_t field, const std::string& naming = "") {
    // The first value of a row is its field number and the second its content. With a name given,
    // other rows of the same field stay: dropping "rosa-87" from field 5 of character-4 leaves
    // that character's other performances. The named script itself stays in the bundle; only the
    // row pointing at it goes.
    std::erase_if(script.rows, [&](const ScriptRow& row) {
        return row.values[0].numbers[0] == field &&
               (naming.empty() || row.values[1].text == naming);
    });
}

// Gives the first row of the field, to be changed in place; the script must have one. A field that
// repeats, as 5 does in a character, yields just its earliest row.
ScriptRow& fieldOf(ScriptEntry& script, int32_t field) {
    return *std::find_if(script.rows.begin(), script.rows.end(),
                         [&](const ScriptRow& row) { return row.values[0].numbers[0] == field; });
}

// Character 0 gets a copy of the line under the new number.
void addLine(ContentBundle& bundle, const std::string& line, int32_t number) {
    // A copy by value, so that the new name and number leave the original line as it was.
    // "milo-89" with number 90 becomes a script "milo-89-90" whose field 0 says 90.
    ScriptEntry copy = scriptOf(bundle, line);
    copy.name += "-" + std::to_string(number);
    fieldOf(copy, 0).values[1].numbers[0] = number;
    ScriptEntry& character = scriptOf(bundle, "character-0");
    // An existing performance row serves as the pattern, so the new one has the right value types
    // and a place; only the script it names changes.
    ScriptRow row = fieldOf(character, 5);
    row.values[1].text = copy.name;
    character.rows.push_back(row);
    // Comes last because adding to bundle.scripts may move its elements, which would leave the
    // character reference above dangling.
    bundle.scripts.push_back(copy);
}

// Runs only the record checks on a bundle in memory, without compiling it, so cases can edit
// records directly instead of source text. An exception other than ContentError passes through and
// fails the test.
std::string errorOf(const ContentBundle& bundle) {
    try {
        ContentChecker::checkRecords(bundle);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// The demo edition as the checker sees it, with stand-ins for the font records the compiler
// makes as it draws the glyphs: no pictures.
ContentBundle demoEdition() {
    ContentBundle bundle = BundleReader::read(ZV_CONTENT_DIR "/base/edition.yaml");
    for (const auto& font : bundle.fonts) {
        ScriptEntry record;
        record.name = font.name + ".font";
        record.kind = "font";
        record.place = font.place;
        // Builds a row in the layout dropRows and fieldOf rely on: the field number as a U16, then
        // the value. Every part carries the font's place, so an error in such a record points at
        // the font in the source.
        auto row = [&](uint16_t field, FieldType type, int32_t number, const std::string& text) {
            record.rows.push_back({{FieldValue{FieldType::U16, {field}, "", font.place},
                                    FieldValue{type, {number}, text, font.place}},
                                   font.place});
        };
        row(0, FieldType::Text, 0, font.name);
        row(1, FieldType::I32, -1, "");
        row(2, FieldType::I32, -1, "");
        row(3, FieldType::U16, 0, "");
        bundle.scripts.push_back(record);
    }
    return bundle;
}

TEST(ChallengeCheckTest, TheChallengesContentIsChecked) {
    const ContentBundle demo = demoEdition();
    // Stops the test here if the untouched edition is refused, since its error would then show up
    // in the cases below and hide what their changes do.
    ASSERT_EQ(errorOf(demo), "");
    struct Case {
        const char* what;
        std::function<void(ContentBundle&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {"an answer time under a second",
         [](ContentBundle& b) { fieldOf(scriptOf(b, "game-set"), 25).values[1].numbers[0] = 999; },
         "at least 1000 ms"},
        {"no time display", [](ContentBundle& b) { dropRows(scriptOf(b, "game-set"), 24); },
         "needs field 24"},
        {"no projection screen", [](ContentBundle& b) { dropRows(scriptOf(b, "game-set"), 4); },
         "needs field 4"},
        {"a crisis without its confirmation",
         [](ContentBundle& b) { dropRows(scriptOf(b, "character-4"), 5, "rosa-87"); },
         "performance 87 of character 4"},
        {"a host without the running stopwatch",
         [](ContentBundle& b) { dropRows(scriptOf(b, "character-2"), 5, "stopwatch-running"); },
         "performance 305 of character 2"},
        {"an opponent that cannot say it is ready",
         [](ContentBundle& b) { dropRows(scriptOf(b, "character-5"), 5, "theo-83"); },
         "performance 83 of character 5"},
        {"a second resolution on the base animation",
         [](ContentBundle& b) { dropRows(scriptOf(b, "resolved-rosa-255"), 3); },
         "needs an animation of its own"},
        {"the long introduction running into the short one",
         [](ContentBundle& b) {
             // Fills the numbers 90 to 94 one by one, so that the series from 88 has no gap to end
             // it before 94. A single added line at 94 would leave a gap after 89.
             for (int32_t number = 90; number <= 94; ++number)
                 addLine(b, "milo-89", number);
         },
         "the performance series from 88 runs into 94"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so the changes do not pile up.
        ContentBundle bundle = demo;
        c.change(bundle);
        EXPECT_NE(errorOf(bundle).find(c.message), std::string::npos) << errorOf(bundle);
    }
}

// Covers both kinds of demand: a performance that a certain character must have, and one that is
// enough if some character has it. The last two cases must pass, which guards against a checker
// that asks too much.
TEST(CastDemandCheckTest, APerformanceTheGameAsksForIsThereForWhomItIsAsked) {
    const ContentBundle demo = demoEdition();
    struct Case {
        const char* what;
        std::function<void(ContentBundle&)> change;
        const char* message; // "" when the change passes
    };
    // Makes a change that takes one performance row from one character. The lambda copies the two
    // pointers, which is enough because they point at string literals.
    auto drop = [](const char* character, const char* performance) {
        return [=](ContentBundle& b) { dropRows(scriptOf(b, character), 5, performance); };
    };
    const std::vector<Case> cases{
        {"a host without the farewell", drop("character-2", "milo-73"),
         "every game mode asks for performance 73 of character 2"},
        {"a commentator without a map line", drop("character-8", "juno-237"),
         "the Traditional mode asks for performance 237 of character 8"},
        {"a warp ride one character lacks", drop("character-7", "warp-ride"),
         "the Traditional mode asks for performance 256 of character 7"},
        {"a host without a seat's prize call", drop("character-2", "milo-145"),
         "the Competition asks for performance 145 of character 2"},
        {"a computer character that cannot pick a question", drop("character-3", "pip-120"),
         "the Competition asks for performance 120 of character 3"},
        {"a character of the idle cast without the idle", drop("character-6", "idle-uma"),
         "every game mode asks for performance 290 of character 6"},
        {"a reveal that no character has",
         [](ContentBundle& b) {
             // All three rows have to go before the checker objects, because performance 82 is
             // asked of some character. The later case that drops only "milo-82" leaves two others
             // with it and passes.
             dropRows(scriptOf(b, "character-1"), 5, "ada-82");
             dropRows(scriptOf(b, "character-2"), 5, "milo-82");
             dropRows(scriptOf(b, "character-7"), 5, "kit-82");
         },
         "every game mode asks for performance 82 of some character"},
        {"an introduction that starts with a performance no character has",
         drop("character-2", "milo-0"), "starts with performance 0, which no character has"},
        {"a reveal that one character of several has", drop("character-2", "milo-82"), ""},
        {"character 7 without the shared idle, which it is never given",
         drop("character-7", "idle-kit"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentBundle bundle = demo;
        c.change(bundle);
        const std::string message = errorOf(bundle);
        // An empty message needs its own branch: searching for "" succeeds in any text, so the
        // search below would accept every error.
        if (*c.message == '\0')
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

} // namespace
