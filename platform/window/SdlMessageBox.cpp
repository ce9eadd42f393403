// Message boxes of the game: SDL's, shown by the main thread.
#include "platform/window/SdlMessageBox.h"

#include "platform/window/SdlDisplay.h"
#include "platform/window/WindowSystem.h"

int SdlMessageBox::show(HWND, const char* text, const char* caption, UINT type) {
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Error";
    int answer = 0;
    WindowSystem::instance().runOnDisplayThread(
        [&] { answer = SdlDisplay::instance().showMessageBox(body, title, type); });
    return answer;
}

void SdlMessageBox::installUnlessReplaced() {
    static SdlMessageBox box;
    // Only the standard-error box gives way: a hook that tests put in stays.
    MessageBoxHook* previous = MessageBoxHook::install(nullptr);
    MessageBoxHook* standard = MessageBoxHook::install(previous);
    if (previous == standard)
        MessageBoxHook::install(&box);
}
