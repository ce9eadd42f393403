// The stage's child window: covers the stage rectangle of the stage window and turns its
// mouse, key and command messages into stage events, asks the stage to paint, applies the
// current cursor, notices the mouse leaving the stage and passes activation and focus on.
// It registers with the stage window only when its window was made. Made, used and
// deleted on the stage thread (its window procedure runs there); the
// stage owns it.
#pragma once

#include "framework/af/WinAFSystemControl.h"
#include "framework/mm/resources/MMRect.h"

#include <cstdint>

class MMStage;
class MMStageWindow;

// One entry of the stage key table.
struct MMStageKeyEntry {
    int16_t virtualKey;
    uint8_t flags; // bits 0-1 the Shift (1) and Ctrl (2) state that must match; bit 2 drop the
                   // character
    uint8_t unused;
    uint16_t keyCode;
};

constexpr uint8_t MM_KEY_SHIFT = 0x01;
constexpr uint8_t MM_KEY_CTRL = 0x02;
constexpr uint8_t MM_KEY_DROP_CHARACTER = 0x04;
constexpr int MM_STAGE_KEY_COUNT = 45;
extern const MMStageKeyEntry MMStageKeyTable[MM_STAGE_KEY_COUNT];

// The private message that asks the stage to quit; answered 1 when it accepted.
constexpr UINT MMM_STOP_STAGE = 0x8008;

class MMStageControl : public WinAFSystemControl {
  public:
    MMStageControl(MMStageWindow* window, const MMRect& rectangle, MMStage* stage);
    // Leaves the stage window.
    ~MMStageControl() override;

    bool acceptsFocus() override { return true; }
    // A command the stage's command set holds is queued as a command event.
    bool handleCommand(int32_t id) override;
    void applicationActivated() override;
    void applicationDeactivated() override;
    void windowActivated() override;
    void windowDeactivated() override;
    void focusGained() override;
    void focusLost() override;
    bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) override;
    // The button flags of a mouse message with its key-state flags (buttonFlags).
    virtual uint32_t mouseButtons(UINT message, WPARAM keyState);
    static uint32_t buttonFlags(UINT message, WPARAM keyState);

    // Shown from the next WM_SETCURSOR on.
    void setCursor(HCURSOR cursor) { cursor_ = cursor; }
    HCURSOR getCursor() const { return cursor_; }
    // The key code and flags of a virtual key with the Shift (1) and Ctrl (2) state;
    // null when the table has no such entry.
    static const MMStageKeyEntry* findKey(int32_t virtualKey, uint8_t modifiers);

  private:
    bool handleKeyDown(WPARAM virtualKey);
    void postMouseEvent(UINT message, WPARAM wParam, LPARAM lParam);
    void checkLeave();
    uint32_t messageTime() const;

    MMStage* stage_;
    MMStageWindow* stageWindow_;
    bool leaveTimer_ = false;
    HCURSOR cursor_;
};
