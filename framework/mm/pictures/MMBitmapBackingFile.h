// The file behind the bitmap picture cache: an anonymous file in a folder,
// made without a name that another program could replace by a link (an
// unnamed temporary file, or a unique name removed at once), read and written
// at offsets. Nothing of it is left on disc when it is closed or the process
// ends. One thread (the stage thread, the main thread at creation and
// deletion); owns its descriptor.
#pragma once

#include "framework/uu/UUPath.h"

#include <cstdint>
#include <string>

class MMBitmapBackingFile {
  public:
    MMBitmapBackingFile() = default;
    ~MMBitmapBackingFile();

    // Makes the file in the folder (namePrefix names it while a unique name is
    // needed); false when that fails.
    bool create(const UUPath& folder, const char* namePrefix);
    void close();
    bool isOpen() const { return descriptor_ >= 0; }

    bool writeAt(uint32_t offset, const void* data, uint32_t size);
    bool readAt(uint32_t offset, void* data, uint32_t size);
    // Cuts the file back to nothing.
    bool truncate();
    // Bytes in the file; 0 when it is not open.
    uint64_t size() const;
    // "<folder><namePrefix>: <the system's reason>" of the last call that failed; empty
    // when none has.
    std::string failure() const;

    // The per-user data folder: ZENTRIVO_DATA, else $XDG_DATA_HOME/zentrivo,
    // else ~/.local/share/zentrivo; made when missing. False when there is none.
    static bool userDataFolder(UUPath& folder);

    MMBitmapBackingFile(const MMBitmapBackingFile&) = delete;
    MMBitmapBackingFile& operator=(const MMBitmapBackingFile&) = delete;

  private:
    // Keeps the errno value of a failed call; false.
    bool failed(int error);

    int descriptor_ = -1;
    std::string name_;
    int error_ = 0;
};
