// One registry hive held in memory: keys by path, each with typed values, and
// its text form (the .reg format). Keys and value names compare without regard
// to case and keep the case they were made with. Not locked: one thread at a
// time; RegistryStore makes one per operation.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <optional>
#include <string>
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

    // Reads the text form; lines that do not parse are skipped.
    void parse(const std::string& text);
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
    struct Key {
        std::string path;
        std::vector<Value> values;
    };
    Key* findKey(const std::string& path);
    const Key* findKey(const std::string& path) const;
    void parseValueLine(Key& key, const std::string& line);

    std::string rootName_;
    std::vector<Key> keys_;
};
