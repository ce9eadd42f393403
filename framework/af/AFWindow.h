// A framework top-level window: creates a window of the display from a class
// description, finds its object again through a window property, relays
// application and window events to its child controls as private messages,
// reflects command and colour messages to the control that sent them, keeps
// its palette, and ends the application when the last framework window
// closes. Used on the thread that made it (the main thread), except
// setPalette and getPalette, which any thread may call (the palette lock
// guards them). Owns its window, its palette and the child controls whose
// owned flag is set.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/al/ALCriticalSection.h"
#include "platform/window/WinUser.h"

#include <cstdint>
#include <memory>

class AFControl;

// The private messages a window sends its child controls.
constexpr UINT AFM_APPLICATION_ACTIVATED = 0x8000;
constexpr UINT AFM_APPLICATION_DEACTIVATED = 0x8001;
constexpr UINT AFM_WINDOW_ACTIVATED = 0x8002;
constexpr UINT AFM_WINDOW_DEACTIVATED = 0x8003;
constexpr UINT AFM_WINDOW_MOVED = 0x8004;
constexpr UINT AFM_COMMAND = 0x8005; // command id in wParam
constexpr UINT AFM_PALETTE_CHANGED = 0x8006;

// One static record per window class, given by the derived class.
struct AFWindowClassDescription {
    uint32_t classStyle;
    int16_t classExtraBytes;
    int16_t windowExtraBytes;
    uint8_t iconsFromProgram; // else system icons
    const char* iconName;
    const char* smallIconName;
    uint8_t cursorFromProgram; // else a system cursor
    const char* cursorName;
    HBRUSH background;
    const char* menuName; // also names the accelerator table; null for none
    const char* className;
    WNDPROC windowProcedure;
};

struct AFWindowCreation {
    const AFWindowClassDescription* windowClass;
    RECT clientRect;
    uint32_t style;
    uint32_t exStyle;
};

struct AFSizeLimits {
    int32_t minWidth;
    int32_t minHeight;
    int32_t maxWidth;
    int32_t maxHeight;
};

// The window procedure of framework top-level windows.
LRESULT AFWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class AFWindow {
  public:
    explicit AFWindow(const AFWindowCreation& creation);
    virtual ~AFWindow();

    virtual void hide();
    virtual bool canClose();
    // Called on WM_INITMENU.
    virtual void spareHook();
    // A menu or accelerator command; true when handled.
    virtual bool handleWindowCommand(int32_t id);
    // The next (direction > 0) or previous control after the given one (or
    // from the start) that accepts the focus; null when the search comes back.
    virtual AFControl* nextFocusable(AFControl* control, int32_t direction);
    virtual void broadcastApplicationActivated();
    virtual void broadcastApplicationDeactivated();
    virtual void broadcastWindowActivated();
    virtual void broadcastWindowDeactivated();
    virtual void broadcastWindowMoved();
    virtual void broadcastPaletteChanged();
    virtual void getSizeLimits(AFSizeLimits& limits);
    virtual void show(bool visible);
    // True when the message was handled; result is then the answer. After
    // WM_CLOSE has closed the window the object no longer exists.
    virtual bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT& result);

    void setTitle(const char* text);
    void setVisible(bool visible);
    // Stores the 256 entries and makes the window's logical palette from them.
    void setPalette(const AFPaletteEntry* entries);
    AFPalette getPalette();
    void focusControl(AFControl* control);

    HWND getHandle() const { return window_; }
    HMENU getMenu() const { return menu_; }
    HACCEL getAcceleratorTable() const { return accelerators_; }

    // The object of a framework window; null for any other window.
    static AFWindow* fromWindow(HWND window);

    AFWindow(const AFWindow&) = delete;
    AFWindow& operator=(const AFWindow&) = delete;

  protected:
    // Realizes the window's palette; the answer of the palette messages.
    LRESULT realizePalette();

    HWND window_ = nullptr;
    std::unique_ptr<AFLogicalPalette> paletteObject_;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    uint32_t reserved_ = 0;
    ALCriticalSection paletteLock_;
    AFPalette palette_;

  private:
    friend LRESULT AFWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void broadcast(UINT message);
    void limitSize(MINMAXINFO& info);
};
