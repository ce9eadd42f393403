#include "tools/rescomp/YamlSource.h"

#include "tools/rescomp/Windows1252.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace {

// Remembers where the last list or map began: when the reader stops at its
// nesting limit, that is the one that went too deep (the reader's own mark
// lies wherever its scanner had read ahead to).
class LastOpening : public YAML::EventHandler {
  public:
    int line = -1;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t,
                  const std::string&) override {}
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        line = mark.line;
    }
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        line = mark.line;
    }
    void OnMapEnd() override {}
};

int tooDeepLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    LastOpening opening;
    try {
        YAML::Parser(in).HandleNextDocument(opening);
    } catch (const YAML::Exception&) {
    }
    return opening.line + 1;
}

// Finds the first key that a map of the document gives twice (the reader keeps only one
// of them). Keys are compared as the text they are written as; a list or map as a key is
// never a repeat.
class RepeatedKeys : public YAML::EventHandler {
  public:
    struct Repeat {
        std::string key;
        int line = 0, firstLine = 0; // 1-based
    };
    std::optional<Repeat> repeat;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override {
        static const std::string null = "~";
        node(mark, &null);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override { node(mark, nullptr); }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                  const std::string& value) override {
        node(mark, &value);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        node(mark, nullptr);
        open_.push_back(Open{false, true, {}});
    }
    void OnSequenceEnd() override { open_.pop_back(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        node(mark, nullptr);
        open_.push_back(Open{true, true, {}});
    }
    void OnMapEnd() override { open_.pop_back(); }

  private:
    struct Open {
        bool map;
        bool atKey = true;               // a map's next node is a key
        std::map<std::string, int> keys; // each key's line
    };

    // A node begins: in a map, keys and values take turns.
    void node(const YAML::Mark& mark, const std::string* scalar) {
        if (open_.empty() || !open_.back().map)
            return;
        Open& map = open_.back();
        bool key = map.atKey;
        map.atKey = !map.atKey;
        if (!key || !scalar || repeat)
            return;
        auto [at, fresh] = map.keys.emplace(*scalar, mark.line + 1);
        if (!fresh)
            repeat = Repeat{*scalar, mark.line + 1, at->second};
    }
    std::vector<Open> open_;
};

void refuseRepeatedKeys(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    RepeatedKeys keys;
    YAML::Parser(in).HandleNextDocument(keys);
    if (keys.repeat)
        throw ContentError({path, keys.repeat->line},
                           "the key \"" + keys.repeat->key +
                               "\" is given twice in this map (first at line " +
                               std::to_string(keys.repeat->firstLine) + ")");
}

} // namespace

YamlSource::YamlSource(const std::string& path) : path_(path) {
    folder_ = std::filesystem::path(path).parent_path().string();
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        throw ContentError({path, 0}, "the source is not a file");
    try {
        root_ = YAML::LoadFile(path);
    } catch (const YAML::BadFile&) {
        throw ContentError({path, 0}, "cannot read the file");
    } catch (const YAML::DeepRecursion& e) {
        throw ContentError({path, tooDeepLine(path)},
                           "lists and maps nest more than " + std::to_string(e.depth() - 1) +
                               " levels deep, deeper than the YAML reader takes");
    } catch (const YAML::ParserException& e) {
        throw ContentError({path, e.mark.line + 1}, e.msg);
    }
    if (!root_.IsMap())
        throw ContentError({path, 1}, "the source must be a map of settings");
    refuseRepeatedKeys(path);
}

SourcePlace YamlSource::placeOf(const YAML::Node& node) const {
    int line = node.Mark().line;
    return {path_, line >= 0 ? line + 1 : 0};
}

void YamlSource::fail(const YAML::Node& node, const std::string& message) const {
    throw ContentError(placeOf(node), message);
}

YAML::Node YamlSource::required(const YAML::Node& map, const char* key) const {
    YAML::Node value = map[key];
    if (!value)
        fail(map, std::string("missing \"") + key + "\"");
    return value;
}

int64_t YamlSource::integer(const YAML::Node& node, int64_t low, int64_t high) const {
    int64_t value = 0;
    if (!node.IsScalar() || !YAML::convert<int64_t>::decode(node, value))
        fail(node, "expected a number, found \"" +
                       (node.IsScalar() ? node.Scalar() : std::string("a list or map")) + "\"");
    if (value < low || value > high)
        fail(node, std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                       std::to_string(high));
    return value;
}

int64_t YamlSource::integerOr(const YAML::Node& map, const char* key, int64_t fallback, int64_t low,
                              int64_t high) const {
    YAML::Node value = map[key];
    return value ? integer(value, low, high) : fallback;
}

std::string YamlSource::string(const YAML::Node& node) const {
    if (!node.IsScalar())
        fail(node, "expected a text");
    return node.Scalar();
}

std::string YamlSource::stringOr(const YAML::Node& map, const char* key,
                                 const std::string& fallback) const {
    YAML::Node value = map[key];
    return value ? string(value) : fallback;
}

bool YamlSource::boolean(const YAML::Node& map, const char* key, bool fallback) const {
    YAML::Node value = map[key];
    if (!value)
        return fallback;
    bool result = false;
    if (!value.IsScalar() || !YAML::convert<bool>::decode(value, result))
        fail(value, std::string("\"") + key + "\" must be true or false");
    return result;
}

std::string YamlSource::gameText(const YAML::Node& node) const {
    auto text = utf8ToWindows1252(string(node));
    if (!text)
        fail(node, "the text holds a character that Windows-1252 lacks");
    return *text;
}

std::array<uint8_t, 3> YamlSource::colour(const YAML::Node& node) const {
    if (!node.IsSequence() || node.size() != 3)
        fail(node, "a colour is [red, green, blue]");
    std::array<uint8_t, 3> rgb{};
    for (size_t i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(integer(node[i], 0, 255));
    return rgb;
}

std::string YamlSource::pathOf(const YAML::Node& node) const {
    std::filesystem::path named(string(node));
    if (named.is_absolute())
        return named.string();
    return (std::filesystem::path(folder_) / named).lexically_normal().string();
}

std::string YamlSource::pathInsideOf(const YAML::Node& node, const char* what) const {
    const std::string named = string(node);
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::absolute(folder_.empty() ? "." : folder_), error);
    fs::path path = error ? fs::path() : fs::weakly_canonical(folder / named, error);
    if (error)
        fail(node, std::string("cannot find ") + what + " " + named + ": " + error.message());
    fs::path inside = path.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..")
        fail(node, std::string(what) + " " + named + " lies outside the source's folder " +
                       folder.string() + "; it lies in that folder or below it");
    return path.string();
}

void YamlSource::onlyKeys(const YAML::Node& map, std::initializer_list<const char*> keys) const {
    for (const auto& member : map) {
        const std::string& key = member.first.Scalar();
        bool known = false;
        for (const char* k : keys)
            known = known || key == k;
        if (!known)
            fail(member.first, "unknown setting \"" + key + "\"");
    }
}
