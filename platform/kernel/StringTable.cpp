#include "platform/kernel/StringTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {
std::mutex tableMutex;
std::unordered_map<UINT, std::string>& table() {
    static auto* strings = new std::unordered_map<UINT, std::string>;
    return *strings;
}
} // namespace

void StringTable::install(std::span<const StringTableEntry> entries) {
    std::lock_guard lock(tableMutex);
    table().clear();
    for (const StringTableEntry& entry : entries)
        table()[entry.id & 0xFFFF] = entry.text ? entry.text : "";
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(tableMutex);
    auto found = table().find(id & 0xFFFF);
    if (found == table().end()) {
        buffer[0] = 0;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::size_t length = std::min(found->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, found->second.data(), length);
    buffer[length] = 0;
    return static_cast<int>(length);
}
