/*
 * Drives the printer choice through its real dialog, first with plain names and then with the
 * printers the system lists. The clicks are arranged before each call because the dialog blocks.
 * The second test needs a CUPS server of its own and is skipped when that cannot start.
 */
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/WinUser.h"
#include "platform/dialog/testsupport/ModalDialogs.h"
#include "platform/mfc/CPrinterDC.h"
#include "platform/printers/PrinterList.h"
#include "platform/printers/testsupport/PrivateCups.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PrintDialog, ChoosesAmongThePrintersTheFirstFirst) {
    QtApplication::ensure();
    const std::vector<std::string> names{"Office", "Hall"};
    // The list is left untouched here, so the result 0 shows that the first name is chosen
    // beforehand.
    clickWhenShown("OK");
    EXPECT_EQ(ChoosePrinter(nullptr, names), 0);
    clickWhenShown("OK",
                   [](QWidget& dialog) { dialog.findChild<QComboBox*>()->setCurrentIndex(1); });
    EXPECT_EQ(ChoosePrinter(nullptr, names), 1);
    clickWhenShown("Cancel");
    EXPECT_EQ(ChoosePrinter(nullptr, names), -1);
}

TEST(PrintDialog, ListsTheFileSinkAloneOrTheCupsDestinationsDefaultFirst) {
    setenv("ZENTRIVO_PRINT_FILE", "/tmp/unused.pdf", 1);
    EXPECT_EQ(printerNames(), (std::vector<std::string>{"File"}));
    // Has to go before the CUPS part: while it is set, the file sink is the only printer listed.
    unsetenv("ZENTRIVO_PRINT_FILE");
    PrivateCups cups;
    if (!cups.failure().empty())
        GTEST_SKIP() << "no CUPS server of our own: " << cups.failure();
    PrivateCups::run({"lpadmin", "-p", "Attic", "-v", "cups-pdf:/", "-P",
                      "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"});
    PrivateCups::run({"cupsaccept", "Attic"});
    PrivateCups::run({"cupsenable", "Attic"});
    std::vector<std::string> names = printerNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "PDF");
    EXPECT_EQ(names[1], "Attic");

    QtApplication::ensure();
    // Picks the second entry, so that "Attic" below proves the user's choice is returned and not
    // the default, "PDF".
    clickWhenShown("OK",
                   [](QWidget& dialog) { dialog.findChild<QComboBox*>()->setCurrentIndex(1); });
    CPrintDialog dialog(FALSE);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    Printer chosen;
    ASSERT_TRUE(dialog.GetPrinter(chosen));
    EXPECT_EQ(chosen.name, "Attic");
}
