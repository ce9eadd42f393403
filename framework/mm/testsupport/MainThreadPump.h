// Pumps the main thread's window messages until done answers true or the time
// is up, for tests whose stage runs in a real (headless) window.
#pragma once

#include "platform/kernel/Threads.h"
#include "platform/window/WinUser.h"

#include <chrono>
#include <functional>

inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done())
            return true;
        Sleep(1);
    }
    return false;
}
