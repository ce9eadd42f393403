/*
 * Finds the system structure in the firmware's SMBIOS table and reads its maker, model and serial
 * texts. ReadSmbiosSystem loads the entry point and the table, takes the table's length from the
 * first, and walks the second structure by structure. structureEnd is the base of the walk and of
 * the string lookup: it checks that a structure and its strings lie inside the table before other
 * code reads them. When either file cannot be opened, the two texts the kernel publishes are used
 * instead, without a serial number.
 */
#include "registration/posting/Smbios.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t shortestTable = 101;
constexpr std::size_t longestTable = 9999;
constexpr std::size_t furthestSystemStructure = 1000;
constexpr int systemType = 1;

// The offset just past the structure's string set, or nothing.
std::optional<std::size_t> structureEnd(SmbiosBytes table, std::size_t at) {
    // The second byte is the length of the formatted part, whose header alone takes 4 bytes; the
    // strings follow it and end with two zero bytes. A structure at 0 with length 4 and the one
    // string "A" has 'A' at 4 and zeros at 5 and 6, so the next one starts at 7.
    if (at + 2 > table.size())
        return std::nullopt;
    std::size_t strings = at + table[at + 1];
    if (table[at + 1] < 4 || strings + 2 > table.size())
        return std::nullopt;
    if (table[strings] == 0 && table[strings + 1] == 0)
        return strings + 2;
    for (std::size_t i = strings; i + 1 < table.size(); ++i)
        if (table[i] == 0 && table[i + 1] == 0)
            return i + 2;
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> readFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<unsigned char> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    // A file shorter than the limit is no failure: the vector shrinks to what was read, which can
    // be nothing.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<std::string> idText(const std::string& folder, const char* name) {
    auto bytes = readFile(folder + "/" + name, 256);
    if (!bytes)
        return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        return std::nullopt;
    return text;
}

// The lowest byte comes first, so the loop runs from the last: 34 12 gives 0x12, then 0x1234.
// Callers must check that all the bytes are there, and a size above 4 would not fit the result.
unsigned readLittle(SmbiosBytes bytes, std::size_t at, int size) {
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

std::optional<std::size_t> FindStructure(int type, SmbiosBytes table) {
    std::size_t at = 0;
    while (at + 2 <= table.size()) {
        if (table[at] == type)
            return structureEnd(table, at) ? std::optional<std::size_t>(at) : std::nullopt;
        auto next = structureEnd(table, at);
        if (!next)
            return std::nullopt;
        // A valid structure takes at least 6 bytes, 4 of header and 2 of closing zeros, so each
        // step moves forward and the walk ends.
        at = *next;
    }
    return std::nullopt;
}

std::optional<std::string> GetStructureString(int number, SmbiosBytes table,
                                              std::size_t structure) {
    auto end = structureEnd(table, structure);
    if (number <= 0 || !end)
        return std::nullopt;
    std::size_t at = structure + table[structure + 1];
    // Strings have no index, so they are counted from the first. For number 2 in "ACME", "X1", the
    // first step passes 4 characters and their zero, and the second returns "X1". An empty string
    // marks the end of the set.
    for (int n = 1; at < *end; ++n) {
        const unsigned char* text = table.data() + at;
        std::size_t length = ::strnlen(reinterpret_cast<const char*>(text), *end - at);
        if (length == 0)
            return std::nullopt; // the set's end
        if (n == number)
            return std::string(reinterpret_cast<const char*>(text), length);
        at += length + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> SmbiosTableLength(SmbiosBytes entry) {
    // The two entry points keep the length in different places and widths; the size checks cover
    // the fields read.
    if (entry.size() >= 0x18 && std::memcmp(entry.data(), "_SM3_", 5) == 0)
        return readLittle(entry, 0x0C, 4);
    if (entry.size() >= 0x1C && std::memcmp(entry.data(), "_SM_", 4) == 0)
        return readLittle(entry, 0x16, 2);
    return std::nullopt;
}

SmbiosSystem ReadSmbiosSystem(const SmbiosFolders& folders) {
    SmbiosSystem system;
    auto entry = readFile(folders.tables + "/smbios_entry_point", 64);
    auto table = readFile(folders.tables + "/DMI", longestTable + 1);
    if (!entry || !table) {
        system.manufacturer = idText(folders.id, "sys_vendor");
        system.productName = idText(folders.id, "product_name");
        system.readable = system.manufacturer || system.productName;
        return system;
    }
    system.readable = true;
    auto length = SmbiosTableLength(*entry);
    if (!length || *length < shortestTable || *length > longestTable)
        return system;
    // The length in a "_SM3_" entry point is a maximum, so the table may be shorter; the smaller
    // of the two keeps the span inside the bytes read.
    SmbiosBytes bytes(table->data(), std::min(*length, table->size()));
    auto structure = FindStructure(systemType, bytes);
    if (!structure || *structure > furthestSystemStructure)
        return system;
    auto string = [&](std::size_t offset) -> std::optional<std::string> {
        // Older structures can be shorter. A field at or past the structure's own length would be
        // read from its strings, so it counts as not given.
        if (bytes[*structure + 1] <= offset)
            return std::nullopt;
        return GetStructureString(bytes[*structure + offset], bytes, *structure);
    };
    system.manufacturer = string(4);
    system.productName = string(5);
    system.serial = string(7);
    return system;
}
