/*
 * Keeps a hive as vectors of keys and values, with hash maps from case-folded names to positions,
 * and turns it into .reg text and back. parse empties the hive, then walks the lines: a bracketed
 * line selects the current key, and value lines below it go through parseValueLine into store.
 * text writes keys and values in the order they were made. The public methods normalise paths
 * first, because findKey and makeKey only fold case.
 */
#include "platform/kernel/RegistryHive.h"

#include "platform/kernel/CodePages.h"
#include "platform/kernel/Registry.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <strings.h>

namespace {

// Hives are UTF-8 under this header; those headed REGEDIT4 (written before
// hives held Unicode, or by hand) hold their texts in Windows-1252.
constexpr std::string_view header = "Windows Registry Editor Version 5.00";
constexpr std::string_view legacyHeader = "REGEDIT4";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool sameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Names compare without regard to ASCII case, as strcasecmp does.
std::string folded(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The reverse of readQuoted: a\b is written as "a\\b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted text starting at position; advances past its closing quote.
bool readQuoted(const std::string& line, std::size_t& position, std::string& text) {
    // On success position is just past the closing quote, where the caller checks what follows. A
    // line that ends before that quote gives false, and text may then hold part of it.
    if (position >= line.size() || line[position] != '"')
        return false;
    text.clear();
    for (++position; position < line.size(); ++position) {
        char c = line[position];
        if (c == '"') {
            ++position;
            return true;
        }
        // The character after a backslash is taken literally, so an escaped quote does not end the
        // text and \n reads as the letter n.
        if (c == '\\' && position + 1 < line.size())
            c = line[++position];
        text += c;
    }
    return false;
}

// A text value can be written in quotes when it ends with its one terminator
// and holds no control characters; anything else is written as bytes.
bool isPlainText(const std::vector<BYTE>& data) {
    // The quoted form leaves the terminator out and parseValueLine adds one back, so only data
    // with exactly one survives the round trip. The bytes 61 00 are written as "a"; 61 00 00 holds
    // an inner zero and goes out as hex.
    if (data.empty() || data.back() != 0)
        return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] < 0x20)
            return false;
    return true;
}

// The bytes 0A FF become "0a,ff". The buffer of four just fits a comma, two digits and the
// terminator.
std::string hexBytes(const std::vector<BYTE>& data) {
    std::string out;
    char pair[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(pair, sizeof pair, i ? ",%02x" : "%02x", data[i]);
        out += pair;
    }
    return out;
}

// Empty text is a valid value of no bytes, and a comma at the very end is accepted, since the loop
// stops there. An empty item in the middle, as in "0a,,ff", refuses the whole text.
bool parseHexBytes(const std::string& text, std::vector<BYTE>& data) {
    data.clear();
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find(',', position);
        std::string item =
            text.substr(position, end == std::string::npos ? std::string::npos : end - position);
        char* stop = nullptr;
        unsigned long byte = std::strtoul(item.c_str(), &stop, 16);
        // The empty test is needed because strtoul reads an empty item as 0 without complaint.
        if (item.empty() || item.size() > 2 || *stop != 0 || byte > 0xFF)
            return false;
        data.push_back(static_cast<BYTE>(byte));
        if (end == std::string::npos)
            break;
        position = end + 1;
    }
    return true;
}

// Picks the most readable form that loses nothing. A REG_SZ that is not plain falls through to
// "hex(1):", and a REG_DWORD that is not four bytes long to "hex(4):".
std::string valueText(const RegistryHive::Value& value) {
    std::string name = value.name.empty() ? "@" : quoted(value.name);
    if (value.type == REG_SZ && isPlainText(value.data))
        return name + "=" + quoted(std::string(value.data.begin(), value.data.end() - 1));
    if (value.type == REG_DWORD && value.data.size() == 4) {
        // The lowest byte is stored first: 78 56 34 12 is written as dword:12345678. The last byte
        // is widened to DWORD before its shift, as a value from 0x80 up would reach the sign bit
        // of an int.
        DWORD number = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                       static_cast<DWORD>(value.data[3]) << 24;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", number);
        return name + "=dword:" + digits;
    }
    if (value.type == REG_BINARY)
        return name + "=hex:" + hexBytes(value.data);
    return name + "=hex(" + std::to_string(value.type) + "):" + hexBytes(value.data);
}

} // namespace

RegistryHive::RegistryHive(std::string rootName) : rootName_(std::move(rootName)) {}

// Empty parts are dropped, so "" and a lone separator both give "", the root key. Normalising a
// path twice changes nothing.
std::string RegistryHive::normalisedPath(const std::string& path) {
    std::string out;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += '\\';
        out += part;
    }
    return out;
}

// Expects a normalised path. The pointer leads into keys_ and is good only until another key is
// added.
RegistryHive::Key* RegistryHive::findKey(const std::string& path) {
    auto at = keyIndex_.find(folded(path));
    return at == keyIndex_.end() ? nullptr : &keys_[at->second];
}

const RegistryHive::Key* RegistryHive::findKey(const std::string& path) const {
    // The other overload only looks up, so casting const away here changes nothing.
    return const_cast<RegistryHive*>(this)->findKey(path);
}

bool RegistryHive::hasKey(const std::string& path) const {
    std::string wanted = normalisedPath(path);
    if (wanted.empty())
        return true;
    // A scan rather than a map lookup, because a parent may have no entry of its own. With only
    // "a\b" stored, "a" exists, but for "a\bc" alone "a\b" does not: the character after the match
    // must be a separator.
    for (const Key& key : keys_)
        if (key.path.size() >= wanted.size() &&
            sameText(key.path.substr(0, wanted.size()), wanted) &&
            (key.path.size() == wanted.size() || key.path[wanted.size()] == '\\'))
            return true;
    return false;
}

RegistryHive::Key& RegistryHive::makeKey(const std::string& path) {
    if (Key* key = findKey(path))
        return *key;
    // The index is taken before the push, when the size is the new key's position. Keys are never
    // removed singly, so positions stay right.
    keyIndex_.emplace(folded(path), keys_.size());
    keys_.push_back({path, {}, {}});
    return keys_.back();
}

void RegistryHive::store(Key& key, Value value) {
    // When the name is already there, emplace changes nothing and at leads to the old position.
    // The value then gets its new type and data but keeps its place and the case of its first
    // name.
    auto [at, fresh] = key.valueIndex.emplace(folded(value.name), key.values.size());
    if (fresh) {
        key.values.push_back(std::move(value));
        return;
    }
    Value& existing = key.values[at->second];
    existing.type = value.type;
    existing.data = std::move(value.data);
}

bool RegistryHive::addKey(const std::string& path) {
    std::string wanted = normalisedPath(path);
    // A parent that exists only through a key below it counts as existing and gets no entry.
    // RegistryStore::createKey passes the false on, and the hive is then not written.
    if (hasKey(wanted))
        return false;
    makeKey(wanted);
    return true;
}

std::optional<RegistryHive::Value> RegistryHive::value(const std::string& path,
                                                       const std::string& name) const {
    const Key* key = findKey(normalisedPath(path));
    if (!key)
        return std::nullopt;
    // Looks only at the key's own entry: a parent known just from the keys below it has no values
    // to give.
    auto at = key->valueIndex.find(folded(name));
    if (at == key->valueIndex.end())
        return std::nullopt;
    return key->values[at->second];
}

void RegistryHive::setValue(const std::string& path, Value value) {
    // Only the last key of the path gets an entry; the ones above it exist through hasKey's prefix
    // match.
    store(makeKey(normalisedPath(path)), std::move(value));
}

std::string RegistryHive::text() const {
    std::string out = std::string(header) + "\n";
    for (const Key& key : keys_) {
        // The root key has an empty path and is written as the root name alone, without a
        // separator.
        out += "\n[" + rootName_ + (key.path.empty() ? "" : "\\" + key.path) + "]\n";
        for (const Value& value : key.values)
            out += valueText(value) + "\n";
    }
    return out;
}

std::size_t RegistryHive::parse(const std::string& text) {
    keys_.clear();
    keyIndex_.clear();
    std::stringstream lines(text);
    std::string line;
    // Points into keys_, which may move when a key is added. That is sound because makeKey is
    // called only where current is set anew, and value lines add no keys.
    Key* current = nullptr;
    std::size_t number = 0, firstBad = 0;
    // Assumed until the first line proves to be the Unicode header, so a text with no header at
    // all is read as Windows-1252.
    bool legacy = true;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The mark must go before the header is compared, or a UTF-8 hive would be taken for a
        // legacy one.
        if (number == 1 && line.starts_with(byteOrderMark))
            line.erase(0, byteOrderMark.size());
        if (number == 1 && line == header)
            legacy = false;
        if (legacy)
            line = Utf8FromCodePage(CP_WINDOWS_1252, line);
        bool parsed = line.empty() || (number == 1 && (line == header || line == legacyHeader));
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            // Cleared first, so that values under another root's heading are skipped instead of
            // landing in the previous key.
            current = nullptr;
            if (sameText(name.substr(0, rootName_.size()), rootName_) &&
                (name.size() == rootName_.size() || name[rootName_.size()] == '\\'))
                current = &makeKey(normalisedPath(name.substr(rootName_.size())));
            parsed = current != nullptr;
        } else if (current && (line.starts_with("\"") || line.starts_with("@="))) {
            parsed = parseValueLine(*current, line, legacy);
        }
        // Only the first bad line is remembered; reading goes on. RegistryStore::write uses the
        // number to keep a copy of the file before replacing it.
        if (!parsed && firstBad == 0)
            firstBad = number;
    }
    return firstBad;
}

bool RegistryHive::parseValueLine(Key& key, const std::string& line, bool legacy) {
    // Built up apart from the key and stored only at the end, so a line that fails halfway leaves
    // the key as it was.
    Value value{"", REG_SZ, {}};
    std::size_t position = 0;
    if (line.starts_with("@"))
        position = 1;
    else if (!readQuoted(line, position, value.name) || value.name.empty())
        return false;
    if (position >= line.size() || line[position] != '=')
        return false;
    std::string rest = line.substr(position + 1);
    if (rest.starts_with("\"")) {
        std::string text;
        std::size_t at = 0;
        // Anything after the closing quote makes the line bad.
        if (!readQuoted(rest, at, text) || at != rest.size())
            return false;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
    } else if (rest.starts_with("dword:") && rest.size() == 14) {
        char* stop = nullptr;
        unsigned long number = std::strtoul(rest.c_str() + 6, &stop, 16);
        if (*stop != 0)
            return false;
        value.type = REG_DWORD;
        // Lowest byte first, matching valueText: dword:00000001 becomes 01 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<BYTE>(number >> shift));
    } else if (rest.starts_with("hex:")) {
        value.type = REG_BINARY;
        if (!parseHexBytes(rest.substr(4), value.data))
            return false;
    } else if (rest.starts_with("hex(")) {
        std::size_t close = rest.find("):");
        char* stop = nullptr;
        unsigned long type = std::strtoul(rest.c_str() + 4, &stop, 10);
        // The number must run right up to the closing bracket, so "hex(1x):" is refused.
        if (close == std::string::npos || stop != rest.c_str() + close ||
            !parseHexBytes(rest.substr(close + 2), value.data))
            return false;
        value.type = static_cast<DWORD>(type);
        // Hex digits pass unchanged through the line's conversion in parse, so the text bytes they
        // stand for are still Windows-1252 and are converted here. Other types keep their bytes.
        if (legacy && value.type == REG_SZ) {
            std::string text =
                Utf8FromCodePage(CP_WINDOWS_1252, {reinterpret_cast<const char*>(value.data.data()),
                                                   value.data.size()});
            value.data.assign(text.begin(), text.end());
        }
    } else {
        return false;
    }
    // When a name occurs twice under a key, the later line wins.
    store(key, std::move(value));
    return true;
}
