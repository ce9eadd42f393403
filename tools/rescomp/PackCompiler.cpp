/*
 * Turns one YAML pack source into a bundle of scripts, pictures and sounds, checking it on the
 * way. PackBuilder goes through the pack's settings, the game and target folder, the pictures, the
 * categories with their questions, the extra questions, the preferences' buttons and last the
 * header's rows. Records refer to each other by names put together from a category's position, so
 * those patterns must agree wherever they are written. Errors are gathered so that one broken
 * entry does not hide the others, and build() throws them together; the bundle is complete only
 * when it returns.
 */
#include "tools/rescomp/PackCompiler.h"

#include "tools/rescomp/ContentChecker.h"
#include "tools/rescomp/ImageFiles.h"
#include "tools/rescomp/SoundEncoder.h"
#include "tools/rescomp/TargetGame.h"

#include "game/events/EMEventType.h"
#include "game/records/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <strings.h>

namespace {

// Works byte by byte; in the C locale bytes above 127 are left alone, so accented letters keep
// their case.
std::string folded(const std::string& text) {
    std::string out;
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether the answer reads as a true/false answer, however it is spelt.
bool looksTrueFalse(const std::string& answer) {
    // Keeps the letters only, so "TRUE." and "(true)" both read as "true", while "not true"
    // becomes "nottrue" and does not.
    std::string word;
    for (char c : folded(answer))
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += c;
    return word == "true" || word == "false";
}

// The question as a child reads it: letter case and runs of spaces do not make another one.
std::string sameQuestionKey(const std::string& text) {
    // A space is kept only after another character, which drops the leading ones and shortens
    // runs; one may be left at the end for the loop below. "  What  is 2+2? " becomes "what is
    // 2+2?". Punctuation still counts: the same words without the question mark are another
    // question.
    std::string key;
    for (char c : folded(text))
        if (c != ' ' || (!key.empty() && key.back() != ' '))
            key += c;
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

std::string lines(int32_t count) {
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// Characters, not bytes, of a UTF-8 text.
int32_t characterCount(const std::string& utf8) {
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts each
    // character once: "é" is the bytes C3 A9 and counts as 1.
    return static_cast<int32_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Questions speaks the question and its explanation; All speaks the answers as well.
enum class Speech { None, Questions, All };

// Where the category toggles lie in the preferences dialog, above its panel: each its
// category's picture with the name under it, no narrower than a step less a gap.
constexpr int32_t kCategoryLayer = 150;
// x, then y. Category 7 lies in column 2 of row 1, so its toggle is at x = 36 + 2 * 104 = 244 and
// y = 294 + 100 = 394.
constexpr int32_t kCategoryOrigin[2] = {36, 294};
constexpr int32_t kCategoryStep[2] = {104, 100};
constexpr int32_t kCategoryColumns = 5;
// The step of 104 less a gap of 8. nameFits refuses a name drawn wider than this.
constexpr int32_t kToggleWidth = 96;
// With a picture at most 48 high, a toggle is at most 68 high and stays clear of the next row, 100
// further down.
constexpr int32_t kNameHeight = 20;
constexpr int32_t kChosenMarkSide = 24;

// Where the game draws a pack's picture, and the most room it has there. A category's picture
// is small enough for the game's question display to list five questions with their pictures;
// the rows are the slots of the set-up's pack lists; the badge lies in a row.
struct PicturePlace {
    // Begins or continues a sentence in the messages, so it carries its article.
    const char* what;
    int32_t width, height;
};
constexpr PicturePlace kCategoryPlace{"a category picture", 48, 48};
constexpr PicturePlace kRowPlace{"a row of the pack list", 240, 44};
constexpr PicturePlace kBadgePlace{"the badge", 40, 40};

std::string sizeText(int32_t width, int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// One builder makes one pack: the counts, the texts already made and the errors carry over from
// step to step, so build() is meant to run once.
class PackBuilder {
  public:
    // All three are kept by reference and must outlive the builder.
    PackBuilder(const YamlSource& source, ContentBundle& bundle, const PackCompiler::Target& target)
        : source_(source), bundle_(bundle), target_(target) {}

    // Reads the whole source; every error found is raised at its end.
    void build();

  private:
    void read();
    FieldValue number(uint16_t value, const SourcePlace& place) {
        return {FieldType::U16, {value}, "", place};
    }
    FieldValue symbol(FieldType type, const std::string& name, const SourcePlace& place) {
        return {type, {}, name, place};
    }
    // A row is a field number and its value. A list is written as several rows of the same field,
    // and their order is the list's order.
    void row(ScriptEntry& script, uint16_t field, FieldValue value) {
        script.rows.push_back({{number(field, value.place), value}, value.place});
    }
    // Use the reference only until the next script() call, which may move the entries. Hence the
    // records a script names are made first, and its rows are filled before another script is
    // begun.
    ScriptEntry& script(const std::string& name, const char* kind, const SourcePlace& place) {
        ScriptEntry entry;
        entry.name = name;
        entry.kind = kind;
        entry.place = place;
        bundle_.scripts.push_back(std::move(entry));
        return bundle_.scripts.back();
    }
    // A text record: its name and the text as the game shows it.
    struct Text {
        std::string name;
        std::string bytes;
    };
    std::string picture(const YAML::Node& node, const std::string& name, const PicturePlace& place);
    Text text(const YAML::Node& node, bool spoken);
    std::string question(const YAML::Node& node, const std::string& name);
    std::vector<Text> answers(const YAML::Node& list, ContentErrors& errors);
    void onlyOnce(const YAML::Node& node, const std::string& text);
    void fitsTheBoard(const YAML::Node& node, const DisplayedQuestion& question) const;
    void category(const YAML::Node& node, int index);
    void categoryButtons(const SourcePlace& place);
    std::string categoryButton(size_t c, const SourcePlace& place);
    static void nameFits(const std::string& name, int32_t width, const SourcePlace& place);
    static void badgeInTheRow(const RgbaImage& badge, const FieldValue& at);
    void packSettings(const YAML::Node& pack);
    void sharedNumber(const YAML::Node& collection);
    void ownFolder() const;
    std::vector<std::string> profiles(const YAML::Node& node, const std::string& name);

    const YamlSource& source_;
    ContentBundle& bundle_;
    const PackCompiler::Target& target_;
    ContentErrors errors_;
    std::optional<TargetGame> game_;
    // Shared by the categories and the extra questions, so a repeat is found across them too.
    std::map<std::string, int> questionLines_; // sameQuestionKey -> its line
    // Each category's picture, in the bundle's list (kNoPicture when it is unusable), and its
    // name (UTF-8, "" for none).
    static constexpr size_t kNoPicture = SIZE_MAX;
    struct Category {
        size_t picture;
        std::string name;
        SourcePlace place;
    };
    // In the source's order: position c belongs to the records named "category" + c.
    std::vector<Category> categories_;
    Speech speech_ = Speech::None;
    std::string voice_ = "en-us";
    // While this is false bundle_.collection holds no number of this pack, and the checks that
    // compare numbers are passed over.
    bool numbered_ = false;                          // the collection number is one a pack may have
    bool filesNamed_ = false;                        // the files to make are named
    std::map<std::string, std::string> textRecords_; // text bytes -> record name (unspoken texts)
    std::map<std::string, std::string> spoken_;      // text bytes -> sound name
    // The categories' questions, broken ones included; the extra questions are counted apart.
    int questionCount_ = 0;
    int challengeCount_ = 0;
};

// The picture drawn at the size of its place: the width and height the source gives, at most
// the place's, else the place's. A PNG of another size is scaled to fit it; unless the source
// asked for that size, a warning says so.
std::string PackBuilder::picture(const YAML::Node& node, const std::string& name,
                                 const PicturePlace& place) {
    PictureEntry entry = BundleReader::readPicture(source_, node);
    entry.name = name;
    // Recorded here because the entry's path is cleared below.
    bundle_.inputs.push_back(entry.path);
    const bool sized = entry.width > 0 || entry.height > 0;
    const int32_t width = entry.width > 0 ? entry.width : place.width;
    const int32_t height = entry.height > 0 ? entry.height : place.height;
    // Only a size the source gives can be too large, as a side left out is the place's own.
    if (width > place.width || height > place.height)
        source_.fail(
            node, std::string(place.what) + " is drawn at " + sizeText(place.width, place.height) +
                      " pixels in the game, and this one is to be " + sizeText(width, height) +
                      ": give a width of at most " + std::to_string(place.width) +
                      " and a height of at most " + std::to_string(place.height) +
                      ", or leave them out and the picture is fitted to its place");
    const bool png = isPngFile(entry.path);
    // A PNG is read at its own size, so that a difference can be seen and warned of below. An SVG
    // is drawn at the wanted size at once and needs no scaling.
    RgbaImage image = readImageFile(entry.path, png ? 0 : width, png ? 0 : height, entry.place);
    if (image.width != width || image.height != height) {
        // One side too large is enough for the picture to shrink: 96 x 30 for a place of 48 x 48
        // is halved to 48 x 15.
        const bool down = image.width > width || image.height > height;
        if (!sized)
            bundle_.warnings.emplace_back(
                entry.place, "the picture \"" + source_.string(node["file"]) + "\" is " +
                                 sizeText(image.width, image.height) + " pixels, and " +
                                 place.what + " is drawn at " + sizeText(width, height) +
                                 ": it is scaled " + (down ? "down" : "up") +
                                 " to fit, its proportions kept, and centred");
        image = fitInto(image, width, height);
    }
    // From here on the pixels stand for the file; badgeInTheRow and categoryButton read them from
    // generated.
    entry.path.clear();
    entry.generated = std::move(image);
    bundle_.pictures.push_back(std::move(entry));
    return name;
}

PackBuilder::Text PackBuilder::text(const YAML::Node& node, bool spoken) {
    // A text is shown as written and spoken as written, unless it is a map
    // {show: ..., say: ...} that gives the speech its own words ("9 x 3" is
    // better said "9 times 3").
    if (node.IsMap())
        source_.onlyKeys(node, {"show", "say"});
    const YAML::Node shown = node.IsMap() ? source_.required(node, "show") : node;
    // A plain text gives both the words said and the bytes shown; a map needs both keys, even
    // where nothing is spoken.
    std::string said = source_.wholeText(node.IsMap() ? source_.required(node, "say") : node);
    std::string bytes = source_.gameText(shown);
    if (bytes.find_first_not_of(' ') == std::string::npos)
        source_.fail(node, "the text is empty");
    SourcePlace place = source_.placeOf(node);
    // Unspoken texts with the same bytes share one record, so an answer "True" used in fifty
    // questions is stored once. A spoken text gets a record each time, as two texts written alike
    // may be said differently; there only the sound is shared.
    if (!spoken) {
        auto at = textRecords_.find(bytes);
        if (at != textRecords_.end())
            return {at->second, bytes};
    }
    // The list of scripts only grows, so its size gives a number no earlier text has.
    std::string name = "text" + std::to_string(bundle_.scripts.size());
    ScriptEntry& record = script(name, TextFields::KIND, place);
    row(record, TextFields::TEXT, {FieldType::Text, {}, bytes, place});
    if (spoken) {
        // Looked up by the words said, not those shown: "9 x 3" said as "9 times 3" shares its
        // sound with a text written "9 times 3".
        auto at = spoken_.find(said);
        if (at == spoken_.end()) {
            SoundEntry sound;
            sound.name = "speech" + std::to_string(bundle_.sounds.size());
            sound.speech = said;
            sound.voice = voice_;
            sound.coding = 2;
            sound.lipSync = true;
            sound.place = place;
            bundle_.sounds.push_back(sound);
            at = spoken_.emplace(said, sound.name).first;
        }
        row(record, TextFields::SPEECH, symbol(FieldType::SoundId, at->second, place));
    } else {
        textRecords_[bytes] = name;
    }
    return {name, bytes};
}

// Every mistake of the question is found; it is made only when it has none.
std::string PackBuilder::question(const YAML::Node& node, const std::string& name) {
    // A gatherer of its own, so that this question's mistakes can stop it below before its record
    // is made. The caller's gatherer then takes them apart and adds them one by one.
    ContentErrors errors;
    errors.gather([&] { source_.onlyKeys(node, {"q", "a", "why", "challenge"}); });
    const SourcePlace place = source_.placeOf(node);
    const bool spoken = speech_ != Speech::None;
    std::optional<Text> questionText, explanation;
    errors.gather([&] {
        const YAML::Node asked = source_.required(node, "q");
        questionText = text(asked, spoken);
        onlyOnce(asked, questionText->bytes);
    });
    std::vector<Text> answerTexts;
    // A missing "a" is caught here, while answers() adds its own findings to the same list.
    errors.gather([&] { answerTexts = answers(source_.required(node, "a"), errors); });
    if (node["why"])
        errors.gather([&] { explanation = text(node["why"], spoken); });
    errors.raise();

    // The question's text is certainly set here: had reading it failed, raise() above would have
    // thrown.
    DisplayedQuestion shown{{questionText->bytes, -1}, std::nullopt, {}, 0};
    if (explanation)
        shown.explanation = DisplayedText{explanation->bytes, -1};
    for (const Text& a : answerTexts)
        shown.answers.push_back({a.bytes, -1});
    fitsTheBoard(node, shown);

    ScriptEntry& record = script(name, QuestionFields::KIND, place);
    row(record, QuestionFields::QUESTION, symbol(FieldType::ScriptRef, questionText->name, place));
    if (explanation)
        row(record, QuestionFields::EXPLANATION,
            symbol(FieldType::ScriptRef, explanation->name, place));
    // In the source's order, which puts the right answer first.
    for (const Text& a : answerTexts)
        row(record, QuestionFields::ANSWERS, symbol(FieldType::ScriptRef, a.name, place));
    // Done last, since the size is that of the record with its rows and texts in place.
    ContentChecker::checkQuestionSize(bundle_, record);
    return name;
}

// The answers' texts: 1 to 4, no two alike, and a true/false question's spelt as the game
// knows them. Their mistakes are added to the errors.
std::vector<PackBuilder::Text> PackBuilder::answers(const YAML::Node& list, ContentErrors& errors) {
    // Something other than a list counts as 0, so it gets the message and the loop below does
    // nothing. A list that is too long is still walked, to find the mistakes inside its answers.
    const size_t count = list.IsSequence() ? list.size() : 0;
    if (!list.IsSequence() || count < 1 || count > PackCompiler::kMaxAnswers)
        errors.add(ContentError(
            source_.placeOf(list),
            "a question has 1 to 4 answers, the right one first; " +
                (list.IsSequence() ? "this one has " + std::to_string(count)
                                   : std::string("they are a list: a: [\"right\", \"wrong\"]"))));
    std::vector<Text> texts;
    std::vector<std::string> seen;    // each answer as the game compares it
    std::vector<std::string> written; // and as the source gives it
    for (size_t i = 0; i < count; ++i)
        errors.gather([&] {
            const YAML::Node a = list[i];
            Text made = text(a, speech_ == Speech::All);
            const std::string key = folded(made.bytes);
            const std::string shown = source_.string(a.IsMap() ? a["show"] : a);
            // Compared with letter case set aside, so "paris" after "Paris" is refused and the
            // message shows the earlier spelling.
            const auto twin = std::find(seen.begin(), seen.end(), key);
            if (twin != seen.end()) {
                // seen and written grow together, so the position in one is good in the other.
                const std::string& first = written[size_t(twin - seen.begin())];
                source_.fail(a, "the answer \"" + shown + "\" is given twice" +
                                    (first == shown
                                         ? ""
                                         : " (as \"" + first + "\" before it, letter case aside)"));
            }
            seen.push_back(key);
            written.push_back(shown);
            texts.push_back(std::move(made));
        });
    // When an answer failed, the set is incomplete and cannot be judged; when none looks like true
    // or false, there is no spelling to check.
    if (texts.size() != count || !std::any_of(seen.begin(), seen.end(), looksTrueFalse))
        return texts;
    // The keys have only their case lowered, so "TRUE" with "false" passes. "True." looks like a
    // true/false answer but is not spelt as one, and "True", "False", "Maybe" fails by its count.
    const bool spelt = seen.size() == 2 && ((seen[0] == "true" && seen[1] == "false") ||
                                            (seen[0] == "false" && seen[1] == "true"));
    if (!spelt)
        errors.add(ContentError(
            source_.placeOf(list),
            "a true/false question has exactly the two answers \"True\" and \"False\""));
    return texts;
}

// A question the pack already asks is refused: the game would ask it twice.
void PackBuilder::onlyOnce(const YAML::Node& node, const std::string& text) {
    const int line = source_.placeOf(node).line;
    // emplace leaves an existing entry alone, so a second and a third copy are both reported
    // against the line that asked first.
    const auto [first, fresh] = questionLines_.emplace(sameQuestionKey(text), line);
    if (!fresh)
        source_.fail(node, "this question is already in the pack, at line " +
                               std::to_string(first->second) +
                               "; the game would ask it twice: leave one of them out");
}

// The question, its answers and its explanation fit the game's question board, laid out
// with its fonts as the game lays them out.
void PackBuilder::fitsTheBoard(const YAML::Node& node, const DisplayedQuestion& question) const {
    // game_ is empty when the game could not be opened. That error is already gathered, and the
    // question passes here unmeasured.
    const int32_t over = game_ ? game_->linesOver(question) : 0;
    if (over == 0)
        return;
    const bool explained = question.explanation.has_value();
    source_.fail(node, std::string("this question does not fit on the game's question board: "
                                   "with its answers") +
                           (explained ? " and its explanation" : "") + " it runs " + lines(over) +
                           " below the board; shorten the question" +
                           (explained ? ", its answers or its explanation" : " or its answers") +
                           " by " + lines(over));
}

std::vector<std::string> PackBuilder::profiles(const YAML::Node& node, const std::string& name) {
    if (!node.IsSequence() || node.size() != PackCompiler::kOpponents)
        source_.fail(node, "\"opponents\" gives the six computer opponents' chances in percent");
    std::vector<std::string> names;
    for (size_t k = 0; k < node.size(); ++k) {
        SourcePlace place = source_.placeOf(node[k]);
        // Makes names such as "category2.opponent0". The extra questions later refer to the first
        // category's profiles by the same pattern.
        std::string profileName = name + ".opponent" + std::to_string(k);
        using F = AiProfileFields;
        ScriptEntry& profile = script(profileName, F::KIND, place);
        row(profile, F::CARRIED_NUMBER, {FieldType::I32, {0}, "", place});
        row(profile, F::CHANCE,
            number(static_cast<uint16_t>(source_.integer(node[k], 0, 100)), place));
        row(profile, F::CARRIED_POINT, {FieldType::Point, {0, 0}, "", place});
        names.push_back(profileName);
    }
    return names;
}

// The parts are gathered one by one, so a category reports the mistakes of all of them. A missing
// or empty question list is thrown instead, and then the category's own record is not made.
void PackBuilder::category(const YAML::Node& node, int index) {
    errors_.gather([&] { source_.onlyKeys(node, {"name", "picture", "opponents", "questions"}); });
    const SourcePlace place = source_.placeOf(node);
    const std::string name = "category" + std::to_string(index);
    Category category{kNoPicture, "", node["name"] ? source_.placeOf(node["name"]) : place};
    errors_.gather([&] {
        picture(source_.required(node, "picture"), name + ".picture", kCategoryPlace);
        // picture() adds its entry as its last act, so the end of the list is this category's
        // picture. If it throws, kNoPicture stays and no button is made.
        category.picture = bundle_.pictures.size() - 1;
    });
    errors_.gather([&] {
        category.name = node["name"] ? source_.shownText(node["name"]) : "";
        nameFits(category.name, kToggleWidth, category.place);
    });
    // Added before the steps below can throw, so that positions in the list keep matching the
    // category numbers.
    categories_.push_back(category);
    std::vector<std::string> opponents;
    errors_.gather([&] { opponents = profiles(source_.required(node, "opponents"), name); });
    YAML::Node questions = source_.required(node, "questions");
    if (!questions.IsSequence() || questions.size() == 0)
        source_.fail(questions, "a category has a list of questions");
    std::vector<std::string> questionNames;
    std::vector<uint16_t> leftOut;
    for (size_t n = 0; n < questions.size(); ++n) {
        // Tested for equality, so the limit is reported once, at the first question past it, while
        // the later ones are still checked. The count runs on from category to category.
        if (++questionCount_ == PackCompiler::kMaxQuestions + 1)
            errors_.add(
                ContentError(source_.placeOf(questions[n]), "a pack holds at most 256 questions"));
        errors_.gather([&] {
            questionNames.push_back(question(questions[n], name + ".question" + std::to_string(n)));
        });
        // Apart from the question's own step, so that a broken question still has its challenge
        // mark read and the count stays right.
        errors_.gather([&] {
            // What is left out is kept as positions in this category, from 0: marking only its
            // second question challenge: false gives the one number 1.
            if (source_.boolean(questions[n], "challenge", true))
                ++challengeCount_;
            else
                leftOut.push_back(static_cast<uint16_t>(n));
        });
    }
    using F = CategoryFields;
    ScriptEntry& record = script(name, F::KIND, place);
    row(record, F::PICTURE, symbol(FieldType::PictureId, name + ".picture", place));
    for (const auto& o : opponents)
        row(record, F::OPPONENTS, symbol(FieldType::ScriptRef, o, place));
    // LEFT_OUT's numbers refer to this order. A question that failed would shift it, but then the
    // pack is refused as a whole.
    for (const auto& q : questionNames)
        row(record, F::QUESTIONS, symbol(FieldType::ScriptRef, q, place));
    for (uint16_t v : leftOut)
        row(record, F::LEFT_OUT, number(v, place));
}

// A round mark for a chosen category: a green disc with a white ring.
RgbaImage chosenMark() {
    constexpr int32_t size = kChosenMarkSide;
    RgbaImage image{size, size, std::vector<uint8_t>(size_t(size) * size * 4, 0)};
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Measured from the pixels' centres: with 24 pixels, pixel 0 lies at -11.5 and pixel
            // 23 at 11.5, which keeps the disc symmetric.
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Pixels beyond the radius of 12 keep the zeros they began with and stay transparent.
            if (r > size / 2.0)
                continue;
            uint8_t* p = &image.pixels[(size_t(y) * size + size_t(x)) * 4];
            // The outer 3 pixels, where r is above 9, are white; inside them the disc is green.
            const bool ring = r > size / 2.0 - 3;
            p[0] = ring ? 255 : 47, p[1] = ring ? 255 : 160, p[2] = ring ? 255 : 63, p[3] = 255;
        }
    return image;
}

std::string escapedForXml(const std::string& text) {
    // Enough for text between tags, as nameLine uses it. Quotes are left as they are, so it does
    // not serve for attribute values.
    std::string out;
    for (char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// The picture laid at (x, y) into the image, which it must fit.
void layInto(RgbaImage& image, const RgbaImage& picture, int32_t x, int32_t y) {
    // Copied and not blended: transparent pixels replace what was there. Nothing is clipped, so a
    // picture reaching past the image would write into other rows or beyond the end.
    for (int32_t row = 0; row < picture.height; ++row)
        std::copy_n(&picture.pixels[size_t(row) * picture.width * 4], size_t(picture.width) * 4,
                    &image.pixels[(size_t(y + row) * image.width + size_t(x)) * 4]);
}

// A category's name as its toggle shows it: centred in a line of the width.
RgbaImage nameLine(const std::string& name, int32_t width, const SourcePlace& where) {
    std::string words =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(width);
    words += R"(" height=")" + std::to_string(kNameHeight) + R"(">)";
    // Anchored by its middle at the line's middle, with the baseline 15 pixels down of the 20,
    // which leaves room for letters that hang below it.
    words += R"(<text x=")" + std::to_string(width / 2) + R"(" y="15" text-anchor="middle")";
    words += R"( font-family="DejaVu Sans" font-weight="bold" font-size="13" fill="#1f3a6e">)";
    words += escapedForXml(name) + "</text></svg>";
    return renderSvgDocument(words, where);
}

// How wide the name's letters are drawn in its toggle's line: from the leftmost to the
// rightmost pixel drawn.
int32_t nameWidth(const std::string& name, const SourcePlace& where) {
    // The line must be wider than the name, or its edges would cut the letters and the measure
    // would come out short: 10 letters get 40 + 240 = 280 pixels.
    const RgbaImage line = nameLine(name, 40 + 24 * characterCount(name), where);
    // Started crossed over, so that a line on which nothing is drawn ends with right below left
    // and measures 0.
    int32_t left = line.width, right = -1;
    for (int32_t y = 0; y < line.height; ++y)
        for (int32_t x = 0; x < line.width; ++x)
            if (line.pixels[(size_t(y) * line.width + size_t(x)) * 4 + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Both ends belong to the name, hence the 1: pixels 5 to 9 are 5 wide.
    return right >= left ? right - left + 1 : 0;
}

// A category's toggle: its picture centred at the top, its name centred under it; width x
// height pixels.
RgbaImage namedToggle(const RgbaImage& picture, const std::string& name, int32_t width,
                      int32_t height, const SourcePlace& where) {
    // Width must be at least the picture's and height its height plus kNameHeight, as both pieces
    // are laid in whole. A picture 48 wide in a toggle of 96 lies at x = 24.
    RgbaImage toggle{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    layInto(toggle, picture, (width - picture.width) / 2, 0);
    layInto(toggle, nameLine(name, width, where), 0, picture.height);
    return toggle;
}

// Each of the four channels is 255: white, and opaque everywhere.
RgbaImage solid(int32_t width, int32_t height) {
    return {width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255)};
}

// A category's name is no wider than its toggle, where it is drawn.
void PackBuilder::nameFits(const std::string& name, int32_t width, const SourcePlace& place) {
    const int32_t drawn = name.empty() ? 0 : nameWidth(name, place);
    if (drawn <= width)
        return;
    const int32_t letters = characterCount(name);
    // The share of the letters that sticks out, rounded up: 10 letters drawn 120 pixels wide for a
    // width of 96 give (24 * 10 + 119) / 120 = 2. It is an estimate, as letters differ in width,
    // and never more than the name has.
    const int32_t cut = std::min(letters, ((drawn - width) * letters + drawn - 1) / drawn);
    throw ContentError(place, "the category name \"" + name + "\" is " + std::to_string(drawn) +
                                  " pixels wide under its picture in the game's preferences, "
                                  "where its button is " +
                                  std::to_string(width) + " pixels wide; shorten it by about " +
                                  std::to_string(cut) + (cut == 1 ? " letter" : " letters"));
}

// The badge, laid at picture_at in the row, lies inside the row.
void PackBuilder::badgeInTheRow(const RgbaImage& badge, const FieldValue& at) {
    const int32_t x = at.numbers[0], y = at.numbers[1];
    // The furthest corner that keeps the badge inside: for 40 x 40 that is [240 - 40, 44 - 40] =
    // [200, 4], so [200, 5] is refused. picture() has held the badge to 40 x 40, so neither limit
    // is negative.
    const int32_t most[2] = {kRowPlace.width - badge.width, kRowPlace.height - badge.height};
    if (x >= 0 && y >= 0 && x <= most[0] && y <= most[1])
        return;
    throw ContentError(at.place, "the badge, " + sizeText(badge.width, badge.height) +
                                     " pixels at picture_at [" + std::to_string(x) + ", " +
                                     std::to_string(y) + "], reaches outside the row it lies in, " +
                                     sizeText(kRowPlace.width, kRowPlace.height) +
                                     " pixels: picture_at is at most [" + std::to_string(most[0]) +
                                     ", " + std::to_string(most[1]) + "] for this badge");
}

// The button of category c, its name.
std::string PackBuilder::categoryButton(size_t c, const SourcePlace& place) {
    const std::string category = "category" + std::to_string(c);
    // A copy: the pictures added below may move the list's entries.
    const PictureEntry drawn = bundle_.pictures[categories_[c].picture];
    const std::string& name = categories_[c].name;
    const RgbaImage& picture = drawn.generated;
    const int32_t width = kToggleWidth;
    const int32_t left = (width - picture.width) / 2;
    ScriptEntry& button = script(category + ".button", ButtonFields::KIND, place);
    const int32_t x = kCategoryOrigin[0] + kCategoryStep[0] * int32_t(c % kCategoryColumns);
    const int32_t y = kCategoryOrigin[1] + kCategoryStep[1] * int32_t(c / kCategoryColumns);
    row(button, ButtonFields::ORIGIN, {FieldType::Point, {x, y}, "", place});
    // Without a name the bare picture is shown, and NORMAL_POINT moves it to the middle of the
    // toggle's width. A named toggle has that centring in its pixels and needs no point, so both
    // kinds line up in the grid.
    if (name.empty()) {
        row(button, ButtonFields::NORMAL,
            symbol(FieldType::PictureId, category + ".picture", place));
        row(button, ButtonFields::NORMAL_POINT, {FieldType::Point, {left, 0}, "", place});
    } else {
        const int32_t height = picture.height + kNameHeight;
        bundle_.pictures.push_back({category + ".toggle", "", 0, 0,
                                    namedToggle(picture, name, width, height, drawn.place),
                                    drawn.place});
        // As large as the toggle and opaque all over, so that the hot area takes in the name and
        // the clear space beside the picture.
        bundle_.pictures.push_back(
            {category + ".hot", "", 0, 0, solid(width, height), drawn.place});
        row(button, ButtonFields::NORMAL,
            symbol(FieldType::PictureId, category + ".toggle", place));
        row(button, ButtonFields::HOT, symbol(FieldType::PictureId, category + ".hot", place));
    }
    row(button, ButtonFields::EVENT_TYPE, {FieldType::I32, {EVENT_CATEGORY_TOGGLE}, "", place});
    row(button, ButtonFields::EVENT_VALUE, {FieldType::I32, {int32_t(c)}, "", place});
    row(button, ButtonFields::SELECTED_OVERLAY,
        symbol(FieldType::PictureId, "category.chosen", place));
    // Sets the mark's right edge on the picture's: a picture 48 wide lies at 24 to 71, so the mark
    // of 24 starts at 24 + 48 - 24 = 48.
    row(button, ButtonFields::SELECTED_OVERLAY_POINT,
        {FieldType::Point, {left + picture.width - kChosenMarkSide, 0}, "", place});
    return category + ".button";
}

// The preferences' category toggles: one button per category (EVENT_CATEGORY_TOGGLE, value =
// the category), five to a row, with the mark at the picture's top-right corner when chosen. A
// category with a name shows it under its picture, and a click on the name counts too.
void PackBuilder::categoryButtons(const SourcePlace& place) {
    // One picture for all the buttons, which refer to it by this name.
    PictureEntry mark;
    mark.name = "category.chosen";
    mark.generated = chosenMark();
    mark.place = place;
    bundle_.pictures.push_back(std::move(mark));
    std::vector<std::string> buttons;
    // A category without a usable picture has been reported already, and there are no pixels to
    // make its button from.
    for (size_t c = 0; c < categories_.size(); ++c)
        if (categories_[c].picture != kNoPicture)
            errors_.gather([&] { buttons.push_back(categoryButton(c, place)); });
    using F = ScreenLayoutFields;
    // Begun only after the buttons, since each of them adds a script and could move this one away
    // from under its reference.
    ScriptEntry& layout = script("category-buttons", F::KIND, place);
    row(layout, F::LAYER_BASE, {FieldType::I32, {kCategoryLayer}, "", place});
    for (const std::string& name : buttons)
        row(layout, F::TOGGLE_BUTTON, symbol(FieldType::ScriptRef, name, place));
}

// The settings under "pack:", each checked whatever the others hold.
void PackBuilder::packSettings(const YAML::Node& pack) {
    errors_.gather([&] {
        source_.onlyKeys(pack, {"collection", "edition", "edition_bound", "files", "pictures",
                                "picture_at", "speech", "voice"});
    });
    const SourcePlace place = source_.placeOf(pack);
    errors_.gather([&] {
        YAML::Node collection = source_.required(pack, "collection");
        // Read over the whole 64-bit range, so that the messages below answer for 0, 99 or 70000
        // and not a general one about the range.
        const int64_t number = source_.integer(collection, INT64_MIN, INT64_MAX);
        if (number == 0)
            source_.fail(collection,
                         "collection 0 is the game's own; a pack needs a number of its own");
        if (number < 1 || number > 0xFFFF)
            source_.fail(collection, std::to_string(number) + " is outside 1 to 65535");
        if (number == ContentChecker::kCacheCollection)
            source_.fail(collection, "collection 99 belongs to the picture cache");
        // Stored only once the checks have passed, so the narrowing loses nothing.
        bundle_.collection = static_cast<uint16_t>(number);
        bundle_.collectionPlace = source_.placeOf(collection);
        numbered_ = true;
    });
    // Declared outside its step because the speech step below points a message at it.
    YAML::Node files;
    errors_.gather([&] {
        files = source_.required(pack, "files");
        BundleReader::readFiles(source_, files, bundle_);
        filesNamed_ = true;
    });
    errors_.gather([&] {
        std::string speech = source_.stringOr(pack, "speech", "none");
        if (speech != "none" && speech != "questions" && speech != "all")
            source_.fail(pack["speech"], "speech is none, questions or all");
        // Set before the checks that follow, so that the questions are still read as spoken when
        // only the sound file or the voice is at fault.
        speech_ = speech == "all"         ? Speech::All
                  : speech == "questions" ? Speech::Questions
                                          : Speech::None;
        // Asked only when the files were read; otherwise the empty name would merely repeat an
        // error already gathered.
        if (speech_ != Speech::None && filesNamed_ && bundle_.soundFile.empty())
            source_.fail(files, "a pack with speech names its sound file under files: sounds");
        voice_ = source_.stringOr(pack, "voice", voice_);
        // The voice matters only to a pack with speech. One that was not given is the default, and
        // an error about it points at the pack's settings.
        if (speech_ != Speech::None)
            SoundEncoder::checkVoice(voice_,
                                     pack["voice"] ? source_.placeOf(pack["voice"]) : place);
    });
}

// The numbers from 1 to 65535 not taken, as ranges: "1, 5 to 98 and 100 to 65535".
std::string freeNumbers(const std::set<uint32_t>& taken) {
    std::vector<std::string> ranges;
    // Wider than 16 bits, as a 16-bit counter would wrap from 65535 to 0 and never leave the loop.
    for (uint32_t first = 1; first <= 0xFFFF; ++first) {
        if (taken.count(first))
            continue;
        // Stretches the range for as long as the next number is free: with 2, 3, 4 and 99 taken,
        // the ranges are 1, 5 to 98 and 100 to 65535.
        uint32_t last = first;
        while (last < 0xFFFF && !taken.count(last + 1))
            ++last;
        ranges.push_back(std::to_string(first) +
                         (last == first ? "" : " to " + std::to_string(last)));
        // The loop's own step then moves on past the range.
        first = last;
    }
    std::string text;
    // The first range is tested for first, so a single one gets neither a comma nor an "and".
    for (size_t i = 0; i < ranges.size(); ++i)
        text += (i == 0 ? "" : i + 1 == ranges.size() ? " and " : ", ") + ranges[i];
    return text;
}

// A pack of the game with the same collection number hides this one or is hidden by it:
// the game keeps the first it finds. The folder the pack is written to, or, when it is only
// checked, one that holds a script file of its name, is this pack itself. Unless the pack is
// meant to replace the other, that is an error naming the numbers still free.
void PackBuilder::sharedNumber(const YAML::Node& collection) {
    namespace fs = std::filesystem;
    const auto itself = [&](const TargetGame::InstalledPack& pack) {
        // Takes the failure of equivalent(), which would otherwise throw for folders that do not
        // exist; the answer is then false, and the pack counts as another.
        std::error_code error;
        return target_.packFolder.empty()
                   ? strcasecmp(pack.scriptFile.c_str(), bundle_.scriptFile.c_str()) == 0
                   : fs::equivalent(pack.folder, target_.packFolder, error);
    };
    // Filled from all the other packs before any message is written, so that the numbers offered
    // as free are taken by none of them.
    std::set<uint32_t> taken{ContentChecker::kCacheCollection};
    std::vector<TargetGame::InstalledPack> others;
    for (const TargetGame::InstalledPack& pack : game_->packs())
        if (!itself(pack)) {
            taken.insert(pack.collection);
            if (pack.collection == bundle_.collection)
                others.push_back(pack);
        }
    const std::string number = std::to_string(bundle_.collection);
    for (const TargetGame::InstalledPack& other : others)
        if (target_.replacing)
            bundle_.warnings.emplace_back(source_.placeOf(collection),
                                          "collection " + number +
                                              " is also the number of the pack in " + other.folder +
                                              "; the game shows only the first pack of a number "
                                              "it finds and passes over the other");
        else
            errors_.add(ContentError(
                source_.placeOf(collection),
                "collection " + number + " is also the number of the pack in " + other.folder +
                    ", and the game shows only one pack of a number: give this pack a number "
                    "no pack of the game has (" +
                    freeNumbers(taken) +
                    " are free), or pass --replace to have it take that pack's place"));
}

// The folder the pack is written to holds no pack files but those it writes, as the game takes
// one pack from a folder; nor, unless the pack is meant to replace it, another pack under the
// names it writes.
void PackBuilder::ownFolder() const {
    const std::string& folder = target_.packFolder;
    std::error_code error;
    // There is nothing to compare when the pack is only checked, when the names of its files could
    // not be read, or when the folder is still to be made.
    if (folder.empty() || !filesNamed_ || !std::filesystem::is_directory(folder, error))
        return;
    std::string others;
    // Compared letter for letter, so a name that differs only in case counts as another pack's
    // file.
    for (const std::string& name : TargetGame::packFiles(folder))
        if (name != bundle_.scriptFile && name != bundle_.pictureFile && name != bundle_.soundFile)
            others += (others.empty() ? "" : ", ") + name;
    const SourcePlace place{folder, 0};
    if (!others.empty())
        throw ContentError(place, "the folder holds pack files this pack does not write (" +
                                      others +
                                      "), and the game takes one pack from a folder: make the "
                                      "pack in a folder of its own, a new one in the game's pack "
                                      "folder, or take those files away");
    const std::optional<TargetGame::InstalledPack> old = TargetGame::packIn(folder);
    // A pack with the same number is taken for an earlier make of this one and may be written
    // over. Without a valid number of its own this pack cannot be compared, and that error is
    // gathered already.
    if (old && numbered_ && old->collection != bundle_.collection && !target_.replacing)
        throw ContentError(place, "the folder holds the pack of collection " +
                                      std::to_string(old->collection) + " (" + old->scriptFile +
                                      "), which this pack of collection " +
                                      std::to_string(bundle_.collection) +
                                      " would replace: make the pack in a folder of its own, a new "
                                      "one in the game's pack folder, or pass --replace to "
                                      "replace that pack");
}

void PackBuilder::build() {
    // read() gathers most errors itself and throws where it cannot go on; this adds the thrown one
    // to the same list. Past the limit of errors the gatherer throws from here.
    errors_.gather([&] { read(); });
    // Taken after the reading, and put before the warnings the builder added.
    bundle_.warnings.insert(bundle_.warnings.begin(), source_.warnings().begin(),
                            source_.warnings().end());
    errors_.raise();
}

void PackBuilder::read() {
    const YAML::Node& root = source_.root();
    errors_.gather([&] { source_.onlyKeys(root, {"pack", "categories", "extra"}); });
    // Without the pack's own settings, its categories are still checked.
    const YAML::Node pack = root["pack"];
    if (!pack)
        errors_.add(ContentError(source_.placeOf(root),
                                 "the pack's own settings are missing: a pack's file starts with "
                                 "\"pack:\", with its collection, edition, files and pictures "
                                 "under it, then its categories"));
    const SourcePlace place = source_.placeOf(pack ? pack : root);
    // Comes first because the later steps need what it sets: the number and file names for the
    // game and folder checks, the speech and voice for the questions.
    if (pack)
        errors_.gather([&] { packSettings(pack); });
    errors_.gather([&] {
        // Opened once and kept, for the number check here and for measuring each question later.
        // If it fails, game_ stays empty and the reading goes on.
        game_.emplace(target_.gameFolder.empty() ? PackCompiler::builtGame() : target_.gameFolder,
                      place);
        bundle_.inputs.insert(bundle_.inputs.end(), game_->files().begin(), game_->files().end());
        if (numbered_)
            sharedNumber(pack["collection"]);
    });
    errors_.gather([&] { ownFolder(); });

    // The header comes first: its script id is the pack id.
    ScriptEntry header;
    // Added without rows, as they name records still to be made. They are collected in headRows
    // and moved in at the end through scripts.front(), so no script may be added before this one.
    header.name = "header";
    header.index = static_cast<int32_t>(PackScripts::HEADER);
    header.kind = PackHeaderFields::KIND;
    header.place = place;
    bundle_.scripts.push_back(header);

    std::vector<std::string> packPictures;
    std::optional<size_t> badge;
    errors_.gather([&] {
        if (!pack)
            return;
        YAML::Node pictures = source_.required(pack, "pictures");
        if (!pictures.IsSequence() || pictures.size() != 3)
            source_.fail(
                pictures,
                "a pack has three pictures: the list row, the list row chosen, and the badge");
        // Each picture is gathered by itself, so that a fault in the first does not hide one in
        // the badge.
        for (size_t i = 0; i < 3; ++i)
            errors_.gather([&] {
                packPictures.push_back(picture(pictures[i], "pack.picture" + std::to_string(i + 1),
                                               i < 2 ? kRowPlace : kBadgePlace));
                // A position and not a pointer, since the pictures added later may move the
                // entries.
                if (i == 2)
                    badge = bundle_.pictures.size() - 1;
            });
    });

    // Not gathered here: without categories there is nothing left to build, so the error ends
    // read() and build() adds it.
    YAML::Node categories = source_.required(root, "categories");
    if (!categories.IsSequence() || categories.size() < 1 ||
        categories.size() > PackCompiler::kMaxCategories)
        errors_.add(ContentError(source_.placeOf(categories), "a pack has 1 to 20 categories"));
    // A list with too many categories is still walked, so that the mistakes inside them are
    // reported too.
    for (size_t c = 0; categories.IsSequence() && c < categories.size(); ++c)
        errors_.gather([&] { category(categories[c], static_cast<int>(c)); });
    // Asked only when nothing else failed, as a broken category may be the reason for a count of
    // 0. The extra questions, read below, do not count towards it.
    if (challengeCount_ == 0 && errors_.empty())
        source_.fail(categories,
                     "every question is left out of Challenge; Challenge needs at least one");

    std::vector<std::string> extraQuestions;
    // Without "extra" the list stays empty, and the record below is made all the same, with no
    // questions.
    if (YAML::Node extras = root["extra"]) {
        if (!extras.IsSequence())
            source_.fail(extras, "\"extra\" is a list of questions");
        for (size_t n = 0; n < extras.size(); ++n)
            errors_.gather([&] {
                extraQuestions.push_back(question(extras[n], "extra.question" + std::to_string(n)));
            });
    }
    // The extra questions borrow the first category's picture and opponents.
    ScriptEntry& extra = script("extra", CategoryFields::KIND, place);
    // Borrowed by name alone, so these names must match the ones category() and profiles() give.
    row(extra, CategoryFields::PICTURE, symbol(FieldType::PictureId, "category0.picture", place));
    for (int k = 0; k < PackCompiler::kOpponents; ++k)
        row(extra, CategoryFields::OPPONENTS,
            symbol(FieldType::ScriptRef, "category0.opponent" + std::to_string(k), place));
    for (const auto& q : extraQuestions)
        row(extra, CategoryFields::QUESTIONS, symbol(FieldType::ScriptRef, q, place));

    // Needs categories_ complete, with each category's picture and name.
    categoryButtons(place);

    using F = PackHeaderFields;
    std::vector<ScriptRow> headRows;
    // Builds a row as row() does, but into a list of its own, so that the header is touched only
    // once all is known to be well.
    const auto headRow = [&](uint16_t field, FieldValue value) {
        headRows.push_back({{number(field, value.place), value}, value.place});
    };
    // The missing settings are already among the errors, and the rest reads from them.
    if (!pack)
        return;
    errors_.gather([&] {
        YAML::Node edition = source_.required(pack, "edition");
        headRow(F::EDITION,
                number(static_cast<uint16_t>(source_.integer(edition, 1, 0xFFFF)), place));
    });
    // The row, the chosen row and the badge go to FIRST_PICTURE, + 1 and + 2. A picture that
    // failed would shift those after it, but then the rows are dropped below.
    for (size_t i = 0; i < packPictures.size(); ++i)
        headRow(static_cast<uint16_t>(F::FIRST_PICTURE + i),
                symbol(FieldType::PictureId, packPictures[i], place));
    // Without picture_at the badge lies at [0, 0], and errors about it point at the pack's
    // settings.
    FieldValue at{FieldType::Point, {0, 0}, "", place};
    errors_.gather([&] {
        if (YAML::Node corner = pack["picture_at"]) {
            if (!corner.IsSequence() || corner.size() != 2)
                source_.fail(corner, "picture_at is [x, y]");
            at.place = source_.placeOf(corner);
            at.numbers[0] = static_cast<int32_t>(source_.integer(corner[0], -32768, 32767));
            at.numbers[1] = static_cast<int32_t>(source_.integer(corner[1], -32768, 32767));
        }
        // In the same step as the reading, so that a corner that cannot be read is not also
        // reported as lying outside the row.
        if (badge)
            badgeInTheRow(bundle_.pictures[*badge].generated, at);
    });
    headRow(F::CORNER, at);
    headRow(F::CATEGORY_LAYOUT, symbol(FieldType::ScriptRef, "category-buttons", place));
    errors_.gather([&] {
        headRow(F::EDITION_BOUND,
                number(source_.boolean(pack, "edition_bound", false) ? 1 : 0, place));
    });
    headRow(F::EXTRA_CATEGORY, symbol(FieldType::ScriptRef, "extra", place));
    // In the source's order, so a category's position in this list is the number its toggle sends.
    for (size_t c = 0; c < categories.size(); ++c)
        headRow(F::CATEGORIES, symbol(FieldType::ScriptRef, "category" + std::to_string(c), place));
    // With any error gathered, the header keeps no rows and the counts stay unset; build() throws
    // right after.
    if (!errors_.empty())
        return;
    bundle_.scripts.front().rows = std::move(headRows);
    bundle_.pack = PackCounts{static_cast<int32_t>(categories.size()), questionCount_,
                              static_cast<int32_t>(extraQuestions.size())};
}

} // namespace

// Either key is enough, so a source that has lost its "pack:" still counts as a pack.
bool PackCompiler::isPackSource(const std::string& path) {
    try {
        YamlSource source(path);
        return source.root()["pack"] || source.root()["categories"];
    } catch (const ContentError&) {
        // A file that cannot be read as a source is simply no pack here; its error is not passed
        // on.
        return false;
    }
}

ContentBundle PackCompiler::read(const std::string& path, const Target& target) {
    YamlSource source(path);
    ContentBundle bundle;
    bundle.place = {path, 0};
    bundle.inputs.push_back(path);
    // Throws one ContentError carrying the others when anything was wrong, so a bundle is returned
    // only for a source without errors.
    PackBuilder(source, bundle, target).build();
    return bundle;
}

ContentBundle PackCompiler::read(const std::string& path) {
    return read(path, Target{});
}

std::string PackCompiler::builtGame() {
    // An installed rescomp lies beside its game, a built one beside the game of its build.
    std::error_code error;
    // The link names the running program's file. If it cannot be read, the path is empty and error
    // is set, which is tested first, and the game of the build is used.
    const std::string own =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
    return !error && TargetGame::holdsAGame(own) ? own : ZV_BUILT_GAME;
}

std::string PackCompiler::gameAbove(const std::string& packFolder) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(packFolder).lexically_normal();
    // A path ending in a slash has an empty last name; dropping it first makes "/g/packs/mine/"
    // climb like "/g/packs/mine".
    if (!folder.has_filename())
        folder = folder.parent_path();
    // Two folders up: "/g/packs/mine" gives "/g". The climb works on the text alone, so the pack's
    // folder need not exist, and a relative "packs/mine" leaves nothing above and gives "".
    const fs::path game = folder.parent_path().parent_path();
    return !game.empty() && TargetGame::holdsAGame(game.string()) ? game.string() : "";
}
