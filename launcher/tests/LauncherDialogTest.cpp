/*
 * Runs the launcher's two dialogs modally through DialogBoxParamA and checks their layout,
 * painting, button results and answers to palette messages. The parameterised tests share one
 * path: run() points a file-wide pointer at a fresh Layout, a wrapper around the launcher's
 * procedure fills it while the modal loop runs, and the test compares the numbers and the
 * screenshot afterwards. The picture is loaded once before that suite, since the expected sizes
 * are the picture's plus fixed margins.
 */
#include "LauncherTestSupport.h"

#include "launcher/Launcher.h"
#include "launcher/LauncherBitmap.h"
#include "launcher/LauncherDialog.h"
#include "launcher/LauncherResources.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/WinGdi.h"
#include "platform/dialog/WinResources.h"
#include "platform/dialog/WindowHandles.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Layout {
    RECT client{}, window{};
    QRect button1, button2;
    int screenWidth = 0, screenHeight = 0;
    QImage shot;
    INT_PTR result = -1;
};

// Set by run() for the length of one modal call. measuringProc and its timer dereference it
// unchecked, so that procedure must not serve a dialog started in another way.
Layout* measuring = nullptr;

// Lets the launcher lay the dialog out, measures it, then grabs it once shown.
INT_PTR measuringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The launcher's procedure goes first, so on WM_INITDIALOG the rectangles read below are the
    // ones it has already arranged.
    INT_PTR handled = LauncherDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        GetClientRect(dialog, &measuring->client);
        GetWindowRect(dialog, &measuring->window);
        measuring->button1 = WindowHandles::widget(GetDlgItem(dialog, IDC_LAUNCH))->geometry();
        measuring->button2 = WindowHandles::widget(GetDlgItem(dialog, IDC_EXIT))->geometry();
        measuring->screenWidth = GetSystemMetrics(SM_CXSCREEN);
        measuring->screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // A zero timer fires once the event loop turns, after WM_INITDIALOG has returned, so the
        // grab sees the finished dialog. EndDialog then ends the modal loop without a button
        // press, and its 0 becomes the result the layout test expects.
        QTimer::singleShot(0, [dialog] {
            measuring->shot = WindowHandles::widget(dialog)->grab().toImage();
            EndDialog(dialog, 0);
        });
    }
    return handled;
}

class LauncherDialogTest : public ::testing::TestWithParam<WORD> {
  protected:
    static void SetUpTestSuite() {
        QtApplication::ensure();
        HDC screen = GetDC(nullptr);
        LoadLauncherBitmap(screen, launcherModule().instance(), IDB_LAUNCHER);
        ReleaseDC(nullptr, screen);
    }

    // DialogBoxParamA blocks until the timer has ended the dialog, so the local Layout outlives
    // each use of the pointer and is complete when returned.
    Layout run(WORD id) {
        Layout layout;
        measuring = &layout;
        layout.result = DialogBoxParamA(launcherModule().instance(), MAKEINTRESOURCEA(id), nullptr,
                                        measuringProc, 0);
        measuring = nullptr;
        return layout;
    }
};

TEST(LauncherBitmap, IsTheCompiledInPicture) {
    QtApplication::ensure();
    HRSRC found =
        FindResourceA(launcherModule().instance(), MAKEINTRESOURCEA(IDB_LAUNCHER), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    const auto* header =
        static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 393);
    EXPECT_EQ(header->biHeight, 295);
    EXPECT_EQ(header->biBitCount, 8);
    EXPECT_EQ(header->biCompression, BI_RGB);
    EXPECT_EQ(header->biClrUsed, 256u);
    // 1064 is the 40-byte header plus 256 palette entries of 4 bytes. Rows are padded to a
    // multiple of 4, so 393 pixels take 396 bytes, and the whole resource is 1064 + 116820 =
    // 117884 bytes.
    EXPECT_EQ(SizeofResource(nullptr, found), 1064u + 396u * 295u);

    HDC screen = GetDC(nullptr);
    LoadLauncherBitmap(screen, launcherModule().instance(), IDB_LAUNCHER);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(LauncherBitmapWidth(), 393);
    EXPECT_EQ(LauncherBitmapHeight(), 295);
    EXPECT_NE(LauncherPalette(), nullptr);
}

TEST_P(LauncherDialogTest, SitsAroundThePictureWithCentredButtons) {
    Layout layout = run(GetParam());
    EXPECT_EQ(layout.result, 0);
    int h1 = layout.button1.height();
    // 22 is a margin of 11 on either side, giving 415. The 44 in the height is 11 above the
    // picture, 22 between picture and buttons, and 11 below them.
    EXPECT_EQ(layout.client.right, 393 + 22);
    EXPECT_EQ(layout.client.bottom, 295 + h1 + 44);

    int cw = layout.client.right, ch = layout.client.bottom;
    int w1 = layout.button1.width(), w2 = layout.button2.width();
    // The buttons and the 11 pixels between them are centred as one block. With two buttons 75
    // wide in 415, the first starts at (415 - 161) / 2 = 127 and the second at 213, which leaves
    // 127 on the right too.
    EXPECT_EQ(layout.button1.x(), (cw - w1 - w2 - 11) / 2);
    EXPECT_EQ(layout.button1.y(), ch - h1 - 11);
    EXPECT_EQ(layout.button2.x(), layout.button1.x() + w1 + 11);
    EXPECT_EQ(layout.button2.y(), ch - layout.button2.height() - 11);
    EXPECT_EQ(layout.button1.y(), 11 + 295 + 22) << "buttons 22 pixels below the picture";

    int ww = layout.window.right - layout.window.left,
        wh = layout.window.bottom - layout.window.top;
    // Each half is rounded down by itself: a width of 415 on a screen of 800 gives 400 - 207 =
    // 193, where (800 - 415) / 2 would give 192.
    EXPECT_EQ(layout.window.left, layout.screenWidth / 2 - ww / 2);
    EXPECT_EQ(layout.window.top, layout.screenHeight / 2 - wh / 2);
}

TEST_P(LauncherDialogTest, PaintsThePictureElevenPixelsIn) {
    Layout layout = run(GetParam());
    ASSERT_FALSE(layout.shot.isNull());
    HRSRC found =
        FindResourceA(launcherModule().instance(), MAKEINTRESOURCEA(IDB_LAUNCHER), RT_BITMAP);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    // Rows are stored bottom-up, 396 bytes each.
    auto colourAt = [data](int x, int y) {
        const BYTE* entry = data + 40 + 4 * data[1064 + (294 - y) * 396 + x];
        return QColor(entry[2], entry[1], entry[0]);
    };
    // The corners cover the first and last row and column, so a picture that is shifted or cut off
    // by a pixel has its edges compared.
    for (auto [x, y] : {std::pair{0, 0}, {392, 0}, {0, 294}, {392, 294}, {196, 120}})
        EXPECT_EQ(QColor(layout.shot.pixel(11 + x, 11 + y)), colourAt(x, y)) << x << ", " << y;
    // (5, 5) lies within the 11-pixel margin, where the dialog's background must show.
    EXPECT_NE(QColor(layout.shot.pixel(5, 5)), colourAt(0, 0));
}

TEST_P(LauncherDialogTest, LooksAsItShould) {
    Layout layout = run(GetParam());
    expectLooksLikeGolden(layout.shot, GetParam() == IDD_INSTALLED ? "play" : "install");
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, LauncherDialogTest,
                         ::testing::Values(IDD_NOT_INSTALLED, IDD_INSTALLED), [](const auto& info) {
                             return info.param == IDD_INSTALLED ? "Play" : "Install";
                         });

TEST(LauncherDialogProc, ButtonsEndTheDialogWithOneOrZero) {
    QtApplication::ensure();
    struct Case {
        WORD dialog;
        const char* button;
        INT_PTR result;
    };
    const Case cases[] = {{IDD_NOT_INSTALLED, "Install", 1},
                          {IDD_NOT_INSTALLED, "Exit", 0},
                          {IDD_INSTALLED, "Play", 1},
                          {IDD_INSTALLED, "Exit", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QString caption;
        // Arranged before the modal call, which does not return until the dialog has ended. The
        // caption is read while the dialog is up; it starts empty, so the check below also fails
        // if the callback did not run.
        clickWhenShown(c.button, [&](QWidget& dialog) { caption = dialog.windowTitle(); });
        EXPECT_EQ(DialogBoxParamA(launcherModule().instance(), MAKEINTRESOURCEA(c.dialog), nullptr,
                                  LauncherDialogProc, 0),
                  c.result);
        EXPECT_EQ(caption, QStringLiteral("Zentrivo Launcher"));
    }
}

TEST(LauncherDialogProc, PaletteMessagesChangeNothingOnATrueColourDisplay) {
    QtApplication::ensure();
    // 99 is a value the checks do not accept, so a message that was not sent cannot pass for one
    // answered with 0.
    UINT asked = 99, changed = 99, own = 99;
    // A lambda has to be free of captures to convert to a plain dialog procedure, so it reaches
    // the three locals through this static array.
    static UINT* results[3];
    results[0] = &asked;
    results[1] = &changed;
    results[2] = &own;
    DialogBoxParamA(
        launcherModule().instance(), MAKEINTRESOURCEA(IDD_INSTALLED), nullptr,
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                HWND other = reinterpret_cast<HWND>(std::uintptr_t(0x1234));
                *results[0] = UINT(LauncherDialogProc(dialog, WM_QUERYNEWPALETTE, 0, 0));
                *results[1] = UINT(LauncherDialogProc(dialog, WM_PALETTECHANGED, WPARAM(other), 0));
                *results[2] =
                    UINT(LauncherDialogProc(dialog, WM_PALETTECHANGED, WPARAM(dialog), 0));
                // Ends the dialog while it is still being set up, so the test needs no click. The
                // launcher's own WM_INITDIALOG work is skipped here.
                EndDialog(dialog, 0);
                return TRUE;
            }
            return LauncherDialogProc(dialog, message, wParam, lParam);
        },
        0);
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(own, 0u);
    EXPECT_EQ(LauncherDialogProc(nullptr, WM_COMMAND, 3, 0), FALSE);
}

} // namespace
