#include "tools/rescomp/PackCompiler.h"

#include "tools/rescomp/ContentChecker.h"
#include "tools/rescomp/ImageFiles.h"
#include "tools/rescomp/SoundEncoder.h"

#include "game/events/EMEventType.h"
#include "game/records/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

std::string folded(const std::string& text) {
    std::string out;
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether the answer reads as a true/false answer, however it is spelt.
bool looksTrueFalse(const std::string& answer) {
    std::string word;
    for (char c : folded(answer))
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += c;
    return word == "true" || word == "false";
}

enum class Speech { None, Questions, All };

// Where the category toggles lie in the preferences dialog, above its panel: each its
// category's picture with the name under it, no narrower than a step less a gap.
constexpr int32_t kCategoryLayer = 150;
constexpr int32_t kCategoryOrigin[2] = {36, 294};
constexpr int32_t kCategoryStep[2] = {104, 100};
constexpr int32_t kCategoryColumns = 5;
constexpr int32_t kToggleWidth = 96;
constexpr int32_t kNameHeight = 20;
// A category's picture, unless its source gives a size: square, small enough for the game's
// question display to list five questions with their pictures.
constexpr int32_t kCategoryPictureSide = 48;
constexpr int32_t kChosenMarkSide = 24;

class PackBuilder {
  public:
    PackBuilder(const YamlSource& source, ContentBundle& bundle)
        : source_(source), bundle_(bundle) {}

    void build();

  private:
    FieldValue number(uint16_t value, const SourcePlace& place) {
        return {FieldType::U16, {value}, "", place};
    }
    FieldValue symbol(FieldType type, const std::string& name, const SourcePlace& place) {
        return {type, {}, name, place};
    }
    void row(ScriptEntry& script, uint16_t field, FieldValue value) {
        script.rows.push_back({{number(field, value.place), value}, value.place});
    }
    ScriptEntry& script(const std::string& name, const char* kind, const SourcePlace& place) {
        ScriptEntry entry;
        entry.name = name;
        entry.kind = kind;
        entry.place = place;
        bundle_.scripts.push_back(std::move(entry));
        return bundle_.scripts.back();
    }
    std::string picture(const YAML::Node& node, const std::string& name);
    std::string text(const YAML::Node& node, bool spoken);
    std::string question(const YAML::Node& node, const std::string& name);
    void category(const YAML::Node& node, int index);
    void categoryButtons(const SourcePlace& place);
    std::vector<std::string> profiles(const YAML::Node& node, const std::string& name);

    const YamlSource& source_;
    ContentBundle& bundle_;
    // Each category's picture, in the bundle's list, and its name (UTF-8, "" for none).
    std::vector<std::pair<size_t, std::string>> categories_;
    Speech speech_ = Speech::None;
    std::string voice_ = "en-us";
    std::map<std::string, std::string> textRecords_; // text bytes -> record name (unspoken texts)
    std::map<std::string, std::string> spoken_;      // text bytes -> sound name
    int questionCount_ = 0;
    int challengeCount_ = 0;
};

std::string PackBuilder::picture(const YAML::Node& node, const std::string& name) {
    PictureEntry entry = BundleReader::readPicture(source_, node);
    entry.name = name;
    bundle_.pictures.push_back(entry);
    bundle_.inputs.push_back(entry.path);
    return name;
}

std::string PackBuilder::text(const YAML::Node& node, bool spoken) {
    // A text is shown as written and spoken as written, unless it is a map
    // {show: ..., say: ...} that gives the speech its own words ("9 x 3" is
    // better said "9 times 3").
    if (node.IsMap())
        source_.onlyKeys(node, {"show", "say"});
    const YAML::Node shown = node.IsMap() ? source_.required(node, "show") : node;
    std::string said = source_.string(node.IsMap() ? source_.required(node, "say") : node);
    std::string bytes = source_.gameText(shown);
    if (bytes.find_first_not_of(' ') == std::string::npos)
        source_.fail(node, "the text is empty");
    SourcePlace place = source_.placeOf(node);
    if (!spoken) {
        auto at = textRecords_.find(bytes);
        if (at != textRecords_.end())
            return at->second;
    }
    std::string name = "text" + std::to_string(bundle_.scripts.size());
    ScriptEntry& record = script(name, "text", place);
    row(record, 0, {FieldType::Text, {}, bytes, place});
    if (spoken) {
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
        row(record, 1, symbol(FieldType::SoundId, at->second, place));
    } else {
        textRecords_[bytes] = name;
    }
    return name;
}

std::string PackBuilder::question(const YAML::Node& node, const std::string& name) {
    source_.onlyKeys(node, {"q", "a", "why", "challenge"});
    SourcePlace place = source_.placeOf(node);
    YAML::Node answers = source_.required(node, "a");
    if (!answers.IsSequence() || answers.size() < 1 || answers.size() > PackCompiler::kMaxAnswers)
        source_.fail(answers, "a question has 1 to 4 answers, the right one first");
    std::vector<std::string> seen;
    for (const auto& a : answers) {
        std::string bytes =
            folded(source_.gameText(a.IsMap() ? source_.required(a, "show") : YAML::Node(a)));
        if (std::find(seen.begin(), seen.end(), bytes) != seen.end())
            source_.fail(a, "the answer \"" + bytes + "\" is given twice");
        seen.push_back(bytes);
    }
    bool trueFalse = std::any_of(seen.begin(), seen.end(), looksTrueFalse);
    if (trueFalse) {
        bool spelt = seen.size() == 2 && ((seen[0] == "true" && seen[1] == "false") ||
                                          (seen[0] == "false" && seen[1] == "true"));
        if (!spelt)
            source_.fail(
                answers,
                "a true/false question has exactly the two answers \"True\" and \"False\"");
    }
    bool spoken = speech_ != Speech::None;
    std::string questionText = text(source_.required(node, "q"), spoken);
    std::vector<std::string> answerTexts;
    for (const auto& a : answers)
        answerTexts.push_back(text(a, speech_ == Speech::All));
    std::string explanation = node["why"] ? text(node["why"], spoken) : std::string();

    ScriptEntry& record = script(name, "question", place);
    row(record, 0, symbol(FieldType::ScriptRef, questionText, place));
    if (!explanation.empty())
        row(record, 1, symbol(FieldType::ScriptRef, explanation, place));
    for (const auto& a : answerTexts)
        row(record, 2, symbol(FieldType::ScriptRef, a, place));
    return name;
}

std::vector<std::string> PackBuilder::profiles(const YAML::Node& node, const std::string& name) {
    if (!node.IsSequence() || node.size() != PackCompiler::kOpponents)
        source_.fail(node, "\"opponents\" gives the six computer opponents' chances in percent");
    std::vector<std::string> names;
    for (size_t k = 0; k < node.size(); ++k) {
        SourcePlace place = source_.placeOf(node[k]);
        std::string profileName = name + ".opponent" + std::to_string(k);
        ScriptEntry& profile = script(profileName, "ai-profile", place);
        row(profile, 0, {FieldType::I32, {0}, "", place});
        row(profile, 1, number(static_cast<uint16_t>(source_.integer(node[k], 0, 100)), place));
        row(profile, 2, {FieldType::Point, {0, 0}, "", place});
        names.push_back(profileName);
    }
    return names;
}

void PackBuilder::category(const YAML::Node& node, int index) {
    source_.onlyKeys(node, {"name", "picture", "opponents", "questions"});
    SourcePlace place = source_.placeOf(node);
    std::string name = "category" + std::to_string(index);
    std::string pictureName = picture(source_.required(node, "picture"), name + ".picture");
    PictureEntry& drawn = bundle_.pictures.back();
    if (drawn.width == 0 && drawn.height == 0)
        drawn.width = drawn.height = kCategoryPictureSide;
    categories_.emplace_back(bundle_.pictures.size() - 1, source_.stringOr(node, "name", ""));
    std::vector<std::string> opponents = profiles(source_.required(node, "opponents"), name);
    YAML::Node questions = source_.required(node, "questions");
    if (!questions.IsSequence() || questions.size() == 0)
        source_.fail(questions, "a category has a list of questions");
    std::vector<std::string> questionNames;
    std::vector<uint16_t> leftOut;
    for (size_t n = 0; n < questions.size(); ++n) {
        if (++questionCount_ > PackCompiler::kMaxQuestions)
            source_.fail(questions[n], "a pack holds at most 256 questions");
        questionNames.push_back(question(questions[n], name + ".question" + std::to_string(n)));
        if (source_.boolean(questions[n], "challenge", true))
            ++challengeCount_;
        else
            leftOut.push_back(static_cast<uint16_t>(n));
    }
    ScriptEntry& record = script(name, "category", place);
    row(record, 0, symbol(FieldType::PictureId, pictureName, place));
    for (const auto& o : opponents)
        row(record, 1, symbol(FieldType::ScriptRef, o, place));
    for (const auto& q : questionNames)
        row(record, 2, symbol(FieldType::ScriptRef, q, place));
    for (uint16_t v : leftOut)
        row(record, 3, number(v, place));
}

// A round mark for a chosen category: a green disc with a white ring.
RgbaImage chosenMark() {
    constexpr int32_t size = kChosenMarkSide;
    RgbaImage image{size, size, std::vector<uint8_t>(size_t(size) * size * 4, 0)};
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > size / 2.0)
                continue;
            uint8_t* p = &image.pixels[(size_t(y) * size + size_t(x)) * 4];
            const bool ring = r > size / 2.0 - 3;
            p[0] = ring ? 255 : 47, p[1] = ring ? 255 : 160, p[2] = ring ? 255 : 63, p[3] = 255;
        }
    return image;
}

std::string escapedForXml(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// The picture laid at (x, y) into the image, which it must fit.
void layInto(RgbaImage& image, const RgbaImage& picture, int32_t x, int32_t y) {
    for (int32_t row = 0; row < picture.height; ++row)
        std::copy_n(&picture.pixels[size_t(row) * picture.width * 4], size_t(picture.width) * 4,
                    &image.pixels[(size_t(y + row) * image.width + size_t(x)) * 4]);
}

// A category's toggle: its picture centred at the top, its name centred under it; width x
// height pixels.
RgbaImage namedToggle(const RgbaImage& picture, const std::string& name, int32_t width,
                      int32_t height, const SourcePlace& where) {
    RgbaImage toggle{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    layInto(toggle, picture, (width - picture.width) / 2, 0);
    std::string words =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(width);
    words += R"(" height=")" + std::to_string(kNameHeight) + R"(">)";
    words += R"(<text x=")" + std::to_string(width / 2) + R"(" y="15" text-anchor="middle")";
    words += R"( font-family="DejaVu Sans" font-weight="bold" font-size="13" fill="#1f3a6e">)";
    words += escapedForXml(name) + "</text></svg>";
    layInto(toggle, renderSvgDocument(words, where), 0, picture.height);
    return toggle;
}

RgbaImage solid(int32_t width, int32_t height) {
    return {width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255)};
}

// The preferences' category toggles: one button per category (EVENT_CATEGORY_TOGGLE, value =
// the category), five to a row, with the mark at the picture's top-right corner when chosen. A
// category with a name shows it under its picture, and a click on the name counts too.
void PackBuilder::categoryButtons(const SourcePlace& place) {
    PictureEntry mark;
    mark.name = "category.chosen";
    mark.generated = chosenMark();
    mark.place = place;
    bundle_.pictures.push_back(std::move(mark));
    std::vector<std::string> buttons;
    for (size_t c = 0; c < categories_.size(); ++c) {
        const std::string category = "category" + std::to_string(c);
        // A copy: the pictures added below may move the list's entries.
        const PictureEntry drawn = bundle_.pictures[categories_[c].first];
        const std::string& name = categories_[c].second;
        const RgbaImage picture = readImageFile(drawn.path, drawn.width, drawn.height, drawn.place);
        const int32_t width = std::max(kToggleWidth, picture.width);
        const int32_t left = (width - picture.width) / 2;
        buttons.push_back(category + ".button");
        ScriptEntry& button = script(buttons.back(), "button", place);
        const int32_t x = kCategoryOrigin[0] + kCategoryStep[0] * int32_t(c % kCategoryColumns);
        const int32_t y = kCategoryOrigin[1] + kCategoryStep[1] * int32_t(c / kCategoryColumns);
        row(button, ButtonFields::ORIGIN, {FieldType::Point, {x, y}, "", place});
        if (name.empty()) {
            row(button, ButtonFields::NORMAL,
                symbol(FieldType::PictureId, category + ".picture", place));
            row(button, ButtonFields::NORMAL_POINT, {FieldType::Point, {left, 0}, "", place});
        } else {
            const int32_t height = picture.height + kNameHeight;
            bundle_.pictures.push_back({category + ".toggle", "", 0, 0,
                                        namedToggle(picture, name, width, height, drawn.place),
                                        drawn.place});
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
        row(button, ButtonFields::SELECTED_OVERLAY_POINT,
            {FieldType::Point, {left + picture.width - kChosenMarkSide, 0}, "", place});
    }
    ScriptEntry& layout = script("category-buttons", "screen-layout", place);
    row(layout, 0, {FieldType::I32, {kCategoryLayer}, "", place});
    for (const std::string& name : buttons)
        row(layout, 5, symbol(FieldType::ScriptRef, name, place));
}

void PackBuilder::build() {
    const YAML::Node& root = source_.root();
    source_.onlyKeys(root, {"pack", "categories", "extra"});
    YAML::Node pack = source_.required(root, "pack");
    source_.onlyKeys(pack, {"collection", "edition", "edition_bound", "files", "pictures",
                            "picture_at", "speech", "voice"});
    SourcePlace place = source_.placeOf(pack);
    YAML::Node collection = source_.required(pack, "collection");
    bundle_.collection = static_cast<uint16_t>(source_.integer(collection, 0, 0xFFFF));
    if (bundle_.collection == 0)
        source_.fail(collection,
                     "collection 0 is the game's own; a pack needs a number of its own");
    if (bundle_.collection == ContentChecker::kCacheCollection)
        source_.fail(collection, "collection 99 belongs to the picture cache");
    bundle_.collectionPlace = source_.placeOf(collection);
    YAML::Node files = source_.required(pack, "files");
    BundleReader::readFiles(source_, files, bundle_);
    std::string speech = source_.stringOr(pack, "speech", "none");
    if (speech != "none" && speech != "questions" && speech != "all")
        source_.fail(pack["speech"], "speech is none, questions or all");
    speech_ = speech == "all"         ? Speech::All
              : speech == "questions" ? Speech::Questions
                                      : Speech::None;
    if (speech_ != Speech::None && bundle_.soundFile.empty())
        source_.fail(files, "a pack with speech names its sound file under files: sounds");
    voice_ = source_.stringOr(pack, "voice", voice_);
    if (speech_ != Speech::None)
        SoundEncoder::checkVoice(voice_, pack["voice"] ? source_.placeOf(pack["voice"]) : place);

    // The header comes first: its script id is the pack id.
    ScriptEntry header;
    header.name = "header";
    header.index = 0;
    header.kind = "pack-header";
    header.place = place;
    bundle_.scripts.push_back(header);

    YAML::Node pictures = source_.required(pack, "pictures");
    if (!pictures.IsSequence() || pictures.size() != 3)
        source_.fail(pictures,
                     "a pack has three pictures: the list row, the list row chosen, and the card");
    std::vector<std::string> packPictures;
    for (size_t i = 0; i < 3; ++i)
        packPictures.push_back(picture(pictures[i], "pack.picture" + std::to_string(i + 1)));

    YAML::Node categories = source_.required(root, "categories");
    if (!categories.IsSequence() || categories.size() < 1 ||
        categories.size() > PackCompiler::kMaxCategories)
        source_.fail(categories, "a pack has 1 to 20 categories");
    for (size_t c = 0; c < categories.size(); ++c)
        category(categories[c], static_cast<int>(c));
    if (challengeCount_ == 0)
        source_.fail(categories,
                     "every question is left out of Challenge; Challenge needs at least one");

    std::vector<std::string> extraQuestions;
    if (YAML::Node extras = root["extra"]) {
        if (!extras.IsSequence())
            source_.fail(extras, "\"extra\" is a list of questions");
        for (size_t n = 0; n < extras.size(); ++n)
            extraQuestions.push_back(question(extras[n], "extra.question" + std::to_string(n)));
    }
    // The extra questions borrow the first category's picture and opponents.
    ScriptEntry& extra = script("extra", "category", place);
    row(extra, 0, symbol(FieldType::PictureId, "category0.picture", place));
    for (int k = 0; k < PackCompiler::kOpponents; ++k)
        row(extra, 1,
            symbol(FieldType::ScriptRef, "category0.opponent" + std::to_string(k), place));
    for (const auto& q : extraQuestions)
        row(extra, 2, symbol(FieldType::ScriptRef, q, place));

    categoryButtons(place);

    ScriptEntry& head = bundle_.scripts.front();
    YAML::Node edition = source_.required(pack, "edition");
    row(head, 0, number(static_cast<uint16_t>(source_.integer(edition, 1, 0xFFFF)), place));
    for (int i = 0; i < 3; ++i)
        row(head, static_cast<uint16_t>(i + 1),
            symbol(FieldType::PictureId, packPictures[i], place));
    FieldValue at{FieldType::Point, {0, 0}, "", place};
    if (YAML::Node corner = pack["picture_at"]) {
        if (!corner.IsSequence() || corner.size() != 2)
            source_.fail(corner, "picture_at is [x, y]");
        at.numbers[0] = static_cast<int32_t>(source_.integer(corner[0], -32768, 32767));
        at.numbers[1] = static_cast<int32_t>(source_.integer(corner[1], -32768, 32767));
    }
    row(head, 4, at);
    row(head, 5, symbol(FieldType::ScriptRef, "category-buttons", place));
    row(head, 6, number(source_.boolean(pack, "edition_bound", false) ? 1 : 0, place));
    row(head, 7, symbol(FieldType::ScriptRef, "extra", place));
    for (size_t c = 0; c < categories.size(); ++c)
        row(head, 8, symbol(FieldType::ScriptRef, "category" + std::to_string(c), place));
}

} // namespace

bool PackCompiler::isPackSource(const std::string& path) {
    try {
        YamlSource source(path);
        return static_cast<bool>(source.root()["pack"]);
    } catch (const ContentError&) {
        return false;
    }
}

ContentBundle PackCompiler::read(const std::string& path) {
    YamlSource source(path);
    ContentBundle bundle;
    bundle.place = {path, 0};
    bundle.inputs.push_back(path);
    PackBuilder(source, bundle).build();
    return bundle;
}
