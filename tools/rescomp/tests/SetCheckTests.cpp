// The checker's rules for the game screen: the per-edition table of Set records, the Set
// record with a podium for each of four players, the podiums' points, layouts with the name
// and score boxes, levels and level animation, the music list and the switchable picture,
// the in-game dialogs' layouts and their buttons.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// An edition-2 collection with a Set record complete but for what each case changes.
const std::string kSet =
    R"(collection: 6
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
)" +
    AnimationScript("levels", {Frame(1), Frame(2), Frame(3), Frame(4), Frame(11, 100), Frame(0),
                               Frame(12), Frame(13), Frame(14)}) +
    R"(  - name: music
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

// The complete collection has to compile first; after that, each case makes one change to its text
// and names a part of the message expected. Because the cases work by text replacement, the
// strings they look for must match kSet exactly, down to the six spaces of indent and the line
// ends. Anyone who reformats or renumbers a row in kSet must change the cases that quote it.
// Records are shared on purpose: the four podium rows name one podium, and one empty layout serves
// the set and the podium, so a change to either reaches each place that names it.
TEST_F(ContentTest, SetRecordsAreChecked) {
    // The collection's only picture, "bar", is read from this file, so it has to exist before the
    // first compilation. The cases change only the YAML and go on using the same file. The drawing
    // is empty, as the rules tested here concern records and not pixels.
    source("bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    // An empty message means the source was accepted. This also shows what may be absent: kSet has
    // no rows for fields 3, 26 and 27 of the set record, so these are optional, and the cases
    // below add them with wrong contents. It shows too that mode 0 may mix a track with a silent
    // entry (7 and -1).
    EXPECT_EQ(errorOf(source("good.yaml", kSet)), "");
    // This must repeat the four podium rows of kSet exactly, since it is the text searched for.
    // Cutting after its first line end drops one row and leaves three; appending a row gives five.
    // The two cases thus test both sides of the required count of 4. The whole block is replaced
    // because a single podium row is not unique: the same line stands four times in the record,
    // and one row alone would not say which is meant.
    const std::string fourPodiums =
        "      - [0, {script: podium}]\n      - [0, {script: podium}]\n"
        "      - [0, {script: podium}]\n      - [0, {script: podium}]\n";
    // The edition record says 2, so the set table needs two rows and one is refused. The row "[5,
    // 0, 0, 0, 0]" is not spelled out in kSet; it comes from the text AnimationScript returns for
    // "levels". Mode 1 has the single track 8, so turning it into -1 leaves that mode silent. In
    // the dialog cases, 18 has two meanings: field 18 of the set record is the play-again dialog,
    // while 18 in a button is OK. Swapping yes-no (10, 11) and ok-cancel (18, 16) removes just the
    // buttons the field asks for.
    expectRefused({
        {"three podiums",
         Replaced(kSet, fourPodiums, fourPodiums.substr(fourPodiums.find('\n') + 1)),
         "needs 4 rows of list 0"},
        {"five podiums",
         Replaced(kSet, fourPodiums, fourPodiums + "      - [0, {script: podium}]\n"),
         "has more than 4 rows"},
        {"no row for the edition",
         Replaced(kSet, "      - [0, {script: game-set}]\n      - [0, {script: game-set}]",
                  "      - [0, {script: game-set}]"),
         "list 0 of the set-table record needs a row for edition 2"},
        {"a podium without points", Replaced(kSet, "      - [0, {script: points}]\n", ""),
         "needs field 0"},
        {"points without the wrong first try", Replaced(kSet, "      - [1, 0]\n", ""),
         "needs field 1"},
        {"a layout in place of the question display",
         Replaced(kSet, "[2, {script: display}]", "[2, {script: layout}]"),
         "names a question-display record"},
        {"no question per round", Replaced(kSet, "[21, 3]", "[21, 0]"),
         "field 21 of a set record lies in 1 to 65535; it is 0"},
        {"no round per game", Replaced(kSet, "[22, 5]", "[22, 0]"),
         "field 22 of a set record lies in 1"},
        {"four bonus questions", Replaced(kSet, "[23, 3]", "[23, 4]"),
         "field 23 of a set record lies in 1 to 3; it is 4"},
        {"a layout as the projection screen",
         Replaced(kSet, "[21, 3]", "[3, {script: layout}]\n      - [21, 3]"),
         "names a projection-screen record"},
        {"a podium without the highlighted layout",
         Replaced(kSet, "      - [3, {script: layout}]\n", ""), "needs field 3"},
        {"a podium without Competition's thresholds",
         Replaced(kSet, "      - [8, 10, 20, 30, 0]\n", ""), "needs field 8"},
        {"three thresholds", Replaced(kSet, "[6, 10, 20, 30, 0]", "[6, 10, 20, 30]"),
         "field 6 of a podium record holds 4 values"},
        {"a base layout without the score", Replaced(kSet, "[10, {i32: 2}]", "[10, {i32: 3}]"),
         "needs text box 2 (the score)"},
        {"a podium without its animation",
         Replaced(kSet, "      - [9, {script: podium-animation}]\n", ""), "needs field 9"},
        {"a level label the animation lacks",
         Replaced(kSet, "[5, 11, 12, 13, 14]", "[5, 11, 12, 13, 15]"), "needs a label 15"},
        {"a rising label that never rests", Replaced(kSet, "      - [5, 0, 0, 0, 0]\n", ""),
         "needs a label 11"},
        {"music of a fourth game mode", Replaced(kSet, "[2, {i32: 9}]", "[3, {i32: 9}]"),
         "a music-list record has no field 3"},
        {"a Challenge without the false-click dialog",
         Replaced(kSet, "      - [19, {script: ok-cancel}]\n", ""),
         "needs the dialog layout of field 19"},
        {"a play-again dialog without Yes and No",
         Replaced(kSet, "[18, {script: yes-no}]", "[18, {script: ok-cancel}]"),
         "(field 18 of the Set record) needs Yes (10) and No (11) buttons"},
        {"a lost-player dialog without OK",
         Replaced(kSet, "[17, {script: ok-cancel}]", "[17, {script: yes-no}]"),
         "(field 17 of the Set record) needs OK (18) buttons"},
        {"a Challenge whose music is silent", Replaced(kSet, "[1, {i32: 8}]", "[1, {i32: -1}]"),
         "needs a track of game mode 1 that is not silent"},
        {"a switchable picture without its first picture",
         Replaced(kSet, "      - [0, {script: corner}]\n", ""), "needs field 0"},
        {"no Competition round per game", Replaced(kSet, "[21, 3]", "[27, 0]\n      - [21, 3]"),
         "field 27 of a set record lies in 1"},
        {"a layout as the vending record",
         Replaced(kSet, "[21, 3]", "[26, {script: layout}]\n      - [21, 3]"),
         "names a vending record"},
    });
}

} // namespace
