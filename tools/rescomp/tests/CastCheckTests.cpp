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

std::string replaced(const std::string& from, const std::string& to) {
    std::string text = kCast;
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(ContentTest, CastRecordsAreChecked) {
    EXPECT_EQ(errorOf(source("good.yaml", kCast)), "");
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases{
        {"a performance number beyond 311", replaced("[0, {i32: 10}]", "[0, {i32: 312}]"),
         "has number 312; performance numbers are 0 to 311"},
        {"a cycle of base records", replaced("[9, 2, 1, 0, 0]", "[1, {script: nod}]"),
         "form a cycle"},
        {"a segment with three values", replaced("[9, 2, 1, 0, 0]", "[9, 2, 1, 0]"),
         "holds 4 values"},
        {"segments that weigh nothing", replaced("[9, 2, 1, 0, 0]", "[9, 2, 0, 0, 0]"),
         "weigh nothing together"},
        {"a shortest delay above the longest", replaced("[9, 2, 1, 0, 0]", "[9, 2, 1, 500, 100]"),
         "the shortest delay not above the longest"},
        {"an id taken twice", replaced("[0, {i32: 1}]", "[0, {i32: 0}]"), "have the id 0"},
        {"an id beyond the count", replaced("[0, {i32: 1}]", "[0, {i32: 5}]"),
         "are 0 to 1; one is 5"},
        {"a character without a base animation",
         replaced("      - [2, {script: body}]\n      - [5, {script: nod}]",
                  "      - [5, {script: nod}]"),
         "needs field 2"},
        {"a list naming a performance", replaced("[1, {script: pal}]", "[1, {script: nod}]"),
         "names a character record"},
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
