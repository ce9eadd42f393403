// A file of the disk as a random-access stream, named by a folder and a file name.
// Its error is the system error number of a failed call, or UU_ERROR_SHORT_READ /
// UU_ERROR_SHORT_WRITE. One thread at a time; owns its file handle.
#pragma once

#include "framework/uu/UUPath.h"
#include "framework/uu/UUStream.h"

// Open modes.
enum UUFileMode : int32_t {
    UU_FILE_READ = 0,      // read an existing file; others may read it too
    UU_FILE_CREATE = 1,    // read and write; an existing file is emptied
    UU_FILE_READ_WRITE = 2 // read and write; created when missing (any other value too)
};

class UUFile : public UURandomAccessStream {
  public:
    UUFile() = default;
    // Closes the file when it is open.
    ~UUFile() override;

    // Opens the file for reading.
    bool initForReading(const UUPath& folder, const char* name);
    // Clears the error and opens folder + name in the mode.
    bool open(const UUPath& folder, const char* name, int32_t mode);
    bool close();
    // Ends the file at the current position.
    bool truncate();
    // Writes what the file holds through to the disk.
    bool flush();

    bool read(void* buffer, uint32_t n) override;
    bool write(const void* buffer, uint32_t n) override;
    bool seek(int32_t offset, int32_t origin, int32_t* position) override;

    bool isOpen() const { return open_; }
    bool isReadOnly() const { return readOnly_; }

  protected:
    // Opens the file last opened for reading again, with a new handle.
    bool reopenForReading();

  private:
    bool openPath(int32_t mode);

    char path_[UU_PATH_SIZE] = "";
    int32_t mode_ = UU_FILE_READ;
    void* handle_ = nullptr;
    bool open_ = false;
    bool readOnly_ = true;
};
