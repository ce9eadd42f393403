/*
 * Prints through the Windows calls from start to finish and reads the result back from the file or
 * the CUPS spool. PrintDlgA gives the default printer's records, createDC turns them into a device
 * context, and drawPage opens a document and a page and draws on it, leaving EndPage and EndDoc or
 * AbortDoc to the test. Environment variables choose the printer, so a test must set them before
 * it calls defaultPrinter. They belong to the whole process, so these tests cannot run in parallel
 * threads.
 */
#include "platform/print/WinPrint.h"
#include "platform/printers/testsupport/PrivateCups.h"

#include "platform/window/WinGdi.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PrintFolder : public ::testing::Test {
  protected:
    // Points CUPS_SERVER at a socket that does not exist, so that the printers of the machine
    // running the tests are not found. Clearing both print settings here also removes a media name
    // that an earlier test left behind.
    PrintFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "printtestXXXXXX").string();
        // mkdtemp replaces the six X's in the string itself, so the pattern must be a writable
        // local.
        root = mkdtemp(pattern.data());
        setenv("CUPS_SERVER", (root + "/no-cupsd.sock").c_str(), 1);
        unsetenv("ZENTRIVO_PRINT_FILE");
        unsetenv("ZENTRIVO_PRINT_MEDIA");
    }
    ~PrintFolder() override {
        unsetenv("ZENTRIVO_PRINT_FILE");
        unsetenv("CUPS_SERVER");
        std::filesystem::remove_all(root);
    }

    // The default printer's records, or false.
    bool defaultPrinter(PRINTDLGA& dialog) {
        // Zeroed first because PD_RETURNDEFAULT asks for the records without showing a dialog and
        // requires both handles to be null on entry. The caller frees the handles with
        // freeRecords.
        dialog = PRINTDLGA{};
        dialog.lStructSize = sizeof dialog;
        dialog.Flags = PD_RETURNDEFAULT;
        return PrintDlgA(&dialog);
    }

    // DEVNAMES holds offsets from the start of its own block, not pointers, so each name is found
    // by adding its offset to the locked address.
    HDC createDC(const PRINTDLGA& dialog) {
        auto* names = static_cast<const char*>(GlobalLock(dialog.hDevNames));
        auto* record = reinterpret_cast<const DEVNAMES*>(names);
        HDC dc = CreateDCA(names + record->wDriverOffset, names + record->wDeviceOffset,
                           names + record->wOutputOffset,
                           static_cast<const DEVMODEA*>(GlobalLock(dialog.hDevMode)));
        return dc;
    }

    void freeRecords(PRINTDLGA& dialog) {
        GlobalFree(dialog.hDevMode);
        GlobalFree(dialog.hDevNames);
    }

    // Starts a document and draws a 1 x 2 bitmap (red row, blue row in memory
    // order) over the printable area.
    bool drawPage(HDC dc, LONG height) {
        // The AJobOnARealQueue test looks for this title in the PDF and in the job list, so the
        // texts must change together.
        DOCINFOA document{sizeof(DOCINFOA), "Printing...", nullptr, nullptr, 0};
        if (StartDocA(dc, &document) <= 0 || StartPage(dc) <= 0)
            return false;
        // An 8-bit bitmap with its two palette entries directly behind the header, where
        // BITMAPINFO expects them. RGBQUAD stores blue, green, red, so {0, 0, 255, 0} is red and
        // {255, 0, 0, 0} is blue.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[2];
        } info{{40, 1, height, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}};
        // Rows are padded to four bytes: byte 0 is the first row's pixel (index 0, red) and byte 4
        // the second's (index 1, blue).
        const unsigned char rows[8] = {0, 0, 0, 0, 1, 0, 0, 0};
        // The result is the number of source rows used, 2 for either sign of the height.
        return StretchDIBits(dc, 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), 0, 0,
                             1, 2, rows, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                             SRCCOPY) == 2;
    }

    std::string root;
};

TEST_F(PrintFolder, WithoutSinkOrDestinationThereIsNoDefaultPrinter) {
    PRINTDLGA dialog;
    EXPECT_FALSE(defaultPrinter(dialog));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    // A failed call leaves no records behind, so there is nothing to free.
    EXPECT_EQ(dialog.hDevMode, nullptr);
}

TEST_F(PrintFolder, TheFileSinkIsTheDefaultPrinterWhenSet) {
    setenv("ZENTRIVO_PRINT_FILE", (root + "/page.png").c_str(), 1);
    PRINTDLGA dialog;
    ASSERT_TRUE(defaultPrinter(dialog));
    auto* names = static_cast<const char*>(GlobalLock(dialog.hDevNames));
    auto* record = reinterpret_cast<const DEVNAMES*>(names);
    EXPECT_STREQ(names + record->wDriverOffset, "file");
    EXPECT_STREQ(names + record->wDeviceOffset, "File");
    EXPECT_EQ(names + record->wOutputOffset, root + "/page.png");
    auto* mode = static_cast<const DEVMODEA*>(GlobalLock(dialog.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
    // DEVMODE counts tenths of a millimetre: A4's 210 mm are 2100. The sink uses A4 because the
    // fixture cleared the media setting.
    EXPECT_EQ(mode->dmPaperWidth, 2100);
    freeRecords(dialog);
}

// Bottom-up bitmaps count rows from the bottom; top-down ones from the top.
TEST_F(PrintFolder, BitmapRowsLandInTheirOrder) {
    setenv("ZENTRIVO_PRINT_MEDIA", "iso_a7_74x105mm", 1);
    for (LONG height : {2, -2}) {
        // Each height gets a file of its own, rows2.png and rows-2.png, so the second pass cannot
        // read the first one's page.
        std::string path = root + "/rows" + std::to_string(height) + ".png";
        setenv("ZENTRIVO_PRINT_FILE", path.c_str(), 1);
        PRINTDLGA dialog;
        ASSERT_TRUE(defaultPrinter(dialog));
        HDC dc = createDC(dialog);
        ASSERT_NE(dc, nullptr);
        // 74 mm at 300 dots per inch: 74 / 25.4 * 300 = 874.
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 874);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), PRINTER_DPI);
        ASSERT_TRUE(drawPage(dc, height));
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        freeRecords(dialog);

        // The page is read only after EndDoc has finished the document. A file that cannot be
        // loaded gives an error surface, not null, hence the check of its status.
        cairo_surface_t* page = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
        auto* pixels = cairo_image_surface_get_data(page);
        int stride = cairo_image_surface_get_stride(page);
        // Reads column 100 at four bytes a pixel. The mask drops the top byte, which holds alpha
        // or nothing, and leaves red, green, blue.
        auto pixel = [&](int y) {
            return *reinterpret_cast<std::uint32_t*>(pixels + y * stride + 4 * 100) & 0xFFFFFF;
        };
        bool bottomUp = height > 0;
        // The page is 105 mm or about 1240 rows high, so the colours meet near row 620: row 10
        // lies in the upper half and row 1200 in the lower. With height 2 the first row in memory,
        // red, is the bottom one, so the top is blue.
        EXPECT_EQ(pixel(10), bottomUp ? 0x0000FFu : 0xFF0000u) << "height " << height;
        EXPECT_EQ(pixel(1200), bottomUp ? 0xFF0000u : 0x0000FFu) << "height " << height;
        cairo_surface_destroy(page);
    }
}

TEST_F(PrintFolder, StretchingOutsideAPageOrTheBitmapDrawsNothing) {
    setenv("ZENTRIVO_PRINT_FILE", (root + "/page.pdf").c_str(), 1);
    PRINTDLGA dialog;
    ASSERT_TRUE(defaultPrinter(dialog));
    HDC dc = createDC(dialog);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[1];
    } info{{40, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
    // One 24-bit pixel takes three bytes, padded to a row of four.
    const unsigned char pixel[4] = {};
    auto stretch = [&](int sourceX, int sourceWidth) {
        return StretchDIBits(dc, 0, 0, 10, 10, sourceX, 0, sourceWidth, 1, pixel,
                             reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    };
    EXPECT_EQ(stretch(0, 1), 0) << "no page started";
    DOCINFOA document{sizeof(DOCINFOA), "x", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &document), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(stretch(0, 1), 1);
    // The bitmap is one pixel wide, so column 1 is already outside it, and in the next call a
    // width of 2 reaches past its edge.
    EXPECT_EQ(stretch(1, 1), 0);
    EXPECT_EQ(stretch(0, 2), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    // An aborted document must leave no file at the sink's path.
    EXPECT_FALSE(std::filesystem::exists(root + "/page.pdf"));
    DeleteDC(dc);
    freeRecords(dialog);
}

TEST_F(PrintFolder, AJobOnARealQueueCarriesTheDocumentAndAnAbortCancelsIt) {
    // Replaces the fixture's dead CUPS_SERVER with a running server, so it must come before
    // defaultPrinter.
    PrivateCups cups;
    if (!cups.failure().empty())
        GTEST_SKIP() << "no CUPS server of our own: " << cups.failure();
    PRINTDLGA dialog;
    ASSERT_TRUE(defaultPrinter(dialog));
    HDC dc = createDC(dialog);
    ASSERT_NE(dc, nullptr);
    int width = GetDeviceCaps(dc, PHYSICALWIDTH);
    // The queue's default media decides the width: 8.5 inches * 300 = 2550 for Letter, 210 / 25.4
    // * 300 = 2480 for A4.
    EXPECT_TRUE(width == 2550 || width == 2480) << "Letter or A4, not " << width;
    ASSERT_TRUE(drawPage(dc, 2));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    std::string info = PrivateCups::run({"pdfinfo", cups.spoolFile(1)});
    EXPECT_NE(info.find("Title:           Printing..."), std::string::npos) << info;
    size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // Skips the six characters of "Pages:" and the blanks behind them to reach the number.
    EXPECT_EQ(info[info.find_first_not_of(' ', pages + 6)], '1') << info;

    // The same device context starts a second document, which becomes job 2.
    ASSERT_TRUE(drawPage(dc, 2));
    ASSERT_GT(AbortDoc(dc), 0);

    std::vector<PrivateCups::Job> jobs = cups.jobs("PDF");
    // Jobs come sorted by number, so the finished one is first and the aborted one second.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].title, "Printing...");
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_PENDING) << "the paused queue keeps what was spooled";
    EXPECT_EQ(jobs[1].title, "Printing...");
    EXPECT_EQ(jobs[1].state, IPP_JSTATE_CANCELED);
    DeleteDC(dc);
    freeRecords(dialog);
}

} // namespace
