/*
 * Turns strings, dialogs and bitmaps into one block of bytes and back, and loads the result into a
 * module. Writer appends to a growing vector; Reader moves a cursor over the input and reports
 * failure through its return values, which readDialog, readSection and read pass straight up. Each
 * section is cut out as a payload first, so a dialog is parsed by a Reader of its own and cannot
 * run into the next section. readFile adds only the loading and a size limit, and addTo hands
 * checked contents to a ResourceModule.
 */
#include "platform/dialog/ResourceFile.h"

#include "platform/dialog/WinGdi.h"
#include "platform/kernel/CodePages.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char magic[4] = {'Z', 'V', 'R', 'S'};
constexpr DWORD version = 1;
constexpr DWORD stringKind = 1, dialogKind = 2, bitmapKind = 3;
// Large enough for any real resource file; refuses absurd files early.
constexpr std::size_t largestFile = 64 << 20;

class Writer {
  public:
    // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    void number(DWORD value) {
        for (int n = 0; n < 4; ++n)
            bytes.push_back(static_cast<BYTE>(value >> (8 * n)));
    }
    void text(const std::string& value) {
        number(static_cast<DWORD>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    }
    void section(DWORD kind, WORD id, const std::vector<BYTE>& payload) {
        number(kind);
        number(id);
        number(static_cast<DWORD>(payload.size()));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    std::vector<BYTE> bytes;
};

// A cursor over bytes it does not own, so the data must outlive it. at_ moves only after a check
// and never passes the end, which is why size minus at_ cannot wrap.
class Reader {
  public:
    explicit Reader(std::span<const BYTE> data) : data_(data) {}
    bool number(DWORD& value) {
        if (data_.size() - at_ < 4)
            return false;
        value = 0;
        for (int n = 0; n < 4; ++n)
            value |= static_cast<DWORD>(data_[at_ + n]) << (8 * n);
        at_ += 4;
        return true;
    }
    // Goes through LONG so that a stored 0xFFFFFFFF comes back as -1.
    bool signedNumber(int& value) {
        DWORD raw = 0;
        if (!number(raw))
            return false;
        value = static_cast<int>(static_cast<LONG>(raw));
        return true;
    }
    bool bytes(std::size_t count, std::span<const BYTE>& out) {
        if (data_.size() - at_ < count)
            return false;
        out = data_.subspan(at_, count);
        at_ += count;
        return true;
    }
    bool text(std::string& value, unsigned codePage) {
        DWORD size = 0;
        std::span<const BYTE> raw;
        if (!number(size) || !bytes(size, raw))
            return false;
        value.assign(raw.begin(), raw.end());
        return fitsCodePage(value, codePage);
    }
    bool atEnd() const { return at_ == data_.size(); }

    // A trail byte is stepped over and not judged as a lead byte: in code page 932 the pair 0x83
    // 0x5C is one character. A zero byte is refused because addTo passes the texts on as C
    // strings, which would end there.
    static bool fitsCodePage(const std::string& text, unsigned codePage) {
        for (std::size_t n = 0; n < text.size(); ++n) {
            if (text[n] == 0)
                return false;
            if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[n]))) {
                if (n + 1 >= text.size() || text[n + 1] == 0)
                    return false;
                ++n;
            }
        }
        return true;
    }

  private:
    std::span<const BYTE> data_;
    std::size_t at_ = 0;
};

// The order of the fields must match readDialog exactly, as nothing in the bytes names them. Empty
// texts and no controls make 36 bytes; a control adds 32 and its text.
std::vector<BYTE> dialogBytes(const DialogTemplate& dialog) {
    Writer out;
    out.text(dialog.caption);
    out.number(dialog.style);
    out.number(static_cast<DWORD>(dialog.pointSize));
    out.text(dialog.faceName);
    for (int value : {dialog.x, dialog.y, dialog.width, dialog.height})
        out.number(static_cast<DWORD>(value));
    out.number(static_cast<DWORD>(dialog.controls.size()));
    for (const DialogControl& control : dialog.controls) {
        out.number(static_cast<DWORD>(control.kind));
        out.number(static_cast<DWORD>(control.id));
        out.text(control.text);
        out.number(control.style);
        for (int value : {control.x, control.y, control.width, control.height})
            out.number(static_cast<DWORD>(value));
    }
    return out.bytes;
}

bool readDialog(std::span<const BYTE> payload, unsigned codePage, DialogTemplate& dialog) {
    Reader in(payload);
    DWORD count = 0;
    if (!in.text(dialog.caption, codePage) || !in.number(dialog.style) ||
        !in.signedNumber(dialog.pointSize) || !in.text(dialog.faceName, codePage) ||
        !in.signedNumber(dialog.x) || !in.signedNumber(dialog.y) ||
        !in.signedNumber(dialog.width) || !in.signedNumber(dialog.height) || !in.number(count))
        return false;
    // The count is not used to reserve memory: a false, huge one just runs out of bytes, since
    // each control takes at least 32.
    for (DWORD n = 0; n < count; ++n) {
        DialogControl control{};
        DWORD kind = 0;
        if (!in.number(kind) || kind > static_cast<DWORD>(DialogControlKind::Last) ||
            !in.signedNumber(control.id) || !in.text(control.text, codePage) ||
            !in.number(control.style) || !in.signedNumber(control.x) ||
            !in.signedNumber(control.y) || !in.signedNumber(control.width) ||
            !in.signedNumber(control.height))
            return false;
        control.kind = static_cast<DialogControlKind>(kind);
        dialog.controls.push_back(std::move(control));
    }
    return in.atEnd();
}

bool readSection(Reader& in, ResourceFileContents& contents) {
    DWORD kind = 0, id = 0, size = 0;
    std::span<const BYTE> payload;
    // An id above 16 bits must be refused before the narrowing: 0x10001 would otherwise pass for
    // id 1.
    if (!in.number(kind) || !in.number(id) || id > 0xFFFF || !in.number(size) ||
        !in.bytes(size, payload))
        return false;
    auto key = static_cast<WORD>(id);
    switch (kind) {
    case stringKind: {
        std::string text(payload.begin(), payload.end());
        if (!Reader::fitsCodePage(text, contents.codePage))
            return false;
        // An id that occurs twice within a kind keeps its last section; the kinds have maps of
        // their own, so they may share an id.
        contents.strings[key] = std::move(text);
        return true;
    }
    case dialogKind: {
        DialogTemplate dialog{};
        if (!readDialog(payload, contents.codePage, dialog))
            return false;
        contents.dialogs[key] = std::move(dialog);
        return true;
    }
    case bitmapKind:
        if (!IsWholeDib(payload))
            return false;
        contents.bitmaps[key].assign(payload.begin(), payload.end());
        return true;
    default:
        return false;
    }
}

} // namespace

// A 40-byte header with 16 colours puts the pixels at 40 + 16 * 4 = 104.
std::size_t DibPixelsOffset(const BITMAPINFOHEADER& header) {
    return header.biSize + DibColourCount(header) * sizeof(RGBQUAD);
}

bool IsWholeDib(std::span<const BYTE> bytes) {
    if (bytes.size() < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    // Copied out because the bytes may start at an address not aligned for the header.
    std::memcpy(&header, bytes.data(), sizeof(header));
    // The limits on the sides keep the product below from overflowing: 0x4000 pixels of 4 bytes by
    // 0x4000 rows is 1 GiB. A negative height (top row first) is refused here, though
    // CreateDIBitmap takes it.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > bytes.size() ||
        !IsDibDepth(header.biBitCount) || header.biCompression != BI_RGB || header.biPlanes != 1 ||
        header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > 0x4000 ||
        header.biHeight > 0x4000 || header.biClrUsed > 256)
        return false;
    std::size_t offset = DibPixelsOffset(header);
    // The offset is compared first so that the subtraction cannot wrap. An image of 3 by 2 pixels
    // at 24 bits has rows of 9 bytes padded to 12, so it needs 24 bytes after the offset.
    return offset <= bytes.size() &&
           DibRowBytes(header) * static_cast<std::size_t>(header.biHeight) <= bytes.size() - offset;
}

// The maps iterate by rising id, so equal contents give equal bytes. Nothing is checked here:
// texts and bitmaps must already meet the rules of read, or it will refuse the result.
std::vector<BYTE> ResourceFile::write(const ResourceFileContents& contents) {
    Writer out;
    out.bytes.assign(std::begin(magic), std::end(magic));
    out.number(version);
    out.number(contents.codePage);
    out.number(static_cast<DWORD>(contents.strings.size() + contents.dialogs.size() +
                                  contents.bitmaps.size()));
    for (const auto& [id, text] : contents.strings)
        out.section(stringKind, id, std::vector<BYTE>(text.begin(), text.end()));
    for (const auto& [id, dialog] : contents.dialogs)
        out.section(dialogKind, id, dialogBytes(dialog));
    for (const auto& [id, bitmap] : contents.bitmaps)
        out.section(bitmapKind, id, bitmap);
    return out.bytes;
}

std::optional<ResourceFileContents> ResourceFile::read(std::span<const BYTE> bytes) {
    if (bytes.size() < sizeof(magic) || std::memcmp(bytes.data(), magic, sizeof(magic)) != 0)
        return std::nullopt;
    Reader in(bytes.subspan(sizeof(magic)));
    ResourceFileContents contents;
    DWORD fileVersion = 0, codePage = 0, count = 0;
    if (!in.number(fileVersion) || fileVersion != version || !in.number(codePage) ||
        !in.number(count))
        return std::nullopt;
    // Must be set before the sections are read, as their texts are checked against it.
    contents.codePage = codePage;
    for (DWORD n = 0; n < count; ++n) {
        if (!readSection(in, contents))
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    return contents;
}

std::optional<ResourceFileContents> ResourceFile::readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<BYTE> bytes;
    char buffer[65536];
    // The last, short block makes the read fail yet still brings bytes, hence the gcount test:
    // 70000 bytes arrive as 65536 and then 4464.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        if (bytes.size() > largestFile)
            return std::nullopt;
    }
    if (file.bad())
        return std::nullopt;
    return read(bytes);
}

void ResourceFile::addTo(ResourceModule& module, const ResourceFileContents& contents) {
    std::vector<StringTableEntry> entries;
    // The entries point into the strings of contents, which must stay unchanged until setStrings
    // returns.
    for (const auto& [id, text] : contents.strings)
        entries.push_back({id, text.c_str()});
    module.setStrings(entries);
    for (const auto& [id, dialog] : contents.dialogs)
        module.addDialog(id, dialog);
    for (const auto& [id, bitmap] : contents.bitmaps)
        module.addResource(2 /* RT_BITMAP */, id, bitmap);
}
