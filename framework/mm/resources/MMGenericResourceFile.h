// The container shared by the script, picture and sound resource files: a
// header with magic, byte-order mark, version 3, checksum, collection number
// and two stamps, a table of subfile offsets, the kind's own tables, then the
// subfiles' data. Opening reads and checks the header and tables; the loaders
// then read subfiles on demand through the stream. Files come from the program
// folder, a disc or a game pack, so once the kind's tables are read the offset
// table is checked to increase from their end and to stay within the file,
// before anything trusts it. One thread at a time (the
// sound loader adds its own lock); owns its stream and tables.
#pragma once

#include "framework/uu/UUPath.h"
#include "framework/uu/UUPointerArray.h"
#include "framework/uu/UURecoverableCDFile.h"

#include <cstdint>

class MMGenericResourceFile {
  public:
    static constexpr uint16_t kVersion = 3;
    static constexpr int32_t kMagicSize = 16;
    static constexpr uint16_t kHeaderWasRead = 0xFFFF;

    // Offsets from the kind's first error code.
    enum ErrorOffset : int32_t {
        kCannotOpen = 1,
        kCannotCreate = 2,
        kCannotSave = 3,
        kBadHeader = 4,
        kBadVersion = 5,
        kBadChecksum = 6,
        kReadError = 7,
        kWriteError = 8,
        kSeekError = 9,
    };

    // errorBase: the kind's first error code (AFE_PICTURE_FILE_BASE, AFE_SOUND_FILE_BASE or
    // AFE_SCRIPT_FILE_BASE).
    explicit MMGenericResourceFile(int32_t errorBase);
    virtual ~MMGenericResourceFile();

    // The kind's three-letter tag ("MMP", "MMA", "MMS").
    virtual const char* kindTag() const = 0;
    // The kind's magic text; the 16-byte field is this text padded with zeros.
    virtual const char* magic() const = 0;
    // Reads the header, the offset table and the kind's tables.
    virtual bool readContents();
    // Writes the same layout from the start of the file.
    virtual bool writeContents();
    // Sizes the per-subfile tables for the current subfile count.
    virtual void allocateTables();
    // Releases the tables, closes (and when asked deletes) the file.
    virtual bool closeFile(bool deleteFile, bool failed);

    // Opens folder + name for reading and reads its contents; on false the
    // error state holds the reason and the object is closed.
    bool open(const UUPath& folder, const char* name, bool loadNames, bool verifyChecksum);
    // Starts a new file of count subfiles, created anew, whose tables the
    // caller fills (and whose subfiles it writes) before save (true).
    bool create(const UUPath& folder, const char* name, uint16_t collectionNumber, int16_t count);
    // Ends the use of an open file, writing it first when asked and allowed
    // (never a file that open read); true when the file was not open.
    bool save(bool saveChanges);
    void closeIfOpen();

    uint32_t subfileOffset(int16_t index) const;
    uint32_t subfileSize(int16_t index) const;
    void setSubfileOffset(int16_t index, uint32_t offset) { offsets_[index] = offset; }

    // Sets the kind's error code + offset with the file's folder and name.
    bool setFileError(int32_t offset);

    UUFile& file() { return file_; }
    bool isOpen() const { return open_; }
    bool isBigEndian() { return file_.getSwapBytes(); }
    bool loadsNames() const { return loadNames_; }
    int32_t errorBase() const { return errorBase_; }
    uint16_t collectionNumber() const { return collectionNumber_; }
    int16_t subfileCount() const { return subfileCount_; }
    uint32_t checksum() const { return checksum_; }
    uint32_t stamp1() const { return stamp1_; }
    uint32_t stamp2() const { return stamp2_; }
    void setStamps(uint32_t stamp1, uint32_t stamp2) {
        stamp1_ = stamp1;
        stamp2_ = stamp2;
    }
    const UUPath& folder() const { return folder_; }
    const char* name() const { return name_; }
    // Bytes in the file, learned at open.
    uint32_t fileSize() const { return fileSize_; }

    MMGenericResourceFile(const MMGenericResourceFile&) = delete;
    MMGenericResourceFile& operator=(const MMGenericResourceFile&) = delete;

  protected:
    // Reads count u16 or u32 values in the file's byte order.
    bool readU16(uint16_t* values, int32_t count) { return UUReadU16Array(file_, values, count); }
    bool readU32(uint32_t* values, int32_t count) { return UUReadU32Array(file_, values, count); }
    // Moves the stream to an offset from the start of the file.
    bool seekTo(uint32_t offset);

  private:
    bool readHeader();
    bool verifyChecksum();
    bool checkOffsetTable(uint32_t tablesEnd);
    bool checkTablesEnd();

    uint8_t ok_ = 1;
    UUPath folder_;
    char name_[UU_PATH_SIZE] = {};
    UURecoverableCDFile file_;
    bool open_ = false;
    bool loadNames_ = false;
    bool verifyChecksum_ = false;
    uint16_t headerRead_ = 0;
    int32_t errorBase_;
    uint32_t checksum_ = 0;
    uint16_t collectionNumber_ = 0;
    uint32_t stamp1_ = 0;
    uint32_t stamp2_ = 0;
    int16_t subfileCount_ = 0;
    uint32_t fileSize_ = 0;
    UUArray<uint32_t> offsets_;
};
