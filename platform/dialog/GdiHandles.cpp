/*
 * Keeps one process-wide table from numeric handles to shared drawing objects. Other code adds an
 * object, passes its handle around and looks it up again; removing a handle drops only the table's
 * share of ownership. The default palette and bitmap are made on first request and stay for good.
 */
#include "platform/dialog/GdiHandles.h"

#include <cstdint>
#include <unordered_map>

namespace {

struct Table {
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    std::uintptr_t next = 0x20000;
    // Handles of the two stock objects; 0 means not made yet.
    std::uintptr_t palette = 0;
    std::uintptr_t bitmap = 0;
};

Table& table() {
    static Table instance;
    return instance;
}

// Values step by 4 and are not reused, so a stale handle finds nothing: the first is 0x20000, the
// next 0x20004.
std::uintptr_t addToTable(std::shared_ptr<GdiObject> object) {
    Table& handles = table();
    std::uintptr_t value = handles.next;
    handles.next += 4;
    handles.objects.emplace(value, std::move(object));
    return value;
}

} // namespace

HGDIOBJ GdiHandles::add(std::shared_ptr<GdiObject> object) {
    return reinterpret_cast<HGDIOBJ>(addToTable(std::move(object)));
}

std::shared_ptr<GdiObject> GdiHandles::find(HGDIOBJ handle) {
    Table& handles = table();
    auto found = handles.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == handles.objects.end() ? nullptr : found->second;
}

bool GdiHandles::remove(HGDIOBJ handle) {
    Table& handles = table();
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    // Stock objects are shared by all their users, so a request to delete one is refused.
    if (value != 0 && (value == handles.palette || value == handles.bitmap))
        return false;
    return handles.objects.erase(value) == 1;
}

HPALETTE GdiHandles::defaultPalette() {
    Table& handles = table();
    if (handles.palette == 0)
        handles.palette = addToTable(std::make_shared<GdiPalette>(std::vector<PALETTEENTRY>{}));
    return reinterpret_cast<HPALETTE>(handles.palette);
}

HBITMAP GdiHandles::defaultBitmap() {
    Table& handles = table();
    if (handles.bitmap == 0) {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::black);
        handles.bitmap = addToTable(std::make_shared<GdiBitmap>(pixel));
    }
    return reinterpret_cast<HBITMAP>(handles.bitmap);
}
