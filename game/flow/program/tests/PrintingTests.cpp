// Printing from a scene without a dialog: to the print file sink, the page turned to the
// picture's shape with the pale khaki ground behind it; no printer and a failed page each
// show their error's box once and the game goes on; an error already pending is kept.
#include "framework/af/AFApplication.h"
#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMReleaseAndDelete.h"
#include "framework/mm/pictures/WinMMOffscreenSurface.h"
#include "framework/mm/testsupport/MMTestPictures.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/sound/NullSoundDevice.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Takes the place of the message box: each text is kept in the order shown and the answer is IDOK
// at once, so a test can count boxes and never waits for a click.
struct RecordingBoxes : MessageBoxHook {
    std::vector<std::string> texts;
    int show(HWND, const char* text, const char*, UINT) override {
        texts.emplace_back(text);
        return IDOK;
    }
};

struct Page {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Integer halves pick the middle pixel: on a 4 x 2 page that is (1 * 4 + 2) * 3 = byte 18 of
    // 24. The result is 0xRRGGBB without alpha. Call it only after readPage() has succeeded, since
    // an empty page has no byte to read.
    uint32_t centre() const {
        const size_t at = (size_t(height / 2) * width + width / 2) * 3;
        return uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
    }
};

bool readPage(const fs::path& path, Page& page) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // This must stand between the two libpng calls: the first fills in the file's own format, the
    // second converts to whatever is set here. Three bytes a pixel match the buffer below, and a
    // row stride of 0 means rows without padding.
    image.format = PNG_FORMAT_RGB;
    page.width = image.width;
    page.height = image.height;
    page.rgb.resize(size_t(image.width) * image.height * 3);
    return png_image_finish_read(&image, nullptr, page.rgb.data(), 0, nullptr) != 0;
}

class ScenePrinting : public ::testing::Test {
  protected:
    void SetUp() override {
        AFClearError();
        NullSoundDevice::install();
        MessageBoxHook::install(&boxes);
        // The process id keeps test programs running side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("zvprint" + std::to_string(getpid()));
        fs::create_directories(folder);
        page = folder / "page.png";
        setenv("ZENTRIVO_PRINT_FILE", page.c_str(), 1);
        setenv("ZENTRIVO_PRINT_MEDIA", "iso_a7_74x105mm", 1);
        // A socket that does not exist keeps CUPS from finding a real printer on the machine
        // running the tests.
        setenv("CUPS_SERVER", (folder / "no-cupsd.sock").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ZENTRIVO_PRINT_FILE");
        unsetenv("ZENTRIVO_PRINT_MEDIA");
        unsetenv("CUPS_SERVER");
        fs::remove_all(folder);
        // The hook points at a member of this fixture, so it is taken out before that member is
        // destroyed. The environment variables are process-wide and would otherwise reach later
        // tests.
        MessageBoxHook::install(nullptr);
        NullSoundDevice::uninstall();
        AFClearError();
    }
    BaseScene& scene() { return *static_cast<BaseScene*>(stage.getScene(Stage::SIGN_IN_SCENE)); }

    RecordingBoxes boxes;
    fs::path folder, page;
    ALAllocator allocator;
    // Takes the allocator's address, so the allocator is declared first and outlives it.
    AFApplication application{&allocator};
    Stage stage{nullptr, STAGE_RECT};
    MMTestPictures pictures{7};
};

TEST_F(ScenePrinting, APictureFillsItsPageTurnedToItsShapeOnAPaleKhakiGround) {
    struct Case {
        int32_t width, height;
        uint32_t colour;
        int32_t mode;
        bool landscape;
        uint32_t centre;
    } cases[] = {{640, 480, 0xFF000000, MM_COLOUR_KEY, true, 0xB4B482}, // all see-through
                 {300, 400, 0xFF2040C0, MM_OPAQUE, false, 0x2040C0},
                 {200, 200, 0xFF2040C0, MM_OPAQUE, false, 0x2040C0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Without this a page left by the case before could pass for this one's.
        fs::remove(page);
        MMPictureReference picture = pictures.add(c.width, c.height, c.colour, c.mode);
        scene().printPicture(picture);
        Page printed;
        ASSERT_TRUE(readPage(page, printed));
        EXPECT_EQ(printed.width > printed.height, c.landscape);
        EXPECT_EQ(printed.centre(), c.centre);
        EXPECT_EQ(pictures.referencesTo(picture.index()), 1); // only the test's own
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ScenePrinting, NoPrinterAndAFailedPageEachShowTheirBoxOnceAndTheGameGoesOn) {
    WinMMOffscreenSurface* surface = MMCreateOffscreenSurface(24, {0, 0, 64, 48}, AFPalette());
    ASSERT_NE(surface, nullptr);
    surface->release(); // no pixels: the page cannot be drawn
    scene().printBitmap(*surface);
    unsetenv("ZENTRIVO_PRINT_FILE"); // and no CUPS server: no printer
    // The same surface as before, yet the other message is expected: the missing printer is
    // reported, not the missing pixels.
    scene().printBitmap(*surface);
    delete surface;
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Program error drawing to printer.");
    EXPECT_EQ(boxes.texts[1], "You have no default printer.");
    // Showing the box also clears the error, so nothing is left pending.
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    EXPECT_FALSE(fs::exists(page));
}

TEST_F(ScenePrinting, AnErrorAlreadyPendingStaysForTheEndOfTheRun) {
    AFSetError(DISK_IO_ERROR, UUPath(), "", 0);
    // Printing now has an error of its own to report, which must neither replace the pending one
    // nor show a box.
    unsetenv("ZENTRIVO_PRINT_FILE");
    scene().printPicture(pictures.add(10, 10, 0xFF000000));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(AFGetErrorCode(), DISK_IO_ERROR);
}

} // namespace
