/*
 * Reads and writes the picture tables that follow the base class's contents, then the shared
 * palettes. readContents and writeContents must keep the same order and widths, or a written file
 * could not be read back. The reads go straight into the tables' elements, so each table must
 * already hold one entry per subfile; allocateTables adds those entries and closeFile clears them.
 */
#include "framework/mm/pictures/MMPictureResourceFile.h"

#include "framework/mm/pictures/MMPaletteStream.h"

#include <vector>

MMPictureResourceFile::~MMPictureResourceFile() = default;

bool MMPictureResourceFile::readContents() {
    if (!MMResourceFileWithNamedSubfiles::readContents())
        return false;
    uint16_t version = 0;
    if (!readU16(&version, 1))
        return setFileError(kReadError);
    if (version != kPictureVersion)
        return setFileError(kBadVersion);
    int32_t count = subfileCount();
    // The extra bytes are kept only along with the names; otherwise they are skipped so that the
    // flags are read from the right place.
    if (loadsNames())
        file().read(extraBytes_.elements(), count);
    else
        file().skip(count);
    file().read(flags_.elements(), count);
    std::vector<uint32_t> packed(count);
    readU32(packed.data(), count);
    // The low half is the width and the high half the height: 0x00F00140 gives 320 by 240. Halves
    // above 0x7FFF come out negative.
    for (int32_t i = 0; i < count; ++i)
        sizes_[i] = {static_cast<int16_t>(packed[i] & 0xFFFF),
                     static_cast<int16_t>(packed[i] >> 16)};
    readU32(unpackedSizes_.elements(), count);
    file().read(paletteChoices_.elements(), count);
    uint16_t paletteCount = 0;
    if (!readU16(&paletteCount, 1))
        return setFileError(kReadError);
    // Tested before the insertion, so a damaged count cannot claim more palettes than the file has
    // bytes for.
    if (uint64_t{paletteCount} * sizeof(AFPalette) > fileSize())
        return setFileError(kBadHeader);
    palettes_.insert(0, paletteCount, AFPalette());
    for (int32_t k = 0; k < paletteCount; ++k)
        MMReadPalette(file(), palettes_[k]);
    // The table reads above are not tested one by one; the stream's state answers for them here.
    return file().ok() || setFileError(kReadError);
}

bool MMPictureResourceFile::writeContents() {
    if (!MMResourceFileWithNamedSubfiles::writeContents())
        return false;
    int32_t count = subfileCount();
    uint16_t version = kPictureVersion;
    UUWriteU16Array(file(), &version, 1);
    // Without loaded extra bytes, zeros fill their place and keep the layout.
    if (extraBytes_.count() == count) {
        file().write(extraBytes_.elements(), count);
    } else {
        std::vector<uint8_t> zeros(count);
        file().write(zeros.data(), count);
    }
    file().write(flags_.elements(), count);
    std::vector<uint32_t> packed(count);
    // Without the mask a negative width would spread its sign bits over the height.
    for (int32_t i = 0; i < count; ++i)
        packed[i] = static_cast<uint32_t>(sizes_[i].height) << 16 |
                    (static_cast<uint32_t>(sizes_[i].width) & 0xFFFF);
    UUWriteU32Array(file(), packed.data(), count);
    UUWriteU32Array(file(), unpackedSizes_.elements(), count);
    file().write(paletteChoices_.elements(), count);
    auto paletteCount = static_cast<uint16_t>(palettes_.count());
    UUWriteU16Array(file(), &paletteCount, 1);
    for (const AFPalette& palette : palettes_)
        MMWritePalette(file(), palette);
    return file().ok() || setFileError(kWriteError);
}

void MMPictureResourceFile::allocateTables() {
    MMResourceFileWithNamedSubfiles::allocateTables();
    int32_t count = subfileCount();
    if (loadsNames())
        extraBytes_.insert(extraBytes_.count(), count, 0);
    flags_.insert(flags_.count(), count, 0);
    sizes_.insert(sizes_.count(), count, MMPictureSize{});
    unpackedSizes_.insert(unpackedSizes_.count(), count, 0);
    paletteChoices_.insert(paletteChoices_.count(), count, 0);
}

bool MMPictureResourceFile::closeFile(bool deleteFile, bool failed) {
    extraBytes_.clear();
    flags_.clear();
    sizes_.clear();
    unpackedSizes_.clear();
    paletteChoices_.clear();
    palettes_.clear();
    return MMResourceFileWithNamedSubfiles::closeFile(deleteFile, failed);
}

int32_t MMPictureResourceFile::paletteKind(int16_t index) const {
    if (!isPicture(index))
        return 0;
    uint8_t choice = paletteChoices_[index];
    // Choices from 2 up name shared palettes: choice 5 is kind 2, and sharedPalette gives 5 - 2 =
    // 3.
    return choice >= 2 ? 2 : choice;
}

int32_t MMPictureResourceFile::sharedPalette(int16_t index) const {
    return paletteKind(index) == 2 ? paletteChoices_[index] - 2 : -1;
}
