// Resource files: a module's string table, dialog templates and bitmaps in a
// file of our own format, so that a program can take its texts and dialogs
// from a file beside it (the registration wizard's language resources).
// Little-endian throughout:
//   "ZVRS", u32 version (1), u32 code page, u32 section count, then sections
//   of {u32 kind (1 string, 2 dialog, 3 bitmap), u32 id (16 bits used),
//   u32 size, size bytes}.
// A string section holds the text's bytes; a dialog section the template
// (texts as u32 size and bytes, numbers as u32); a bitmap section a
// device-independent bitmap (header, colour table, pixels). Reading checks
// every count and size against the file and every text against its code page
// (no lead byte without its trail byte), and refuses the whole file at the
// first fault. Any thread; the module made is then used on the main thread.
#pragma once

#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinGdi.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ResourceFileContents {
    unsigned codePage = 1252;
    std::map<WORD, std::string> strings;
    std::map<WORD, DialogTemplate> dialogs;
    std::map<WORD, std::vector<BYTE>> bitmaps;
};

class ResourceFile {
  public:
    static std::vector<BYTE> write(const ResourceFileContents& contents);
    // Nothing when the bytes are not a whole, well-formed resource file.
    static std::optional<ResourceFileContents> read(std::span<const BYTE> bytes);
    // The file's resources; nothing when it cannot be read or fails its checks.
    static std::optional<ResourceFileContents> readFile(const std::string& path);
    static void addTo(ResourceModule& module, const ResourceFileContents& contents);
};

// True when the bytes hold a whole device-independent bitmap that our
// drawing reads: a 40-byte (or larger) header within the data, uncompressed
// at one of the depths IsDibDepth names, positive sizes, a colour table of at
// most 256 entries and every padded row inside the data.
bool IsWholeDib(std::span<const BYTE> bytes);
// Where the pixel rows of a whole DIB start.
std::size_t DibPixelsOffset(const BITMAPINFOHEADER& header);
