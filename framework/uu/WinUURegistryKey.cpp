/*
 * Opens a registry path by creating each missing level in turn, writes text values under the last
 * one and closes it at the end. If any level fails, key_ is not set and setString returns false.
 */
#include "framework/uu/UURegistryKey.h"

#include <cstring>
#include <string>

UURegistryKey::UURegistryKey(HKEY root, const char* path) {
    if (!path || std::strlen(path) > MAX_PATH_LENGTH)
        return;
    HKEY current = root;
    const char* p = path;
    while (*p) {
        // Empty parts between backslashes are skipped, and an empty path leaves the root itself as
        // the key.
        size_t length = std::strcspn(p, "\\");
        if (length > 0) {
            std::string level(p, length);
            HKEY next = nullptr;
            DWORD disposition = 0;
            LONG result =
                RegCreateKeyExA(current, level.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &next, &disposition);
            // Each level closes its parent, beginning with the root passed in, so the object takes
            // that handle over.
            RegCloseKey(current);
            if (result != ERROR_SUCCESS)
                return;
            current = next;
        }
        p += length;
        if (*p)
            ++p;
    }
    key_ = current;
}

UURegistryKey::~UURegistryKey() {
    close();
}

bool UURegistryKey::setString(const char* name, const char* text) {
    if (!key_ || !text)
        return false;
    // The size of a REG_SZ value includes the terminator.
    DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    return RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
           ERROR_SUCCESS;
}

void UURegistryKey::close() {
    if (key_)
        RegCloseKey(key_);
    key_ = nullptr;
}
