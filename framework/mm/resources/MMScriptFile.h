// A script resource file ("VIRI 3 Script", version 9): the language and code
// page of its texts, the row widths of its row layouts, each script's row
// count and layout, and two text tables the game skips. Opening checks that
// the texts are in Windows-1252 or Mac Roman, that every layout index names a
// layout and that every script's rows fit in its subfile, so a handle never
// reads past its data. Same thread rules as the
// container; owns its tables.
#pragma once

#include "framework/mm/resources/MMGenericResourceFile.h"

class MMScriptFile : public MMGenericResourceFile {
  public:
    static constexpr int32_t kErrorBase = 24;
    static constexpr uint16_t kScriptVersion = 9;
    static constexpr uint16_t kLanguageAnsi = 0xFFFF;
    // The one Macintosh language whose texts the game converts; a file in
    // any other is refused with the bad-version error.
    static constexpr uint16_t kLanguageMacRoman = 0;

    MMScriptFile() : MMGenericResourceFile(kErrorBase) {}
    ~MMScriptFile() override;

    const char* kindTag() const override { return "MMS"; }
    const char* magic() const override { return "VIRI 3 Script"; }
    bool readContents() override;
    bool writeContents() override;
    void allocateTables() override;
    bool closeFile(bool deleteFile, bool failed) override;

    uint16_t language() const { return language_; }
    uint16_t codePage() const { return codePage_; }
    uint16_t fileWord() const { return fileWord_; }
    int32_t layoutCount() const { return rowWidths_.count(); }
    uint16_t rowWidth(int32_t layout) const { return rowWidths_[layout]; }
    // The script's row count and width; 0 for an index outside the file.
    uint32_t rowCount(int16_t index) const;
    uint16_t rowWidthOf(int16_t index) const;

  private:
    struct TextTable {
        uint16_t count = 0;
        uint32_t byteSize = 0;
        UUArray<uint32_t> offsets;
        UUArray<char> text;
    };
    bool readTextTable(TextTable& table);
    void writeTextTable(TextTable& table);
    bool checkScripts();

    uint16_t language_ = kLanguageAnsi;
    uint16_t codePage_ = 0;
    uint16_t fileWord_ = 0;
    UUArray<uint16_t> rowWidths_;
    TextTable textTable1_;
    UUArray<uint32_t> rowCounts_;
    UUArray<uint16_t> layouts_;
    TextTable textTable2_;
};
