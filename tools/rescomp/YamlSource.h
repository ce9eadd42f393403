// Helpers for reading content sources written in YAML: typed scalars that fail
// with the source file and line, texts converted to Windows-1252 and kept
// whole, and paths taken relative to the source's folder. What it changes in a
// text it says in a warning. One thread.
#pragma once

#include "tools/rescomp/ContentError.h"

#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class YamlSource {
  public:
    // Parses the file; a missing file or a syntax error is a ContentError.
    explicit YamlSource(const std::string& path);

    const YAML::Node& root() const { return root_; }
    const std::string& path() const { return path_; }
    // The folder the source's paths start from; empty for the current one.
    const std::string& folder() const { return folder_; }

    SourcePlace placeOf(const YAML::Node& node) const;
    [[noreturn]] void fail(const YAML::Node& node, const std::string& message) const;

    // The member, failing when it is missing.
    YAML::Node required(const YAML::Node& map, const char* key) const;
    int64_t integer(const YAML::Node& node, int64_t low, int64_t high) const;
    int64_t integerOr(const YAML::Node& map, const char* key, int64_t fallback, int64_t low,
                      int64_t high) const;
    std::string string(const YAML::Node& node) const;
    std::string stringOr(const YAML::Node& map, const char* key, const std::string& fallback) const;
    // The text, failing when YAML cut it at a "#" it took for a comment.
    std::string wholeText(const YAML::Node& node) const;
    // A text the game shows (UTF-8): whole, with a tab turned into a space (said in a
    // warning), in composed form (NFC).
    std::string shownText(const YAML::Node& node) const;
    bool boolean(const YAML::Node& map, const char* key, bool fallback) const;
    // The shown text as the game stores it (Windows-1252); the narrow no-break space becomes
    // the no-break space the code page has.
    std::string gameText(const YAML::Node& node) const;
    std::array<uint8_t, 3> colour(const YAML::Node& node) const;
    // A path named in the source, relative to the source's folder unless absolute.
    std::string pathOf(const YAML::Node& node) const;
    // The whole path, links resolved, of a file named relative to the source's folder
    // (or by its whole path), failing when it lies outside that folder; what names it in
    // the message.
    std::string pathInsideOf(const YAML::Node& node, const char* what) const;
    // Fails for any member of the map whose key is not in the list, naming the key of the
    // list it is most likely a misspelling of.
    void onlyKeys(const YAML::Node& map, std::initializer_list<const char*> keys) const;
    // What the reading changed without failing, in the order found.
    const std::vector<ContentError>& warnings() const { return warnings_; }

  private:
    void refuseCutText(const YAML::Node& node, const std::string& text) const;

    std::string path_;
    std::string folder_;
    std::vector<std::string> lines_; // without their line ends
    YAML::Node root_;
    mutable std::vector<ContentError> warnings_;
};
