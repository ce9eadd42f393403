#include "platform/dialog/QtApplication.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinUser.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

constexpr WORD dialogId = 200;
constexpr UINT_PTR guardTimer = 1;
constexpr INT_PTR endedByGuard = -2;

std::thread asker;

DialogTemplate plainDialog() {
    DialogTemplate dialog{
        "Quit", WS_POPUP | WS_CAPTION | DS_SETFONT, 8, "MS Sans Serif", 0, 0, 100, 40, {}};
    dialog.controls.push_back({DialogControlKind::PushButton, 1, "OK",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP, 25, 13, 50, 14});
    return dialog;
}

// A dialog that ends itself after five seconds, should nothing else end it;
// with lParam set, it asks for the quit from another thread once its loop runs.
INT_PTR procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, guardTimer, 5000, nullptr);
        if (lParam)
            QTimer::singleShot(0, [] { asker = std::thread([] { QtApplication::quit(0); }); });
        return TRUE;
    }
    if (message == WM_TIMER && wParam == guardTimer)
        EndDialog(dialog, endedByGuard);
    return FALSE;
}

INT_PTR runDialog(const ResourceModule& module, bool askQuit) {
    return DialogBoxParamA(module.instance(), MAKEINTRESOURCEA(dialogId), nullptr, procedure,
                           askQuit ? 1 : 0);
}

} // namespace

// Each case runs in a process of its own: a quit holds for the rest of its process.
TEST(Quit, EndsTheRunningDialogAndEveryLaterOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtApplication::ensure();
            ResourceModule module;
            module.addDialog(dialogId, plainDialog());
            INT_PTR running = runDialog(module, true);
            asker.join();
            INT_PTR later = runDialog(module, false);
            std::exit(running != endedByGuard && later != endedByGuard ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            QtApplication::quit(0); // before the application is made
            QtApplication::ensure();
            ResourceModule module;
            module.addDialog(dialogId, plainDialog());
            std::exit(runDialog(module, false) != endedByGuard ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
