/*
 * Reads and writes the names and words that follow the tables of the base container. The base
 * class runs first in reading, writing and allocating, so the version word comes after its part of
 * the file; closing clears the arrays here before the base closes.
 */
#include "framework/mm/resources/MMResourceFileWithNamedSubfiles.h"

#include <cstring>

bool MMResourceFileWithNamedSubfiles::readContents() {
    if (!MMGenericResourceFile::readContents())
        return false;
    uint16_t version = 0;
    if (!readU16(&version, 1))
        return setFileError(kReadError);
    if (version != kNamedVersion)
        return setFileError(kBadVersion);
    int32_t count = subfileCount();
    if (loadsNames()) {
        // Reads straight into the arrays, so allocateTables must have sized them for count
        // subfiles by now.
        file().read(names_.elements(), static_cast<uint32_t>(kNameSize * count));
        readU32(words_.elements(), count);
    } else {
        seekTo(42 + 40 * static_cast<uint32_t>(count));
    }
    return file().ok() || setFileError(kReadError);
}

bool MMResourceFileWithNamedSubfiles::writeContents() {
    if (!MMGenericResourceFile::writeContents())
        return false;
    uint16_t version = kNamedVersion;
    int32_t count = subfileCount();
    UUWriteU16Array(file(), &version, 1);
    // Arrays that don't match the subfile count, as when names were not loaded, are replaced by
    // zeros of the same length, 36 bytes per subfile, so the file layout stays the same.
    if (names_.count() == kNameSize * count && words_.count() == count) {
        file().write(names_.elements(), static_cast<uint32_t>(kNameSize * count));
        UUWriteU32Array(file(), words_.elements(), count);
    } else {
        static const char zeros[kNameSize + 4] = {};
        for (int32_t i = 0; i < count; ++i)
            file().write(zeros, kNameSize);
        for (int32_t i = 0; i < count; ++i)
            file().write(zeros, 4);
    }
    return file().ok() || setFileError(kWriteError);
}

void MMResourceFileWithNamedSubfiles::allocateTables() {
    MMGenericResourceFile::allocateTables();
    if (loadsNames()) {
        words_.insert(words_.count(), subfileCount(), 0);
        names_.insert(names_.count(), kNameSize * subfileCount(), 0);
    }
}

bool MMResourceFileWithNamedSubfiles::closeFile(bool deleteFile, bool failed) {
    words_.clear();
    names_.clear();
    return MMGenericResourceFile::closeFile(deleteFile, failed);
}

std::string MMResourceFileWithNamedSubfiles::subfileName(int16_t index) const {
    if (index < 0 || kNameSize * (index + 1) > names_.count())
        return {};
    const char* name = names_.elements() + kNameSize * index;
    // A name that fills all 32 bytes has no terminator, so the length is capped.
    return std::string(name, strnlen(name, kNameSize));
}

uint32_t MMResourceFileWithNamedSubfiles::subfileWord(int16_t index) const {
    return index >= 0 && index < words_.count() ? words_[index] : 0;
}
