// The PC's maker, model and serial number from the firmware's SMBIOS table
// (the kernel's copy in /sys/firmware/dmi/tables: the entry point, "_SM_" or
// "_SM3_", then the table); a user who may not read it gets the maker and
// model the kernel publishes in /sys/class/dmi/id. Every read is bounded by
// the table and by the structure it reads. Any thread.
#pragma once

#include <optional>
#include <span>
#include <string>

using SmbiosBytes = std::span<const unsigned char>;

// Where a structure of the type starts (searching the whole table), or
// nothing; a structure that does not end inside the table ends the walk.
std::optional<std::size_t> FindStructure(int type, SmbiosBytes table);
// String number (from 1) of the structure at the offset; nothing for 0, a
// number past its string set, or a string not ended inside the table.
std::optional<std::string> GetStructureString(int number, SmbiosBytes table, std::size_t structure);
// The structure table's length from an entry point, or nothing.
std::optional<std::size_t> SmbiosTableLength(SmbiosBytes entry);

struct SmbiosFolders {
    std::string tables = "/sys/firmware/dmi/tables";
    std::string id = "/sys/class/dmi/id";
};

struct SmbiosSystem {
    bool readable = false; // false: neither source could be read
    std::optional<std::string> manufacturer, productName, serial;
};

// The system structure's (type 1) texts; a table length outside 101..9999
// or a structure further than 1000 bytes in gives none.
SmbiosSystem ReadSmbiosSystem(const SmbiosFolders& folders);
