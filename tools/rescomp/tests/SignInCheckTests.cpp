// The checker's rules for the sign-in records and the screen layouts they name: the
// controls the sign-in states look for, and the one "%s" of the delete-user question.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// A sign-in record with its screen, two dialogs and the new player's introduction; each
// case replaces one line of it.
const std::string kSignIn = R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
fonts:
  - {name: Text, file: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, size: 12, colour: [0, 0, 0], blink: 500}
scripts:
  - name: sign-in
    kind: sign-in
    rows:
      - [0, {script: screen}]
      - [2, {script: delete-dialog}]
      - [3, {script: quit-dialog}]
      - [4, {script: welcome}]
  - name: screen
    kind: screen-layout
    rows:
      - [4, {script: ok}]
      - [4, {script: delete}]
      - [8, {script: users}]
      - [9, {script: name}]
  - name: base
    kind: button
    rows:
      - [6, {i32: 0}]
  - name: ok
    kind: button
    rows:
      - [0, {script: base}]
      - [5, {i32: 18}]
  - name: delete
    kind: button
    rows:
      - [5, {i32: 28}]
      - [6, {i32: 0}]
  - name: arrow
    kind: button
    rows:
      - [1, {point: [0, 0]}]
  - name: users
    kind: list
    rows:
      - [0, {script: arrow}]
      - [1, {script: arrow}]
      - [2, {rect: [0, 0, 100, 20]}]
      - [3, 0]
      - [4, 5]
      - [10, {i32: 24}]
  - name: name
    kind: edit
    rows:
      - [0, {i32: 0}]
      - [1, Text]
      - [2, {i32: 1}]
      - [3, {rect: [0, 0, 100, 20]}]
      - [4, 32]
      - [5, {i32: -1}]
  - name: delete-dialog
    kind: screen-layout
    rows:
      - [3, {script: catcher}]
      - [4, {script: yes}]
      - [4, {script: no}]
      - [7, {script: delete-question}]
  - name: quit-dialog
    kind: screen-layout
    rows:
      - [4, {script: yes}]
      - [4, {script: no}]
      - [7, {script: quit-question}]
  - name: catcher
    kind: input-grabber
    rows:
      - [0, {rect: [0, 0, 640, 480]}]
      - [4, 0]
  - name: yes
    kind: button
    rows:
      - [5, {i32: 10}]
      - [6, {i32: 0}]
  - name: no
    kind: button
    rows:
      - [5, {i32: 11}]
      - [6, {i32: 0}]
  - name: delete-question
    kind: text-box
    rows:
      - [0, Text]
      - [1, {i32: 0}]
      - [2, {rect: [0, 0, 100, 40]}]
      - [4, "Delete %s?"]
  - name: quit-question
    kind: text-box
    rows:
      - [0, Text]
      - [1, {i32: 0}]
      - [2, {rect: [0, 0, 100, 40]}]
      - [4, "Stop?"]
  - name: welcome
    kind: new-player-introduction
    rows:
      - [0, {i32: 20}]
      - [1, {script: quit-dialog}]
)";

// As the base text is changed by replacement, a case quotes a neighbouring line wherever its own
// line is not unique. "[6, {i32: 0}]" stands in several buttons, so the base button's is found by
// the "- name: ok" that follows it. The Yes and No buttons are shared by both dialogs, so the case
// without No quotes the start of the quit question's row: the quit dialog loses its button and the
// delete dialog keeps it. Moving or reordering records in kSignIn can break these matches.
TEST_F(ContentTest, SignInRecordsAndTheirLayoutsAreChecked) {
    // Passing here also shows what is optional: the sign-in record has no field 1, and the quit
    // dialog has no input grabber. Its question holds no "%s", so that rule is for the delete
    // question.
    EXPECT_EQ(errorOf(source("good.yaml", kSignIn)), "");
    // The OK button has no value of its own; it names "base" in field 0 and takes the value 0 from
    // there. Setting base to 4 must therefore be reported for OK, which proves that the checker
    // follows the inheritance. The marker cases lie on both sides of the one "%s" allowed, with
    // none and with two. The wrong-record case names an edit record where field 8 needs a list, so
    // the kind is checked and not just that the name exists. The grabber case swaps the rectangle
    // for another field, leaving a record that has rows but lacks field 0.
    expectRefused({
        {"no user list 24", Replaced(kSignIn, "[10, {i32: 24}]", "[10, {i32: 5}]"),
         "needs the list 24"},
        {"a name field of another id",
         Replaced(kSignIn, "      - [0, {i32: 0}]\n      - [1, Text]",
                  "      - [0, {i32: 3}]\n      - [1, Text]"),
         "needs the edit field 0"},
        {"OK without its inherited value",
         Replaced(kSignIn, "      - [6, {i32: 0}]\n  - name: ok",
                  "      - [6, {i32: 4}]\n  - name: ok"),
         "needs an OK button (18, value 0)"},
        {"no delete button", Replaced(kSignIn, "      - [4, {script: delete}]\n", ""),
         "needs a delete button (28, value 0)"},
        {"a dialog without No",
         Replaced(kSignIn, "      - [4, {script: no}]\n      - [7, {script: quit",
                  "      - [7, {script: quit"),
         "needs a Yes button (10, value 0) and a No button (11, value 0)"},
        {"a question without its marker", Replaced(kSignIn, "\"Delete %s?\"", "\"Delete them?\""),
         "holds one \"%s\""},
        {"a question with two markers", Replaced(kSignIn, "\"Delete %s?\"", "\"Delete %s, %s?\""),
         "holds one \"%s\""},
        {"a layout key naming the wrong record",
         Replaced(kSignIn, "[8, {script: users}]", "[8, {script: name}]"),
         "field 8 of a screen-layout record names a list record"},
        {"two input grabbers",
         Replaced(kSignIn, "      - [3, {script: catcher}]\n",
                  "      - [3, {script: catcher}]\n      - [3, {script: catcher}]\n"),
         "field 3 of a screen-layout record has more than 1 row"},
        {"a grabber without its rectangle",
         Replaced(kSignIn, "[0, {rect: [0, 0, 640, 480]}]", "[1, {i32: 4}]"), "needs field 0"},
        {"no introduction", Replaced(kSignIn, "      - [4, {script: welcome}]\n", ""),
         "needs field 4"},
    });
}

} // namespace
