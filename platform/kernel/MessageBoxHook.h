// Message boxes go through one replaceable hook: the windowing layers install
// theirs (SDL in the game, Qt in the wizard and launcher), tests install a
// scripted one, and without any the box is written to standard error and
// answered as a box nobody can answer. MessageBoxA may be called from any
// thread; the hook decides where the box is shown.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class MessageBoxHook {
  public:
    virtual ~MessageBoxHook() = default;
    // Shows the box and returns the id of the button chosen. Texts are
    // Windows-1252 bytes.
    virtual int show(HWND owner, const char* text, const char* caption, UINT type) = 0;

    // Installs a hook (not owned; it must outlive its use) and returns the one
    // it replaces; null puts the standard-error box back.
    static MessageBoxHook* install(MessageBoxHook* hook);

    // Whether boxes go to standard error now (no other hook is installed).
    static bool writesToStandardError();

    // The id of the button the type marks as default (MB_DEFBUTTONn).
    static int defaultButton(UINT type);
    // The answer of a box that nobody can answer (no display, or the box
    // cannot be shown): the button that goes no further, Cancel where the
    // box has one, so that no caller repeats its question for ever.
    static int unansweredButton(UINT type);
};

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
