// Makes a script resource file ("VIRI 3 Script", version 9): the language and
// code page of its texts, the row layouts, each script's row count and layout,
// the two text tables and the scripts' rows and pools. One thread; owns copies
// of the scripts it was given.
#pragma once

#include "framework/mm/writer/ResourceFileWriter.h"
#include "framework/mm/writer/ScriptRowsWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptFileWriter {
  public:
    static constexpr uint16_t kScriptVersion = 9;
    static constexpr uint16_t kLanguageAnsi = 0xFFFF; // texts already in Windows-1252
    static constexpr uint16_t kLanguageMacRoman = 0;

    explicit ScriptFileWriter(uint16_t collectionNumber);

    void setLanguage(uint16_t language) { language_ = language; }
    void setCodePage(uint16_t codePage) { codePage_ = codePage; }
    void setFileWord(uint16_t word) { fileWord_ = word; }
    void setStamps(uint32_t stamp1, uint32_t stamp2) { container_.setStamps(stamp1, stamp2); }
    // The two text tables that the game skips (kept for tools).
    void setTextTables(std::vector<std::string> first, std::vector<std::string> second);

    // A row layout of the given width; returns its index.
    uint16_t addLayout(uint16_t rowWidth);
    // Adds a script with the first layout of its row width (made when there is
    // none); returns the script's index.
    int32_t addScript(const ScriptRowsWriter& rows);
    // Adds a script under an explicit layout.
    int32_t addScript(const ScriptRowsWriter& rows, uint16_t layout);

    // The file; little-endian unless a big-endian twin is asked for (tests).
    std::vector<uint8_t> write(ResourceByteOrder order = ResourceByteOrder::Little) const;

  private:
    struct Script {
        ScriptRowsWriter rows;
        uint16_t layout;
    };
    static void writeTextTable(ResourceBytes& out, const std::vector<std::string>& texts);

    ResourceFileWriter container_;
    uint16_t language_ = kLanguageAnsi;
    uint16_t codePage_ = 1252;
    uint16_t fileWord_ = 0;
    std::vector<uint16_t> rowWidths_;
    std::vector<Script> scripts_;
    std::vector<std::string> textTable1_;
    std::vector<std::string> textTable2_;
};
