// The checker's rules for the Competition: the vending record (its layout's skip button,
// the animation's labels and markers), the Set record's rounds per game and vending record,
// and the introduction and tie series.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// A collection with a vending record complete but for what each case changes.
const std::string kVending =
    R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP, sounds: S.MMA}
pictures:
  - {name: p, file: p.svg}
sounds:
  - {name: horn, speak: "Honk!"}
scripts:
  - name: vending
    kind: vending
    rows:
      - [0, {script: layout}]
      - [1, {script: animation}]
      - [2, {i32: 600}]
      - [3, {point: [500, 330]}]
      - [5, 2500]
      - [7, {sound: horn}]
      - [8, 1500]
  - name: layout
    kind: screen-layout
    rows:
      - [4, {script: button}]
  - name: button
    kind: button
    rows:
      - [1, {point: [540, 432]}]
      - [2, {picture: p}]
      - [5, {i32: 42}]
      - [6, {i32: 0}]
)" +
    AnimationScript("animation",
                    {Frame(1, 100), Frame(0), Frame(72, 100), Frame(0), Frame(74, 100), "[10, 22]",
                     Frame(75, 400), "[11, 75]", Frame(73, 100), "[10, 29]", Frame(0)}) +
    R"(  - name: series
    kind: performance
    rows:
      - [0, {i32: 122}]
)";

// The cases cover the vending record, the layouts and animation it names, and the series of
// performance numbers. Those on the animation match the rows exactly as Frame and AnimationScript
// write them, indentation included, so a change to either helper's format must be carried over
// here.
TEST_F(ContentTest, VendingRecordsAreChecked) {
    // errorOf compiles the whole source, pictures included, so the file that picture p names has
    // to exist before the first compile.
    source("p.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    EXPECT_EQ(errorOf(source("good.yaml", kVending)), "");
    // Most cases change a single number. For the unloading, label 74 goes from 100 ms to 0, and a
    // frame without a duration is one the animation rests on. The no-points case instead adds a
    // second layout, "bare", without any button, while the first keeps its own: each layout is
    // checked by itself.
    expectRefused({
        {"no skip button", Replaced(kVending, "[5, {i32: 42}]", "[5, {i32: 18}]"),
         "needs a button posting 42"},
        {"a no-points layout without it",
         Replaced(kVending, "      - [8, 1500]\n",
                  "      - [8, 1500]\n      - [9, {script: bare}]\n  - name: bare\n"
                  "    kind: screen-layout\n    rows:\n      - [0, {i32: 760}]\n"),
         "the layout \"bare\" of the vending record needs a button posting 42"},
        {"a van that never rests",
         Replaced(kVending, "[5, 1, 100, 0, 0]\n      - [5, 0, 0, 0, 0]",
                  "[5, 1, 100, 0, 0]\n      - [5, 2, 0, 0, 0]"),
         "needs a label 1"},
        {"a prize without its marker", Replaced(kVending, "[10, 29]", "[10, 28]"),
         "label 73 of the vending animation \"animation\" needs command 29"},
        {"an unloading without its marker", Replaced(kVending, "[10, 22]", "[10, 21]"),
         "needs command 22"},
        {"an unloading that rests (the prize would drop before the click)",
         Replaced(kVending, "[5, 74, 100, 0, 0]", "[5, 74, 0, 0, 0]"),
         "must not come to rest at label 74"},
        {"no prize time", Replaced(kVending, "      - [5, 2500]\n", ""), "needs field 5"},
        {"the tie running into the next turn's call",
         Replaced(
             kVending, "[0, {i32: 122}]",
             "[0, {i32: 160}]\n" +
                 [] {
                     // Adds records 161, 162 and 163 behind the one renumbered from 122 to 160,
                     // giving an unbroken run from 160 to 163. The series record is the last in
                     // the source, so text put after its row continues the list of scripts.
                     std::string more;
                     for (int n = 161; n <= 163; ++n)
                         more += "  - name: tie-" + std::to_string(n) +
                                 "\n    kind: performance\n    rows:\n      - [0, {i32: " +
                                 std::to_string(n) + "}]\n";
                     return more;
                 }()),
         "series from 160 runs into 163"},
    });
}

} // namespace
