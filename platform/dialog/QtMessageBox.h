// Shows MessageBoxA's boxes as QMessageBox dialogs: the buttons, icon and
// default button of the type, the texts converted from the code page in force (see Mbcs). Install
// it with MessageBoxHook::install. Boxes asked for on another thread are shown
// on the main thread while the caller waits. Owns nothing.
#pragma once

#include "platform/kernel/MessageBoxHook.h"

class QtMessageBox : public MessageBoxHook {
  public:
    int show(HWND owner, const char* text, const char* caption, UINT type) override;
};
