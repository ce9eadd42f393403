// The container layer of picture and sound files: after the offset table, a
// version word (0) and, per subfile, a 32-byte name and a 32-bit word. The
// game never reads them; they are loaded only when the open asks for names.
// Same thread rules as the container; owns the names and words.
#pragma once

#include "framework/mm/resources/MMGenericResourceFile.h"

#include <string>

class MMResourceFileWithNamedSubfiles : public MMGenericResourceFile {
  public:
    static constexpr uint16_t kNamedVersion = 0;
    static constexpr int32_t kNameSize = 32;

    using MMGenericResourceFile::MMGenericResourceFile;

    bool readContents() override;
    bool writeContents() override;
    void allocateTables() override;
    bool closeFile(bool deleteFile, bool failed) override;

    // The subfile's name (up to 32 bytes) and word; empty and 0 unless names
    // were loaded.
    std::string subfileName(int16_t index) const;
    uint32_t subfileWord(int16_t index) const;

  private:
    UUArray<uint32_t> words_;
    UUArray<char> names_;
};
