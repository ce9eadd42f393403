// A registry key made one path level at a time and kept open to take text values (the
// game records its paths with it). One thread at a time; owns its key handle.
#pragma once

#include "platform/kernel/Registry.h"

class UURegistryKey {
  public:
    // Keys paths are separated by "\"; longer than this many characters, nothing opens.
    static constexpr int MAX_PATH_LENGTH = 219;

    // Creates or opens every level of the path below the root; the last stays open.
    UURegistryKey(HKEY root, const char* path);
    ~UURegistryKey();

    bool isOpen() const { return key_ != nullptr; }
    // Stores the text as a string value; false when no key is open or the store fails.
    bool setString(const char* name, const char* text);
    void close();

    UURegistryKey(const UURegistryKey&) = delete;
    UURegistryKey& operator=(const UURegistryKey&) = delete;

  private:
    HKEY key_ = nullptr;
};
