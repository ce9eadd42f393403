// The checker's rules for the Competition: the vending record (its layout's skip button,
// the animation's labels and markers), the Set record's rounds per game and vending record,
// and the introduction and tie series.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// A collection with a vending record complete but for what each case changes.
const std::string kVending = R"(collection: 6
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
  - name: animation
    kind: animation
    width: 10
    rows:
      - [0, "animation"]
      - [1, 1]
      - [2, 0]
      - [3, 0]
      - [5, 1, 100, 0, 0]
      - [5, 0, 0, 0, 0]
      - [5, 72, 100, 0, 0]
      - [5, 0, 0, 0, 0]
      - [5, 74, 100, 0, 0]
      - [10, 22]
      - [5, 75, 400, 0, 0]
      - [11, 75]
      - [5, 73, 100, 0, 0]
      - [10, 29]
      - [5, 0, 0, 0, 0]
  - name: series
    kind: performance
    rows:
      - [0, {i32: 122}]
)";

std::string replaced(const std::string& from, const std::string& to) {
    std::string text = kVending;
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(ContentTest, VendingRecordsAreChecked) {
    source("p.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    EXPECT_EQ(errorOf(source("good.yaml", kVending)), "");
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases{
        {"no skip button", replaced("[5, {i32: 42}]", "[5, {i32: 18}]"),
         "needs a button posting 42"},
        {"a van that never rests",
         replaced("[5, 1, 100, 0, 0]\n      - [5, 0, 0, 0, 0]",
                  "[5, 1, 100, 0, 0]\n      - [5, 2, 0, 0, 0]"),
         "needs a label 1"},
        {"a prize without its marker", replaced("[10, 29]", "[10, 28]"),
         "label 73 of the vending animation \"animation\" needs command 29"},
        {"an unloading without its marker", replaced("[10, 22]", "[10, 21]"), "needs command 22"},
        {"an unloading that rests (the prize would drop before the click)",
         replaced("[5, 74, 100, 0, 0]", "[5, 74, 0, 0, 0]"), "must not come to rest at label 74"},
        {"no prize time", replaced("      - [5, 2500]\n", ""), "needs field 5"},
        {"the tie running into the next turn's call",
         replaced(
             "[0, {i32: 122}]",
             "[0, {i32: 160}]\n" +
                 [] {
                     std::string more;
                     for (int n = 161; n <= 163; ++n)
                         more += "  - name: tie-" + std::to_string(n) +
                                 "\n    kind: performance\n    rows:\n      - [0, {i32: " +
                                 std::to_string(n) + "}]\n";
                     return more;
                 }()),
         "series from 160 runs into 163"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf(source("broken.yaml", c.text));
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

} // namespace
