// The framework started on writer-made resource files, a scene of picture visuals in a
// window on the dummy video driver, a click through injected input and the frame read
// back from the screen.
#include "framework/af/AFErrorState.h"
#include "framework/af/AFWindow.h"
#include "framework/mm/stage/MMCommand.h"
#include "framework/mm/stage/MMFramework.h"
#include "framework/mm/stage/MMPictureMolecule.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMSingleEventInterpreter.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMStageWindow.h"
#include "framework/mm/testsupport/MainThreadPump.h"
#include "framework/mm/writer/PictureFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/SoundFileWriter.h"
#include "framework/uu/UUFileSystem.h"
#include "platform/kernel/StringTable.h"
#include "platform/kernel/Threads.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/window/Display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Static initialization sets the driver before a test can open the display. The final 0 keeps a
// driver already named in the environment, and the comma operator turns the call into an
// initializer.
const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

// Goes into the file as its resource number and into the upper half of each picture reference. The
// sound and script files take the next two numbers, 922 and 923.
constexpr uint16_t PICTURES = 921;
constexpr uint32_t GREY = 0x303030, RED = 0xC00000, GREEN = 0x00C000;

AFWindowClassDescription programWindowClass{CS_DBLCLKS,
                                            0,
                                            0,
                                            0,
                                            nullptr,
                                            nullptr,
                                            0,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            "MMTestProgramWindowClass",
                                            AFWindowProc};

// An opaque 32-bit picture of one colour (0xRRGGBB).
PictureSource solid(int32_t width, int32_t height, uint32_t colour) {
    PictureSource picture;
    picture.width = width;
    picture.height = height;
    // Each pixel is stored as blue, green, red and a zero byte, so RED (0xC00000) becomes 00 00 C0
    // 00.
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0});
    return picture;
}

// Hides the picture molecule it names.
struct HideCommand : MMCommand {
    // A reference to the scene's pointer, not a copy of it: the command hides whatever molecule
    // the pointer names when it executes, and clones follow the same pointer and counter.
    MMPictureMolecule*& target;
    std::atomic<int>& runs;
    HideCommand(MMStage* stage, MMPictureMolecule*& t, std::atomic<int>& r)
        : MMCommand("hide", stage), target(t), runs(r) {}
    MMCommand* clone() const override { return new HideCommand(getOwner(), target, runs); }
    void execute() override {
        target->setState(0);
        // Counted after the state change, so a test that sees the count knows the molecule has
        // already been told to hide.
        ++runs;
    }
};

// The background, a red picture at (0, 0) and a green one at (40, 0) that hides the red.
struct PictureScene : MMScene {
    std::atomic<int>& clicks;
    MMPictureMolecule* red = nullptr;
    MMSingleEventInterpreter* interpreter = nullptr;
    PictureScene(MMStage* stage, std::atomic<int>& c) : MMScene(stage), clicks(c) {}
    void open() override {
        // The resource number fills the upper 16 bits and the index the lower ones: 921 is 0x399,
        // so picture 1 is 0x03990001. A negative index would spill its sign into the upper half.
        auto picture = [](int16_t index) { return MMPictureReference((PICTURES << 16) | index); };
        new MMPictureMolecule(this, new MMPictureVisual({0, 0}, picture(0), 0));
        red = new MMPictureMolecule(this, new MMPictureVisual({0, 0}, picture(1), 1));
        auto* green = new MMPictureMolecule(this, new MMPictureVisual({40, 0}, picture(2), 1));
        // The interpreter sits on the green picture but its command acts on the red one, so the
        // click and its effect are seen at different places.
        interpreter =
            new MMSingleEventInterpreter(getStage(), new HideCommand(getStage(), red, clicks));
        green->getVisual()->setMouseInterpreter(interpreter);
    }
    void close() override {
        // The interpreter outlives the base class's close, because the green visual was given a
        // pointer to it. Clearing the pointer makes a second close delete nothing.
        MMScene::close();
        delete interpreter;
        interpreter = nullptr;
    }
};

class MMStageProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AFClearError();
        NullSoundDevice::install();
        // The process id in the names keeps test programs running at the same time from
        // overwriting each other's files.
        const std::string tag = "zvw" + std::to_string(getpid());
        names = {tag + ".mms", tag + ".mmp", tag + ".mma"};
        UUPath program;
        ASSERT_TRUE(UUGetProgramFolder(program));
        PictureFileWriter pictures(PICTURES);
        pictures.addPicture(solid(64, 48, GREY));
        pictures.addPicture(solid(20, 20, RED));
        pictures.addPicture(solid(20, 20, GREEN));
        SoundFileWriter sounds(PICTURES + 1);
        SoundSource sound;
        sound.data = std::vector<uint8_t>(64, 0);
        sounds.addSound(sound);
        // The order script, picture, sound must match that of the names, since the loop below
        // pairs them by index.
        const std::vector<uint8_t> files[] = {ScriptFileWriter(PICTURES + 2).write(),
                                              pictures.write(), sounds.write()};
        for (int i = 0; i < 3; ++i) {
            // The path is listed before the write is checked, so TearDown also removes a file
            // whose writing failed. The name is joined without a separator, so the folder's text
            // has to end in one.
            paths.push_back(std::string(program.text()) + names[i]);
            ASSERT_TRUE(writeResourceFile(paths.back(), files[i]));
        }
        // The entries point into the strings of names, which is a member so that they last as long
        // as the test.
        entries = {{16248, names[0].c_str()}, {17248, names[1].c_str()}, {18248, names[2].c_str()}};
        StringTable::install(entries);
    }
    void TearDown() override {
        // The framework stops first, while its files and the string table it was started with
        // still exist.
        MMStopFramework();
        for (const std::string& p : paths)
            std::filesystem::remove(p);
        StringTable::install({});
        NullSoundDevice::uninstall();
        AFClearError();
    }

    std::vector<std::string> names, paths;
    std::vector<StringTableEntry> entries;
};

TEST_F(MMStageProgramTest, StartsShowsPicturesTakesAClickAndPresentsTheChange) {
    ASSERT_TRUE(MMStartFramework()) << AFGetErrorCode();
    auto* window =
        new MMStageWindow(AFWindowCreation{&programWindowClass, {0, 0, 100, 60}, WS_POPUP, 0});
    // The rectangle is 64 x 48, the size of the grey background, and leaves a margin of window on
    // every side.
    auto* stage = new MMStage(window, MMRect(10, 6, 74, 54), 32);
    std::atomic<int> clicks{0};
    stage->start(new PictureScene(stage, clicks));
    // Takes stage coordinates and adds the stage's offset: (5, 5) is column 15 of row 11, index
    // 1115. The width is checked because the row length of 100 is fixed here, and the failure
    // value has more than 24 bits, so it equals no masked colour.
    auto pixel = [&](int32_t x, int32_t y) {
        PresentedFrame frame;
        if (!ReadPresentedFrame(window->getHandle(), &frame) || frame.width != 100)
            return 0xDEADBEEFu;
        return frame.pixels[size_t(y + 6) * 100 + (x + 10)] & 0xFFFFFF;
    };
    ASSERT_TRUE(pumpUntil([&] { return pixel(5, 5) == RED && pixel(45, 5) == GREEN; }));
    EXPECT_EQ(pixel(30, 30), GREY);
    EXPECT_EQ(pixel(-5, 5), 0u); // the window around the stage stays black
    HWND top = window->getHandle();
    // Injected positions count from the window's corner, so stage point (45, 5), inside the green
    // picture, becomes (55, 11).
    InjectMouseMove(top, 10 + 45, 6 + 5);
    InjectMouseButton(top, InjectedButton::Left, true, 10 + 45, 6 + 5);
    InjectMouseButton(top, InjectedButton::Left, false, 10 + 45, 6 + 5);
    // The count rises before the changed frame is presented, so the wait needs both. Grey shows
    // that the background was drawn again where the red picture stood.
    ASSERT_TRUE(pumpUntil([&] { return clicks == 1 && pixel(5, 5) == GREY; }));
    EXPECT_EQ(pixel(45, 5), GREEN);
    delete window; // stops the stage and deletes it with its scene
}

} // namespace
