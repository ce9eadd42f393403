// What the window table keeps of a window class and of a window, and the
// frame of a top-level window. Used only inside platform/window: the fields
// of Window and WindowClass under the window system's lock, a WindowFrame
// under its own.
#pragma once

#include "platform/window/WinUser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct WindowClass {
    std::string name;
    std::string menuName;
    WNDCLASSEXA info{};
    bool offDisplay = false; // its top-level windows have no window on the display (dialogs)
};

// The pixels of a top-level window's client area, drawn by any thread and
// presented by the main thread. Guarded by its own lock.
struct WindowFrame {
    std::mutex lock;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    RECT dirty{}; // what changed since the last upload; empty when nothing did
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // top of the z-order first
    DWORD threadId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0; // a child's control id
    RECT rect{};     // in the parent's client coordinates; screen coordinates for top-level windows
    LONG_PTR userData = 0;
    std::map<std::string, HANDLE> properties; // names in lower case
    std::string title;
    DLGPROC dialogProcedure = nullptr; // dialogs only
    bool needsPaint = false;
    bool eraseOnPaint = false;
    RECT update{};
    bool destroyStarted = false; // DestroyWindow has begun sending its messages
    bool destroying = false;     // gone for every function but the table's own clean-up
    // Top-level windows only.
    std::uint32_t sdlWindowId = 0;
    bool minimized = false;
    std::shared_ptr<WindowFrame> frame;
};
