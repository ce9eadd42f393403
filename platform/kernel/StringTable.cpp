/*
 * Keeps a map from module to id-to-text table, filled by install and read by LoadStringA. One
 * mutex guards it all, so a lookup sees a table either before or after a replacement. LoadStringA
 * tries the module's table, then the program's under the null key.
 */
#include "platform/kernel/StringTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {
std::mutex tableMutex;
using Table = std::unordered_map<UINT, std::string>;

// By module; the program's own table is under NULL.
std::map<HINSTANCE, Table>& tables() {
    // Left allocated for good, so a thread still loading strings during exit finds a live map.
    static auto* modules = new std::map<HINSTANCE, Table>;
    return *modules;
}

void fill(Table& table, std::span<const StringTableEntry> entries) {
    table.clear();
    // A repeated id keeps its last text, and a null text is stored as an empty one.
    for (const StringTableEntry& entry : entries)
        table[entry.id & 0xFFFF] = entry.text ? entry.text : "";
}
} // namespace

void StringTable::install(std::span<const StringTableEntry> entries) {
    install(nullptr, entries);
}

void StringTable::install(HINSTANCE module, std::span<const StringTableEntry> entries) {
    std::lock_guard lock(tableMutex);
    fill(tables()[module], entries);
}

void StringTable::remove(HINSTANCE module) {
    std::lock_guard lock(tableMutex);
    tables().erase(module);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(tableMutex);
    auto module = tables().find(instance);
    if (module == tables().end())
        module = tables().find(nullptr);
    const Table* table = module == tables().end() ? nullptr : &module->second;
    auto found = table ? table->find(id & 0xFFFF) : Table::const_iterator{};
    if (!table || found == table->end()) {
        buffer[0] = 0;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // With size 8, a 9-byte text gives 7 bytes and the terminator.
    std::size_t length = std::min(found->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, found->second.data(), length);
    buffer[length] = 0;
    return static_cast<int>(length);
}
