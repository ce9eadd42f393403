// The script collection of one script file, which it owns and keeps open for
// its whole life; every handle of the collection reads its script from it.
// Texts of files written in Mac Roman are converted to the game's code page
// (Windows-1252) as each script is read. Same thread rules as the handles.
#pragma once

#include "framework/mm/resources/MMScriptCollection.h"
#include "framework/mm/resources/MMScriptFile.h"
#include "framework/uu/UUPath.h"

class MMScriptLoader : public MMScriptCollection {
  public:
    // The ANSI code page the game's texts are in.
    static constexpr uint16_t kAnsiCodePage = 1252;

    // Takes ownership of an open file.
    explicit MMScriptLoader(MMScriptFile* file);
    ~MMScriptLoader() override;

    void load(MMScriptHandle& out, int16_t index) override;

    MMScriptFile& file() { return *file_; }

  private:
    MMScriptFile* file_;
};

// Opens a script file and makes its loader, registered under the file's
// collection number; null with the error state set when the file cannot be
// read, is written for another code page, or its number is already in use.
MMScriptLoader* MMOpenScriptFile(const UUPath& folder, const char* name);

// Converts Mac Roman bytes to Windows-1252 in place; characters 1252 lacks
// become "?".
void MMConvertMacRomanToAnsi(uint8_t* text, uint32_t length);
