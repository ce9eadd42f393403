// A framework child control: wraps a child window inside its owner window's
// client area and finds its object again through the window's user data.
// Used on the thread that made its window; the owner deletes it when the
// owned flag is set. Owns its window.
#pragma once

#include "platform/window/WinUser.h"

#include <cstdint>

class AFWindow;

// The window procedure of framework child windows.
LRESULT AFControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class AFControl {
  public:
    explicit AFControl(AFWindow* owner);
    // Clears the window's user data and destroys the window.
    virtual ~AFControl();

    virtual void hide();
    // In the owner's client coordinates.
    virtual void getBounds(RECT& bounds) = 0;
    virtual bool isVisible() = 0;
    virtual bool isEnabled() = 0;
    virtual bool acceptsFocus();
    virtual bool handleCommand(int32_t id);
    virtual void applicationActivated();
    virtual void applicationDeactivated();
    virtual void windowActivated();
    virtual void windowDeactivated();
    virtual void windowMoved();
    virtual void invalidate();
    virtual void focusGained();
    virtual void focusLost();
    virtual void setBounds(const RECT& bounds);
    virtual void setVisible(bool visible);
    virtual void setEnabled(bool enabled);
    virtual bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT& result);

    // Takes the window and puts the object into its user data.
    void attach(HWND window);
    static AFControl* fromWindow(HWND window);
    bool hasFocus();
    // setVisible only when the visibility differs.
    void updateVisibility(bool visible);

    HWND getHandle() const { return window_; }
    AFWindow* getOwner() const { return owner_; }
    bool isOwned() const { return owned_ == 1; }

    AFControl(const AFControl&) = delete;
    AFControl& operator=(const AFControl&) = delete;

  protected:
    AFWindow* owner_;
    HWND window_ = nullptr;
    WNDPROC previousProcedure_ = nullptr; // called for what the control leaves, when set
    uint32_t owned_ = 1;

  private:
    friend LRESULT AFControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
