/*
 * Compiles small content sources and checks what comes out: the records as the game's readers see
 * them, and the exact errors, warnings and progress lines of rescomp. One valid pack text is the
 * base; helpers swap a piece of it to make each faulty or odd variant. Some tests call the
 * compiler's classes in the test process, others run rescomp as a program and look at its exit
 * status, its two output streams and the files left in the test's folder. Expected messages carry
 * line numbers of the source texts, so those texts and the messages must change together.
 */
#include "ContentFixture.h"

#include "cmake/CaseNames.h"

#include "tools/rescomp/ImageFiles.h"
#include "tools/rescomp/SoundEncoder.h"

#include "tools/csdencode/CSDEncoder.h"

#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundResourceFile.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

// Its own size is 8 x 8. The packs below ask for other sizes, so a width read back tells which
// entry a picture came from.
const char* kPicture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="3" fill="#3a6"/></svg>)";

const char* kPack = R"(pack:
  collection: 12
  edition: 3
  files: {scripts: T.MMS, pictures: T.MMP, sounds: T.MMA}
  speech: questions
  pictures:
    - {file: p.svg, width: 8, height: 8}
    - {file: p.svg, width: 10, height: 8}
    - {file: p.svg, width: 16, height: 12}
  picture_at: [4, 6]
categories:
  - name: Sums
    picture: {file: p.svg, width: 20, height: 20}
    opponents: [10, 20, 30, 40, 50, 60]
    questions:
      - {q: "What is 2 + 2?", a: ["4", "3", "5"], why: "Two and two make four."}
      - {q: "Ten is more than nine.", a: ["True", "False"], challenge: false}
  - name: Words
    picture: {file: p.svg, width: 20, height: 20}
    opponents: [90, 80, 70, 60, 50, 40]
    questions:
      - {q: {show: "Which word is a colour?", say: "Which word is a color?"}, a: ["Blue", "Run", "Soft", "Under"]}
extra:
  - {q: "How many legs has a spider?", a: ["8", "6"]}
)";

std::string noise(size_t count) {
    // The seed is fixed and the generator's output is laid down by the C++ standard, so the bytes
    // are the same in each run and a failure can be repeated.
    std::mt19937 random(16);
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

// The CRC-32 that PNG uses, one bit at a time: it starts from all ones, shifts right and is
// inverted at the end.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        // The bracket is all ones when the lowest bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A valid PNG file whose header claims the size given.
std::string pngClaiming(const std::string& png, uint32_t width, uint32_t height) {
    std::string bytes = png;
    // Writes a 32-bit number with its highest byte first, as PNG stores them: 70000 becomes 00 01
    // 11 70.
    auto put = [&](size_t at, uint32_t word) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(word >> (24 - 8 * i));
    };
    put(16, width); // IHDR's data starts after the signature, length and type
    put(20, height);
    // The checksum covers the chunk's four type bytes and its 13 data bytes, 17 from offset 12,
    // and is stored right after them at 29. It has to be worked out after both sizes are in place,
    // or a reader would reject the file for its checksum before looking at the size.
    put(29, crc32Of(bytes.substr(12, 17)));
    return bytes;
}

// Reads past the two-byte field number that opens the row, so offset 2 is where the value starts.
std::string textOf(int32_t recordId) {
    MMScriptHandle text(static_cast<uint32_t>(recordId));
    return text.getText(text.findField(0, 0, 0), 2);
}

} // namespace

TEST_F(ContentTest, PackRecordsReadBackAsTheGameReadsThem) {
    // The pictures must be in the folder before the pack is compiled, since the pack names p.svg
    // relative to itself.
    source("p.svg", kPicture);
    compileInto(source("pack.yaml", kPack));
    std::unique_ptr<MMScriptLoader> scripts(MMOpenScriptFile(folder.folder("out"), "T.MMS"));
    std::unique_ptr<MMPictureLoader> pictures(
        MMPictureLoader::open(folder.folder("out"), "T.MMP", false));
    MMSoundResourceFile sounds;
    ASSERT_TRUE(scripts && pictures) << AFGetErrorCode();
    ASSERT_TRUE(sounds.open(folder.folder("out"), "T.MMA", false, true));

    // Gives 786432, which is collection 12 with script index 0.
    const uint32_t pack = 12 << 16;
    MMScriptHandle header(pack); // script 0: the pack id is its script id
    EXPECT_EQ(header.getFieldU16(0, 0, 0), 3);
    // Fields 1 to 3 hold the three pictures of the pack in the order of the source; each id
    // carries the pack's own collection in its upper half.
    for (uint16_t field = 1; field <= 3; ++field)
        EXPECT_EQ(header.getFieldInt(field, 0, 0) >> 16, 12);
    // 16 is the width of the third picture entry alone, so this also shows that the order was
    // kept.
    EXPECT_EQ(pictures->getSize(static_cast<int16_t>(header.getFieldInt(3, 0, 0) & 0xFFFF)).width,
              16);
    UUPoint corner;
    header.getFieldPoint(corner, 4, 0, 0);
    EXPECT_EQ(corner.x, 4);
    EXPECT_EQ(corner.y, 6);
    EXPECT_EQ(header.getFieldU16(6, 0, 0), 0);
    ASSERT_EQ(header.countRows(0, 0, 8), 2);

    // List 8 of the header holds the categories in source order, row 0 being Sums.
    MMScriptHandle sums(static_cast<uint32_t>(header.getFieldResource(8, 0, 0)));
    EXPECT_EQ(pictures->getSize(static_cast<int16_t>(sums.getFieldInt(0, 0, 0) & 0xFFFF)).width,
              20);
    ASSERT_EQ(sums.countRows(0, 0, 1), 6);
    // Row 2 is the third opponent, whose chance in the source is 30; the values 10 to 60 all
    // differ, so a mixed-up order would show.
    MMScriptHandle third(static_cast<uint32_t>(sums.getFieldResource(1, 0, 2)));
    EXPECT_EQ(third.getFieldU16(1, 0, 0), 30);
    ASSERT_EQ(sums.countRows(0, 0, 2), 2);
    // List 2 holds both questions of Sums, while list 3 holds question numbers within list 2 and
    // so only one row here.
    ASSERT_EQ(sums.countRows(0, 0, 3), 1);
    EXPECT_EQ(sums.getFieldU16(3, 0, 0), 1); // the true/false question is left out of Challenge

    MMScriptHandle q(static_cast<uint32_t>(sums.getFieldResource(2, 0, 0)));
    EXPECT_EQ(textOf(q.getFieldResource(0, 0, 0)), "What is 2 + 2?");
    EXPECT_EQ(textOf(q.getFieldResource(1, 0, 0)), "Two and two make four.");
    ASSERT_EQ(q.countRows(0, 0, 2), 3);
    EXPECT_EQ(textOf(q.getFieldResource(2, 0, 0)), "4"); // the right answer first
    EXPECT_EQ(textOf(q.getFieldResource(2, 0, 2)), "5");

    // Spoken texts carry the sound id of their speech, with lip-sync bytes.
    MMScriptHandle questionText(static_cast<uint32_t>(q.getFieldResource(0, 0, 0)));
    int32_t sound = questionText.getFieldInt(1, 0, 0);
    EXPECT_EQ(sound >> 16, 12);
    EXPECT_TRUE(sounds.hasLipSync(static_cast<int16_t>(sound & 0xFFFF)));
    EXPECT_GT(sounds.getDuration(static_cast<int16_t>(sound & 0xFFFF)), 500);
    MMScriptHandle answerText(static_cast<uint32_t>(q.getFieldResource(2, 0, 0)));
    // findField gives -1 for a field the record lacks. The pack says "speech: questions", so the
    // answer's text gets no sound.
    EXPECT_EQ(answerText.findField(1, 0, 0), -1); // only questions and explanations are spoken

    // A text may be spoken in words of its own; pack speech is stored compressed.
    MMScriptHandle words(static_cast<uint32_t>(header.getFieldResource(8, 0, 1)));
    MMScriptHandle colour(static_cast<uint32_t>(words.getFieldResource(2, 0, 0)));
    MMScriptHandle colourText(static_cast<uint32_t>(colour.getFieldResource(0, 0, 0)));
    EXPECT_STREQ(colourText.getText(colourText.findField(0, 0, 0), 2), "Which word is a colour?");
    auto colourSound = static_cast<int16_t>(colourText.getFieldInt(1, 0, 0) & 0xFFFF);
    // The words given under "say" are spoken here a second time, with the same voice and default
    // settings. Encoding them must give the decoded size of the stored sound, which ties that
    // sound to "color" while the text on screen keeps "colour".
    SampledSound said = SoundEncoder::speak("Which word is a color?", "en-us", {});
    EXPECT_EQ(sounds.getCoding(colourSound), 2);
    EXPECT_EQ(sounds.getDecodedSize(colourSound),
              csd::csdEncode(said.samples.data(), said.samples.size(), csd::CSDEncoderSettings{})
                  .decodedBytes());

    // The extra questions hang from field 7 of the header as a category-like script of their own,
    // with the questions again in list 2.
    MMScriptHandle extra(static_cast<uint32_t>(header.getFieldResource(7, 0, 0)));
    ASSERT_EQ(extra.countRows(0, 0, 2), 1);
    MMScriptHandle spider(static_cast<uint32_t>(extra.getFieldResource(2, 0, 0)));
    EXPECT_EQ(textOf(spider.getFieldResource(2, 0, 0)), "8");
}

// The preferences' toggle of a named category shows its picture with the name under it and
// takes clicks on both; a category without a name keeps its bare picture.
TEST_F(ContentTest, CategoryTogglesShowTheNameUnderThePicture) {
    source("p.svg", kPicture);
    // Removing the name line makes the second category nameless. The picture line then has to open
    // the list entry, so the dash moves to it.
    std::string text = kPack;
    const std::string words = "  - name: Words\n    picture:";
    text.replace(text.find(words), words.size(), "  - picture:");
    const ContentBundle bundle = PackCompiler::read(source("pack.yaml", text));
    // Returns a pointer into the bundle, good for as long as the bundle lives unchanged, and null
    // when no picture has the name.
    const auto picture = [&](const std::string& name) -> const PictureEntry* {
        for (const PictureEntry& p : bundle.pictures)
            if (p.name == name)
                return &p;
        return nullptr;
    };
    // Collects a button script's rows as field number to symbol name. An unknown script gives an
    // empty map, on which at() throws and fails the test; a field given twice keeps its last row.
    const auto button = [&](const std::string& name) -> std::map<int32_t, std::string> {
        std::map<int32_t, std::string> fields; // field: the symbol it names
        for (const ScriptEntry& s : bundle.scripts)
            if (s.name == name)
                for (const ScriptRow& row : s.rows)
                    fields[row.values[0].numbers[0]] = row.values[1].text;
        return fields;
    };
    // The compiler names what it generates by the category's position from 0, so Sums is category0
    // and the nameless one category1.
    const PictureEntry* toggle = picture("category0.toggle");
    const PictureEntry* hot = picture("category0.hot");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(hot, nullptr);
    const RgbaImage& drawn = toggle->generated;
    EXPECT_EQ(drawn.width, 96);
    EXPECT_EQ(drawn.height, 20 + 20); // the 20-pixel picture and the name's line
    // Counts the pixels with any opacity below the picture. Each pixel has four bytes with the
    // alpha last, hence the + 3; rows 20 to 39 belong to the name.
    int32_t namePixels = 0;
    for (int32_t y = 20; y < drawn.height; ++y)
        for (int32_t x = 0; x < drawn.width; ++x)
            namePixels += drawn.pixels[(size_t(y) * drawn.width + size_t(x)) * 4 + 3] > 0;
    // A loose lower bound: it asks that something was drawn there without fixing the shape of the
    // letters.
    EXPECT_GT(namePixels, 40);
    EXPECT_EQ(hot->generated.width, 96);
    EXPECT_EQ(hot->generated.height, 40);
    // Each byte is 255, so the click picture is opaque over the whole 96 x 40, including the gaps
    // between the letters and beside the picture.
    EXPECT_TRUE(std::all_of(hot->generated.pixels.begin(), hot->generated.pixels.end(),
                            [](uint8_t byte) { return byte == 255; }));
    const auto sums = button("category0.button");
    // Field 2 names the picture that is shown and field 7 the one that takes the clicks.
    EXPECT_EQ(sums.at(2), "category0.toggle");
    EXPECT_EQ(sums.at(7), "category0.hot");
    const auto nameless = button("category1.button");
    // Without a name there is nothing to draw below, so the button shows the category's picture
    // itself and needs no field 7.
    EXPECT_EQ(nameless.at(2), "category1.picture");
    EXPECT_EQ(nameless.count(7), 0u);
    EXPECT_EQ(picture("category1.toggle"), nullptr);
}

namespace {

// A broken source: its text, and what rescomp says of it after "<file>:". In the message,
// {folder} stands for the sources' folder as the test names it and {real folder} for its
// canonical path, as rescomp names the programs it runs.
struct BrokenSourceCase {
    // Names the case in test output, through PrintTo below.
    const char* what;
    std::string text;
    // Only a piece of the line rescomp writes: the test searches for it, so it may stop early or
    // leave the line number out, as the case about Challenge does.
    std::string message;
    bool bare = false; // the source named by its file name alone, from its folder
};

// GoogleTest finds this by argument-dependent lookup and prints the case's short label in place of
// the bytes of the struct.
void PrintTo(const BrokenSourceCase& c, std::ostream* out) {
    *out << c.what;
}

const std::string collection = "collection: 3\nfiles: {scripts: A.MMS, pictures: A.MMP}\n";
const std::string sounds =
    "collection: 3\nfiles: {scripts: A.MMS, pictures: A.MMP, sounds: A.MMA}\nsounds:\n";

// The pack with its first "from" made "to"; a text that names what it missed when the pack
// has no "from".
std::string pack(const std::string& from, const std::string& to, std::string text = kPack) {
    // Only the first match is changed. The picture of 20 x 20 stands in both categories, so a case
    // that means the second one adds the start of the next line, "opponents: [90", to what it
    // looks for. Calls can be nested through the third argument to make several edits.
    size_t at = text.find(from);
    return at == std::string::npos ? "pack() found no " + from : text.replace(at, from.size(), to);
}

// The text in UTF-16 with its byte-order mark, as an editor's "Unicode" saves it, or without.
std::string utf16(const std::string& ascii, bool marked = true) {
    // The two mark bytes are those of little-endian UTF-16, and in the same order each ASCII
    // letter below is followed by a zero byte.
    std::string bytes = marked ? "\xFF\xFE" : "";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// A text of that many words.
std::string words(int count) {
    // Words alternate after the first: words(3) gives "Which plants grow". They are real words
    // with spaces between, so the text can wrap into lines.
    std::string text = "Which";
    for (int i = 1; i < count; ++i)
        text += i % 2 ? " plants" : " grow";
    return text;
}

std::string manyCategories() {
    std::string text = kPack;
    // Cutting the text at "extra:" leaves the category list at the end, so what is appended
    // continues it.
    text.resize(text.find("extra:"));
    // Takes the last category whole, from its name line to the end of the text.
    const std::string category = text.substr(text.find("  - name: Words"));
    // Two categories are there already and 19 more make 21, one above the limit of 20. Each copy
    // asks about another colour, so the check for repeated questions has nothing to say.
    for (int i = 0; i < 19; ++i) // each asking a question of its own
        text += Replaced(category, "a colour?", "colour " + std::to_string(i) + "?");
    return text;
}

std::string manyQuestions() {
    std::string text = kPack;
    // With the extra question gone the text ends inside the question list of Words, and the
    // appended lines join that list.
    text.resize(text.find("extra:"));
    // The 255 new questions come on top of the three left in the two categories, which makes 258
    // and passes the limit of 256. The numbers in their texts keep them from being repeats.
    for (int i = 0; i < 255; ++i)
        text += "      - {q: \"Q" + std::to_string(i) + "\", a: [\"A\"]}\n";
    return text;
}

std::vector<BrokenSourceCase> brokenSources() {
    // Limits in the messages can be worked out from the text. A badge of 16 x 12 at x = 230 would
    // end at 246 in a row 240 wide, so the largest position is 240 - 16 = 224 across and 44 - 12 =
    // 32 down. A row [0, {i32: 1}] takes two bytes for its field number and four for its value, 6
    // in all, too many for a width of 4.
    return {
        {"unresolved script",
         collection + "scripts:\n  - name: a\n    rows:\n      - [0, {script: nowhere}]\n",
         "6: no script is named \"nowhere\""},
        {"unresolved picture",
         collection + "scripts:\n  - {name: a, rows: [[0, {picture: gone}]]}\n",
         "4: no picture is named \"gone\""},
        {"missing picture file", collection + "pictures:\n  - {name: a, file: lost.png}\n",
         "4: there is no picture file \"lost.png\" (looked for from the source's folder, "
         "{folder}); check the file's name and where it lies"},
        {"twice the same name",
         collection + "pictures:\n  - {name: a, file: p.svg}\n  - {name: a, file: p.svg}\n",
         "5: the picture name \"a\" is used twice (first at line 4)"},
        {"colliding indexes",
         collection + "scripts:\n  - {name: a, index: 1}\n  - {name: b, index: 1}\n",
         "5: scripts \"a\" and \"b\" both take index 1"},
        {"cache collection", "collection: 99\nfiles: {scripts: A.MMS, pictures: A.MMP}\n",
         "1: collection 99 belongs to the picture cache"},
        {"PNG wider than any picture", collection + "pictures:\n  - {name: a, file: wide.png}\n",
         "4: the PNG file {folder}/wide.png is 70000 x 1 pixels; pictures are at most 4096 x 4096"},
        {"PNG header claiming a million by a million",
         collection + "pictures:\n  - {name: a, file: huge.png}\n",
         "4: the PNG file {folder}/huge.png is 1000000 x 1000000 pixels"},
        {"PNG cut short", collection + "pictures:\n  - {name: a, file: cut.png}\n",
         "4: cannot read the PNG file"},
        {"random bytes named .svg", collection + "pictures:\n  - {name: a, file: noise.svg}\n",
         "4: cannot read the SVG file"},
        {"SVG entity loop", collection + "pictures:\n  - {name: a, file: loop.svg}\n",
         "4: cannot read the SVG file"},
        {"SVG too big to draw", collection + "pictures:\n  - {name: a, file: big.svg}\n",
         "4: the SVG file {folder}/big.svg has no usable size"},
        {"random bytes named .wav",
         "collection: 3\nfiles: {scripts: A.MMS, pictures: A.MMP, sounds: A.MMA}\nsounds:\n  - "
         "{name: s, file: noise.wav}\n",
         "4: cannot read the sound file"},
        {"unknown voice",
         "collection: 3\nfiles: {scripts: A.MMS, pictures: A.MMP, sounds: A.MMA}\nsounds:\n"
         "  - name: s\n    speak: Hello\n    voice: xx-nobody\n",
         "6: espeak-ng has no voice \"xx-nobody\""},
        {"unknown voice variant",
         pack("speech: questions", "speech: questions\n  voice: en-us+nobody"),
         "6: espeak-ng has no voice \"en-us+nobody\""},
        {"two outputs of one name", "collection: 3\nfiles: {scripts: A.MMS, pictures: a.mms}\n",
         "2: the pictures file and the scripts file are both named \"a.mms\""},
        {"pack outputs of one name", pack("sounds: T.MMA", "sounds: T.MMS"),
         "4: the sounds file and the scripts file are both named \"T.MMS\""},
        {"output outside the folder",
         "collection: 3\nfiles: {scripts: ../../x.MMS, pictures: A.MMP}\n",
         "2: \"../../x.MMS\" is not a plain file name"},
        {"output in a missing folder",
         "collection: 3\nfiles: {scripts: A.MMS, pictures: missing/A.MMP}\n",
         "2: \"missing/A.MMP\" is not a plain file name"},
        {"nesting deeper than the reader takes",
         collection + "scripts:\n  - name: a\n    rows:\n      - " + std::string(600, '[') +
             std::string(600, ']') + "\n",
         "6: lists and maps nest more than"},
        {"number too large", collection + "scripts:\n  - {name: a, rows: [[0, 70000]]}\n",
         "4: 70000 is outside 0 to 65535"},
        {"unknown type", collection + "scripts:\n  - {name: a, rows: [[0, {colour: 3}]]}\n",
         "4: unknown value type \"colour\""},
        {"text outside the code page",
         collection + "scripts:\n  - {name: a, rows: [[0, \"\u2192\"]]}\n",
         "4: the text holds \"\u2192\" (U+2192), which the game cannot show"},
        {"row wider than the script",
         collection + "scripts:\n  - name: a\n    width: 4\n    rows:\n      - [0, {i32: 1}]\n",
         "7: the row needs 6 bytes; the script's rows are 4 wide"},
        {"font record without its blink",
         collection + "scripts:\n  - name: f\n    kind: font\n    rows:\n"
                      "      - [0, \"Big\"]\n      - [1, {i32: 0}]\n      - [2, {i32: 0}]\n",
         "4: the font record \"f\" needs field 3"},
        {"font list naming a plain script",
         collection + "scripts:\n  - {name: plain}\n  - name: list\n    kind: font-list\n"
                      "    rows:\n      - [0, {script: plain}]\n",
         "8: field 0 of a font-list record names a font record; \"plain\" is of no kind"},
        {"text box naming no font",
         collection +
             "scripts:\n  - name: t\n    kind: text-box\n    rows:\n"
             "      - [0, \"Nope\"]\n      - [1, {i32: 0}]\n      - [2, {rect: [0, 0, 9, 9]}]\n",
         "7: field 0 of a text-box record names a font; no font is named \"Nope\""},
        {"text box naming a font the font list leaves out",
         collection + "fonts:\n  - {name: Big, file: " + kSans + ", size: 12, blink: 500}\n" +
             "  - {name: Small, file: " + kSans + ", size: 8, blink: 500}\nscripts:\n" +
             "  - {name: list, kind: font-list, rows: [[0, {script: Big.font}]]}\n" +
             "  - name: t\n    kind: text-box\n    rows:\n" +
             "      - [0, \"Small\"]\n      - [1, {i32: 0}]\n      - [2, {rect: [0, 0, 9, 9]}]\n",
         "11: field 0 of a text-box record names a font; the font list does not hold \"Small\""},
        {"button whose parent is no button",
         collection + "scripts:\n  - {name: plain}\n  - name: b\n    kind: button\n"
                      "    rows:\n      - [0, {script: plain}]\n",
         "8: field 0 of a button record names a button record; \"plain\" is of no kind"},
        {"event type as a u16",
         collection + "scripts:\n  - name: b\n    kind: button\n    rows:\n      - [5, 46]\n",
         "7: field 5 of a button record is i32, not u16"},
        {"Challenge leaving out a question the category lacks",
         collection +
             "pictures:\n  - {name: p, file: p.svg}\nscripts:\n"
             "  - {name: o, kind: ai-profile, rows: [[0, {i32: 0}], [1, 50], [2, {point: [0, "
             "0]}]]}\n"
             "  - name: c\n    kind: category\n    rows:\n      - [0, {picture: p}]\n" +
             "      - [1, {script: o}]\n      - [1, {script: o}]\n      - [1, {script: o}]\n"
             "      - [1, {script: o}]\n      - [1, {script: o}]\n      - [1, {script: o}]\n      "
             "- [3, 0]\n",
         "17: list 3 of a category record names question 0 of 0"},
        {"users lists without the edition's row",
         collection + "scripts:\n  - {name: e, index: 0, kind: edition, rows: [[0, 3]]}\n"
                      "  - {name: u, kind: users, rows: [[0, \"U.dat\"], [1, \"P\"], [2, 0], [3, "
                      "0], [4, 0]]}\n",
         "5: list 1 of the users record needs a row for edition 3"},
        {"the game's collection without a record it reads",
         "collection: 0\nfiles: {scripts: A.MMS, pictures: A.MMP}\nscripts:\n"
         "  - {name: e, index: 0, kind: edition, rows: [[0, 1]]}\n",
         "1: the game's collection needs the font-list record at script 1"},
        {"the game's collection with another record where the game reads one",
         "collection: 0\nfiles: {scripts: A.MMS, pictures: A.MMP}\nscripts:\n  - {name: e, index: "
         "0}\n",
         "4: script 0 of the game's collection is the edition record; \"e\" is of no kind"},
        {"a picture record's position given twice over",
         collection + "scripts:\n  - name: p\n    kind: picture\n"
                      "    rows:\n      - [0, {i32: 0}]\n      - [1, {point: [0, 0]}, 5]\n",
         "8: a row of a picture record is [field number, value]"},
        {"an introduction delay without its milliseconds",
         collection +
             "scripts:\n  - {name: l, kind: screen-layout}\n  - name: i\n    kind: introduction\n"
             "    rows:\n      - [0, {i32: 0}]\n      - [0, {i32: 0}]\n      - [1, {script: l}]\n"
             "      - [3, {i16: 1}]\n",
         "11: field 3 of a introduction record holds 2 values"},
        {"an animation frame without its duration",
         collection + "scripts:\n  - name: a\n    kind: animation\n    rows:\n      - [0, \"a\"]\n"
                      "      - [1, 1]\n      - [2, 0]\n      - [3, 0]\n      - [5, 1]\n",
         "11: field 5 of a animation record holds 4 values"},
        {"pack in the game's collection", pack("collection: 12", "collection: 0"),
         "2: collection 0 is the game's own; a pack needs a number of its own"},
        {"pack in the cache collection", pack("collection: 12", "collection: 99"),
         "2: collection 99 belongs to the picture cache"},
        {"five answers", pack("a: [\"4\", \"3\", \"5\"]", "a: [\"4\", \"3\", \"5\", \"6\", \"7\"]"),
         "16: a question has 1 to 4 answers, the right one first"},
        {"no answer", pack("a: [\"4\", \"3\", \"5\"]", "a: []"),
         "16: a question has 1 to 4 answers"},
        {"the same answer twice", pack("a: [\"4\", \"3\", \"5\"]", "a: [\"4\", \"3\", \"4\"]"),
         "16: the answer \"4\" is given twice"},
        {"the same answer twice in other letters' case",
         pack("a: [\"4\", \"3\", \"5\"]",
              "a: [\"un foss\u00e9 rempli d'eau\", \"Un foss\u00e9 rempli d'eau\"]"),
         "16: the answer \"Un foss\u00e9 rempli d'eau\" is given twice (as \"un foss\u00e9 rempli "
         "d'eau\" before it, letter case aside)"},
        {"a category picture larger than its place",
         pack("{file: p.svg, width: 20, height: 20}", "{file: p.svg, width: 200, height: 100}"),
         "13: a category picture is drawn at 48 x 48 pixels in the game, and this one is to be "
         "200 x 100: give a width of at most 48 and a height of at most 48, or leave them out "
         "and the picture is fitted to its place"},
        {"a row picture larger than the row",
         pack("{file: p.svg, width: 10, height: 8}", "{file: p.svg, width: 241, height: 8}"),
         "8: a row of the pack list is drawn at 240 x 44 pixels in the game, and this one is to "
         "be 241 x 8"},
        {"a badge reaching out of its row", pack("picture_at: [4, 6]", "picture_at: [230, 6]"),
         "10: the badge, 16 x 12 pixels at picture_at [230, 6], reaches outside the row it lies "
         "in, 240 x 44 pixels: picture_at is at most [224, 32] for this badge"},
        {"true/false misspelt", pack("a: [\"True\", \"False\"]", "a: [\"True.\", \"False\"]"),
         "17: a true/false question has exactly the two answers \"True\" and \"False\""},
        {"true/false with a third answer",
         pack("a: [\"True\", \"False\"]", "a: [\"True\", \"False\", \"Maybe\"]"),
         "17: a true/false question has exactly"},
        {"nothing for Challenge",
         pack("{q: {show", "{challenge: false, q: {show",
              pack("{q: \"What", "{challenge: false, q: \"What")),
         "every question is left out of Challenge"},
        {"five opponents", pack("[10, 20, 30, 40, 50, 60]", "[10, 20, 30, 40, 50]"),
         "14: \"opponents\" gives the six computer opponents' chances in percent"},
        {"a chance above 100", pack("[10, 20, 30, 40, 50, 60]", "[10, 20, 30, 40, 50, 160]"),
         "14: 160 is outside 0 to 100"},
        {"21 categories", manyCategories(), "12: a pack has 1 to 20 categories"},
        {"257 questions", manyQuestions(), "a pack holds at most 256 questions"},
        {"a question too long for a network message",
         pack("{q: \"What is 2 + 2?\", ", "{q: \"" + std::string(800, 'x') + "\", "),
         "a question with its texts takes at most 818 bytes in a network message"},
        {"missing question text", pack("{q: \"What is 2 + 2?\", ", "{"), "16: missing \"q\""},
        {"shown text without its spoken words", pack(", say: \"Which word is a color?\"", ""),
         "22: missing \"say\""},
        {"a program past its time limit",
         sounds + "  - {name: s, program: [sleepy.sh], time_limit: 1}\n",
         "4: the program {real folder}/sleepy.sh ran past its time limit of 1 second and was "
         "ended"},
        {"a program that fails and leaves a child",
         sounds + "  - {name: s, program: [leaver.sh]}\n",
         "4: the program {real folder}/leaver.sh could not make its sound"},
        {"a program named without a slash", sounds + "  - {name: s, program: [maker]}\n",
         "4: the program {real folder}/maker could not make its sound", true},
        {"a program outside the source's folder",
         sounds + "  - {name: s, program: [../../../../../../../../../../bin/sh, -c, \"exec "
                  "espeak-ng -w \\\"$0\\\" hi\"]}\n",
         "4: the program ../../../../../../../../../../bin/sh lies outside the source's folder"},
        {"a program writing garbage", sounds + "  - {name: s, program: [garbage.sh]}\n",
         "4: the output of the program {real folder}/garbage.sh is not a WAV file: "},
        {"a program writing nothing", sounds + "  - {name: s, program: [silent.sh]}\n",
         "4: the output of the program {real folder}/silent.sh is not a WAV file: it is empty"},
        // The mistakes a teacher makes in a pack, in words a teacher can act on.
        {"a tab in the indentation", pack("    opponents: [10, 20", "\topponents: [10, 20"),
         "14: this line is indented with a tab; YAML indents with spaces, not tabs: put spaces "
         "in place of the tab"},
        {"a file saved as Windows-1252", pack("make four.", "make f\xF6ur."),
         "16: the file is not saved as UTF-8: \"\u00F6\" on this line is saved as Windows-1252 "
         "or Latin-1. Save the file as UTF-8: in your text editor choose Save As and set the "
         "encoding to UTF-8"},
        {"a file saved as UTF-16", utf16(kPack),
         "1: the file is not saved as UTF-8 but as UTF-16 (\"Unicode\"). Save the file as UTF-8"},
        {"a file saved as UTF-16 without its mark", utf16(kPack, false),
         "1: the file is not saved as UTF-8 but as UTF-16 (\"Unicode\"). Save the file as UTF-8"},
        {"an empty file", "",
         "1: the file is empty: a source is a map of settings, each on a line of its own as "
         "name: value; a pack's starts with \"pack:\" and its settings under it"},
        {"a file of comments only", "# The questions\n\n# to come\n",
         "1: the file holds nothing but comments: a source is a map of settings"},
        {"a pack without its own settings",
         std::string(kPack).substr(std::string(kPack).find("categories:")),
         "1: the pack's own settings are missing: a pack's file starts with \"pack:\", with its "
         "collection, edition, files and pictures under it, then its categories"},
        {"a misspelt setting", pack("why: \"Two and two", "wyh: \"Two and two"),
         "16: unknown setting \"wyh\"; did you mean \"why\"?"},
        {"a pack number too large", pack("collection: 12", "collection: 65536"),
         "2: 65536 is outside 1 to 65535"},
        {"a name cut by a comment", pack("name: Words", "name: Words #2"),
         "18: the text \"Words\" stops before \"#2\", which YAML takes for a comment: a \"#\" "
         "after a space starts one. Put the whole text in quote marks: name: \"Words #2\" (a "
         "comment goes on a line of its own)"},
        {"a question cut by a comment",
         pack("  - {q: \"How many legs has a spider?\", a: [\"8\", \"6\"]}",
              "  - q: Spider \"legs\" #1\n    a: [\"8\", \"6\"]"),
         "24: the text \"Spider \"legs\"\" stops before \"#1\", which YAML takes for a comment: a "
         "\"#\" after a space starts one. Put the whole text in quote marks: q: \"Spider "
         "\\\"legs\\\" #1\" (a comment goes on a line of its own)"},
        {"spoken words cut by a comment",
         pack("  - {q: \"How many legs has a spider?\", a: [\"8\", \"6\"]}",
              "  - q:\n      show: \"Spider legs?\"\n      say: Spider legs #1\n    a: [\"8\", "
              "\"6\"]"),
         "26: the text \"Spider legs\" stops before \"#1\", which YAML takes for a comment: a "
         "\"#\" after a space starts one. Put the whole text in quote marks: say: \"Spider legs "
         "#1\" (a comment goes on a line of its own)"},
        {"a character outside Windows-1252", pack("make four.", "\u2192 four."),
         "16: the text holds \"\u2192\" (U+2192), which the game cannot show: its letters and "
         "signs are those of Windows-1252; write the text without it"},
        {"an unquoted colon", pack("  - name: Words", "  - name: Words: and letters"),
         "18: a text on this line holds a colon and a space (\": \"), which YAML reads as the "
         "start of another setting; put the whole text in quote marks: name: \"Words: and "
         "letters\""},
        {"an unquoted colon between braces",
         pack("{q: \"What is 2 + 2?\", ", "{q: Sum: what is \"2 + 2\"?, "),
         "16: a text on this line holds a colon and a space (\": \"), which YAML reads as the "
         "start of another setting; put the whole text in quote marks: q: \"Sum: what is "
         "\\\"2 + 2\\\"?\""},
        {"a missing closing quote", pack("make four.\"}", "make four.}"),
         "16: the text \"Two and two make four.} opens with a quote mark but has none at its "
         "end; put a \" at the end of the text, on this line"},
        {"a missing category picture",
         pack("{file: p.svg, width: 20, height: 20}\n    opponents: [90",
              "{file: art/lost.svg, width: 20, height: 20}\n    opponents: [90"),
         "19: there is no picture file \"art/lost.svg\" (looked for from the source's folder, "
         "{folder}); check the file's name and where it lies"},
        {"the same question twice", pack("How many legs has a spider?", "What is  2 + 2?"),
         "24: this question is already in the pack, at line 16; the game would ask it twice: "
         "leave one of them out"},
        {"a category name wider than its button", pack("name: Words", "name: Earth and Space"),
         "18: the category name \"Earth and Space\" is 119 pixels wide under its picture in the "
         "game's preferences, where its button is 96 pixels wide; shorten it by about 3 "
         "letters"},
        {"a question too long for the question board",
         pack("{q: \"What is 2 + 2?\", ", "{q: \"" + words(80) + "?\", "),
         "16: this question does not fit on the game's question board: with its answers and its "
         "explanation it runs 5 lines below the board; shorten the question, its answers or its "
         "explanation by 5 lines"},
        {"a top-level key given twice", collection + "collection: 4\n",
         "3: the key \"collection\" is given twice in this map (first at line 1)"},
        {"a second scripts section",
         collection +
             "scripts:\n  - {name: a}\nscripts:\n  - {name: b, rows: [[0, {picture: gone}]]}\n",
         "5: the key \"scripts\" is given twice in this map (first at line 3)"},
        {"a key given twice inside a map",
         "collection: 3\nfiles: {scripts: A.MMS, pictures: A.MMP, scripts: B.MMS}\n",
         "2: the key \"scripts\" is given twice in this map (first at line 2)"},
        {"a key given twice in a map of a list",
         collection + "scripts:\n  - name: a\n    rows: []\n    name: b\n",
         "6: the key \"name\" is given twice in this map (first at line 4)"},
    };
}

// Replaces every match. The search goes on behind the inserted text, so a replacement that
// contains the searched piece is not replaced again. The searched piece must not be empty, as an
// empty one matches at each step and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The files the broken sources name, the sound programs, and a folder holding a good build
// of a collection and of a pack.
class BrokenSource : public ContentTest, public ::testing::WithParamInterface<BrokenSourceCase> {
  protected:
    void SetUp() override {
        // The base class comes first because it sets up the folder that source() and the calls
        // below write into.
        ContentTest::SetUp();
        source("p.svg", kPicture);
        // A complete picture with data for all 70000 pixels at four bytes each, unlike huge.png
        // below, which only claims its size.
        ASSERT_TRUE(
            writePng(folder.file("wide.png"), {70000, 1, std::vector<uint8_t>(70000 * 4, 0x80)}));
        // Random pixels hardly compress, so half of the resulting file, used for cut.png, still
        // ends in the middle of the picture data.
        std::string pixels = noise(40 * 40 * 4);
        ASSERT_TRUE(writePng(folder.file("small.png"),
                             {40, 40, std::vector<uint8_t>(pixels.begin(), pixels.end())}));
        std::string small = bytesOf(folder.file("small.png"));
        // The header's checksum is made to match the claimed size, so the size is the only thing
        // wrong that a reader can find in the header.
        source("huge.png", pngClaiming(small, 1000000, 1000000));
        source("cut.png", small.substr(0, small.size() / 2));
        source("noise.svg", noise(3000));
        source("noise.wav", noise(3000));
        // The entities a and b refer to each other, so expanding the text would never finish.
        source("loop.svg",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
               "height=\"8\"><text>&a;</text></svg>\n");
        source("big.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>");
        // Sound programs: each records the ids of its processes in "pids", and any that
        // runs on after rescomp has ended is a fault.
        const std::string record = "echo $$ >> \"$(dirname \"$0\")/pids\"; ";
        // $! is the id of the sleeping child, recorded as well; the wait keeps the shell itself
        // alive past the one second its case allows.
        script("sleepy.sh", record + "sleep 600 & echo $! >> \"$(dirname \"$0\")/pids\"; wait");
        // Ends at once with a failure while its child would sleep on for ten minutes, so killing
        // only the program itself would leave a process behind.
        script("leaver.sh", record + "sleep 600 & echo $! >> \"$(dirname \"$0\")/pids\"; exit 3");
        // The program's first argument is the file it is to write, and what lands there here is no
        // WAV data.
        script("garbage.sh", record + "printf 'not a sound at all' > \"$1\"");
        script("silent.sh", record + "exit 0");
        // Fails on purpose and has the same name as a working program made below in another
        // folder, so the two can be told apart by the outcome.
        script("maker", record + "exit 3");
        // A program of the same name on the PATH, which would make a good sound.
        folder.makeFolder("path");
        // If a name without a slash were looked up on the PATH, this one would run and make a
        // sound, and the case expecting a failure would not get it.
        script("path/maker", "exec espeak-ng -w \"$1\" hello");
        // The temporary folder is one of the test's own, so anything rescomp leaves in it can be
        // seen.
        folder.makeFolder("tmp");
        // The folder with the second maker goes before the usual PATH, whose programs, espeak-ng
        // and sleep among them, are still needed.
        settings = {"TMPDIR=" + folder.file("tmp"),
                    "PATH=" + folder.file("path") + ":" + std::getenv("PATH")};

        // Made once with valid sources, so the test has finished outputs that a failing run could
        // damage.
        std::string goodCollection =
            source("good.yaml", collection + "pictures:\n  - {name: a, file: p.svg}\n");
        ASSERT_EQ(rescomp({"--out", good() + "/collection", goodCollection}).status, 0);
        ASSERT_EQ(rescomp({"--out", good() + "/pack", source("goodpack.yaml", kPack)}).status, 0);
        // Output folder for a run that must fail; it exists from the start, so anything found in
        // it later was written by that run.
        folder.makeFolder("empty");
        built = filesIn("good");
        // Seven entries: two files of the collection, three of the pack, and the two folders they
        // lie in, which filesIn lists too.
        ASSERT_EQ(built.size(), 7u);
    }
    std::string good() const { return folder.file("good"); }
    // The case's message with the folder's names put in.
    std::string message() const {
        // The path of the folder with an empty name ends in a slash; it is dropped because the
        // messages give the folder without one.
        std::string root = folder.file("");
        root.pop_back();
        // canonical resolves symbolic links, so the two placeholders differ when the temporary
        // folder is reached through one.
        std::string text = replaced(GetParam().message, "{real folder}",
                                    std::filesystem::canonical(root).string());
        return replaced(text, "{folder}", root);
    }

    // Environment settings handed to each rescomp run of the test.
    std::vector<std::string> settings;
    // The state of the good builds, path to content, taken before the broken source is compiled.
    std::map<std::string, std::string> built;
};

} // namespace

TEST_P(BrokenSource, FailsWithItsFileLineAndReasonAndChangesNothing) {
    const BrokenSourceCase& c = GetParam();
    const std::string expected = message();
    std::string path = source("broken.yaml", c.text);
    // rescomp then gets the bare name and runs in the source's folder, so its message must start
    // with the bare name as well.
    if (c.bare)
        path = "broken.yaml";
    // The broken source is aimed at the good build of its own kind, so that output names such as
    // A.MMS or T.MMS meet files that already exist.
    const std::string into =
        good() + (PackCompiler::isPackSource(folder.file("broken.yaml")) ? "/pack" : "/collection");
    // Three runs: a check that writes nothing, a build into an empty folder, and a build over a
    // good one. The first list spells out its type so that the shorter ones take it too.
    for (const auto& args : {std::vector<std::string>{"--check", path},
                             {"--out", folder.file("empty"), path},
                             {"--out", into, path}}) {
        Run run = rescomp(args, settings, c.bare ? folder.file("") : "");
        EXPECT_EQ(run.status, 1) << args[0];
        // rfind with position 0 looks only at the start of the text, so this asks that the message
        // begins with the source's path and a colon.
        EXPECT_EQ(run.errors.rfind(path + ":", 0), 0u) << args[0] << ": " << run.errors;
        EXPECT_NE(run.errors.find(expected), std::string::npos) << args[0] << ": " << run.errors;
        // Exactly one line: a mistake that set off further errors would fail here, even with the
        // right message among them.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1)
            << args[0] << ": " << run.errors;
        // Asked after each run, since rescomp must have ended the sound program and its children
        // by the time it returns.
        EXPECT_TRUE(stillRunning("pids").empty()) << args[0];
        EXPECT_TRUE(filesIn("tmp").empty()) << args[0];
    }
    EXPECT_TRUE(filesIn("empty").empty());
    // Compares paths and contents, so a changed, missing or added file under the good builds fails
    // the test.
    EXPECT_EQ(filesIn("good"), built);
}

INSTANTIATE_TEST_SUITE_P(Sources, BrokenSource, ::testing::ValuesIn(brokenSources()),
                         testenv::CaseNamed());

namespace {

// A source the compiler takes, changing what it says in a warning (if any): its text, the
// warning after "<file>:", and the picture it makes with the size that picture has, or a text
// (Windows-1252) it holds.
struct WarnedSourceCase {
    const char* what;
    std::string text;
    // Empty when the source is to compile without a word on standard error.
    std::string warning;
    // The empty string means that the case makes no claim about a picture, and the two sizes are
    // then not looked at.
    const char* picture = "";
    int32_t width = 0, height = 0;
    // Empty when the case has no text to look for; otherwise the exact bytes, one for each
    // character.
    std::string held = "";
};

// Keeps the test output to the case's label, as for the broken sources.
void PrintTo(const WarnedSourceCase& c, std::ostream* out) {
    *out << c.what;
}

// The sizes are those of the whole finished picture, margins included. The photo of 600 x 400
// shrinks to 48 x 32 and is centred in 48 x 48; the row of 480 x 88 halves to just 240 x 44; the
// one of 120 x 20 doubles to 240 x 40 and gets a margin of two pixels above and below.
std::vector<WarnedSourceCase> warnedSources() {
    // In the last case the narrow space becomes the byte A0 and the letter e with its separate
    // accent the single byte E9. Nothing visible is lost, so no warning is expected there.
    return {
        {"a photo as a category picture",
         pack("{file: p.svg, width: 20, height: 20}", "{file: photo.png}"),
         "13: warning: the picture \"photo.png\" is 600 x 400 pixels, and a category picture is "
         "drawn at 48 x 48: it is scaled down to fit, its proportions kept, and centred",
         "category0.picture", 48, 48},
        {"a row picture too large", pack("{file: p.svg, width: 8, height: 8}", "{file: row.png}"),
         "7: warning: the picture \"row.png\" is 480 x 88 pixels, and a row of the pack list is "
         "drawn at 240 x 44: it is scaled down to fit, its proportions kept, and centred",
         "pack.picture1", 240, 44},
        {"a row picture too small",
         pack("{file: p.svg, width: 10, height: 8}", "{file: small-row.png}"),
         "8: warning: the picture \"small-row.png\" is 120 x 20 pixels, and a row of the pack list "
         "is drawn at 240 x 44: it is scaled up to fit, its proportions kept, and centred",
         "pack.picture2", 240, 44},
        {"a tab in a text", pack("make four.", "make\tfour."),
         "16: warning: a text on this line holds a tab, which the game cannot show: it shows \"Two "
         "and two make four.\", with a space in the tab's place",
         "", 0, 0, "Two and two make four."},
        // French typing puts a narrow no-break space before ? and !; an editor may keep an
        // accent apart from its letter.
        {"a narrow no-break space and a letter with its accent apart",
         pack("What is 2 + 2?", "Que font 2 + 2\u202F? Caf\u0065\u0301"), "", "", 0, 0,
         "Que font 2 + 2\xA0? Caf\xE9"},
    };
}

class WarnedSource : public ContentTest, public ::testing::WithParamInterface<WarnedSourceCase> {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        source("p.svg", kPicture);
        // Writes the three pictures in one flat colour, since only their sizes matter. The first
        // entry spells out std::tuple so that the shorter ones after it take its type.
        for (auto [name, width, height] :
             {std::tuple{"photo.png", 600, 400}, {"row.png", 480, 88}, {"small-row.png", 120, 20}})
            ASSERT_TRUE(
                writePng(folder.file(name),
                         {width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0xC0)}));
    }
};

} // namespace

TEST_P(WarnedSource, CompilesSayingWhatItChanged) {
    const WarnedSourceCase& c = GetParam();
    const std::string path = source("warned.yaml", c.text);
    Run run = rescomp({"--check", path});
    EXPECT_EQ(run.status, 0) << run.errors;
    // Compares all of standard error, so a second warning, or any warning in the case that expects
    // none, fails the test.
    EXPECT_EQ(run.errors, c.warning.empty() ? "" : path + ":" + c.warning + "\n");
    EXPECT_NE(run.output.find(": no errors"), std::string::npos) << run.output;
    // The check writes no files, so the source is compiled once more in the test's process to look
    // at what was made of it.
    const ContentBundle bundle = PackCompiler::read(path);
    if (!c.held.empty()) {
        bool held = false;
        // The texts are sought in all scripts, since the case does not say which record holds its
        // text. A row's value 0 is the field number and value 1 the content; rows with fewer
        // values are passed over.
        for (const ScriptEntry& script : bundle.scripts)
            for (const ScriptRow& row : script.rows)
                held = held || (row.values.size() > 1 && row.values[1].text == c.held);
        EXPECT_TRUE(held) << c.held;
    }
    // An empty name ends the test here for the cases that are about texts only.
    if (*c.picture == 0)
        return;
    const auto made = std::find_if(bundle.pictures.begin(), bundle.pictures.end(),
                                   [&](const PictureEntry& p) { return p.name == c.picture; });
    // Has to be an ASSERT, because the lines after it read through the iterator.
    ASSERT_NE(made, bundle.pictures.end());
    EXPECT_EQ(made->generated.width, c.width);
    EXPECT_EQ(made->generated.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sources, WarnedSource, ::testing::ValuesIn(warnedSources()),
                         testenv::CaseNamed());

// Every mistake the compiler can find is said in one run, in the order of the source, up to a
// limit; then it says that it stopped.
TEST_F(ContentTest, ReportsEveryErrorOfARunUpToALimit) {
    source("p.svg", kPicture);
    // Six edits follow, each making one mistake on a line of its own: 16, 17, 18, 19, 22 and 24.
    // None of them adds or removes a line, so the numbers stay those of the base pack.
    std::string text = pack("[\"4\", \"3\", \"5\"]", "[\"4\", \"3\", \"5\", \"6\", \"7\"]");
    text = pack("Ten is more", "Ten \u2192 more", text);
    text = pack("name: Words", "name: Earth and Space", text);
    text = pack("{file: p.svg, width: 20, height: 20}\n    opponents: [90",
                "{file: lost.svg}\n    opponents: [90", text);
    text = pack("Which word is a colour?", "What is 2 + 2?", text);
    // An unknown key beside valid ones: the question is otherwise whole, so only the key is
    // reported.
    text = pack("{q: \"How many", "{wyh: \"x\", q: \"How many", text);
    const std::string path = source("pack.yaml", text);
    Run run = rescomp({"--check", path});
    EXPECT_EQ(run.status, 1);
    std::string root = folder.file("");
    root.pop_back();
    // The whole output is compared, which fixes the order of the messages as well as their number,
    // although different steps of the compiler find them.
    EXPECT_EQ(run.errors,
              path + ":16: a question has 1 to 4 answers, the right one first; this one has 5\n" +
                  path +
                  ":17: the text holds \"\u2192\" (U+2192), which the game cannot show: "
                  "its letters and signs are those of Windows-1252; write the text "
                  "without it\n" +
                  path +
                  ":18: the category name \"Earth and Space\" is 119 pixels wide under "
                  "its picture in the game's preferences, where its button is 96 pixels "
                  "wide; shorten it by about 3 letters\n" +
                  path +
                  ":19: there is no picture file \"lost.svg\" (looked for from the "
                  "source's folder, " +
                  root + "); check the file's name and where it lies\n" + path +
                  ":22: this question is already in the pack, at line 16; the game would ask "
                  "it twice: leave one of them out\n" +
                  path + ":24: unknown setting \"wyh\"; did you mean \"why\"?\n");

    std::string many = kPack;
    many.resize(many.find("extra:"));
    for (int i = 0; i < 30; ++i)
        many += "      - {q: \"Q" + std::to_string(i) + "\", a: []}\n";
    run = rescomp({"--check", source("many.yaml", many)});
    EXPECT_EQ(run.status, 1);
    // One line for each error up to the limit and one more to say that it stopped.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), ContentErrors::kMost + 1);
    EXPECT_NE(run.errors.find(":23: a question has 1 to 4 answers"), std::string::npos);
    EXPECT_NE(run.errors.find(":42: a question has 1 to 4 answers"), std::string::npos);
    EXPECT_EQ(run.errors.find(":43:"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("rescomp: " + folder.file("many.yaml") +
                              ": stopped after 20 errors; mend these and run it again\n"),
              std::string::npos)
        << run.errors;
}

// Each picture and sound of a collection is read whatever the others are: every broken one is
// said in one run.
TEST_F(ContentTest, ReportsEveryBrokenPictureAndSoundOfACollection) {
    ASSERT_TRUE(writePng(folder.file("whole.png"), {8, 8, std::vector<uint8_t>(8 * 8 * 4, 9)}));
    // Half of a valid file: the signature and header are still right, so the fault is found only
    // when the picture's data is read.
    const std::string png = bytesOf(folder.file("whole.png"));
    source("cut.png", png.substr(0, png.size() / 2));
    source("noise.svg", "not a drawing");
    source("noise.wav", "not a sound");
    const std::string path =
        source("c.yaml", sounds + "  - {name: s, file: noise.wav}\npictures:\n  - {name: a, file: "
                                  "cut.png}\n  - {name: b, file: whole.png}\n  - {name: c, file: "
                                  "noise.svg}\n");
    // Checking and building must report the same, so both are run on the same source.
    for (const char* how : {"--check", "--out"}) {
        Run run = std::string(how) == "--check" ? rescomp({how, path})
                                                : rescomp({how, folder.file("out"), path});
        EXPECT_EQ(run.status, 1);
        // Three lines mean that the good picture draws no message and that nothing is said twice.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 3) << run.errors;
        for (const std::string line : {":4: cannot read the sound file", ":6: cannot read the PNG",
                                       ":8: cannot read the SVG"})
            EXPECT_NE(run.errors.find(path + line), std::string::npos) << how << run.errors;
    }
}

// A game of its own for a test: the build's game files, with a pack folder beside them.
class TestGame : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        source("p.svg", kPicture);
        // Makes the game's folder and the pack folder inside it in one step.
        folder.makeFolder("game/GamePks");
        // The script and picture files are enough for rescomp to take the folder for a game in
        // these tests; the sound file is not copied.
        for (const char* file : {"ZentrScr.MMS", "ZentrPic.MMP"})
            std::filesystem::copy_file(std::string(ZV_PROGRAM_DIR "/") + file,
                                       folder.file(std::string("game/") + file));
    }
    std::string game() { return folder.file("game"); }
    // Packs lie directly in GamePks, one folder each, so rescomp can tell the game from an output
    // path two levels up.
    std::string packFolder(const std::string& name) { return game() + "/GamePks/" + name; }
};

// Two packs of one collection number: the game shows one of them, so the compiler refuses
// another pack of the game that --out or --game names with the number, saying which are free,
// unless it is to take that pack's place; the pack's own folder is not another pack.
TEST_F(TestGame, RefusesTheCollectionNumberOfAnotherPackOfTheGame) {
    const std::string first = source("first.yaml", kPack);
    Run run = rescomp({"--out", packFolder("First"), first});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // No --game was given here, so the game named in the output was found from the output folder.
    EXPECT_NE(run.output.find("(for the game in " + game() + ")"), std::string::npos) << run.output;
    // A second build into the same folder meets its own number there and must not take it for a
    // clash.
    EXPECT_EQ(rescomp({"--out", packFolder("First"), first}).errors, "");
    // Checked, a pack whose script file the folder holds is that pack.
    EXPECT_EQ(rescomp({"--check", "--game", game(), first}).errors, "");

    // Keeps collection 12 but writes another script file, so it cannot pass for the pack already
    // in First.
    const std::string copy = source("copy.yaml", pack("T.MMS", "U.MMS"));
    const std::string shared =
        "collection 12 is also the number of the pack in " + packFolder("First");
    // The two ways rescomp learns of the game: from the output folder, and from --game for a check
    // that writes nothing.
    for (const auto& args : {std::vector<std::string>{"--out", packFolder("Copy"), copy},
                             {"--check", "--game", game(), copy}}) {
        run = rescomp(args);
        EXPECT_EQ(run.status, 1);
        // The free numbers leave out 12, which First has, and 99, the picture cache's, and start
        // at 1 because 0 is the game's own.
        EXPECT_EQ(run.errors, copy + ":2: " + shared +
                                  ", and the game shows only one pack of a number: give this pack "
                                  "a number no pack of the game has (1 to 11, 13 to 98 and 100 "
                                  "to 65535 are free), or pass --replace to have it take that "
                                  "pack's place\n");
    }
    // With --replace the same finding becomes a warning and the build succeeds; the pack in First
    // is still there, which is why the warning says that the game passes one over.
    run = rescomp({"--replace", "--out", packFolder("Copy"), copy});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, copy + ":2: warning: " + shared +
                              "; the game shows only the first pack of a number it finds and "
                              "passes over the other\n");

    // This fixture makes no folder named empty, so --game points at a place without game files;
    // that is an error and not a check without a game.
    run = rescomp({"--check", "--game", folder.file("empty"), first});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("there is no game in " + folder.file("empty")), std::string::npos)
        << run.errors;
}

// A pack is written into a folder of its own: not beside another pack's files, which would make
// the folder hold two packs of which the game shows one, nor over another pack of its file
// names, unless it is to take that pack's place. The folder stays as it was.
TEST_F(TestGame, RefusesAFolderHoldingAnotherPack) {
    // Without speech the builds are quick. The sound file is still written, as the list of files
    // in the first message shows.
    const std::string quiet = pack("speech: questions", "speech: none");
    ASSERT_EQ(rescomp({"--out", packFolder("First"), source("first.yaml", quiet)}).status, 0);
    const auto made = filesIn("game/GamePks/First");
    // The edits are made from the inside out: no speech, then other file names without a sound
    // file, then another number. None of its outputs shares a name with the three files in the
    // folder.
    const std::string beside =
        source("beside.yaml", pack("collection: 12", "collection: 13",
                                   pack("{scripts: T.MMS, pictures: T.MMP, sounds: T.MMA}",
                                        "{scripts: S.MMS, pictures: S.MMP}", quiet)));
    // --replace does not help here, because the three old files would stay beside the new ones:
    // the new pack writes S.MMS and S.MMP and touches none of them.
    Run run = rescomp({"--replace", "--out", packFolder("First"), beside});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rescomp: " + packFolder("First") +
                              ": the folder holds pack files this pack does not write (T.MMA, "
                              "T.MMP, T.MMS), and the game takes one pack from a folder: make the "
                              "pack in a folder of its own, a new one in the game's pack folder, "
                              "or take those files away\n");
    // The same file names with number 13: this one would overwrite the files of pack 12, so it is
    // refused only for want of --replace.
    const std::string over = source("over.yaml", pack("collection: 12", "collection: 13", quiet));
    run = rescomp({"--out", packFolder("First"), over});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rescomp: " + packFolder("First") +
                              ": the folder holds the pack of collection 12 (T.MMS), which this "
                              "pack of collection 13 would replace: make the pack in a folder of "
                              "its own, a new one in the game's pack folder, or pass --replace to "
                              "replace that pack\n");
    // Checked after both refusals and before the build that is allowed, which does change the
    // folder.
    EXPECT_EQ(filesIn("game/GamePks/First"), made);
    run = rescomp({"--replace", "--out", packFolder("First"), over});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

// Success ends with one line on what was made; speech, which takes a while, shows how far it
// has come while it is made.
TEST_F(TestGame, SaysWhatItMadeAndHowFarTheSpeechHasCome) {
    const std::string path = source("pack.yaml", kPack);
    Run run = rescomp({"--check", path});
    EXPECT_EQ(run.status, 0);
    // The three questions are two in Sums and one in Words; the extra one is counted apart. With
    // no --game and no output folder, the game is the one in the program folder.
    EXPECT_EQ(run.output, path + ": collection 12, 3 questions in 2 categories and 1 extra: no "
                                 "errors (for the game in " ZV_PROGRAM_DIR ")\n");
    run = rescomp({"--out", packFolder("T"), path});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string made = "; made in " + packFolder("T") + ": T.MMS ";
    // Five texts are spoken: the four questions, the extra one among them, and the one
    // explanation. Answers are not, as the pack says "speech: questions".
    EXPECT_EQ(run.output.rfind("making the speech: 0 of 5\n", 0), 0u) << run.output;
    // The summary must follow the last progress line directly, and its start is the same as for a
    // check; the file sizes after it are left open.
    EXPECT_NE(run.output.find("making the speech: 5 of 5\n" + path +
                              ": collection 12, 3 questions in 2 categories and 1 extra" + made),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" KB, T.MMA "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.back(), '\n');
    // Without speech there are no sounds to count.
    const std::string quiet = source("quiet.yaml", pack("collection: 12", "collection: 13",
                                                        pack("speech: questions", "speech: none")));
    run = rescomp({"--out", packFolder("Quiet"), quiet});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The summary stands at the very start of the output, so no progress line came before it.
    EXPECT_EQ(run.output.rfind(quiet + ": collection 13, 3 questions", 0), 0u) << run.output;
}

// --help says how to call it, on standard output; a wrong call says it on standard error.
TEST_F(ContentTest, HelpSaysHowToCallItAndAWrongCallIsRefused) {
    Run run = rescomp({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.rfind("usage: rescomp --check [--game FOLDER] SOURCE.yaml\n", 0), 0u);
    EXPECT_NE(run.output.find("  --replace "), std::string::npos) << run.output;
    // No arguments, an option without its folder and source, and an option that does not exist.
    for (const auto& args : {std::vector<std::string>{}, {"--out"}, {"--colour", "a.yaml"}}) {
        run = rescomp(args);
        // Status 2 marks a wrong call; a source with mistakes gives 1, so a script can tell the
        // two apart.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors.rfind("usage: rescomp", 0), 0u) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

// The installer puts the compiler and a sample pack beside the game, and that rescomp makes
// packs for the game beside it: a teacher's copy of the sample is checked for it, refused
// while it keeps the number of a pack the game has, and made into its pack folder.
TEST_F(ContentTest, TheInstalledGameHoldsTheCompilerAndASamplePackMadeForIt) {
    const std::string installed = folder.file("installed");
    // Runs the setup program with the target folder as its argument. The display variables are
    // emptied and the configuration goes to the test's folder, so the run touches neither a screen
    // nor the user's own settings.
    TestProgram setup = start(
        {installed}, {"DISPLAY=", "WAYLAND_DISPLAY=", "ZENTRIVO_CONFIG=" + folder.file("config")},
        "", ZV_PROGRAM_DIR "/setup");
    Run run = finish(setup);
    ASSERT_EQ(run.status, 0) << run.errors;
    // This local hides the fixture's function of the same name for the rest of the test, so the
    // runs below go through installedRun and start the installed program.
    const std::string rescomp = installed + "/rescomp";
    ASSERT_TRUE(std::filesystem::exists(rescomp));
    std::filesystem::copy(installed + "/sample-pack", folder.file("science"),
                          std::filesystem::copy_options::recursive);
    // Quiet, as speaking it whole takes minutes.
    const std::string sample = bytesOf(folder.file("science/pack.yaml"));
    // Writes over the copied pack.yaml, leaving the installed sample as it was. The other files of
    // the sample stay beside it, where the source looks for them.
    const std::string path =
        source("science/pack.yaml", Replaced(sample, "speech: all", "speech: none"));
    const auto installedRun = [&](std::vector<std::string> args) {
        TestProgram program = start(std::move(args), {}, "", rescomp);
        return finish(program);
    };
    run = installedRun({"--check", path});
    EXPECT_EQ(run.status, 0) << run.errors;
    // Neither --game nor an output folder is given, so the installed rescomp names the game in its
    // own folder.
    EXPECT_NE(run.output.find("(for the game in " + installed + ")\n"), std::string::npos)
        << run.output;
    const std::string out = installed + "/GamePks/Science";
    run = installedRun({"--out", out, path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(":8: collection 3 is also the number of the pack in " + installed +
                              "/GamePks/Grade3"),
              std::string::npos)
        << run.errors;
    // Only the number is changed, to one no installed pack has; the file names stay as they are.
    source("science/pack.yaml", Replaced(bytesOf(path), "collection: 3", "collection: 21"));
    run = installedRun({"--out", out, path});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The script file still has the sample's name, though its folder is called Science.
    EXPECT_TRUE(std::filesystem::exists(out + "/Grade3.MMS"));
}

TEST_F(ContentTest, FailuresOutsideTheSourceAreReportedAndChangeNothing) {
    source("p.svg", kPicture);
    // This local and the one named pack hide the helpers of the same names for the rest of the
    // test.
    std::string collection =
        source("c.yaml", "collection: 3\nfiles: {scripts: A.MMS, pictures: A.MMP}\n");
    std::string pack = source("pack.yaml", kPack);
    std::string plain = source("plain", "not a folder");
    // The output path is once a plain file itself and once a folder to be made under that file;
    // neither can be created.
    for (const std::string& out : {plain, plain + "/under"}) {
        Run run = rescomp({"--out", out, collection});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors.rfind("rescomp: " + out + ": cannot make the output folder: ", 0), 0u)
            << run.errors;
    }
    // The file in the way must keep its content, so it was neither removed nor opened for writing.
    EXPECT_EQ(bytesOf(plain), "not a folder");

    // An output whose name a folder holds: the other outputs are not replaced.
    std::string taken = folder.file("taken");
    // The picture output's name is taken by a folder, while the script output's name holds an old
    // file that could be replaced.
    folder.makeFolder("taken/A.MMP");
    folder.write("taken/A.MMS", "old");
    Run run = rescomp({"--out", taken, collection});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, collection + ":2: cannot write " + taken + "/A.MMP: it is a folder\n");
    // The old script file is still there, so one output that cannot be written holds back the
    // others too. filesIn lists a folder with "(folder)" as its content.
    EXPECT_EQ(filesIn("taken"), (std::map<std::string, std::string>{{taken + "/A.MMP", "(folder)"},
                                                                    {taken + "/A.MMS", "old"}}));

    std::string good = folder.file("good");
    ASSERT_EQ(rescomp({"--out", good, pack}).status, 0);
    const auto built = filesIn("good");
    // TMPDIR names a plain file, so no temporary file can be made in it. The source is the one
    // that has just compiled, which leaves the temporary folder as the only cause of the failure.
    run = rescomp({"--out", good, pack}, {"TMPDIR=" + plain});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind(pack + ":", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("cannot make a temporary file for speech"), std::string::npos)
        << run.errors;
    // Speech is made before the outputs are written, so the earlier build is still whole after the
    // failure.
    EXPECT_EQ(filesIn("good"), built);
}
