// The checker's rule for the performance series the game modes start: a series must end
// before it reaches another number the modes play.
#include "ContentFixture.h"

#include <string>

namespace {

// One character with the performances 233 to 235, and one more numbered by each case.
std::string cast(int32_t last) {
    std::string text = R"(collection: 6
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
  - name: host
    kind: character
    rows:
      - [0, {i32: 0}]
      - [2, {script: body}]
)";
    for (int32_t n : {233, 234, 235, last})
        text += "      - [5, {script: p" + std::to_string(n) + "}]\n";
    for (int32_t n : {233, 234, 235, last})
        text += "  - name: p" + std::to_string(n) + "\n    kind: performance\n    rows:\n" +
                "      - [0, {i32: " + std::to_string(n) + "}]\n      - [9, 2, 1, 0, 0]\n";
    return text;
}

TEST_F(ContentTest, APerformanceSeriesEndsBeforeTheNextNumberPlayed) {
    EXPECT_EQ(errorOf(source("gap.yaml", cast(237))), "");
    const std::string message = errorOf(source("into.yaml", cast(236)));
    EXPECT_NE(message.find("the performance series from 233 runs into 236"), std::string::npos)
        << message;
}

} // namespace
