/*
 * Tests printing from the fitting of a picture on the page to the finished PDF file. TestSession
 * draws a tiny bitmap for each page and can fail, cancel or call back into the test while it does
 * so. PrintFixture directs the output into a folder, where the tests check whether a file exists
 * and what it says about itself. Hooks and dialog templates are shared by the whole process, so a
 * test that installs one of its own takes it out again.
 */
#include "framework/af/AFPrintSession.h"
#include "framework/af/AFWindow.h"
#include "framework/af/testsupport/PrintFixture.h"

#include "platform/print/WinPrint.h"
#include "platform/printers/PrintDialogHook.h"
#include "platform/window/DialogTemplates.h"
#include "platform/window/WinGdi.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// source is the picture, page the printable area, paper the whole sheet, and offset the left and
// top margins. The right and bottom margins follow from these: paper less page less offset.
struct FitCase {
    const char* name;
    RECT source;
    RECT page;
    UUPoint paper;
    UUPoint offset;
    RECT expected;
};

class AFFitToPageTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(AFFitToPageTest, FitsTheSourceIntoTheCentredArea) {
    const FitCase& c = GetParam();
    RECT got = AFFitToPage(c.source, c.page, c.paper, c.offset);
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
}

// In the first case 4800 / 640 scales by 7.5, so the height is 3600 and half of the 2400 left over
// gives top 1200. In the third the left margin is 200 and the right 4300 - 4000 - 200 = 100, so
// the right edge moves in by 100; the square is then 3900 wide and starts at (6000 - 3900) / 2 =
// 1050. The bottom margin case does the same with the top edge. The height of 36000 exceeds the
// signed 16-bit limit of 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, AFFitToPageTest,
    ::testing::Values(FitCase{"wide source, full-width target 1200 below the top",
                              {0, 0, 640, 480},
                              {0, 0, 4800, 6000},
                              {4800, 6000},
                              {0, 0},
                              {0, 1200, 4800, 4800}},
                      FitCase{"equal margins change nothing",
                              {0, 0, 640, 480},
                              {0, 0, 4800, 6000},
                              {5000, 6200},
                              {100, 100},
                              {0, 1200, 4800, 4800}},
                      FitCase{"a wider left margin moves the right edge in",
                              {0, 0, 100, 100},
                              {0, 0, 4000, 6000},
                              {4300, 6000},
                              {200, 0},
                              {0, 1050, 3900, 4950}},
                      FitCase{"a wider bottom margin moves the top edge in",
                              {0, 0, 100, 100},
                              {0, 0, 6000, 4000},
                              {6000, 4300},
                              {0, 100},
                              {1050, 100, 4950, 4000}},
                      FitCase{"tall source, full-height target centred across",
                              {0, 0, 300, 600},
                              {0, 0, 4000, 4000},
                              {4000, 4000},
                              {0, 0},
                              {1000, 0, 3000, 4000}},
                      FitCase{"a target higher than 16 bits can hold",
                              {0, 0, 100, 400},
                              {0, 0, 9000, 36000},
                              {9000, 36000},
                              {0, 0},
                              {0, 0, 9000, 36000}},
                      FitCase{"an empty source gives an empty target",
                              {0, 0, 0, 480},
                              {0, 0, 4800, 6000},
                              {4800, 6000},
                              {0, 0},
                              {0, 0, 0, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Draws a 2 x 2 bitmap over the whole printable area, or fails.
class TestSession : public AFPrintSession {
  public:
    using AFPrintSession::AFPrintSession;
    // Unless a test asks for the dialog, it counts as confirmed and no owner window is needed.
    bool runPrintDialog() override { return dialog ? AFPrintSession::runPrintDialog() : true; }
    int16_t getPageCount() override { return pages; }
    bool printPage(int16_t) override {
        // Counted first, so a page that fails or is cancelled is included.
        ++pagesPrinted;
        if (duringPage)
            duringPage(getProgressWindow());
        // Posted and not sent, so the command waits in the queue until continuePrinting fetches
        // it. The 2 is IDCANCEL.
        if (cancelDuringPage)
            PostMessageA(getProgressWindow(), WM_COMMAND, 2, 0);
        if (failDrawing)
            return false;
        // A 40-byte header for 2 by 2 pixels of 24 bits. Such a bitmap has no colour table, so the
        // one entry stays zero.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[1];
        } info{{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
        // A row is 2 pixels of 3 bytes, padded from 6 to a multiple of 4, so 8 bytes; two rows
        // make 16. The last two bytes are padding and are left to be zeroed.
        const unsigned char pixels[16] = {0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
        UUPoint size = getPrintableSize();
        // StretchDIBits returns the number of source rows it copied, so 2 means the whole bitmap.
        return StretchDIBits(getPrinterDC(), 0, 0, size.x, size.y, 0, 0, 2, 2, pixels,
                             reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                             SRCCOPY) == 2;
    }
    bool dialog = false;
    bool cancelDuringPage = false;
    bool failDrawing = false;
    int16_t pages = 1;
    int pagesPrinted = 0;
    // Called with the progress dialog as each page prints.
    std::function<void(HWND)> duringPage;
};

class AFPrintSessionTest : public PrintFixture {
  protected:
    // A cancelled or failed job is expected to leave no file, so its presence tells whether the
    // document was completed.
    bool printed(const char* name = "page.pdf") {
        return std::filesystem::exists(folder.file(name));
    }
    AFPalette palette;
};

TEST_F(AFPrintSessionTest, PrintsOnePageNamedForTheDocument) {
    AFPrintConfiguration configuration;
    ASSERT_TRUE(configuration.hasPrinter());
    TestSession session(configuration, palette);
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DONE);
    EXPECT_EQ(session.pagesPrinted, 1);
    // Both are gone after print() returns: the published session and the progress window.
    EXPECT_EQ(AFPrintSession::current(), nullptr);
    EXPECT_EQ(session.getProgressWindow(), nullptr);
    EXPECT_EQ(pdfInfo("page.pdf", "Pages"), "1");
    EXPECT_EQ(pdfInfo("page.pdf", "Title"), "Printing...");
    // A4 in points: 210 mm / 25.4 * 72 is 595.276, and 297 mm gives 841.89.
    EXPECT_EQ(pdfInfo("page.pdf", "Page size"), "595.276 x 841.89 pts (A4)");
}

TEST_F(AFPrintSessionTest, PaperSizesComeFromTheMediaSettingAndTurnForLandscape) {
    // Set before the configuration is made, since its constructor asks for the default printer at
    // once.
    setenv("ZENTRIVO_PRINT_MEDIA", "na_letter_8.5x11in", 1);
    AFPrintConfiguration configuration;
    {
        TestSession session(configuration, palette);
        // 8.5 by 11 inches at 300 dots per inch. The printable size is the same and the offset
        // zero, so this printer has no margins.
        EXPECT_EQ(session.getPaperSize(), (UUPoint{2550, 3300}));
        EXPECT_EQ(session.getPrintableSize(), (UUPoint{2550, 3300}));
        EXPECT_EQ(session.getPrintableOffset(), (UUPoint{0, 0}));
    }
    configuration.setLandscape(true);
    // A new session is needed, as the device context takes the orientation from the records when
    // it is made.
    TestSession session(configuration, palette);
    EXPECT_EQ(session.getPaperSize(), (UUPoint{3300, 2550}));
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DONE);
    // The sheet turned on its side, in points: 11 * 72 by 8.5 * 72.
    EXPECT_EQ(pdfInfo("page.pdf", "Page size"), "792 x 612 pts (letter)");
}

TEST_F(AFPrintSessionTest, NoPrinterIsReportedAsSuch) {
    printTo(""); // and the CUPS server has no destination
    AFPrintConfiguration configuration;
    EXPECT_FALSE(configuration.hasPrinter());
    TestSession session(configuration, palette);
    EXPECT_EQ(session.getPrinterDC(), nullptr);
    // A missing printer has its own result and is found before any page is drawn.
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_NO_PRINTER);
    EXPECT_EQ(session.pagesPrinted, 0);
}

TEST_F(AFPrintSessionTest, ADrawingFailureAbortsTheDocument) {
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    session.failDrawing = true;
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DRAWING_FAILED);
    // The page had already been started, so this shows that the document is discarded and not just
    // ended.
    EXPECT_FALSE(printed());
}

TEST_F(AFPrintSessionTest, ASpoolerFailureIsItsOwnResult) {
    // The folder is not there, so the output file cannot be written although a printer is present.
    printTo("missing-folder/page.pdf");
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_SPOOLER_FAILED);
}

// The job has a single page, so the cancel arrives during the last one and must still discard the
// document.
TEST_F(AFPrintSessionTest, ACommandToTheProgressWindowCancelsAndAbortsTheJob) {
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    session.cancelDuringPage = true;
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_CANCELLED);
    EXPECT_TRUE(session.isCancelled());
    EXPECT_FALSE(printed());
}

std::string textOf(HWND window) {
    char text[128];
    int length = GetWindowTextA(window, text, sizeof text);
    // The returned length excludes the terminator and is 0 for a window without text; longer text
    // is cut to 127 characters.
    return std::string(text, length);
}

TEST_F(AFPrintSessionTest, TheProgressDialogIsHiddenAndNamesTheDocument) {
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    // The handles are kept past the callback, to check after the print that each window is gone.
    std::vector<HWND> windows;
    session.duringPage = [&](HWND dialog) {
        ASSERT_TRUE(IsWindow(dialog));
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(textOf(dialog), "Print Status");
        EXPECT_EQ(textOf(GetDlgItem(dialog, 100)), "Printing");
        // The name given to print() has replaced the template's <description>.
        EXPECT_EQ(textOf(GetDlgItem(dialog, 101)), "Letter to Grandma");
        EXPECT_EQ(textOf(GetDlgItem(dialog, IDCANCEL)), "Cancel");
        windows = {dialog, GetDlgItem(dialog, 100), GetDlgItem(dialog, 101),
                   GetDlgItem(dialog, IDCANCEL)};
    };
    EXPECT_EQ(session.getProgressDialogId(), 400);
    EXPECT_EQ(session.print("Letter to Grandma"), AF_PRINT_DONE);
    // Fails if the callback never ran or left early at its assertion, where the loop below would
    // pass on an empty list.
    ASSERT_EQ(windows.size(), 4u);
    for (HWND window : windows)
        EXPECT_FALSE(IsWindow(window)) << "gone after the print";
}

TEST_F(AFPrintSessionTest, AProgramsOwnProgressDialogTakesThePlaceOfTheFrameworks) {
    // While template 425 is installed, getProgressDialogId prefers it to the framework's 400. It
    // has no Cancel button, just the text that takes the document's name.
    DialogTemplates::install(
        425, DialogTemplate{.caption = "Printing the Picture",
                            .style = WS_POPUP | WS_CAPTION,
                            .pointSize = 8,
                            .faceName = "MS Sans Serif",
                            .x = 0,
                            .y = 0,
                            .width = 100,
                            .height = 40,
                            .items = {{"Static", 101, "", WS_VISIBLE, 0, 0, 100, 10}}});
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    std::string caption;
    std::string name;
    session.duringPage = [&](HWND dialog) {
        // The texts are copied during the page, because the dialog no longer exists once print()
        // returns.
        caption = textOf(dialog);
        name = textOf(GetDlgItem(dialog, 101));
    };
    EXPECT_EQ(session.getProgressDialogId(), 425);
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DONE);
    // Removed so that later tests get the framework's dialog again.
    DialogTemplates::remove(425);
    EXPECT_EQ(caption, "Printing the Picture");
    EXPECT_EQ(name, "Printing...");
}

// Input the user gives the progress dialog while a page prints.
struct CancelCase {
    const char* name;
    // A plain function pointer, so the cases' lambdas cannot capture and get the dialog as their
    // argument.
    void (*give)(HWND dialog);
};

// GoogleTest finds this by its name and signature and uses it to show the case by its description
// in failure messages.
void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.name;
}

class AFPrintCancelTest : public AFPrintSessionTest,
                          public ::testing::WithParamInterface<CancelCase> {};

TEST_P(AFPrintCancelTest, EndsThePrintWithNothingMorePrinted) {
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    // With a second page to come, a count of one shows that the cancel stopped the loop between
    // pages.
    session.pages = 2;
    HWND shown = nullptr;
    session.duringPage = [&](HWND dialog) {
        shown = dialog;
        GetParam().give(dialog);
    };
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_CANCELLED);
    EXPECT_EQ(session.pagesPrinted, 1);
    EXPECT_FALSE(printed());
    EXPECT_FALSE(IsWindow(shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AFPrintCancelTest,
    ::testing::Values(CancelCase{"a click on Cancel",
                                 [](HWND dialog) {
                                     // A button reports a click when the mouse is released over
                                     // it, so both messages are needed, with the point (10, 5)
                                     // inside the button.
                                     HWND cancel = GetDlgItem(dialog, IDCANCEL);
                                     PostMessageA(cancel, WM_LBUTTONDOWN, MK_LBUTTON,
                                                  MAKELPARAM(10, 5));
                                     PostMessageA(cancel, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
                                 }},
                      CancelCase{"Escape",
                                 [](HWND dialog) {
                                     // The key goes to the button and not to the dialog;
                                     // IsDialogMessageA in the session's message loop turns Escape
                                     // into the Cancel command.
                                     PostMessageA(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN,
                                                  VK_ESCAPE, 1);
                                 }},
                      CancelCase{"a request to close the dialog",
                                 [](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Answers the print and setup dialogs in the user's place and notes which printer was asked about,
// whether an owner was given, and which of the two dialogs it was.
class ScriptedDialog : public PrintDialogHook {
  public:
    bool confirm(HWND owner, const char* printerName, bool setup) override {
        asked.push_back(printerName);
        sawOwner = owner != nullptr;
        sawSetup = setup;
        return answer;
    }
    bool answer = true;
    bool sawOwner = false;
    bool sawSetup = false;
    std::vector<std::string> asked;
};

AFWindowClassDescription ownerClass{
    0, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, "AFPrintOwnerWindow", AFWindowProc};

class OwnerWindow : public AFWindow {
  public:
    OwnerWindow() : AFWindow(AFWindowCreation{&ownerClass, {0, 0, 100, 100}, WS_POPUP, 0}) {}
};

// Goes through three stages with one session: no owner, an owner with a refusal, and an owner with
// a confirmation. The first must fail before the hook is asked at all.
TEST_F(AFPrintSessionTest, ThePrintDialogNeedsAnOwnerAndItsAnswerDecides) {
    ScriptedDialog dialog;
    PrintDialogHook* previous = PrintDialogHook::install(&dialog);
    AFPrintConfiguration configuration;
    TestSession session(configuration, palette);
    session.dialog = true;
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DIALOG_CANCELLED) << "no owner window";
    EXPECT_TRUE(dialog.asked.empty());
    EXPECT_FALSE(configuration.showPrintSetup());

    OwnerWindow owner;
    configuration.setOwner(&owner);
    // A refusal has the same result as a missing owner, but this time the dialog was asked; no
    // page may be drawn.
    dialog.answer = false;
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DIALOG_CANCELLED);
    EXPECT_EQ(session.pagesPrinted, 0);
    EXPECT_FALSE(printed());
    dialog.answer = true;
    EXPECT_EQ(session.print("Printing..."), AF_PRINT_DONE);
    EXPECT_TRUE(printed());
    EXPECT_TRUE(dialog.sawOwner);
    EXPECT_FALSE(dialog.sawSetup);
    // Two entries, for the refusal and the confirmation; the attempts without an owner added none.
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{"File", "File"}));

    EXPECT_TRUE(configuration.showPrintSetup());
    EXPECT_TRUE(dialog.sawSetup);
    EXPECT_TRUE(configuration.hasPrinter());
    // The owner is declared after the configuration and so destroyed before it; the pointer is
    // cleared first.
    configuration.setOwner(nullptr);
    PrintDialogHook::install(previous);
}

} // namespace
