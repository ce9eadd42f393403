// The control surface of a window: frames are copied into the window through its device
// context, which hands them to the main thread for the screen. Stage thread (the thread
// of the window); holds the window's device context, not the window.
#pragma once

#include "framework/mm/pictures/MMControlSurface.h"
#include "platform/window/WinUser.h"

class WinMMControlSurface : public MMControlSurface {
  public:
    explicit WinMMControlSurface(HWND window);
    ~WinMMControlSurface() override;

    // Gives the device context back.
    void release() override;
    // The window's client area.
    MMRect getBounds() const override;

  protected:
    bool present(MMSurface& source, const MMRect& rectangle) override;

  private:
    HWND window_;
    HDC dc_;
};
