// The checker's rules for the cast: character lists, characters and performance records.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// A collection with a list of two characters and three performance records; each case
// replaces one line of it.
const std::string kCast = R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
scripts:
  - name: body
    width: 10
    rows:
      - [0, "body"]
  - name: list
    kind: character-list
    rows:
      - [0, {script: host}]
      - [1, {script: pal}]
  - name: host
    kind: character
    rows:
      - [0, {i32: 0}]
      - [2, {script: body}]
      - [5, {script: speech}]
  - name: pal
    kind: character
    rows:
      - [0, {i32: 1}]
      - [2, {script: body}]
      - [5, {script: nod}]
  - name: speech
    kind: performance
    rows:
      - [0, {i32: 8}]
      - [9, 2, 1, 0, 0]
  - name: nod
    kind: performance
    rows:
      - [0, {i32: 9}]
      - [1, {script: speech}]
  - name: shrug
    kind: performance
    rows:
      - [0, {i32: 10}]
)";

// Each case swaps one piece of kCast by exact text, and only at its first occurrence, so the
// search text has to single out its row. "[0, {i32: 1}]" finds pal's id and not shrug's 10 because
// the brace closes it; the base animation case also takes in the nod row, since host holds the
// same "[2, {script: body}]" earlier. The cycle case makes speech build on nod, which already
// builds on speech. "Holds 4 values" counts the leading field number 9 along with the three after
// it.
TEST_F(ContentTest, CastRecordsAreChecked) {
    // The unchanged source must compile first, so that each refusal below can be put down to the
    // one replaced piece. The list holds two characters, which is why an id of 5 is told the range
    // 0 to 1.
    EXPECT_EQ(errorOf(source("good.yaml", kCast)), "");
    expectRefused({
        {"a performance number beyond 311", Replaced(kCast, "[0, {i32: 10}]", "[0, {i32: 312}]"),
         "has number 312; performance numbers are 0 to 311"},
        {"a cycle of base records", Replaced(kCast, "[9, 2, 1, 0, 0]", "[1, {script: nod}]"),
         "form a cycle"},
        {"a segment with three values", Replaced(kCast, "[9, 2, 1, 0, 0]", "[9, 2, 1, 0]"),
         "holds 4 values"},
        {"segments that weigh nothing", Replaced(kCast, "[9, 2, 1, 0, 0]", "[9, 2, 0, 0, 0]"),
         "weigh nothing together"},
        {"a shortest delay above the longest",
         Replaced(kCast, "[9, 2, 1, 0, 0]", "[9, 2, 1, 500, 100]"),
         "the shortest delay not above the longest"},
        {"an id taken twice", Replaced(kCast, "[0, {i32: 1}]", "[0, {i32: 0}]"), "have the id 0"},
        {"an id beyond the count", Replaced(kCast, "[0, {i32: 1}]", "[0, {i32: 5}]"),
         "are 0 to 1; one is 5"},
        {"a character without a base animation",
         Replaced(kCast, "      - [2, {script: body}]\n      - [5, {script: nod}]",
                  "      - [5, {script: nod}]"),
         "needs field 2"},
        {"a list naming a performance", Replaced(kCast, "[1, {script: pal}]", "[1, {script: nod}]"),
         "names a character record"},
    });
}

} // namespace
