/*
 * Walks the YAML tree of a collection source and fills a ContentBundle, stopping with an error at
 * the offending node. read takes the collection number and the output names first, then hands each
 * list to readList, which calls the matching reader for every item. Each entry keeps its place in
 * the source, so that later steps can point at it. References between entries stay names here, and
 * no picture or sound is decoded. Optional numbers get a default that often lies outside the
 * allowed range and so marks them as not given.
 */
#include "tools/rescomp/BundleReader.h"

#include "tools/rescomp/ImageFiles.h"
#include "tools/rescomp/SoundEncoder.h"

#include <filesystem>
#include <limits>
#include <strings.h>

namespace {

template <typename Entry, typename ReadOne>
void readList(const YamlSource& source, const YAML::Node& list, std::vector<Entry>& out,
              ReadOne readOne) {
    // A key that is left out gives an empty list. A key that is there with nothing after it is a
    // null node, not a missing one, and fails the next test.
    if (!list)
        return;
    if (!list.IsSequence())
        source.fail(list, "expected a list");
    for (const auto& item : list)
        out.push_back(readOne(source, item));
}

struct TypeName {
    const char* name;
    FieldType type;
};
// The keys a one-key map may use. A new type needs more than a line here: a case in readValue
// below, and its width and setter in the compiler's valueWidth and rowsOf.
constexpr TypeName kTypes[] = {
    {"u16", FieldType::U16},          {"i16", FieldType::I16},
    {"i32", FieldType::I32},          {"text", FieldType::Text},
    {"point", FieldType::Point},      {"rect", FieldType::Rect},
    {"script", FieldType::ScriptRef}, {"picture", FieldType::PictureId},
    {"sound", FieldType::SoundId},    {"picture-ref", FieldType::PictureRef},
};

// A name the output folder holds as it stands: no folders, nothing hidden.
bool isPlainFileName(const std::string& name) {
    // The length 3 is given so that the zero character is part of the set; without it the string
    // would end there. The test for a leading dot also refuses \".\" and \"..\".
    return !name.empty() && name.front() != '.' &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace

FieldValue BundleReader::readValue(const YamlSource& source, const YAML::Node& node) {
    FieldValue value;
    value.place = source.placeOf(node);
    if (node.IsScalar()) {
        int64_t number = 0;
        // The parser tags a quoted scalar with \"!\", so 12 is a number while \"12\" in quotes
        // stays a text.
        if (node.Tag() != "!" && YAML::convert<int64_t>::decode(node, number)) {
            value.type = FieldType::U16;
            // A plain -3 or 70000 is still taken as a number and then refused by this range, not
            // turned into a text; such values need {i16: -3} or {i32: 70000}.
            value.numbers[0] = static_cast<int32_t>(source.integer(node, 0, 0xFFFF));
        } else {
            value.type = FieldType::Text;
            value.text = source.gameText(node);
        }
        return value;
    }
    if (!node.IsMap() || node.size() != 1)
        source.fail(node, "a value is a number, a text or a one-key map such as {i32: 5}");
    // The map has exactly one key by now, so begin() is valid.
    const std::string key = node.begin()->first.Scalar();
    const YAML::Node content = node.begin()->second;
    const TypeName* found = nullptr;
    for (const auto& t : kTypes)
        if (key == t.name)
            found = &t;
    // found is used right after this, so fail must not return.
    if (!found)
        source.fail(node, "unknown value type \"" + key + "\"");
    value.type = found->type;
    switch (value.type) {
    case FieldType::U16:
        value.numbers[0] = static_cast<int32_t>(source.integer(content, 0, 0xFFFF));
        break;
    case FieldType::I16:
        value.numbers[0] = static_cast<int32_t>(source.integer(content, -32768, 32767));
        break;
    case FieldType::I32:
        // The upper limit is that of an unsigned number, so ids and flags can be written either
        // way: 4294967295 is accepted and kept as -1, the same 32 bits.
        value.numbers[0] = static_cast<int32_t>(source.integer(
            content, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()));
        break;
    case FieldType::Text:
        value.text = source.gameText(content);
        break;
    case FieldType::Point:
    case FieldType::Rect: {
        size_t count = value.type == FieldType::Point ? 2 : 4;
        if (!content.IsSequence() || content.size() != count)
            source.fail(node, key + " takes " + std::to_string(count) + " numbers");
        // Each coordinate is held to the signed 16-bit range because the compiler later casts it
        // to int16_t.
        for (size_t i = 0; i < count; ++i)
            value.numbers[i] = static_cast<int32_t>(source.integer(content[i], -32768, 32767));
        break;
    }
    case FieldType::ScriptRef:
    case FieldType::PictureId:
    case FieldType::SoundId:
    case FieldType::PictureRef:
        // Only the name is kept; whether such an entry exists is not looked at here.
        value.text = source.string(content);
        break;
    }
    return value;
}

// An empty row is refused because later checks read the first value of a row as its field number
// without asking whether it is there.
ScriptRow BundleReader::readRow(const YamlSource& source, const YAML::Node& node) {
    ScriptRow row;
    row.place = source.placeOf(node);
    if (!node.IsSequence() || node.size() == 0)
        source.fail(node, "a row is a list of values, the field number first");
    for (const auto& value : node)
        row.values.push_back(readValue(source, value));
    return row;
}

ScriptEntry BundleReader::readScript(const YamlSource& source, const YAML::Node& node) {
    source.onlyKeys(node, {"name", "index", "width", "kind", "rows"});
    ScriptEntry script;
    script.place = source.placeOf(node);
    script.name = source.string(source.required(node, "name"));
    // -1 stands for no fixed index, and the compiler then picks one. The top is 32766 because a
    // reference stores the index plus one in 16 signed bits.
    script.index = static_cast<int32_t>(source.integerOr(node, "index", -1, 0, 32766));
    // 0 stands for no width given, and the compiler then takes the widest row. 0xFFFE is the
    // largest even number that 16 bits hold.
    script.rowWidth = static_cast<uint16_t>(source.integerOr(node, "width", 0, 2, 0xFFFE));
    // The default 0 is even, so this fails only when the source has a width to point at.
    if (script.rowWidth % 2)
        source.fail(node["width"], "row widths are even");
    script.kind = source.stringOr(node, "kind", "");
    YAML::Node rows = node["rows"];
    if (rows && !rows.IsSequence())
        source.fail(rows, "rows are a list");
    // A script may leave its rows out.
    if (rows)
        for (const auto& row : rows)
            script.rows.push_back(readRow(source, row));
    return script;
}

PictureEntry BundleReader::readPicture(const YamlSource& source, const YAML::Node& node) {
    source.onlyKeys(node, {"name", "file", "width", "height"});
    PictureEntry picture;
    picture.place = source.placeOf(node);
    picture.name = source.stringOr(node, "name", "");
    const YAML::Node file = source.required(node, "file");
    picture.path = source.pathOf(file);
    std::error_code error;
    // The file is looked for while reading, when the source's folder is still known and can be
    // named in the message.
    if (!std::filesystem::is_regular_file(picture.path, error)) {
        // An empty folder means the source was named without one, so the current folder is shown
        // instead. Normalising \"/work/.\" leaves \"/work/\", and the final slash is cut unless
        // the folder is the root.
        std::string folder =
            std::filesystem::absolute(source.folder().empty() ? "." : source.folder(), error)
                .lexically_normal()
                .string();
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        source.fail(file, "there is no picture file \"" + source.string(file) +
                              "\" (looked for from the source's folder, " + folder +
                              "); check the file's name and where it lies");
    }
    // 0 means the source gave no size; a size that is written is at least 1.
    picture.width = static_cast<int32_t>(source.integerOr(node, "width", 0, 1, kMaxPictureSide));
    picture.height = static_cast<int32_t>(source.integerOr(node, "height", 0, 1, kMaxPictureSide));
    return picture;
}

SoundEntry BundleReader::readSound(const YamlSource& source, const YAML::Node& node) {
    source.onlyKeys(node, {"name", "file", "speak", "program", "time_limit", "voice", "coding",
                           "lipsync", "preload", "head_divisor"});
    SoundEntry sound;
    sound.place = source.placeOf(node);
    sound.name = source.string(source.required(node, "name"));
    if (node["file"])
        sound.path = source.pathOf(node["file"]);
    sound.speech = source.stringOr(node, "speak", "");
    if (const YAML::Node program = node["program"]) {
        if (!program.IsSequence() || program.size() == 0)
            source.fail(program, "a program is a list: the program's file, then its arguments");
        // Only the first item is resolved as a path. The arguments go through as written, even
        // when they look like file names.
        sound.program.push_back(source.pathInsideOf(program[0], "the program"));
        for (size_t i = 1; i < program.size(); ++i)
            sound.program.push_back(source.string(program[i]));
    }
    // Comes after the program is read, since it asks whether there is one. Without this key the
    // entry keeps its default limit.
    if (const YAML::Node limit = node["time_limit"]) {
        if (sound.program.empty())
            source.fail(limit, "a time limit (in seconds) is for a sound that a program makes");
        sound.timeLimit = static_cast<int>(source.integer(limit, 1, 3600));
    }
    // Counts what was filled in, so an empty \"speak\" text counts as not given.
    const int sources =
        int(!sound.path.empty()) + int(!sound.speech.empty()) + int(!sound.program.empty());
    if (sources != 1)
        source.fail(node, "a sound has one of \"file\", \"speak\" and \"program\"");
    sound.voice = source.stringOr(node, "voice", sound.voice);
    // The voice matters only for speech. When the default voice is the one refused, there is no
    // voice node to point at and the sound's own place is used.
    if (!sound.speech.empty())
        SoundEncoder::checkVoice(sound.voice,
                                 node["voice"] ? source.placeOf(node["voice"]) : sound.place);
    // Without the key the coding is pcm, so an unknown word always comes from a node that exists.
    std::string coding = source.stringOr(node, "coding", "pcm");
    if (coding == "pcm")
        sound.coding = 0;
    else if (coding == "delta")
        sound.coding = 1;
    else if (coding == "compressed")
        sound.coding = 2;
    else
        source.fail(node["coding"], "coding is pcm, delta or compressed");
    // Lip sync is on by default for spoken text and off for sounds from a file or a program.
    sound.lipSync = source.boolean(node, "lipsync", !sound.speech.empty());
    sound.preloadMode = static_cast<uint8_t>(source.integerOr(node, "preload", 0, 0, 3));
    sound.headDivisor = static_cast<uint8_t>(source.integerOr(node, "head_divisor", 1, 1, 31));
    // Asks for the key and not the value, because the divisor is 1 by default for every sound.
    if (node["head_divisor"] && sound.preloadMode == 0)
        source.fail(node["head_divisor"],
                    "a head divisor is for a streamed sound (preload 1 to 3)");
    return sound;
}

FontEntry BundleReader::readFont(const YamlSource& source, const YAML::Node& node) {
    source.onlyKeys(node, {"name", "file", "size", "colour", "outline", "outline_colour", "blink",
                           "overlap", "highlight_toggle", "highlight"});
    FontEntry font;
    font.place = source.placeOf(node);
    font.name = source.gameText(source.required(node, "name"));
    // The length is taken from what gameText returned, not from the text as it stands in the
    // source.
    if (font.name.empty() || font.name.size() > 79)
        source.fail(node["name"], "a font name has 1 to 79 characters");
    font.path = source.pathOf(source.required(node, "file"));
    font.pixelSize = static_cast<int32_t>(source.integer(source.required(node, "size"), 4, 200));
    // Without the key the font keeps the colour its entry starts with; the outline colour works
    // the same way.
    if (node["colour"])
        font.colour = source.colour(node["colour"]);
    font.outline = static_cast<int32_t>(source.integerOr(node, "outline", 0, 0, 8));
    if (node["outline_colour"])
        font.outlineColour = source.colour(node["outline_colour"]);
    font.caretBlink = static_cast<uint16_t>(source.integerOr(node, "blink", 500, 1, 0xFFFF));
    // -1 means that no such character is set. It lies outside the allowed range, so the source
    // cannot write it; the highlight toggle below follows the same rule.
    font.overlapCharacter = static_cast<int32_t>(source.integerOr(node, "overlap", -1, 32, 255));
    font.highlightToggle =
        static_cast<int32_t>(source.integerOr(node, "highlight_toggle", -1, 1, 255));
    // The colour's presence is the switch: there is no separate key to turn the highlight on.
    if (node["highlight"]) {
        font.highlight = true;
        font.highlightColour = source.colour(node["highlight"]);
    }
    return font;
}

void BundleReader::readFiles(const YamlSource& source, const YAML::Node& files,
                             ContentBundle& bundle) {
    source.onlyKeys(files, {"scripts", "pictures", "sounds"});
    // name and place refer to the bundle's own members, so filling an Output fills the bundle.
    struct Output {
        const char* key;
        bool required;
        std::string& name;
        SourcePlace& place;
    };
    Output outputs[] = {{"scripts", true, bundle.scriptFile, bundle.scriptFilePlace},
                        {"pictures", true, bundle.pictureFile, bundle.pictureFilePlace},
                        {"sounds", false, bundle.soundFile, bundle.soundFilePlace}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        Output& out = outputs[i];
        YAML::Node node = out.required ? source.required(files, out.key) : files[out.key];
        // Only the sound file gets here without a node. Its name stays empty, which the compiler
        // takes to mean that no sound file is made.
        if (!node)
            continue;
        out.name = source.string(node);
        out.place = source.placeOf(node);
        if (!isPlainFileName(out.name))
            source.fail(node,
                        "\"" + out.name +
                            "\" is not a plain file name; the files are made in the output folder");
        // Compares with the names already read, so each pair is looked at once. Upper and lower
        // case count as alike, since on some file systems \"Data.bin\" and \"data.bin\" are one
        // file and the second would replace the first.
        for (size_t j = 0; j < i; ++j)
            if (strcasecmp(outputs[j].name.c_str(), out.name.c_str()) == 0)
                source.fail(node, std::string("the ") + out.key + " file and the " +
                                      outputs[j].key + " file are both named \"" + out.name + "\"");
    }
}

ContentBundle BundleReader::read(const std::string& path) {
    YamlSource source(path);
    const YAML::Node& root = source.root();
    source.onlyKeys(root, {"collection", "files", "scripts", "pictures", "sounds", "fonts"});
    ContentBundle bundle;
    bundle.place = {path, 0};
    // inputs lists the files the result is made from, beginning with the source itself.
    bundle.inputs.push_back(path);
    YAML::Node collection = source.required(root, "collection");
    bundle.collection = static_cast<uint16_t>(source.integer(collection, 0, 0xFFFF));
    bundle.collectionPlace = source.placeOf(collection);
    YAML::Node files = source.required(root, "files");
    readFiles(source, files, bundle);
    readList(source, root["scripts"], bundle.scripts, readScript);
    readList(source, root["pictures"], bundle.pictures, readPicture);
    readList(source, root["sounds"], bundle.sounds, readSound);
    readList(source, root["fonts"], bundle.fonts, readFont);
    for (const auto& p : bundle.pictures)
        bundle.inputs.push_back(p.path);
    // Speech has no file to list. For a made sound only the program is listed, not its arguments.
    for (const auto& s : bundle.sounds)
        if (!s.path.empty() || !s.program.empty())
            bundle.inputs.push_back(s.path.empty() ? s.program[0] : s.path);
    for (const auto& f : bundle.fonts)
        bundle.inputs.push_back(f.path);
    // Checked after both parts are read, because either one alone is valid: a bundle may name a
    // sound file and have no sounds.
    if (!bundle.sounds.empty() && bundle.soundFile.empty())
        source.fail(files, "sounds need a file name under files: sounds");
    // Taken last, so that warnings from every reader above are included.
    bundle.warnings = source.warnings();
    return bundle;
}
