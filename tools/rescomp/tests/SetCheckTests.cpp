// The checker's rules for the game screen: the per-edition table of Set records, the Set
// record with a podium for each of four players, the podiums' points, layouts with the name
// and score boxes, levels and level animation, the music list and the switchable picture,
// the in-game dialogs' layouts and their buttons.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// An edition-2 collection with a Set record complete but for what each case changes.
const std::string kSet = R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
pictures:
  - {name: bar, file: bar.svg}
fonts:
  - {name: Text, file: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, size: 12,
     colour: [0, 0, 0], blink: 500}
scripts:
  - name: edition
    index: 0
    kind: edition
    rows:
      - [0, 2]
  - name: sets
    index: 6
    kind: set-table
    rows:
      - [0, {script: game-set}]
      - [0, {script: game-set}]
  - name: game-set
    kind: set
    rows:
      - [0, {script: podium}]
      - [0, {script: podium}]
      - [0, {script: podium}]
      - [0, {script: podium}]
      - [1, {script: layout}]
      - [2, {script: display}]
      - [21, 3]
      - [22, 5]
      - [23, 3]
      - [7, {script: music}]
      - [8, {script: switchable}]
      - [4, {script: projection}]
      - [13, {script: yes-no}]
      - [14, {script: yes-no}]
      - [15, {script: ok-cancel}]
      - [16, {script: ok-cancel}]
      - [17, {script: ok-cancel}]
      - [18, {script: yes-no}]
      - [19, {script: ok-cancel}]
      - [20, {script: ok-cancel}]
  - name: podium
    kind: podium
    rows:
      - [0, {script: points}]
      - [1, {script: podium-base}]
      - [2, {script: layout}]
      - [3, {script: layout}]
      - [4, 1, 2, 3, 4]
      - [5, 11, 12, 13, 14]
      - [6, 10, 20, 30, 0]
      - [7, 10, 20, 30, 0]
      - [8, 10, 20, 30, 0]
      - [9, {script: podium-animation}]
      - [11, 100, 400]
  - name: podium-base
    kind: screen-layout
    rows:
      - [7, {script: name-box}]
      - [7, {script: score-box}]
  - name: name-box
    kind: text-box
    rows:
      - [0, Text]
      - [1, {i32: 1}]
      - [2, {rect: [0, 0, 100, 20]}]
      - [10, {i32: 0}]
  - name: score-box
    kind: text-box
    rows:
      - [0, Text]
      - [1, {i32: 1}]
      - [2, {rect: [0, 20, 100, 40]}]
      - [10, {i32: 2}]
  - name: podium-animation
    kind: podium-animation
    rows:
      - [0, 20]
      - [1, {script: levels}]
  - name: levels
    kind: animation
    rows:
      - [0, "levels"]
      - [1, 1]
      - [2, 0]
      - [3, 0]
      - [5, 1, 0, 0, 0]
      - [5, 2, 0, 0, 0]
      - [5, 3, 0, 0, 0]
      - [5, 4, 0, 0, 0]
      - [5, 11, 100, 0, 0]
      - [5, 0, 0, 0, 0]
      - [5, 12, 0, 0, 0]
      - [5, 13, 0, 0, 0]
      - [5, 14, 0, 0, 0]
  - name: music
    kind: music-list
    rows:
      - [0, {i32: 7}]
      - [0, {i32: -1}]
      - [1, {i32: 8}]
      - [2, {i32: 9}]
  - name: projection
    kind: projection-screen
    rows:
      - [0, {script: levels}]
      - [1, 2]
      - [2, 3]
  - name: yes-no
    kind: screen-layout
    rows:
      - [4, {script: yes}]
      - [4, {script: no}]
  - name: ok-cancel
    kind: screen-layout
    rows:
      - [4, {script: ok}]
      - [4, {script: cancel}]
  - {name: yes, kind: button, rows: [[5, {i32: 10}]]}
  - {name: no, kind: button, rows: [[5, {i32: 11}]]}
  - {name: ok, kind: button, rows: [[5, {i32: 18}]]}
  - {name: cancel, kind: button, rows: [[5, {i32: 16}]]}
  - name: switchable
    kind: switchable-picture
    rows:
      - [0, {script: corner}]
      - [1, {picture: bar}]
  - name: corner
    kind: picture
    rows:
      - [0, {picture: bar}]
      - [1, {point: [0, 0]}]
      - [2, {i32: 0}]
  - name: points
    kind: podium-points
    rows:
      - [0, 10]
      - [1, 0]
      - [2, 20]
      - [3, 0]
  - name: layout
    kind: screen-layout
    rows:
      - [0, {i32: 0}]
  - name: display
    kind: question-display
    rows:
      - [0, {i32: 10}]
      - [1, {point: [30, 60]}]
      - [2, {rect: [150, 60, 610, 400]}]
      - [3, 20]
      - [4, 8]
      - [5, 16]
      - [6, Text]
      - [7, Text]
      - [8, Text]
      - [9, Text]
      - [10, Text]
      - [11, Text]
      - [12, Text]
      - [13, "4. "]
      - [16, 1500]
      - [17, 1200]
      - [18, 1200]
      - [19, {i32: -1}]
      - [20, {i32: -1}]
      - [21, {i32: -1}]
      - [22, {i32: -1}]
)";

std::string replaced(const std::string& from, const std::string& to) {
    std::string text = kSet;
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(ContentTest, SetRecordsAreChecked) {
    source("bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    EXPECT_EQ(errorOf(source("good.yaml", kSet)), "");
    const std::string fourPodiums =
        "      - [0, {script: podium}]\n      - [0, {script: podium}]\n"
        "      - [0, {script: podium}]\n      - [0, {script: podium}]\n";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases{
        {"three podiums", replaced(fourPodiums, fourPodiums.substr(fourPodiums.find('\n') + 1)),
         "needs 4 rows of list 0"},
        {"five podiums", replaced(fourPodiums, fourPodiums + "      - [0, {script: podium}]\n"),
         "has more than 4 rows"},
        {"no row for the edition",
         replaced("      - [0, {script: game-set}]\n      - [0, {script: game-set}]",
                  "      - [0, {script: game-set}]"),
         "list 0 of the set-table record needs a row for edition 2"},
        {"a podium without points", replaced("      - [0, {script: points}]\n", ""),
         "needs field 0"},
        {"points without the wrong first try", replaced("      - [1, 0]\n", ""), "needs field 1"},
        {"a layout in place of the question display",
         replaced("[2, {script: display}]", "[2, {script: layout}]"),
         "names a question-display record"},
        {"no question per round", replaced("[21, 3]", "[21, 0]"),
         "field 21 of a set record lies in 1 to 65535; it is 0"},
        {"no round per game", replaced("[22, 5]", "[22, 0]"), "field 22 of a set record lies in 1"},
        {"four bonus questions", replaced("[23, 3]", "[23, 4]"),
         "field 23 of a set record lies in 1 to 3; it is 4"},
        {"a layout as the projection screen",
         replaced("[21, 3]", "[3, {script: layout}]\n      - [21, 3]"),
         "names a projection-screen record"},
        {"a podium without the highlighted layout", replaced("      - [3, {script: layout}]\n", ""),
         "needs field 3"},
        {"a podium without Competition's thresholds", replaced("      - [8, 10, 20, 30, 0]\n", ""),
         "needs field 8"},
        {"three thresholds", replaced("[6, 10, 20, 30, 0]", "[6, 10, 20, 30]"),
         "field 6 of a podium record holds 4 values"},
        {"a base layout without the score", replaced("[10, {i32: 2}]", "[10, {i32: 3}]"),
         "needs text box 2 (the score)"},
        {"a podium without its animation",
         replaced("      - [9, {script: podium-animation}]\n", ""), "needs field 9"},
        {"a level label the animation lacks",
         replaced("[5, 11, 12, 13, 14]", "[5, 11, 12, 13, 15]"), "needs a label 15"},
        {"a rising label that never rests", replaced("      - [5, 0, 0, 0, 0]\n", ""),
         "needs a label 11"},
        {"music of a fourth game mode", replaced("[2, {i32: 9}]", "[3, {i32: 9}]"),
         "a music-list record has no field 3"},
        {"a Challenge without the false-click dialog",
         replaced("      - [19, {script: ok-cancel}]\n", ""),
         "needs the dialog layout of field 19"},
        {"a play-again dialog without Yes and No",
         replaced("[18, {script: yes-no}]", "[18, {script: ok-cancel}]"),
         "(field 18 of the Set record) needs Yes (10) and No (11) buttons"},
        {"a lost-player dialog without OK",
         replaced("[17, {script: ok-cancel}]", "[17, {script: yes-no}]"),
         "(field 17 of the Set record) needs OK (18) buttons"},
        {"a Challenge whose music is silent", replaced("[1, {i32: 8}]", "[1, {i32: -1}]"),
         "needs a track of game mode 1 that is not silent"},
        {"a switchable picture without its first picture",
         replaced("      - [0, {script: corner}]\n", ""), "needs field 0"},
        {"no Competition round per game", replaced("[21, 3]", "[27, 0]\n      - [21, 3]"),
         "field 27 of a set record lies in 1"},
        {"a layout as the vending record",
         replaced("[21, 3]", "[26, {script: layout}]\n      - [21, 3]"), "names a vending record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = source("broken.yaml", c.text);
        const std::string message = errorOf(path);
        EXPECT_EQ(message.rfind(path + ":", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

} // namespace
