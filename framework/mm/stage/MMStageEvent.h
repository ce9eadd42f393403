// The stage's input record (24 bytes): a mouse event, the mouse leaving the stage, a
// command or a key, queued in the stage's input ring. Plain value; stage thread.
#pragma once

#include <cstdint>

// A key event's payload: a key code from the stage key table (0 for a typed character)
// and the character message's two low bytes.
struct MMStageKey {
    // The key code of a typed character that the game's code page cannot hold; no character
    // comes with it, and a text field refuses it.
    static constexpr uint16_t UNHELD_CHARACTER = 50;

    uint16_t keyCode = 0;
    uint8_t character = 0;
    uint8_t secondByte = 0;
    bool operator==(const MMStageKey&) const = default;
};

struct MMStageEvent {
    enum Type : uint32_t { MOUSE = 0, MOUSE_LEFT = 1, COMMAND = 2, KEY = 3 };
    // Button flags of a mouse event.
    static constexpr uint32_t BUTTON_HELD = 0x01;
    static constexpr uint32_t BUTTON_PRESSED = 0x02;
    static constexpr uint32_t BUTTON_RELEASED = 0x04;
    static constexpr uint32_t RIGHT_HELD = 0x10;
    static constexpr uint32_t SHIFT_HELD = 0x20;
    static constexpr uint32_t CTRL_HELD = 0x40;
    static constexpr uint32_t DOUBLE_CLICK = 0x80;
    // The bits that describe one message only.
    static constexpr uint32_t TRANSITION_BITS = BUTTON_PRESSED | BUTTON_RELEASED | DOUBLE_CLICK;

    uint32_t type = MOUSE;
    uint32_t messageTime = 0; // application clock
    uint32_t stageTime = 0;   // set when posted
    int32_t x = 0;
    int32_t y = 0;
    uint32_t data = 0; // button flags, command id or key record

    uint32_t flags() const { return data; }
    // The key record's little-endian layout: key code, character, second byte.
    MMStageKey key() const {
        return {static_cast<uint16_t>(data & 0xFFFF), static_cast<uint8_t>(data >> 16),
                static_cast<uint8_t>(data >> 24)};
    }
    void setKey(const MMStageKey& k) {
        data = k.keyCode | static_cast<uint32_t>(k.character) << 16 |
               static_cast<uint32_t>(k.secondByte) << 24;
    }

    static MMStageEvent mouse(int32_t x, int32_t y, uint32_t flags, uint32_t time = 0) {
        return {MOUSE, time, 0, x, y, flags};
    }
    static MMStageEvent mouseLeft(uint32_t time = 0) { return {MOUSE_LEFT, time, 0, -1, -1, 0}; }
    static MMStageEvent command(int32_t id, uint32_t time = 0) {
        return {COMMAND, time, 0, 0, 0, static_cast<uint32_t>(id)};
    }
    static MMStageEvent keyEvent(const MMStageKey& k, uint32_t time = 0) {
        MMStageEvent e{KEY, time, 0, 0, 0, 0};
        e.setKey(k);
        return e;
    }
};

static_assert(sizeof(MMStageEvent) == 24);
static_assert(sizeof(MMStageKey) == 4);
