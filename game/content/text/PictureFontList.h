// Every picture font of the game, in the order of the font-list record (one script
// reference per font in list 0). The game has one, in its stage thread's world; widgets find
// their fonts in it by name and keep plain pointers.
// Stage thread only; owns its fonts.
#pragma once

#include "game/content/text/PictureFont.h"

#include <cstdint>
#include <memory>
#include <vector>

class PictureFontList {
  public:
    explicit PictureFontList(uint32_t recordId);

    // The first font whose name equals the given one exactly; null for a null or empty name
    // and for a name no font has.
    PictureFont* find(const char* name) const;
    int32_t count() const { return static_cast<int32_t>(fonts_.size()); }

    // The game's list, in the stage thread's world; null while there is none.
    static PictureFontList* current();

  private:
    std::vector<std::unique_ptr<PictureFont>> fonts_;
};

// The game list's font of that name, or null.
PictureFont* FindPictureFont(const char* name);
