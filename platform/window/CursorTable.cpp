/*
 * Maps cursor handles to records and builds the SDL cursor behind a record only when it is first
 * shown. Records come from a system id or from a registered image, and the maps are guarded by one
 * lock. Destroying a handle drops its record at once but leaves freeing the SDL cursor to the
 * display thread.
 */
#include "platform/window/CursorTable.h"

#include "platform/window/WindowSystem.h"

#include <SDL.h>

CursorTable& CursorTable::instance() {
    static CursorTable* table = new CursorTable; // cursors may be shown to the end of the process
    return *table;
}

HCURSOR CursorTable::add(Cursor cursor) {
    // The caller holds the lock. Handles count up by 4, the first being 0x20004, and are not
    // reused, so a destroyed handle does not come to mean another cursor.
    next_ += 4;
    auto handle = reinterpret_cast<HCURSOR>(next_);
    cursors_[handle] = std::move(cursor);
    return handle;
}

HCURSOR CursorTable::system(LPCSTR id) {
    auto number = static_cast<int>(reinterpret_cast<std::uintptr_t>(id));
    if (id != IDC_ARROW && id != IDC_IBEAM && id != IDC_WAIT)
        return nullptr;
    std::lock_guard held(lock_);
    auto found = systemCursors_.find(number);
    if (found != systemCursors_.end())
        return found->second;
    Cursor cursor;
    cursor.systemId = number;
    // Repeated loads of one system id return the same handle, so destroy must refuse it.
    cursor.shared = true;
    HCURSOR handle = add(std::move(cursor));
    systemCursors_[number] = handle;
    return handle;
}

HCURSOR CursorTable::image(const std::string& name) {
    std::lock_guard held(lock_);
    auto found = images_.find(lowerCase(name));
    if (found == images_.end())
        return nullptr;
    Cursor cursor;
    // The cursor gets its own copy of the image; registering the name again does not change
    // cursors already loaded.
    cursor.image = found->second;
    return add(std::move(cursor));
}

void CursorTable::registerImage(const std::string& name, const std::vector<std::uint32_t>& pixels,
                                int width, int height, int hotX, int hotY) {
    // sdlCursor hands SDL the bare pixel pointer with this width and height, so a wrong count
    // would make SDL read past the pixels.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        return;
    std::lock_guard held(lock_);
    images_[lowerCase(name)] = Image{pixels, width, height, hotX, hotY};
}

bool CursorTable::destroy(HCURSOR handle) {
    SDL_Cursor* sdl = nullptr;
    {
        std::lock_guard held(lock_);
        auto found = cursors_.find(handle);
        // Unknown handles, system cursors and the cursor now set are refused.
        if (found == cursors_.end() || found->second.shared || handle == current)
            return false;
        sdl = found->second.sdl;
        cursors_.erase(found);
    }
    if (sdl)
        WindowSystem::instance().runSoonOnDisplayThread([sdl] { SDL_FreeCursor(sdl); });
    return true;
}

bool CursorTable::exists(HCURSOR handle) {
    std::lock_guard held(lock_);
    return cursors_.count(handle) != 0;
}

SDL_Cursor* CursorTable::sdlCursor(HCURSOR handle) {
    std::lock_guard held(lock_);
    auto found = cursors_.find(handle);
    if (found == cursors_.end())
        return nullptr;
    Cursor& cursor = found->second;
    if (cursor.made)
        return cursor.sdl;
    // Marked before the attempt, so a cursor SDL could not make stays null and is not tried again
    // on each use.
    cursor.made = true;
    if (cursor.systemId) {
        SDL_SystemCursor kind = SDL_SYSTEM_CURSOR_ARROW;
        if (cursor.systemId == 32513)
            kind = SDL_SYSTEM_CURSOR_IBEAM;
        else if (cursor.systemId == 32514)
            kind = SDL_SYSTEM_CURSOR_WAIT;
        cursor.sdl = SDL_CreateSystemCursor(kind);
        return cursor.sdl;
    }
    Image& image = cursor.image;
    // The surface borrows the pixels rather than copying them; it is freed as soon as the cursor
    // has been made, and the pixels stay with the record.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        cursor.sdl = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        SDL_FreeSurface(surface);
    }
    return cursor.sdl;
}
