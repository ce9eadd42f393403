// The game a pack is compiled for, read from the game's folder as the game reads it: the
// question display that each of its Set records names, with the fonts of its font list, by
// which a question is laid out as the game shows it; and the packs in its pack folder. While it
// lives, the game's script and picture files are open as the framework's collection 0. One thread.
#pragma once

#include "tools/rescomp/ContentError.h"

#include "game/content/text/QuestionLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MMPictureLoader;
class MMScriptLoader;
class PictureFontList;

class TargetGame {
  public:
    // A pack of the game: its folder, its script file's name and collection number.
    struct InstalledPack {
        std::string folder;
        std::string scriptFile;
        uint16_t collection;
    };

    // Whether the folder holds a game's script and picture files.
    static bool holdsAGame(const std::string& folder);
    // A ContentError at the place when the folder holds no game.
    TargetGame(const std::string& folder, const SourcePlace& place);
    ~TargetGame();
    TargetGame(const TargetGame&) = delete;
    TargetGame& operator=(const TargetGame&) = delete;

    // How far the question, its answers and its explanation, laid out whole, run below the
    // question area where they fit worst: in lines of the last text's font, rounded up; 0
    // when they fit.
    int32_t linesOver(const DisplayedQuestion& question) const;
    // The packs in the game's pack folder, in the order of their folders' names.
    std::vector<InstalledPack> packs() const;
    // The collection number of the script file in the folder whose name ends as a pack's does
    // (the first in name order), if it has one that reads.
    static std::optional<InstalledPack> packIn(const std::string& folder);
    // The files of the folder that the game takes for a pack's: those whose names end in .mms,
    // .mmp or .mma, in small or in capital letters; in name order.
    static std::vector<std::string> packFiles(const std::string& folder);
    const std::string& folder() const { return folder_; }
    // The game's files read.
    const std::vector<std::string>& files() const { return files_; }

  private:
    std::string folder_;
    std::vector<std::string> files_;
    std::unique_ptr<MMScriptLoader> scripts_;
    std::unique_ptr<MMPictureLoader> pictures_;
    std::unique_ptr<PictureFontList> fonts_;
    std::vector<QuestionLayout> displays_;
    std::string packFolder_;
};
