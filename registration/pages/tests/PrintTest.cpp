#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/WindowHandles.h"
#include "platform/dialog/testsupport/GoldenImage.h"
#include "platform/kernel/testsupport/TestProgram.h"
#include "platform/printers/PrintDialogHook.h"
#include "registration/app/RegResources.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/RegPrint.h"
#include "registration/pages/SmallDialogs.h"
#include "registration/record/CRegRecord.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class ScriptedPrintDialog : public PrintDialogHook {
  public:
    // Installing returns the hook that was there before, which the destructor puts back. Nested
    // objects must therefore go in reverse order, as locals do.
    explicit ScriptedPrintDialog(bool answer) : answer_(answer) { previous_ = install(this); }
    ~ScriptedPrintDialog() override { install(previous_); }
    bool confirm(HWND, const char* printer, bool setup) override {
        // Records "File" for a plain question and "File setup" when the setup was asked for, so a
        // test can check both the printer and the kind of dialog.
        asked.push_back(std::string(printer) + (setup ? " setup" : ""));
        return answer_;
    }
    std::vector<std::string> asked;

  private:
    bool answer_;
    PrintDialogHook* previous_;
};

// Stops the printout at the end of the page numbered stopAt (0: never).
class FakeAbortDialog : public PrintAbortDialog {
  public:
    explicit FakeAbortDialog(int stopAt = 0) : stopAt_(stopAt) {}
    void Show() override { ++shown; }
    // Counts first and compares afterwards: with stopAt 1 the first call gives 1 == 1 and stops,
    // while 0 cannot match because the count is at least 1.
    bool PumpAndCheckAborted() override { return ++pages == stopAt_; }
    void Destroy() override { ++destroyed; }
    int shown = 0, destroyed = 0, pages = 0;

  private:
    int stopAt_;
};

class PrintTest : public ::testing::Test {
  protected:
    PrintTest() {
        pdf_ = (sandbox_.path() / "form.pdf").string();
        setenv("ZENTRIVO_PRINT_FILE", pdf_.c_str(), 1);
        CRegRecord& record = *GetRegRecord();
        record.GetNameFields().SetFirstName("Bo");
        record.GetNameFields().SetLastName("Lund");
        record.SetRegistrationNumber("ABCDEF012345678");
    }
    ~PrintTest() override {
        // Unsetting a variable that is not set does no harm, so tests may set the paper size
        // without clearing it themselves.
        unsetenv("ZENTRIVO_PRINT_FILE");
        unsetenv("ZENTRIVO_PRINT_MEDIA");
        ReleaseRegRecord();
    }
    // The number on pdfinfo's line "Pages:", with the line's end.
    std::string pages() {
        // In "Pages:           4\n" the search resumes 6 characters on, after "Pages:", skips the
        // blanks to the "4" and takes everything through the line end, giving "4\n". An empty
        // result means that pdfinfo gave no such line.
        std::string report = TestProgram::outputOf({"pdfinfo", pdf_});
        std::size_t line = report.find("Pages:");
        if (line == std::string::npos)
            return "";
        std::size_t start = report.find_first_not_of(' ', line + 6);
        return report.substr(start, report.find('\n', start) + 1 - start);
    }
    // The last argument makes pdftotext write to standard output, and -layout keeps the text
    // arranged as on the page.
    std::string text() { return TestProgram::outputOf({"pdftotext", "-layout", pdf_, "-"}); }

    RegSandbox sandbox_;
    std::string pdf_;
};

TEST_F(PrintTest, FormGoesToThePrinterAsText) {
    ScriptedPrintDialog dialog(true);
    FakeAbortDialog abort;
    ASSERT_EQ(PrintRegistration(nullptr, abort), 0);
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{"File"}));
    EXPECT_EQ(abort.shown, 1);
    EXPECT_EQ(abort.destroyed, 1);
    EXPECT_EQ(pages(), "1\n");
    const std::string printed = text();
    EXPECT_NE(printed.find("Please mail your registration to:"), std::string::npos) << printed;
    // A line of the form is a field number, a colon and the value; here the first name set in the
    // constructor.
    EXPECT_NE(printed.find("32:Bo"), std::string::npos);
    EXPECT_NE(printed.find("7513:ABCDEF012345678"), std::string::npos);
    EXPECT_NE(printed.find("7526:"), std::string::npos);
}

TEST_F(PrintTest, LongFormContinuesOnMorePages) {
    // 13 or 14 lines fit between A7's margins of 25 mm.
    setenv("ZENTRIVO_PRINT_MEDIA", "iso_a7_74x105mm", 1);
    ScriptedPrintDialog dialog(true);
    FakeAbortDialog abort;
    ASSERT_EQ(PrintRegistration(nullptr, abort), 0);
    // The form has 44 lines, as the next test shows. At 13 lines a page that is 3 full pages and 5
    // lines, at 14 it is 3 and 2, so both give 4 pages.
    EXPECT_EQ(pages(), "4\n");
    EXPECT_EQ(abort.pages, 4); // asked at the end of every page
}

TEST_F(PrintTest, PageTooShortForTheMarginsStillPrintsALineAPage) {
    // Two margins of 25 mm need more than the 40 mm of height, so no room is left for text; a page
    // must still take one line, or the printout would not advance.
    setenv("ZENTRIVO_PRINT_MEDIA", "custom_short_100x40mm", 1);
    ScriptedPrintDialog dialog(true);
    FakeAbortDialog abort;
    ASSERT_EQ(PrintRegistration(nullptr, abort), 0);
    EXPECT_EQ(pages(), "44\n"); // one page per line of the form
}

TEST_F(PrintTest, CancelInTheAbortDialogStopsThePrintout) {
    setenv("ZENTRIVO_PRINT_MEDIA", "iso_a6_105x148mm", 1);
    ScriptedPrintDialog dialog(true);
    FakeAbortDialog abort(1);
    EXPECT_EQ(PrintRegistration(nullptr, abort), -2);
    EXPECT_EQ(abort.destroyed, 1);
    // A stopped printout must leave no partial file behind.
    EXPECT_FALSE(fs::exists(pdf_));
}

// The real dialog: at the first page's end it is looked at and the buyer
// clicks its Cancel button.
class ClickedAbortDialog : public CPrintAbortDlg {
  public:
    bool PumpAndCheckAborted() override {
        if (++pages == 1) {
            QWidget* window = WindowHandles::widget(m_hWnd);
            visible = window != nullptr && window->isVisible();
            if (visible)
                shot = window->grab().toImage();
            // Posted, not sent, so the click waits in the queue until the base class pumps it
            // below; the abort is then reported in this same call. The global GetDlgItem is named
            // explicitly because the dialog class has a member of that name.
            PostMessageA(::GetDlgItem(m_hWnd, IDC_PRINT_ABORT_CANCEL), BM_CLICK, 0, 0);
        }
        return CPrintAbortDlg::PumpAndCheckAborted();
    }
    int pages = 0;
    bool visible = false;
    QImage shot;
};

TEST_F(PrintTest, TheAbortDialogShowsWhilePrintingAndItsCancelStopsThePrintout) {
    setenv("ZENTRIVO_PRINT_MEDIA", "iso_a7_74x105mm", 1);
    ScriptedPrintDialog dialog(true);
    ClickedAbortDialog abort;
    EXPECT_EQ(PrintRegistration(nullptr, abort), -2);
    EXPECT_TRUE(abort.visible);
    // The picture was taken during printing, since the window is gone by now. It is compared with
    // the same golden image that the small dialogs' test uses.
    expectLooksLikeGolden(abort.shot, ZV_GOLDEN_DIR, "print-abort-enu");
    EXPECT_EQ(abort.pages, 1); // no page follows the one Cancel ended
    EXPECT_EQ(abort.m_hWnd, nullptr);
    EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(PrintTest, CancelInThePrintDialogIsNoMissingPrinter) {
    ScriptedPrintDialog dialog(false);
    FakeAbortDialog abort;
    EXPECT_EQ(PrintRegistration(nullptr, abort), PRINT_CANCELLED);
    // The print dialog is asked before the abort dialog is shown, so a refusal leaves the latter
    // untouched.
    EXPECT_EQ(abort.shown, 0);
    EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(PrintTest, NoPrinterAtAll) {
    unsetenv("ZENTRIVO_PRINT_FILE");
    // Points CUPS at a socket that does not exist, so printers installed on the machine running
    // the test are not found.
    setenv("CUPS_SERVER", (sandbox_.path() / "no-cups.sock").c_str(), 1);
    ScriptedPrintDialog dialog(true);
    FakeAbortDialog abort;
    EXPECT_EQ(PrintRegistration(nullptr, abort), -1);
    EXPECT_TRUE(dialog.asked.empty());
    // The fixture's destructor does not clear this variable, so the test does.
    unsetenv("CUPS_SERVER");
}

} // namespace
