// The checker's rules for the scenery: environments, their views, conveyor routes, sprite
// groups and the projection screen.
#include "ContentFixture.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"

#include <memory>

#include <string>
#include <vector>

namespace {

// An environment list with one environment whose views share one route and three sprite
// groups, and a projection screen; each case replaces one line of it.
const std::string kScenery =
    R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
pictures:
  - {name: p, file: p.svg}
scripts:
)" +
    AnimationScript("rests", {Frame(1), Frame(2, 100), Frame(0), Frame(51), Frame(52), Frame(53),
                              Frame(54), Frame(55)}) +
    R"(  - name: list
    kind: environment-list
    rows:
      - [0, {script: rests}]
      - [1, 900]
      - [3, {script: place}]
  - name: place
    kind: environment
    rows:
      - [0, 0]
      - [1, {script: still}]
      - [2, {script: rests}]
      - [3, {script: rests}]
      - [4, {picture: p}]
      - [5, {picture: p}]
      - [6, {picture: p}]
      - [7, {script: still}]
      - [8, {script: still}]
      - [9, {rect: [0, 0, 640, 240]}]
      - [10, {rect: [0, 240, 640, 480]}]
      - [11, {script: view}]
      - [11, {script: view}]
      - [11, {script: view}]
      - [11, {script: view}]
      - [11, {script: view}]
      - [12, {picture: p}]
      - [12, {picture: p}]
      - [12, {picture: p}]
      - [13, {picture: p}]
      - [13, {picture: p}]
      - [13, {picture: p}]
  - name: still
    kind: picture
    rows:
      - [0, {picture: p}]
      - [1, {point: [0, 0]}]
      - [2, {i32: 0}]
  - name: layout
    kind: screen-layout
    rows:
      - [2, {script: still}]
  - name: view
    kind: environment-view
    rows:
      - [0, {script: layout}]
      - [1, 2]
      - [2, {script: route}]
      - [3, {script: route}]
      - [4, {script: group}]
      - [4, {script: group}]
      - [4, {script: steps}]
      - [5, {script: group}]
      - [5, {script: group}]
      - [5, {script: steps}]
  - name: route
    kind: conveyor-route
    rows:
      - [0, {point: [0, 50]}]
      - [1, {point: [640, 50]}]
      - [2, {point: [20, 0]}]
      - [3, {point: [1, 4]}]
      - [4, 0]
      - [5, 0]
      - [6, {picture: p}]
  - name: group
    kind: sprite-group
    rows:
      - [0, {point: [0, 300]}]
      - [1, {point: [200, 300]}]
      - [2, {point: [1, 4]}]
      - [3, {point: [1, 8]}]
      - [4, 0]
      - [5, 1, 0, 100, 0]
      - [6, {picture: p}]
  - name: steps
    kind: sprite-group
    rows:
      - [0, {point: [0, 300]}]
      - [1, {point: [200, 300]}]
      - [2, {point: [1, 4]}]
      - [3, {point: [1, 4]}]
      - [4, 0]
      - [5, 1, 0, 100, 0]
      - [7, {picture: p}]
      - [7, {picture: p}]
      - [7, {picture: p}]
      - [7, {picture: p}]
      - [7, {picture: p}]
  - name: screen
    kind: projection-screen
    rows:
      - [0, {script: rests}]
      - [1, 2]
      - [2, 3]
      - [3, {script: still}]
      - [4, {picture: p}]
      - [5, {picture: p}]
      - [6, {picture: p}]
)";

// Accepts the complete scenery first and then refuses variants of it. The order matters to the
// reader of a failure: if the unchanged text already had an error, the refusals below would prove
// nothing about the rule they name. A new rule of the checker therefore needs kScenery to satisfy
// it as well as a case that breaks it.
TEST_F(ContentTest, SceneryRecordsAreChecked) {
    // The picture p of kScenery is drawn from this file, and the records name it throughout, so it
    // has to be in the folder before the first check.
    folder.write(
        "p.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    // An empty message means that the source was accepted.
    EXPECT_EQ(errorOf(source("good.yaml", kScenery)), "");
    // Each case holds a description, the altered source and a piece of the message expected. The
    // text to replace must match kScenery to the space, so a change there has to be repeated here.
    // Some patterns take in a neighbouring line to hit the right record: the row [1, 2] stands in
    // both the view and the screen, and the route row after it picks the view. In the same way "-
    // name: screen" picks the last of the five step pictures, and the row of list 12 the last of
    // the five views.
    expectRefused({
        {"a route at speed 0",
         Replaced(kScenery, "[3, {point: [1, 4]}]\n      - [4, 0]",
                  "[3, {point: [0, 4]}]\n      - [4, 0]"),
         "both must be above 0"},
        {"a route without pictures",
         Replaced(kScenery, "      - [5, 0]\n      - [6, {picture: p}]", "      - [5, 0]"),
         "needs 1 rows of list 6"},
        {"a sprite speed over 0",
         Replaced(kScenery, "[3, {point: [1, 8]}]", "[3, {point: [1, 0]}]"),
         "both must be above 0"},
        {"a flight that starts where it ends",
         Replaced(kScenery, "[1, {point: [200, 300]}]", "[1, {point: [0, 300]}]"),
         "starts where it ends"},
        {"fewer than five step pictures",
         Replaced(kScenery, "      - [7, {picture: p}]\n  - name: screen", "  - name: screen"),
         "one per journey step"},
        {"no more weighted groups than sprites",
         Replaced(kScenery, "[1, 2]\n      - [2, {script: route}]",
                  "[1, 3]\n      - [2, {script: route}]"),
         "more sprite groups of positive weight than its 3 sprites"},
        {"a negative weight",
         Replaced(Replaced(kScenery, "[1, 2]\n", "[1, 1]\n"), "[5, 1, 0, 100, 0]",
                  "[5, {i16: -1}, 0, 100, 0]", true),
         "weight is 0 or more"},
        {"a prize without a cabinet picture",
         Replaced(kScenery, "      - [12, {picture: p}]\n      - [13",
                  "      - [12, {picture: p}]\n      - [12, {picture: p}]\n      - [13"),
         "a prize cabinet picture (list 13) for every prize"},
        {"a map label missing", Replaced(kScenery, "[5, 53, 0, 0, 0]", "[5, 63, 0, 0, 0]"),
         "needs a label 53"},
        {"a label running into the next",
         Replaced(kScenery, "[5, 1, 0, 0, 0]", "[5, 1, 100, 0, 0]"), "needs a label 1"},
        {"a short picture set", Replaced(kScenery, "      - [6, {picture: p}]\n", "", true),
         "list 6 of the projection screen"},
        {"the van as a picture id", Replaced(kScenery, "[7, {script: still}]", "[7, {picture: p}]"),
         "is script, not picture"},
        {"the van as a layout", Replaced(kScenery, "[7, {script: still}]", "[7, {script: layout}]"),
         "names a picture record"},
        {"four views",
         Replaced(kScenery, "      - [11, {script: view}]\n      - [12", "      - [12"),
         "needs 5 rows of list 11"},
    });
}

// A picture-ref stores the picture's index + 1 in an i16, as a script reference does.
TEST_F(ContentTest, PictureRefIsStoredAsAReference) {
    // Both pictures below use this one drawing. They still count as two pictures, since what is
    // tested is the position in the list and not the content.
    folder.write(
        "p.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    // b is the second picture, so its index is 1; with index 0 a stored 1 could not be told from a
    // plain index of 1. The single script gets index 0. The 9 after the reference marks where the
    // next value begins.
    const std::string path = source("ref.yaml", R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
pictures:
  - {name: a, file: p.svg}
  - {name: b, file: p.svg}
scripts:
  - name: refs
    rows:
      - [7, {picture-ref: b}, {i16: 9}]
)");
    // Checking first puts the compiler's message into the test output if the source is refused.
    EXPECT_EQ(errorOf(path), "");
    compileInto(path);
    std::unique_ptr<MMScriptLoader> loader(MMOpenScriptFile(folder.folder("out"), "S.MMS"));
    // Fatal, because the reads below depend on the compiled script file being open.
    ASSERT_NE(loader, nullptr);
    // Collection 6 in the upper half, script 0 in the lower; the | 0 is there to show the index.
    MMScriptHandle refs(6 << 16 | 0);
    // The stored value is 1 + 1 = 2. Reading it as a reference takes the 1 off again and puts the
    // collection in the upper half, which gives picture 1 of collection 6.
    EXPECT_EQ(refs.getScriptRef(0, 2), 6 << 16 | 1);
    // The reference starts at offset 2 and takes two bytes, so the 9 is found at 4. A reference
    // stored in 32 bits would push it to 6.
    EXPECT_EQ(refs.getU16(0, 4), 9);
}

} // namespace
