// The cursors behind HCURSOR handles: the system arrow, I-beam and wait
// cursors and the program's own images. Any thread may load, set and destroy
// cursors; SDL cursors are made on the main thread when first shown.
#pragma once

#include "platform/window/WinUser.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Cursor;

class CursorTable {
  public:
    static CursorTable& instance();

    HCURSOR system(LPCSTR id);
    // A new cursor from the program's image of that name; null when there is none.
    HCURSOR image(const std::string& name);
    void registerImage(const std::string& name, const std::vector<std::uint32_t>& pixels, int width,
                       int height, int hotX, int hotY);
    bool destroy(HCURSOR cursor);
    bool exists(HCURSOR cursor);
    // Main thread only: the SDL cursor, made on first use (null when SDL has none).
    SDL_Cursor* sdlCursor(HCURSOR cursor);

    std::atomic<HCURSOR> current{nullptr}; // the cursor last set, on any thread

  private:
    struct Image {
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        int hotX = 0;
        int hotY = 0;
    };
    struct Cursor {
        int systemId = 0; // 0 for an image
        Image image;
        SDL_Cursor* sdl = nullptr;
        bool made = false;
        bool shared = false; // system cursors are never destroyed
    };

    std::mutex lock_;
    std::map<std::string, Image> images_; // by lower-case name
    std::map<HCURSOR, Cursor> cursors_;
    std::map<int, HCURSOR> systemCursors_;
    std::uintptr_t next_ = 0x20000;

    HCURSOR add(Cursor cursor);
};
