// Update regions, painting and the device contexts of windows.
#include "platform/window/SdlDisplay.h"
#include "platform/window/WinGdi.h"
#include "platform/window/WindowSystem.h"

#include "platform/kernel/Threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// A window's device context is named by its handle plus one (window handles
// are even); the screen's is 1.
HDC screenDC() {
    return reinterpret_cast<HDC>(std::uintptr_t{1});
}
HDC dcOf(HWND window) {
    return reinterpret_cast<HDC>(reinterpret_cast<std::uintptr_t>(window) + 1);
}
// Undoes dcOf and refuses what dcOf never makes from an even handle: handle 0x10 gives 0x11, which
// leads back to 0x10. Null, the screen's 1 and even values give no window.
HWND windowOf(HDC dc) {
    auto value = reinterpret_cast<std::uintptr_t>(dc);
    return value <= 1 || (value & 1) == 0 ? nullptr : reinterpret_cast<HWND>(value - 1);
}

HBRUSH blackBrush() {
    return reinterpret_cast<HBRUSH>(std::uintptr_t{0x5B0004});
}

// Where the device context's window lies in its top-level frame, clipped to
// the frame; lock held. Null when the window is not shown.
std::shared_ptr<WindowFrame> frameArea(HDC dc, POINT* origin, RECT* clip) {
    HWND handle = windowOf(dc);
    Window* window = sys().find(handle);
    // The caller cannot tell a hidden window from a bad handle by this null, so drawInFrame looks
    // the handle up itself first.
    if (!window || !sys().isVisible(handle))
        return nullptr;
    Window* top = sys().find(sys().topLevelOf(handle));
    if (!top || !top->frame)
        return nullptr;
    // Both origins are screen positions, so their difference is the window's place in the frame
    // that its top-level window owns: a child at (130, 90) in a top-level window at (100, 50)
    // starts at (30, 40).
    POINT own = sys().screenOrigin(handle);
    POINT topOrigin = sys().screenOrigin(top->handle);
    *origin = POINT{own.x - topOrigin.x, own.y - topOrigin.y};
    *clip =
        RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    return top->frame;
}

// Marks the area of the frame as changed (frame lock held).
void addDirty(WindowFrame& frame, const RECT& area) {
    RECT& dirty = frame.dirty;
    // The dirty area is one bounding box. An empty one is replaced, not joined, since joining with
    // a zeroed rectangle would stretch the area to the frame's corner.
    if (dirty.left >= dirty.right || dirty.top >= dirty.bottom)
        dirty = area;
    else
        dirty = RECT{std::min(dirty.left, area.left), std::min(dirty.top, area.top),
                     std::max(dirty.right, area.right), std::max(dirty.bottom, area.bottom)};
}

// The rectangle (in window coordinates) clipped to the window and the frame,
// moved into frame coordinates; false when nothing is left.
bool clipToFrame(const WindowFrame& frame, POINT origin, const RECT& clip, RECT area, RECT* out) {
    area.left = std::max(area.left, clip.left);
    area.top = std::max(area.top, clip.top);
    area.right = std::min(area.right, clip.right);
    area.bottom = std::min(area.bottom, clip.bottom);
    // A child may reach past its top-level window on either side, so the moved rectangle is cut
    // again by the frame. With origin.x at -20, columns 0 to 100 become 0 to 80.
    RECT moved{std::max<LONG>(area.left + origin.x, 0), std::max<LONG>(area.top + origin.y, 0),
               std::min<LONG>(area.right + origin.x, frame.width),
               std::min<LONG>(area.bottom + origin.y, frame.height)};
    if (moved.left >= moved.right || moved.top >= moved.bottom)
        return false;
    *out = moved;
    return true;
}

// Draws into the part of the frame that the rectangle (in the device
// context's window) covers and has the main thread present it. False for a
// bad device context; a window that is not shown takes nothing.
template <typename Draw> bool drawInFrame(HDC dc, const RECT& rect, Draw draw) {
    POINT origin{};
    RECT clip{};
    // Shared ownership keeps the frame alive after the system lock is released, even if its window
    // goes meanwhile.
    std::shared_ptr<WindowFrame> frame;
    {
        std::lock_guard held(sys().lock);
        if (!sys().find(windowOf(dc)))
            return false;
        frame = frameArea(dc, &origin, &clip);
    }
    if (!frame)
        return true;
    {
        // The system lock is already released here and is taken again only after the frame's lock
        // is gone, so the two are never nested and a long copy holds up only users of this frame.
        std::lock_guard held(frame->lock);
        RECT area;
        if (!clipToFrame(*frame, origin, clip, rect, &area))
            return true;
        draw(*frame, area, origin);
        // Only the part that was really drawn is marked, in the same locked section as the
        // drawing, so a present sees both or neither.
        addDirty(*frame, area);
    }
    std::lock_guard held(sys().lock);
    sys().wakeDisplayThread();
    return true;
}

} // namespace

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    std::lock_guard held(sys().lock);
    if (!handle) {
        // With no handle the rectangle is ignored, and each window is invalidated as a whole.
        for (auto& [h, window] : sys().windows)
            sys().invalidate(*window, nullptr, erase);
        return TRUE;
    }
    Window* window = sys().find(handle);
    if (!window)
        return FALSE;
    sys().invalidate(*window, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    std::lock_guard held(sys().lock);
    Window* window = sys().find(handle);
    if (!window)
        return FALSE;
    const RECT& update = window->update;
    // The update region is a single rectangle, so it is dropped only when the validated area
    // covers it completely; after a partial validation it stays as it was, and the call still
    // succeeds.
    if (!rect || (rect->left <= update.left && rect->top <= update.top &&
                  rect->right >= update.right && rect->bottom >= update.bottom)) {
        window->needsPaint = false;
        window->eraseOnPaint = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
    std::lock_guard held(sys().lock);
    Window* window = sys().find(handle);
    if (!window)
        return FALSE;
    // Validation and BeginPaint clear needsPaint but leave the old rectangle in update, so update
    // means something only while the flag is set.
    if (rect)
        *rect = window->needsPaint ? window->update : RECT{};
    return window->needsPaint;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    bool erase;
    {
        std::lock_guard held(sys().lock);
        Window* window = sys().find(handle);
        if (!window)
            return nullptr;
        paint->rcPaint = window->needsPaint ? window->update : RECT{};
        erase = window->eraseOnPaint;
        // The update is taken before the erase message goes out, so an invalidation made while the
        // background is erased stays pending for the next paint.
        window->needsPaint = false;
        window->eraseOnPaint = false;
    }
    paint->hdc = dcOf(handle);
    // Sent without the lock, because the window procedure may call back into functions that take
    // it. fErase is set only when an erase was due and the procedure answered zero, which leaves
    // the erasing to the painter.
    paint->fErase =
        erase && !SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
    return paint->hdc;
}

// BeginPaint has already taken the update, and its device context is just a number made from the
// handle, so nothing is left to end.
BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    return TRUE;
}

HDC GetDC(HWND handle) {
    // Asking for the screen opens the display if it is not open yet, and fails if that fails.
    if (!handle)
        return SdlDisplay::instance().open() ? screenDC() : nullptr;
    return IsWindow(handle) ? dcOf(handle) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    return dc ? 1 : 0;
}

namespace {
// Atomic, so a provider can be installed while other threads ask for capabilities.
std::atomic<DeviceCapsProvider> otherDeviceCaps{nullptr};
}

void InstallDeviceCapsProvider(DeviceCapsProvider provider) {
    otherDeviceCaps = provider;
}

int GetDeviceCaps(HDC dc, int index) {
    int value = 0;
    // The pointer is read once into a local, so the test and the call use the same provider. It
    // answers first, and the built-in values serve only when it declines.
    if (DeviceCapsProvider other = otherDeviceCaps; other && other(dc, index, &value))
        return value;
    RECT area{};
    if (dc == screenDC()) {
        POINT size = SdlDisplay::instance().screenSize();
        area = RECT{0, 0, size.x, size.y};
    } else if (!GetClientRect(windowOf(dc), &area)) {
        return 0;
    }
    switch (index) {
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
        return area.right;
    case VERTRES:
        return area.bottom;
    default:
        return 0;
    }
}

BOOL CopyBitmapToDC(HDC dc, int x, int y, int width, int height, const void* bits, int stride,
                    int sourceX, int sourceY) {
    // Pixels take four bytes, so 100 columns from sourceX 10 need a stride of at least 440; a
    // negative stride is refused too. The number of rows is not known here: bits must hold sourceY
    // + height of them.
    if (!bits || width < 0 || height < 0 || sourceX < 0 || sourceY < 0 ||
        stride < (sourceX + width) * 4)
        return FALSE;
    auto* source = static_cast<const std::uint8_t*>(bits);
    auto copy = [&](WindowFrame& frame, const RECT& area, POINT origin) {
        for (LONG row = area.top; row < area.bottom; ++row) {
            // Goes back from frame to source coordinates, so what clipping cut off is skipped in
            // the source as well. With x at -5 and the window at the frame's left edge, copying
            // starts at column sourceX + 5.
            int fromX = sourceX + (area.left - origin.x - x);
            int fromY = sourceY + (row - origin.y - y);
            std::memcpy(&frame.pixels[static_cast<std::size_t>(row) * frame.width + area.left],
                        source + static_cast<std::size_t>(fromY) * stride +
                            static_cast<std::size_t>(fromX) * 4,
                        static_cast<std::size_t>(area.right - area.left) * 4);
        }
    };
    return drawInFrame(dc, RECT{x, y, x + width, y + height}, copy) ? TRUE : FALSE;
}

HBRUSH GetStockObject(int object) {
    return object == BLACK_BRUSH ? blackBrush() : nullptr;
}

// Takes only the black brush from GetStockObject, which is why the fill value can be a constant
// zero. A hidden window still counts as success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!rect || brush != blackBrush())
        return 0;
    auto fill = [](WindowFrame& frame, const RECT& area, POINT) {
        for (LONG row = area.top; row < area.bottom; ++row)
            std::fill_n(&frame.pixels[static_cast<std::size_t>(row) * frame.width + area.left],
                        area.right - area.left, 0u);
    };
    return drawInFrame(dc, *rect, fill) ? 1 : 0;
}
