// The checker's rules for the set-up scene: every screen and dialog holds the controls its
// states look for, the volume radio has its five levels and the password and name fields
// take at most 32 characters; and on any screen a radio button's or check box's words are
// drawn in its pictures, not by a text box beside it.
#include "ContentFixture.h"

#include <string>
#include <vector>

namespace {

// One layout with every control the set-up screens need serves for all of them; each case
// breaks one control.
std::string setupSource() {
    std::string text = R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
fonts:
  - {name: Plain, file: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, size: 12, colour: [0, 0, 0], blink: 500}
scripts:
  - name: table
    kind: setup-table
    rows:
      - [0, {script: setup}]
  - name: setup
    kind: setup
    rows:
)";
    // Fields 0 to 16 without 12 and 14 give 15 rows, which name the same layout, "all". A control
    // removed from that layout is therefore missing from each of these screens at once.
    for (int key = 0; key <= 16; ++key)
        if (key != 12 && key != 14)
            text += "      - [" + std::to_string(key) + ", {script: all}]\n";
    text += "      - [18, \"https://example.org/\"]\n      - [19, \"https://example.org/u\"]\n";
    // The layout's rows are gathered here while the records go straight into the text. Rows of
    // "all" written at once would end up between the records of other scripts.
    std::vector<std::string> layout = {"[0, {i32: 0}]"};
    // Writes a button record, and with a key above 0 also a layout row under that key. Key 0
    // leaves the button out of the layout, for buttons that belong to a radio group.
    auto button = [&](const std::string& name, int event, int value, int key) {
        text += "  - name: " + name +
                "\n    kind: button\n    rows:\n      - [5, {i32: " + std::to_string(event) +
                "}]\n      - [6, {i32: " + std::to_string(value) + "}]\n";
        if (key > 0)
            layout.push_back("[" + std::to_string(key) + ", {script: " + name + "}]");
    };
    // Events 26 and 31 are missing from these ids and from those below, so the cases can use them
    // as replacements that match nothing.
    for (int event : {3, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 29, 30})
        button("b" + std::to_string(event), event, 0, 4);
    // Values 0 to 5 of one event. Value 5 occurs in no other button, so a case can find it by "[6,
    // {i32: 5}]" alone.
    for (int c = 0; c <= 5; ++c)
        button("opponent" + std::to_string(c), 27, c, 5);
    // Makes a radio group whose buttons post one event with consecutive values: group(21, 1, 4)
    // gives group21v1 to group21v4.
    auto group = [&](int event, int first, int count) {
        const std::string name = "group" + std::to_string(event);
        // The group's rows are kept apart because button() appends to the text during the loop;
        // the group record can begin only after its buttons are written.
        std::string rows;
        for (int v = first; v < first + count; ++v) {
            const std::string b = name + "v" + std::to_string(v);
            button(b, event, v, 0);
            rows += "      - [0, {script: " + b + "}]\n";
        }
        text += "  - name: " + name + "\n    kind: radio-group\n    rows:\n" + rows;
        layout.push_back("[6, {script: " + name + "}]");
    };
    group(12, 0, 5);
    group(21, 1, 4);
    group(22, 0, 3);
    group(23, 1, 4);
    // These six records differ only in name and id, and each takes 32 characters, the highest
    // length allowed.
    for (int id : {1, 2, 3, 5, 6, 7}) {
        const std::string name = "edit" + std::to_string(id);
        text +=
            "  - name: " + name +
            "\n    kind: edit\n    rows:\n      - [0, {i32: " + std::to_string(id) +
            "}]\n      - [1, Plain]\n      - [2, {i32: 0}]\n      - [3, {rect: [0, 0, 100, 20]}]\n"
            "      - [4, 32]\n      - [5, {i32: -1}]\n";
        layout.push_back("[9, {script: " + name + "}]");
    }
    // Both arrows of a list name the existing button b3, so no extra records are needed.
    for (int id : {24, 25}) {
        const std::string name = "list" + std::to_string(id);
        text += "  - name: " + name +
                "\n    kind: list\n    rows:\n      - [0, {script: b3}]\n"
                "      - [1, {script: b3}]\n      - [2, {rect: [0, 0, 100, 20]}]\n      - [3, 0]\n"
                "      - [4, 3]\n      - [10, {i32: " +
                std::to_string(id) + "}]\n";
        layout.push_back("[8, {script: " + name + "}]");
    }
    text +=
        "  - name: note\n    kind: text-box\n    rows:\n      - [0, Plain]\n      - [1, {i32: 0}]\n"
        "      - [2, {rect: [0, 0, 100, 20]}]\n      - [4, \"none\"]\n";
    // Five alternative texts, "1 left" to "5 left"; a case drops the last to leave four.
    for (int n = 1; n <= 5; ++n)
        text += "      - [9, \"" + std::to_string(n) + " left\"]\n";
    text += "      - [10, {i32: 1}]\n";
    layout.push_back("[7, {script: note}]");
    // Written last, when the rows are complete. The setup record above already names "all", so a
    // script may be named before it is defined.
    text += "  - name: all\n    kind: screen-layout\n    rows:\n";
    for (const std::string& row : layout)
        text += "      - " + row + "\n";
    return text;
}

TEST_F(ContentTest, SetupScreensNeedTheControlsTheirStatesLookFor) {
    const std::string good = setupSource();
    EXPECT_EQ(errorOf(source("good.yaml", good)), "");
    // The one-button volume radio comes from four nested replacements, which take out values 4, 3,
    // 2 and 1 and leave 0. The password case has to quote the record from its id down to its
    // length: "[4, 32]" stands in six edit records, and only the id row tells field 2 from the
    // others. Its 40 lies above the limit of 32.
    expectRefused({
        {"a volume radio of four buttons", Replaced(good, "      - [0, {script: group12v4}]\n", ""),
         "the preferences (\"all\") needs a radio group of event 12 with 5 buttons of the values "
         "0, 1, 2, 3, 4"},
        {"a volume radio of one button",
         Replaced(Replaced(Replaced(Replaced(good, "      - [0, {script: group12v4}]\n", ""),
                                    "      - [0, {script: group12v3}]\n", ""),
                           "      - [0, {script: group12v2}]\n", ""),
                  "      - [0, {script: group12v1}]\n", ""),
         "radio group of event 12 with 5 buttons"},
        {"a password field of 40 characters",
         Replaced(good,
                  "[0, {i32: 2}]\n      - [1, Plain]\n      - [2, {i32: 0}]\n      - [3, {rect: "
                  "[0, 0, 100, 20]}]\n      - [4, 32]",
                  "[0, {i32: 2}]\n      - [1, Plain]\n      - [2, {i32: 0}]\n      - [3, {rect: "
                  "[0, 0, 100, 20]}]\n      - [4, 40]"),
         "its edit field 2 to take 1 to 32 characters"},
        {"no character 5 to choose", Replaced(good, "[6, {i32: 5}]", "[6, {i32: 6}]"),
         "a button that posts event 27 with value 5"},
        {"a count text without its five alternatives",
         Replaced(good, "      - [9, \"5 left\"]\n", ""),
         "a first text box with 5 alternative texts"},
        {"no web button", Replaced(good, "[5, {i32: 29}]", "[5, {i32: 31}]"),
         "posts event 29 with value 0"},
        {"no user list", Replaced(good, "[10, {i32: 24}]", "[10, {i32: 26}]"), "a list with id 24"},
        {"no network note", Replaced(good, "      - [10, {i32: 1}]\n", ""), "a text box with id 1"},
        {"no download page", Replaced(good, "      - [19, \"https://example.org/u\"]\n", ""),
         "needs field 19"},
    });
}

// A screen of one radio button at (40, 140) and one check box at (100, 200), and a text box
// at the place the case gives.
std::string labelledSource(const std::string& textAt) {
    // The radio button reaches the screen through its group (field 6) and the check box directly
    // (field 5), so both routes are covered. The rectangle is spliced in as YAML text and needs
    // its brackets. Neither button names a picture, so its point is the only position given.
    return R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP}
fonts:
  - {name: Plain, file: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, size: 12, colour: [0, 0, 0], blink: 500}
scripts:
  - name: radio
    kind: button
    rows:
      - [1, {point: [40, 140]}]
      - [5, {i32: 22}]
      - [6, {i32: 0}]
  - name: group
    kind: radio-group
    rows:
      - [0, {script: radio}]
  - name: check
    kind: button
    rows:
      - [1, {point: [100, 200]}]
      - [5, {i32: 8}]
      - [6, {i32: 0}]
  - name: words
    kind: text-box
    rows:
      - [0, Plain]
      - [1, {i32: 0}]
      - [2, {rect: )" +
           textAt + R"(}]
      - [4, "Words"]
  - name: screen
    kind: screen-layout
    rows:
      - [6, {script: group}]
      - [5, {script: check}]
      - [7, {script: words}]
)";
}

TEST_F(ContentTest, ALabelBesideARadioButtonOrCheckBoxIsRefused) {
    // Rectangles are left, top, right, bottom. The refused ones start 36 to the right of their
    // button's point (76 - 40 and 136 - 100) and overlap its line; the second even starts 10 above
    // the check box. The accepted ones miss one condition each: 40 below the radio button, ending
    // at 96 before the check box at 100, or starting 260 to the right.
    const struct {
        const char* what;
        const char* rect;
        bool refused;
    } cases[] = {
        {"right of the radio button, on its line", "[76, 142, 270, 170]", true},
        {"right of the check box, a little higher", "[136, 190, 400, 220]", true},
        {"under the radio button", "[40, 180, 200, 200]", false},
        {"left of the check box", "[20, 200, 96, 226]", false},
        {"far right of the radio button", "[300, 140, 400, 166]", false},
    };
    for (const auto& c : cases) {
        // The words in the message are checked only for refused cases; an accepted case must give
        // no message at all, so an unrelated error fails it too.
        const std::string message = errorOf(source("labels.yaml", labelledSource(c.rect)));
        if (c.refused)
            EXPECT_NE(message.find("the text box \"words\" labels the button"), std::string::npos)
                << c.what << ": " << message;
        else
            EXPECT_EQ(message, "") << c.what;
    }
}

} // namespace
