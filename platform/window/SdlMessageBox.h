// The message-box hook of the game: boxes shown with SDL_ShowMessageBox on the
// main thread; a box asked for on another thread waits for the answer. Where
// SDL cannot show one (no display), nobody answers (MessageBoxHook::unansweredButton).
#pragma once

#include "platform/kernel/MessageBoxHook.h"

class SdlMessageBox : public MessageBoxHook {
  public:
    int show(HWND owner, const char* text, const char* caption, UINT type) override;

    // Installed when the display opens, unless a hook other than the
    // standard-error one is in place.
    static void installUnlessReplaced();
};
