// One registry hive held in memory: keys by path, each with typed values, and
// its text form (the .reg format). Names and REG_SZ values are UTF-8; the text
// form is UTF-8 under the header "Windows Registry Editor Version 5.00", and a
// text headed REGEDIT4 (hives written before they held Unicode, or by hand) is
// read as Windows-1252. Keys and value names compare without regard to ASCII
// case and keep the case they were made with. Not locked: one thread at a
// time; RegistryStore makes one per operation.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class RegistryHive {
  public:
    struct Value {
        std::string name; // empty for the key's default value
        DWORD type;
        std::vector<BYTE> data;
    };

    // rootName heads every key of the text form, e.g. "HKEY_CURRENT_USER".
    explicit RegistryHive(std::string rootName);

    // Reads the text form (a UTF-8 byte-order mark before the header is
    // skipped); lines that do not parse are skipped. Returns the
    // number of the first line that did not parse, 0 when every line did.
    std::size_t parse(const std::string& text);
    std::string text() const;

    // A key exists when it was made or when a key below it was.
    bool hasKey(const std::string& path) const;
    // Makes the key; false when it existed already.
    bool addKey(const std::string& path);
    std::optional<Value> value(const std::string& path, const std::string& name) const;
    // Stores the value, making its key when needed.
    void setValue(const std::string& path, Value value);

    // A key path with its separators tidied: "a\\b\\" and "\\a\\b" are "a\b".
    static std::string normalisedPath(const std::string& path);

  private:
    // Values and keys keep the order they were made in; the maps find them by
    // their case-folded names.
    struct Key {
        std::string path;
        std::vector<Value> values;
        std::unordered_map<std::string, std::size_t> valueIndex;
    };
    Key* findKey(const std::string& path);
    const Key* findKey(const std::string& path) const;
    Key& makeKey(const std::string& path);
    static void store(Key& key, Value value);
    // A legacy line's REG_SZ bytes are Windows-1252 (its quoted texts are
    // converted before).
    bool parseValueLine(Key& key, const std::string& line, bool legacy);

    std::string rootName_;
    std::vector<Key> keys_;
    std::unordered_map<std::string, std::size_t> keyIndex_;
};
