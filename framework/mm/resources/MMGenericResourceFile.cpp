/*
 * Reads and writes the container around a set of subfiles. Opening runs from the header through
 * the optional checksum to the tables, and the offset table is checked once the virtual
 * readContents has finished. A new file goes from create, through the caller's filling of tables
 * and data, to save, which writes the front of the file and then patches in the checksum. Runs of
 * reads or writes are often followed by a single file_.ok() check, so they depend on the stream
 * keeping its error. Success and failure both end in closeFile, which clears the tables and the
 * name.
 */
#include "framework/mm/resources/MMGenericResourceFile.h"

#include "framework/af/AFErrorState.h"
#include "framework/uu/UUChecksum.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUStrings.h"

#include <cstring>

namespace {

// The magic takes bytes 0 to 15, the byte-order mark and version 16 to 19, and the checksum 20 to
// 23.
constexpr uint32_t kChecksumOffset = 20;
// The sum starts right after its own field, so storing it does not change the bytes it covers.
constexpr uint32_t kChecksummedFrom = 24;

} // namespace

MMGenericResourceFile::MMGenericResourceFile(int32_t errorBase) : errorBase_(errorBase) {}

MMGenericResourceFile::~MMGenericResourceFile() = default;

// Callers return this result as their own failure. It must run before closeFile, which clears the
// folder and name reported here.
bool MMGenericResourceFile::setFileError(int32_t offset) {
    return AFSetError(errorBase_ + offset, folder_, name_, static_cast<uint32_t>(file_.getError()));
}

bool MMGenericResourceFile::seekTo(uint32_t offset) {
    // A larger offset would turn negative in the signed seek. Setting the stream's error also lets
    // later file_.ok() checks see the failure.
    if (offset > 0x7FFFFFFF) {
        file_.setError(UU_ERROR_OUT_OF_BOUNDS);
        return false;
    }
    return file_.seek(static_cast<int32_t>(offset), UU_SEEK_START, nullptr);
}

bool MMGenericResourceFile::open(const UUPath& folder, const char* name, bool loadNames,
                                 bool verify) {
    ok_ = 1;
    folder_ = folder;
    // A failed copy leaves an empty name, which the test below reports as a file that cannot be
    // opened.
    if (!UUCopyString(name, name_, UU_PATH_SIZE))
        name_[0] = 0;
    // An error left from earlier use would make the file_.ok() checks fail.
    file_.setError(0);
    loadNames_ = loadNames;
    verifyChecksum_ = verify;
    if (!name_[0] || !file_.open(folder_, name_, UU_FILE_READ)) {
        setFileError(kCannotOpen);
        closeFile(false, true);
        return false;
    }
    open_ = true;
    // The order matters: the end of the tables is known only after readContents has read the
    // kind's own tables too.
    if (!readContents() || !checkTablesEnd()) {
        closeFile(false, true);
        return false;
    }
    return true;
}

bool MMGenericResourceFile::create(const UUPath& folder, const char* name,
                                   uint16_t collectionNumber, int16_t count) {
    // Ends any earlier use without writing it.
    closeIfOpen();
    ok_ = 1;
    folder_ = folder;
    if (!UUCopyString(name, name_, UU_PATH_SIZE))
        name_[0] = 0;
    loadNames_ = true;
    verifyChecksum_ = false;
    // Clears the mark that reading a header leaves; with it still set, save would close the file
    // without writing.
    headerRead_ = 0;
    if (!name_[0] || !file_.open(folder_, name_, UU_FILE_CREATE)) {
        setFileError(kCannotCreate);
        closeFile(false, true);
        return false;
    }
    file_.setSwapBytes(false);
    open_ = true;
    collectionNumber_ = collectionNumber;
    // A negative count becomes 0, which still gives a table of one entry, the end offset.
    subfileCount_ = count < 0 ? 0 : count;
    allocateTables();
    return true;
}

bool MMGenericResourceFile::readHeader() {
    char magicField[kMagicSize];
    // The kind's text and its zero byte must match; what follows is not compared.
    size_t magicLength = std::strlen(magic()) + 1;
    if (!file_.read(magicField, kMagicSize) || std::memcmp(magicField, magic(), magicLength) != 0)
        return setFileError(kBadHeader);
    // This must come before the version, the first value read in the file's byte order.
    if (!UUReadByteOrder(file_))
        return setFileError(kBadHeader);
    uint16_t version = 0;
    if (!readU16(&version, 1) || version != kVersion)
        return setFileError(kBadHeader);
    // The result is not tested here; the callers' next file_.ok() check covers it.
    readU32(&checksum_, 1);
    return true;
}

bool MMGenericResourceFile::verifyChecksum() {
    int32_t size = -1;
    file_.seek(0, UU_SEEK_END, &size);
    file_.seek(kChecksummedFrom, UU_SEEK_START, nullptr);
    // A file shorter than 24 bytes would make the unsigned subtraction below wrap to nearly 4 GB.
    // A file of 1000 bytes sums 976.
    if (!file_.ok() || size < static_cast<int32_t>(kChecksummedFrom))
        return setFileError(kSeekError);
    UUChecksum sum;
    uint32_t value = sum.addFromReader(file_, static_cast<uint32_t>(size) - kChecksummedFrom);
    if (!file_.ok())
        return setFileError(kReadError);
    if (value != checksum_)
        return setFileError(kBadChecksum);
    // Summing leaves the stream at the end, while readContents goes on with the collection number
    // at byte 24.
    return seekTo(kChecksummedFrom) || setFileError(kSeekError);
}

bool MMGenericResourceFile::readContents() {
    if (!readHeader())
        return false;
    if (verifyChecksum_ && !verifyChecksum())
        return false;
    uint16_t count = 0;
    readU16(&collectionNumber_, 1);
    readU32(&stamp1_, 1);
    readU32(&stamp2_, 1);
    readU16(&count, 1);
    // Counts of 0x8000 and above turn negative here and are refused below: 40000 becomes -25536.
    subfileCount_ = static_cast<int16_t>(count);
    // Set before the checks, so that save will not overwrite a file whose header was read.
    headerRead_ = kHeaderWasRead;
    if (!file_.ok())
        return setFileError(kReadError);
    if (subfileCount_ < 0)
        return setFileError(kBadHeader);
    allocateTables();
    // The extra entry is the end of the last subfile: 3 subfiles need 4 offsets.
    readU32(offsets_.elements(), subfileCount_ + 1);
    if (!file_.ok())
        return setFileError(kReadError);

    // Learn the file's size for the checks of the offset table.
    int32_t here = UUTell(file_);
    // The stream visits the end for the size and then returns, because the kind's own tables are
    // read from here.
    int32_t size = -1;
    file_.seek(0, UU_SEEK_END, &size);
    file_.seek(here, UU_SEEK_START, nullptr);
    if (!file_.ok() || here < 0 || size < 0)
        return setFileError(kSeekError);
    fileSize_ = static_cast<uint32_t>(size);
    return true;
}

// Once the kind's tables are read (a file cut short inside them is a read
// error), the subfiles must begin where the tables end.
bool MMGenericResourceFile::checkTablesEnd() {
    int32_t end = UUTell(file_);
    if (end < 0)
        return setFileError(kSeekError);
    // A table skipped rather than read may run past the end of a cut file.
    if (static_cast<uint32_t>(end) > fileSize_)
        return setFileError(kReadError);
    return checkOffsetTable(static_cast<uint32_t>(end));
}

// Every subfile must lie after the tables and within the file, in order: a
// decreasing entry would make a subfile of nearly 4 GB.
bool MMGenericResourceFile::checkOffsetTable(uint32_t tablesEnd) {
    // Starting from the tables' end holds the first subfile to the same test as the others. Equal
    // offsets pass as empty subfiles: with tables ending at 100 and a size of 500, the offsets
    // 100, 300, 300, 500 are accepted, but 100, 300, 250 are not.
    uint32_t previous = tablesEnd;
    for (int32_t i = 0; i <= subfileCount_; ++i) {
        uint32_t offset = offsets_[i];
        if (offset < previous || offset > fileSize_)
            return setFileError(kBadHeader);
        previous = offset;
    }
    return true;
}

// The field order must match readHeader and readContents; a change to one needs the same change in
// the other.
bool MMGenericResourceFile::writeContents() {
    char magicField[kMagicSize] = {};
    // Copying at most 15 characters into a zeroed field keeps the closing zero byte that
    // readHeader compares.
    std::strncpy(magicField, magic(), kMagicSize - 1);
    uint16_t version = kVersion;
    uint16_t count = static_cast<uint16_t>(subfileCount_);
    file_.seek(0, UU_SEEK_START, nullptr);
    file_.write(magicField, kMagicSize);
    UUWriteByteOrder(file_);
    UUWriteU16Array(file_, &version, 1);
    // Only holds the place for now; save computes the sum from the written file and overwrites
    // this field.
    UUWriteU32Array(file_, &checksum_, 1);
    UUWriteU16Array(file_, &collectionNumber_, 1);
    UUWriteU32Array(file_, &stamp1_, 1);
    UUWriteU32Array(file_, &stamp2_, 1);
    UUWriteU16Array(file_, &count, 1);
    UUWriteU32Array(file_, offsets_.elements(), subfileCount_ + 1);
    return file_.ok() || setFileError(kWriteError);
}

void MMGenericResourceFile::allocateTables() {
    // Entries are added at the end, so the table must be empty beforehand, as closeFile leaves it.
    // The filler is the largest offset, not a usable position.
    offsets_.insert(offsets_.count(), subfileCount_ + 1, 0xFFFFFFFF);
}

bool MMGenericResourceFile::closeFile(bool deleteFile, bool failed) {
    offsets_.clear();
    // The stream may be closed already, after a failed open or after save's own close.
    if (file_.isOpen())
        file_.close();
    // Deleting comes after closing, and before the folder and name it needs are cleared.
    if (deleteFile)
        UUDeleteFile(folder_, name_);
    folder_.clear();
    name_[0] = 0;
    if (failed)
        ok_ = 0;
    open_ = false;
    // A stream error gives false even when the caller passed no failure.
    return ok_ && file_.ok();
}

bool MMGenericResourceFile::save(bool saveChanges) {
    if (!open_)
        return true;
    if (!saveChanges || headerRead_ == kHeaderWasRead)
        return closeFile(false, false);
    if (!writeContents()) {
        AFSetFailureWithoutError();
        // A partly written file is deleted, not left behind under its final name.
        return closeFile(true, true);
    }
    int32_t size = -1;
    file_.seek(0, UU_SEEK_END, &size);
    file_.seek(kChecksummedFrom, UU_SEEK_START, nullptr);
    if (file_.ok() && size >= static_cast<int32_t>(kChecksummedFrom)) {
        UUChecksum sum;
        // The sum is taken by reading the file back, so it covers the tables and the subfile data
        // the caller wrote.
        checksum_ = sum.addFromReader(file_, static_cast<uint32_t>(size) - kChecksummedFrom);
        file_.seek(kChecksumOffset, UU_SEEK_START, nullptr);
        UUWriteU32Array(file_, &checksum_, 1);
    }
    if (!file_.ok()) {
        setFileError(kWriteError);
        return closeFile(true, true);
    }
    // Closed here and not left to closeFile, which ignores the result of closing; a failure at
    // this point still deletes the file.
    if (!file_.close()) {
        setFileError(kCannotSave);
        return closeFile(true, true);
    }
    return closeFile(false, false);
}

void MMGenericResourceFile::closeIfOpen() {
    if (open_)
        save(false);
}

uint32_t MMGenericResourceFile::subfileOffset(int16_t index) const {
    // The table's size is tested as well because closeFile empties it but leaves subfileCount_ as
    // it was. A bad index or a closed file gives 0.
    return index >= 0 && index < subfileCount_ && index + 1 < offsets_.count() ? offsets_[index]
                                                                               : 0;
}

uint32_t MMGenericResourceFile::subfileSize(int16_t index) const {
    // Offsets 100 and 300 give 200 bytes. For an opened file, checkOffsetTable has ensured that
    // the difference cannot wrap.
    return index >= 0 && index < subfileCount_ && index + 1 < offsets_.count()
               ? offsets_[index + 1] - offsets_[index]
               : 0;
}
