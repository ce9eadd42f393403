/*
 * Opens a script file, turns it away when its language or collection number cannot be used, and
 * otherwise wraps it in a loader that reads scripts on request. Each load closes the handle first,
 * checks index and sizes, reads the script into a fresh block, swaps the rows' bytes and converts
 * the texts, and passes the block on as its last step. A load that stops early therefore leaves
 * the handle closed.
 */
#include "framework/mm/resources/MMScriptLoader.h"

#include "framework/af/AFErrorState.h"
#include "framework/al/ALMemory.h"
#include "framework/mm/resources/MMScriptHandle.h"

#include <cstring>

namespace {

// Windows-1252 bytes of the Mac Roman characters 0x80 to 0xFF; 0 where 1252
// has no such character.
constexpr uint8_t kMacRomanToAnsi[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x00, 0xC6, 0xD8,
    0x00, 0xB1, 0x00, 0x00, 0xA5, 0xB5, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0xBA, 0x00, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x00, 0x83, 0x00, 0x00, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x00, 0xFF, 0x9F, 0x00, 0x80, 0x8B, 0x9B, 0x00, 0x00,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x00, 0xD2, 0xDA, 0xDB, 0xD9, 0x00, 0x88, 0x98, 0xAF, 0x00, 0x00, 0x00, 0xB8, 0x00, 0x00, 0x00,
};

void deleteFile(MMScriptFile* file) {
    file->closeIfOpen();
    delete file;
}

} // namespace

// One byte becomes one byte, so the pool positions stored in the rows stay valid. A 0 from the
// table is replaced, since writing it would end the text early.
void MMConvertMacRomanToAnsi(uint8_t* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (text[i] >= 0x80) {
            uint8_t ansi = kMacRomanToAnsi[text[i] - 0x80];
            text[i] = ansi ? ansi : '?';
        }
}

MMScriptLoader* MMOpenScriptFile(const UUPath& folder, const char* name) {
    auto* file = new (ALRequiredAllocator, AL_FAIL_IS_FATAL) MMScriptFile;
    if (!file->open(folder, name, false, false)) {
        delete file;
        return nullptr;
    }
    // Either an ANSI language or the right code page lets the file in.
    if (file->language() != MMScriptFile::kLanguageAnsi &&
        file->codePage() != MMScriptLoader::kAnsiCodePage) {
        AFSetError(MME_SCRIPT_FILE_WRONG_LANGUAGE, folder, name, 0);
        deleteFile(file);
        return nullptr;
    }
    if (MMScriptRegistry().get(file->collectionNumber())) {
        file->setFileError(MMGenericResourceFile::kBadHeader);
        deleteFile(file);
        return nullptr;
    }
    return new (ALRequiredAllocator, AL_FAIL_IS_FATAL) MMScriptLoader(file);
}

MMScriptLoader::MMScriptLoader(MMScriptFile* file)
    : MMScriptCollection(file->collectionNumber()), file_(file) {}

MMScriptLoader::~MMScriptLoader() {
    deleteFile(file_);
}

void MMScriptLoader::load(MMScriptHandle& out, int16_t index) {
    out.close();
    if (index < 0 || index >= file_->subfileCount())
        return;
    uint32_t size = file_->subfileSize(index);
    uint32_t rowWidth = file_->rowWidthOf(index);
    // Rows of no bytes hold nothing; counting billions of them would only
    // make every search crawl.
    uint32_t rowCount = rowWidth == 0 ? 0 : file_->rowCount(index);
    auto referenceBase = static_cast<uint16_t>(file_->subfileCount());
    // Rows were checked to fit at open; the pool that follows must end a text.
    uint64_t rowBytes = uint64_t{rowCount} * rowWidth;
    // In 32 bits, 0x10000 rows of 0x10000 bytes would multiply to 0 and pass this test; the 64-bit
    // product does not.
    if (rowBytes > size)
        return;
    auto* data = static_cast<uint8_t*>(
        ALOperatorNew(size > 0 ? size : 1, ALRequiredAllocator, AL_FAIL_IS_FATAL));
    UUFile& stream = file_->file();
    // The last byte is tested only when a pool exists: with 20 row bytes, size 20 passes as it is,
    // while size 21 needs byte 20 to be zero.
    if (!stream.seek(static_cast<int32_t>(file_->subfileOffset(index)), UU_SEEK_START, nullptr) ||
        !stream.read(data, size) || (size > rowBytes && data[size - 1] != 0)) {
        // One unreadable script must not leave the stream's error set for
        // every script after it.
        ALOperatorDelete(data);
        stream.setError(0);
        return;
    }
    // Rows are swapped as 16-bit units, texts not at all; with 5 row bytes, pairs 0-1 and 2-3 swap
    // and byte 4 stays.
    if (file_->isBigEndian())
        for (uint64_t i = 0; i + 1 < rowBytes; i += 2)
            std::swap(data[i], data[i + 1]);
    if (file_->language() == MMScriptFile::kLanguageMacRoman)
        MMConvertMacRomanToAnsi(data + rowBytes, static_cast<uint32_t>(size - rowBytes));
    out.setData(data, size, rowCount, rowWidth, referenceBase, file_->fileWord());
}
