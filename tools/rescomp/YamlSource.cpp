/*
 * Loads a YAML source and hands out its values checked, turning what is wrong into a ContentError
 * at a file and line. The constructor tests the encoding, parses, requires a map and then refuses
 * repeated keys, so the accessors work on a source that passed all of these. Text goes through a
 * chain: gameText calls shownText, which calls wholeText, which calls string, each adding a check
 * or a change. The source's lines are kept beside the parsed nodes, since some mistakes show only
 * in the text as written.
 */
#include "tools/rescomp/YamlSource.h"

#include "tools/rescomp/Windows1252.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Remembers where the last list or map began: when the reader stops at its
// nesting limit, that is the one that went too deep (the reader's own mark
// lies wherever its scanner had read ahead to).
class LastOpening : public YAML::EventHandler {
  public:
    // Counted from 0 as the reader does; -1 until a list or map opens.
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

int tooDeepLine(const std::string& bytes) {
    std::istringstream in(bytes);
    LastOpening opening;
    // The text is read a second time only to reach the same failure; the exception is expected and
    // dropped, because the handler has noted the line by then.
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
    // Only the first repeat is kept; later ones do not replace it.
    std::optional<Repeat> repeat;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override {
        // A null key has no text of its own, so it is entered as "~", and two null keys in one map
        // count as a repeat.
        static const std::string null = "~";
        node(mark, &null);
    }
    // An alias takes its turn as key or value, but is not compared, since only its name is known
    // here.
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override { node(mark, nullptr); }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                  const std::string& value) override {
        node(mark, &value);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        // The list is itself a key or value of the map around it, so it must take its turn there
        // before its own level is pushed. The other way round, the outer map would lose count of
        // its turns.
        node(mark, nullptr);
        open_.push_back(Open{false, true, {}});
    }
    void OnSequenceEnd() override { open_.pop_back(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        // As with a list, the turn belongs to the outer level and is taken before the new one
        // opens.
        node(mark, nullptr);
        open_.push_back(Open{true, true, {}});
    }
    // The outer map comes back to the top with its turn as it was left.
    void OnMapEnd() override { open_.pop_back(); }

  private:
    // One list or map that has begun and not yet ended.
    struct Open {
        bool map;
        bool atKey = true;               // a map's next node is a key
        std::map<std::string, int> keys; // each key's line
    };

    // A node begins: in a map, keys and values take turns.
    void node(const YAML::Mark& mark, const std::string* scalar) {
        // The document's root and the items of a list are neither keys nor values.
        if (open_.empty() || !open_.back().map)
            return;
        Open& map = open_.back();
        bool key = map.atKey;
        // The turn changes before any return below, so that values, keys without text and nodes
        // after a found repeat are still counted.
        map.atKey = !map.atKey;
        if (!key || !scalar || repeat)
            return;
        auto [at, fresh] = map.keys.emplace(*scalar, mark.line + 1);
        if (!fresh)
            repeat = Repeat{*scalar, mark.line + 1, at->second};
    }
    // The levels now open, the innermost last.
    std::vector<Open> open_;
};

void refuseRepeatedKeys(const std::string& path, const std::string& bytes) {
    std::istringstream in(bytes);
    RepeatedKeys keys;
    // Like YAML::Load, this reads the first document only. It runs after that load has succeeded,
    // so syntax errors have been reported by then.
    YAML::Parser(in).HandleNextDocument(keys);
    if (keys.repeat)
        throw ContentError({path, keys.repeat->line},
                           "the key \"" + keys.repeat->key +
                               "\" is given twice in this map (first at line " +
                               std::to_string(keys.repeat->firstLine) + ")");
}

// The source's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        // The file is read as binary, so a Windows line end leaves its carriage return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether the bytes are text saved as UTF-16: with its byte-order mark, or without it with
// every other byte 0 in most of its first characters (no text of a source holds a 0 byte).
bool looksUtf16(const std::string& bytes) {
    if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0)
        return true;
    // An even number of bytes, so that both halves of each two-byte character are sampled.
    const size_t sampled = std::min<size_t>(bytes.size() & ~size_t(1), 4096);
    size_t zeros[2] = {0, 0};
    for (size_t i = 0; i < sampled; ++i)
        zeros[i % 2] += bytes[i] == '\0';
    // A quarter of the bytes being 0 on one side means half of the characters. "pack" in UTF-16 is
    // 8 bytes with 4 zeros on one side, and 4 * 4 >= 8. An empty file must be excluded, as 0 >= 0
    // would hold.
    return sampled > 0 && std::max(zeros[0], zeros[1]) * 4 >= sampled;
}

// A file that is not UTF-8: where, and how to save it so. A byte that UTF-8 does not use
// alone is most likely a letter the file was saved with in Windows-1252 or Latin-1.
ContentError notUtf8(const std::string& path, const std::string& bytes, size_t at, bool utf16) {
    const int line = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
    // The byte at the fault is read as Windows-1252, so 0xE9 is shown as the accented e. An
    // unassigned byte gives no letter, and the message then leaves that part out.
    const std::string letter = windows1252ToUtf8(static_cast<unsigned char>(bytes[at]));
    const std::string how = utf16            ? " but as UTF-16 (\"Unicode\")"
                            : letter.empty() ? ""
                                             : ": \"" + letter + "\" on this line is saved as " +
                                                   "Windows-1252 or Latin-1";
    return ContentError({path, utf16 ? 1 : line},
                        "the file is not saved as UTF-8" + how +
                            ". Save the file as UTF-8: in your text editor choose Save As and "
                            "set the encoding to UTF-8");
}

// Each line indented with a tab, which YAML does not take.
std::vector<ContentError> tabIndents(const std::string& path,
                                     const std::vector<std::string>& lines) {
    std::vector<ContentError> errors;
    for (size_t n = 0; n < lines.size(); ++n) {
        // Only the blanks before the first other character count, so a tab further along is not
        // reported. On a line of nothing but blanks the whole line is looked at.
        const size_t indent = lines[n].find_first_not_of(" \t");
        if (lines[n].substr(0, indent).find('\t') != std::string::npos)
            errors.emplace_back(SourcePlace{path, static_cast<int>(n) + 1},
                                "this line is indented with a tab; YAML indents with spaces, "
                                "not tabs: put spaces in place of the tab");
    }
    return errors;
}

// Where on the line a quoted text opens that the line does not close, or npos. A quote
// opens a text where a value may start: at the line's start, after "- " or ": ", and inside
// brackets after "[", "{" or ", ".
size_t unclosedQuote(const std::string& line) {
    int brackets = 0;
    // Keeps an apostrophe inside a word from counting as an opening quote: any ordinary character
    // clears it, while spaces leave it as it is.
    bool valueMayStart = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The line's end counts as a space, so a "-" or ":" that ends the line is treated like one
        // with a space after it.
        const char next = i + 1 < line.size() ? line[i + 1] : ' ';
        if (c == ' ')
            continue;
        if (valueMayStart && (c == '"' || c == '\'')) {
            size_t end = i + 1;
            for (; end < line.size(); ++end) {
                // Inside double quotes a backslash takes the next character with it; inside single
                // quotes a doubled quote stands for one, so 'it''s' closes at its last mark.
                if (c == '"' && line[end] == '\\')
                    ++end;
                else if (line[end] == c && c == '\'' && end + 1 < line.size() &&
                         line[end + 1] == '\'')
                    ++end;
                else if (line[end] == c)
                    break;
            }
            // For q: "Why? the search runs off the line and 3 is returned. A backslash as the last
            // character moves end past the size, hence >=.
            if (end >= line.size())
                return i;
            // Goes on after the closing quote, so that brackets, colons and "#" within the quoted
            // text are not looked at.
            i = end;
            valueMayStart = false;
            continue;
        }
        // The rest is a comment, where quote marks mean nothing.
        if (c == '#' && (i == 0 || line[i - 1] == ' '))
            return std::string::npos;
        brackets += c == '[' || c == '{' ? 1 : c == ']' || c == '}' ? -1 : 0;
        // A comma starts a new value only within brackets; elsewhere it is part of a text.
        valueMayStart = c == '[' || c == '{' || ((c == '-' || c == ':') && next == ' ') ||
                        (c == ',' && brackets > 0);
    }
    return std::string::npos;
}

// A setting of the line whose text, not in quote marks, holds ": ", written as it should be
// ("q: \"Ratio: 3 to 1?\""); none when the line has no such text.
std::optional<std::string> colonInText(const std::string& line) {
    // valueStart is npos until the current setting's first ": " is met; a second one after that
    // lies within the value and is what this looks for. In q: Ratio: 3 to 1? the first colon is at
    // 1, so valueStart is 3, and the colon at 8 is the one found.
    int brackets = 0;
    size_t keyStart = 0, valueStart = std::string::npos;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            // Within quote marks nothing is looked at until the same mark comes again.
            quote = c == quote ? 0 : quote;
            continue;
        }
        const bool separator = c == ':' && i + 1 < line.size() && line[i + 1] == ' ';
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '{' || (c == ',' && brackets > 0)) {
            // A bracket or a comma within brackets starts a new setting, so its key and value are
            // looked for afresh; only a bracket adds to the depth.
            brackets += c == ',' ? 0 : 1;
            keyStart = i + 1;
            valueStart = std::string::npos;
        } else if (c == ']' || c == '}') {
            --brackets;
        } else if (separator && valueStart == std::string::npos) {
            valueStart = i + 2;
        } else if (separator) {
            // Outside brackets the value runs to the line's end; within them, to the nearest ", "
            // or closing bracket. A search that finds nothing gives npos, the largest value, so
            // min takes the other, and trimmed cuts what is left to the line's size.
            size_t end = line.size();
            if (brackets > 0)
                end = std::min(line.find(", ", i), line.find_first_of("]}", i));
            const auto trimmed = [&](size_t from, size_t to) {
                from = line.find_first_not_of(" -", from);
                to = std::min(to, line.size());
                while (to > from && line[to - 1] == ' ')
                    --to;
                return from < to ? line.substr(from, to - from) : std::string();
            };
            // valueStart - 2 is the place of the first colon, so the key ends just before it. The
            // dash of a list item is trimmed off with the spaces.
            const std::string key = trimmed(keyStart, valueStart - 2);
            std::string value;
            // Double quotes are escaped, because the suggestion puts the value between double
            // quotes.
            for (char v : trimmed(valueStart, end))
                value += v == '"' ? std::string("\\\"") : std::string(1, v);
            return key + ": \"" + value + "\"";
        }
    }
    return std::nullopt;
}

// How many letters must be put in, left out, changed or swapped with the next to make one word
// the other (the optimal string alignment distance).
size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        for (size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                // Against an empty word, each letter of the other is one step.
                d[i][j] = i + j;
                continue;
            }
            // The least of leaving a letter out, putting one in, and changing one, where equal
            // letters cost nothing.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours in swapped order cost one step instead of two changes: "pcak" to
            // "pack" is d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// What the reader's complaint means for a teacher, where the source shows it.
ContentError readerError(const std::string& path, const std::vector<std::string>& lines,
                         const YAML::ParserException& e) {
    const int line = e.mark.line + 1;
    // An unclosed quote makes the reader run on and complain further down, so the search goes
    // upwards from the reported line. The start is held to the last line, as the reader may stop
    // beyond it.
    for (int n = std::min<int>(line, static_cast<int>(lines.size())); n >= 1; --n)
        if (const size_t at = unclosedQuote(lines[size_t(n) - 1]); at != std::string::npos) {
            // Quotes at most 30 bytes of the text; its first character is the quote mark that has
            // to be repeated at the end.
            std::string opening = lines[size_t(n) - 1].substr(at, 30);
            return ContentError({path, n},
                                "the text " + opening +
                                    " opens with a quote mark but has none at its end; put a " +
                                    opening[0] + " at the end of the text, on this line");
        }
    // Empty when the reader's line is outside the source; the colon test then finds nothing and
    // the reader's own message is used.
    const std::string& text =
        line >= 1 && size_t(line) <= lines.size() ? lines[size_t(line) - 1] : std::string();
    if (const std::optional<std::string> setting = colonInText(text))
        return ContentError({path, line},
                            "a text on this line holds a colon and a space (\": \"), which YAML "
                            "reads as the start of another setting; put the whole text in "
                            "quote marks: " +
                                *setting);
    return ContentError({path, line}, e.msg);
}

} // namespace

YamlSource::YamlSource(const std::string& path) : path_(path) {
    folder_ = std::filesystem::path(path).parent_path().string();
    std::error_code error;
    // A folder is told apart here; a path that does not exist goes on to fail at the opening
    // below.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        throw ContentError({path, 0}, "the source is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ContentError({path, 0}, "cannot read the file");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Comes before the UTF-8 test: plain letters in UTF-16 without a mark pass as UTF-8, since 0
    // is a valid character there, and the first byte of a mark would be reported as a Windows-1252
    // letter.
    if (looksUtf16(bytes))
        throw notUtf8(path, bytes, 0, true);
    if (const size_t at = invalidUtf8At(bytes); at != std::string::npos)
        throw notUtf8(path, bytes, at, false);
    // Filled before parsing, because the handlers below search the lines for the cause.
    lines_ = linesOf(bytes);
    try {
        // yaml-cpp's DeepRecursion is a kind of ParserException, so it has to be caught first or
        // the general handler would take it.
        root_ = YAML::Load(bytes);
    } catch (const YAML::DeepRecursion& e) {
        throw ContentError({path, tooDeepLine(bytes)},
                           "lists and maps nest more than " + std::to_string(e.depth() - 1) +
                               " levels deep, deeper than the YAML reader takes");
    } catch (const YAML::ParserException& e) {
        ContentErrors errors;
        // Tab indents are reported all at once and in place of the reader's complaint; that
        // complaint is explained only when there are none.
        for (const ContentError& tab : tabIndents(path, lines_))
            errors.add(tab);
        if (errors.empty())
            errors.add(readerError(path, lines_, e));
        errors.raise();
    }
    if (!root_.IsMap()) {
        // True also for a file without any lines. Such a file passes the comment test below as
        // well, so this one is asked first when the message is chosen.
        const bool blank = std::all_of(lines_.begin(), lines_.end(), [](const std::string& line) {
            return line.find_first_not_of(" \t") == std::string::npos;
        });
        const bool commented =
            std::all_of(lines_.begin(), lines_.end(), [](const std::string& line) {
                const size_t at = line.find_first_not_of(" \t");
                return at == std::string::npos || line[at] == '#';
            });
        const std::string what = blank       ? "the file is empty"
                                 : commented ? "the file holds nothing but comments"
                                             : "the file holds no settings";
        throw ContentError({path, 1}, what + ": a source is a map of settings, each on a line of "
                                             "its own as name: value; a pack's starts with "
                                             "\"pack:\" and its settings under it");
    }
    refuseRepeatedKeys(path, bytes);
}

SourcePlace YamlSource::placeOf(const YAML::Node& node) const {
    // The reader counts lines from 0, and a node without a place has -1, which becomes 0, for no
    // line.
    int line = node.Mark().line;
    return {path_, line >= 0 ? line + 1 : 0};
}

void YamlSource::fail(const YAML::Node& node, const std::string& message) const {
    // Throws in every case; the callers rely on this and go on as if their check had passed.
    throw ContentError(placeOf(node), message);
}

YAML::Node YamlSource::required(const YAML::Node& map, const char* key) const {
    // Looking a key up in a const node does not add it. A key written without a value is present,
    // so it is not reported as missing.
    YAML::Node value = map[key];
    if (!value)
        fail(map, std::string("missing \"") + key + "\"");
    return value;
}

int64_t YamlSource::integer(const YAML::Node& node, int64_t low, int64_t high) const {
    int64_t value = 0;
    // The kind is tested before decoding; a list or map has no text to quote in the message.
    if (!node.IsScalar() || !YAML::convert<int64_t>::decode(node, value))
        fail(node, "expected a number, found \"" +
                       (node.IsScalar() ? node.Scalar() : std::string("a list or map")) + "\"");
    // Both limits are allowed values.
    if (value < low || value > high)
        fail(node, std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                       std::to_string(high));
    return value;
}

int64_t YamlSource::integerOr(const YAML::Node& map, const char* key, int64_t fallback, int64_t low,
                              int64_t high) const {
    YAML::Node value = map[key];
    // The fallback is returned without a range check, so the caller must choose one that suits it.
    return value ? integer(value, low, high) : fallback;
}

std::string YamlSource::string(const YAML::Node& node) const {
    if (!node.IsScalar())
        fail(node, "expected a text");
    // The text as written, whatever it looks like: an unquoted 12 or true is accepted and comes
    // back as those characters.
    return node.Scalar();
}

std::string YamlSource::stringOr(const YAML::Node& map, const char* key,
                                 const std::string& fallback) const {
    YAML::Node value = map[key];
    // The fallback stands in only for an absent key; a value of the wrong kind is still an error.
    return value ? string(value) : fallback;
}

bool YamlSource::boolean(const YAML::Node& map, const char* key, bool fallback) const {
    YAML::Node value = map[key];
    if (!value)
        return fallback;
    bool result = false;
    // yaml-cpp's decoding also takes yes and no, and on and off.
    if (!value.IsScalar() || !YAML::convert<bool>::decode(value, result))
        fail(value, std::string("\"") + key + "\" must be true or false");
    return result;
}

std::string YamlSource::wholeText(const YAML::Node& node) const {
    std::string text = string(node);
    // The check compares the text with the source line, so it must see it before shownText changes
    // tabs or composes letters.
    refuseCutText(node, text);
    return text;
}

std::string YamlSource::shownText(const YAML::Node& node) const {
    std::string text = wholeText(node);
    if (text.find('\t') != std::string::npos) {
        std::replace(text.begin(), text.end(), '\t', ' ');
        // A tab does not stop the work: the text is used with spaces, and the warning is kept for
        // the caller to show.
        warnings_.emplace_back(placeOf(node), "a text on this line holds a tab, which the game "
                                              "cannot show: it shows \"" +
                                                  text + "\", with a space in the tab's place");
    }
    return inCodePageForm(text);
}

// A text not in quote marks ends where a "#" after a space starts a comment; when the rest of
// its line is that comment, the text is most likely cut short.
void YamlSource::refuseCutText(const YAML::Node& node, const std::string& text) const {
    const YAML::Mark mark = node.Mark();
    // yaml-cpp gives a text without quote marks the tag "?"; a quoted text cannot be cut by a
    // comment and is let through.
    if (node.Tag() != "?" || mark.line < 0 || size_t(mark.line) >= lines_.size())
        return;
    const std::string& line = lines_[size_t(mark.line)];
    const size_t start = size_t(mark.column), end = start + text.size();
    if (line.compare(start, text.size(), text) != 0)
        return; // a text over several lines
    // In q: What is C #? the text is "What is C", from 3 to 12, and the "#" is found at 13. With
    // nothing but blanks after the text, or something other than "#", the text is whole.
    const size_t hash = line.find_first_not_of(" \t", end);
    if (hash == std::string::npos || hash == end || line[hash] != '#')
        return;
    std::string key = line.substr(0, start);
    // Takes off the indent and list dash, leaving for example "q: ". For a plain list item nothing
    // is left, and the suggestion is the quoted text alone.
    key.erase(0, key.find_first_not_of(" -"));
    std::string whole;
    // The suggestion repeats the line from the text's start to its end, comment included, with
    // double quotes escaped so that it can be pasted in.
    for (char c : line.substr(start))
        whole += c == '"' ? std::string("\\\"") : std::string(1, c);
    fail(node, "the text \"" + text + "\" stops before \"" + line.substr(hash) +
                   "\", which YAML takes for a comment: a \"#\" after a space starts one. Put the "
                   "whole text in quote marks: " +
                   key + "\"" + whole + "\" (a comment goes on a line of its own)");
}

std::string YamlSource::gameText(const YAML::Node& node) const {
    const std::string utf8 = shownText(node);
    // The conversion gives all or nothing and does not say what stopped it, so the character is
    // looked up separately for the message.
    auto text = utf8ToWindows1252(utf8);
    if (!text) {
        char code[16];
        const auto lacking = firstLackingCharacter(utf8).value_or(LackingCharacter{"?", 0});
        // At least four digits, more where needed: U+03A9, but U+1F600. Eight digits at most with
        // "U+" and the end mark fit the 16 bytes.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lacking.codePoint));
        fail(node, "the text holds \"" + lacking.character + "\" (" + code +
                       "), which the game cannot show: its letters and signs are those of "
                       "Windows-1252; write the text without it");
    }
    return *text;
}

std::array<uint8_t, 3> YamlSource::colour(const YAML::Node& node) const {
    if (!node.IsSequence() || node.size() != 3)
        fail(node, "a colour is [red, green, blue]");
    std::array<uint8_t, 3> rgb{};
    // The range check makes the narrowing cast lossless: 256 is refused, not turned into 0.
    for (size_t i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(integer(node[i], 0, 255));
    return rgb;
}

std::string YamlSource::pathOf(const YAML::Node& node) const {
    std::filesystem::path named(string(node));
    if (named.is_absolute())
        return named.string();
    // Relative names count from the source's folder, not from the working directory. Tidying is
    // done on the text alone, so the file need not exist: "a/../b.png" becomes "b.png" in that
    // folder.
    return (std::filesystem::path(folder_) / named).lexically_normal().string();
}

std::string YamlSource::pathInsideOf(const YAML::Node& node, const char* what) const {
    const std::string named = string(node);
    namespace fs = std::filesystem;
    std::error_code error;
    // Links and ".." are resolved as far as the path exists, so that the comparison below is
    // between real places. folder_ is empty when the source was named without a folder, which
    // means the current one.
    fs::path folder = fs::weakly_canonical(fs::absolute(folder_.empty() ? "." : folder_), error);
    // The second step is skipped after a failure, which keeps the first error for the message. An
    // absolute name replaces the folder in the join and is then tested like any other.
    fs::path path = error ? fs::path() : fs::weakly_canonical(folder / named, error);
    if (error)
        fail(node, std::string("cannot find ") + what + " " + named + ": " + error.message());
    fs::path inside = path.lexically_relative(folder);
    // From /w/packs the path /w/x.png is "../x.png" and is refused. The first part is compared
    // whole, so a file named "..x.png" inside the folder is accepted. An empty result means that
    // no relative path exists.
    if (inside.empty() || *inside.begin() == "..")
        fail(node, std::string(what) + " " + named + " lies outside the source's folder " +
                       folder.string() + "; it lies in that folder or below it");
    return path.string();
}

void YamlSource::onlyKeys(const YAML::Node& map, std::initializer_list<const char*> keys) const {
    // Stops at the first unknown key, in the map's order.
    for (const auto& member : map) {
        const std::string& key = member.first.Scalar();
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        // A misspelling keeps most of its word: at most two slips, and fewer than half.
        std::string nearest;
        // Starting from 3 allows two slips at most.
        size_t fewest = 3;
        // The second condition ties the slips to the word's length: a known key of four letters
        // allows one, five letters allow two, and two letters none. Between equally near keys the
        // one listed first stays, as only fewer slips replace it.
        for (const std::string known : keys)
            if (const size_t slips = editDistance(key, known);
                slips < fewest && slips * 2 < known.size()) {
                fewest = slips;
                nearest = known;
            }
        // The place is the key's own line, not the start of the map.
        fail(member.first, "unknown setting \"" + key + "\"" +
                               (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?"));
    }
}
