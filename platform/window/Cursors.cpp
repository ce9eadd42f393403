// Loading, setting and destroying cursors.
#include "platform/window/CursorTable.h"
#include "platform/window/SdlDisplay.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowSystem.h"

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!instance && IS_INTRESOURCE(name))
        return CursorTable::instance().system(name);
    // A null name counts as an integer resource too, so this also keeps null from becoming a
    // std::string.
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    return CursorTable::instance().image(name);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT) {
    return type == IMAGE_CURSOR ? LoadCursorA(instance, name) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& table = CursorTable::instance();
    if (cursor && !table.exists(cursor))
        return nullptr;
    auto& system = WindowSystem::instance();
    // Held over both the change of the current cursor and the queueing, so display jobs run in the
    // order the cursors were set.
    std::lock_guard held(system.lock);
    HCURSOR old = table.current;
    if (old == cursor)
        return old;
    table.current = cursor;
    // sdlCursor belongs to the main thread, so the lookup waits until the job runs; a cursor
    // destroyed by then yields null.
    system.queueDisplayJob([cursor] {
        SdlDisplay::instance().applyCursor(
            cursor, cursor ? CursorTable::instance().sdlCursor(cursor) : nullptr);
    });
    return old;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return CursorTable::instance().destroy(cursor);
}
