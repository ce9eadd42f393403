// The demo content as the build made it in the program folder: every file
// opens with the framework's readers and holds the records the game reads.
#include "ContentFixture.h"

#include "framework/af/AFPulseTaskManager.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundReadAhead.h"
#include "framework/mm/sound/MMSoundResourceFile.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/WaveOut.h"
#include "sounddecoder/CSDDecoder.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>

namespace {

// A row starts with its two-byte field number, so the text is read at offset 2 of the row that
// findField gives for field 0.
std::string textOf(int32_t recordId) {
    MMScriptHandle text(static_cast<uint32_t>(recordId));
    return text.getText(text.findField(0, 0, 0), 2);
}

// A file that cannot be opened gives an empty vector rather than an error, so a missing build
// output shows up as a difference in the comparison.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which a char above 127 can be.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The PCM of a compressed sound, decoded frame by frame from its subfile
// (lip-sync bytes, frame-size table, frames) as the game's caller decodes.
std::vector<uint8_t> decodedSound(MMSoundResourceFile& file, int16_t sound) {
    // The buffer takes the whole subfile in one read; the pointers below walk inside it, so it
    // must not be resized while they are in use.
    std::vector<uint8_t> bytes(file.subfileSize(sound));
    file.file().seek(static_cast<int32_t>(file.subfileOffset(sound)), UU_SEEK_START, nullptr);
    file.file().read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const size_t frames = file.getFrameCount(sound);
    // The table of frame sizes follows the lip-sync bytes, two bytes for each frame. With 100
    // frames the first frame starts 200 bytes after the table does.
    const uint8_t* sizes = bytes.data() + file.getLipSyncSize(sound);
    const uint8_t* frame = sizes + 2 * frames;
    CSDOpenInfo info{};
    info.channels = file.isStereo(sound) ? 2 : 1;
    info.sampleRate = file.getRateCode(sound) == 0   ? 11025
                      : file.getRateCode(sound) == 1 ? 22050
                                                     : 44100;
    CSDDecoderState* state = nullptr;
    EXPECT_EQ(CSDDecoderOpen(&state, &info), CSD_OK);
    std::vector<uint8_t> pcm;
    for (size_t f = 0; f < frames; ++f) {
        // Copied with memcpy because the table starts wherever the lip-sync bytes end, which may
        // be an odd address.
        uint16_t size;
        std::memcpy(&size, sizes + 2 * f, 2);
        uint8_t out[4096];
        // Goes in as the room in the buffer and comes back as the bytes written. Mono gives 2048
        // and stereo 4096, which is just the size of the output buffer.
        uint32_t written = 2048u * info.channels;
        CSDDecodeOptions options{};
        options.options = CSD_OPT_NO_CONCEALMENT;
        CSDDecodeStatus status{};
        // The decoder gets a copy that ends where the frame ends, so it has no bytes of the next
        // frame behind its input.
        std::vector<uint8_t> input(frame, frame + size);
        EXPECT_EQ(CSDDecoderDecode(state, 1, input.data(), size, out, &written, &options, &status),
                  CSD_OK);
        pcm.insert(pcm.end(), out, out + written);
        // The frames lie back to back with no padding, so one wrong size would shift every frame
        // after it.
        frame += size;
    }
    CSDDecoderClose(state);
    return pcm;
}

class DemoContentTest : public ContentTest {
  protected:
    // The folder is fixed when the tests are compiled. The trailing slash makes it a folder to
    // which the file names are added.
    const UUPath program{ZV_PROGRAM_DIR "/"};
};

} // namespace

TEST_F(DemoContentTest, TheEditionsBaseScriptsHoldWhatTheGameReadsAtStart) {
    // The script handles below are made from an id alone, so the script file has to be open before
    // the first of them and stay open to the end of the test.
    std::unique_ptr<MMScriptLoader> scripts(MMOpenScriptFile(program, "ZentrScr.MMS"));
    std::unique_ptr<MMPictureLoader> pictures(
        MMPictureLoader::open(program, "ZentrPic.MMP", false));
    MMSoundResourceFile sounds;
    ASSERT_TRUE(scripts && pictures) << AFGetErrorCode();
    ASSERT_TRUE(sounds.open(program, "ZentrSnd.MMA", false, true));
    // An id holds its collection in the upper 16 bits and its index in the lower 16. In collection
    // 0 the two are the same number, hence the plain 0, 1, 2, 4 and 13 below.
    EXPECT_EQ(scripts->file().collectionNumber(), 0);

    MMScriptHandle edition(0);
    EXPECT_EQ(edition.getU16(edition.findRow(0, 0, 0, 0), 2), 3);

    MMScriptHandle fonts(1);
    std::set<std::string> names;
    for (int32_t i = 0; i < fonts.countRows(0, 0, 0); ++i) {
        MMScriptHandle font(static_cast<uint32_t>(fonts.getFieldResource(0, 0, i)));
        names.insert(font.getText(font.findField(0, 0, 0), 2));
        // This is the picture id of the font's first glyph, the one for character 32. The glyphs
        // follow in character order: 224 of them reach character 255 at first + 223, and 'M' (77)
        // lies at first + 45.
        int32_t first = font.getFieldInt(1, 0, 0);
        EXPECT_EQ(first >> 16, 0);
        EXPECT_LT((first & 0xFFFF) + 223, pictures->pictureCount()); // glyphs up to character 255
        EXPECT_EQ(font.getFieldU16(4, 0, 0), 224);
        EXPECT_GT(pictures->getSize(static_cast<int16_t>(first & 0xFFFF) + 'M' - 32).height, 0);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"QuestionText", "AnswerText", "ButtonText", "TitleText",
                                     "SmallPrint", "ExplanationText", "AnswerChosen",
                                     "QuestionReading", "AnswerReading", "ExplanationReading",
                                     "PodiumName", "BadgeName", "NoticeText", "NoticeBright"}));

    MMScriptHandle users(2);
    EXPECT_STRNE(users.getText(users.findField(0, 0, 0), 2), "");
    // Rows count from 0, so edition 3 uses row 2, and each of the four lists needs more than two
    // rows.
    int32_t editionIndex = 2;
    for (uint16_t list = 1; list <= 4; ++list)
        EXPECT_GT(users.countRows(0, 0, list), editionIndex) << list;
    EXPECT_GT(MMScriptHandle(4).countRows(0, 0, 0), 0);
    MMScriptHandle packFolder(13);
    EXPECT_STREQ(packFolder.getText(packFolder.findField(0, 0, 0), 2), "GamePks");
    EXPECT_GT(sounds.soundCount(), 0);
}

// Each grade's pack: its edition is its grade, four to six categories, and at
// least 100 questions, each explained and spoken whole.
TEST_F(DemoContentTest, EachGradePackHoldsAtLeast100ExplainedSpokenQuestions) {
    for (uint16_t grade : {2, 3, 4}) {
        SCOPED_TRACE("Grade " + std::to_string(grade));
        const std::string name = "Grade" + std::to_string(grade);
        // The pack's folder and its three files share one name, such as GamePks/Grade2/Grade2.MMS.
        const UUPath folder{(ZV_PROGRAM_DIR "/GamePks/" + name + "/").c_str()};
        std::unique_ptr<MMScriptLoader> scripts(MMOpenScriptFile(folder, (name + ".MMS").c_str()));
        std::unique_ptr<MMPictureLoader> pictures(
            MMPictureLoader::open(folder, (name + ".MMP").c_str(), false));
        MMSoundResourceFile sounds;
        ASSERT_TRUE(scripts && pictures) << AFGetErrorCode();
        ASSERT_TRUE(sounds.open(folder, (name + ".MMA").c_str(), false, true));
        uint16_t collection = scripts->file().collectionNumber();
        EXPECT_NE(collection, 0);
        // Number 0 belongs to the base files and 99 to the picture cache, so a pack may take
        // neither.
        EXPECT_NE(collection, 99);
        EXPECT_EQ(pictures->file().collectionNumber(), collection);
        EXPECT_EQ(sounds.collectionNumber(), collection);

        // The upper half of the id must name this pack and the lower half must be below the count,
        // as indexes start at 0.
        auto pictureExists = [&](int32_t id) {
            return id >> 16 == collection && (id & 0xFFFF) < pictures->pictureCount();
        };
        // A text counts as spoken when it has a field 1, the sound id there is of this pack's
        // collection, and that sound carries lip-sync bytes. A sound without them is not enough.
        auto spoken = [&](int32_t textRecord) {
            MMScriptHandle text(static_cast<uint32_t>(textRecord));
            int32_t id = text.getFieldInt(1, 0, 0);
            return text.findField(1, 0, 0) >= 0 && id >> 16 == collection &&
                   sounds.hasLipSync(static_cast<int16_t>(id & 0xFFFF));
        };

        // The pack's header is script 0 of its collection, so its id is the collection number
        // shifted up with nothing in the lower half.
        MMScriptHandle header(static_cast<uint32_t>(collection) << 16);
        EXPECT_EQ(header.getFieldU16(0, 0, 0), grade);
        for (uint16_t field = 1; field <= 3; ++field)
            EXPECT_TRUE(pictureExists(header.getFieldInt(field, 0, 0)));
        int32_t categories = header.countRows(0, 0, 8);
        EXPECT_GE(categories, 4);
        EXPECT_LE(categories, 6);
        int32_t questions = 0, trueFalse = 0;
        for (int32_t c = 0; c < categories; ++c) {
            MMScriptHandle category(static_cast<uint32_t>(header.getFieldResource(8, 0, c)));
            EXPECT_TRUE(pictureExists(category.getFieldInt(0, 0, 0)));
            EXPECT_EQ(category.countRows(0, 0, 1), 6);
            // n starts again in each category while questions runs on, which gives the total for
            // the whole pack.
            for (int32_t n = 0; n < category.countRows(0, 0, 2); ++n, ++questions) {
                MMScriptHandle q(static_cast<uint32_t>(category.getFieldResource(2, 0, n)));
                int32_t answers = q.countRows(0, 0, 2);
                EXPECT_GE(answers, 1);
                EXPECT_LE(answers, 4);
                EXPECT_GE(q.findField(1, 0, 0), 0)
                    << textOf(q.getFieldResource(0, 0, 0)) << " has no explanation";
                EXPECT_TRUE(spoken(q.getFieldResource(0, 0, 0)));
                EXPECT_TRUE(spoken(q.getFieldResource(1, 0, 0)));
                // A set of lower-case texts makes the comparison below blind to order and case:
                // "True", "False" and "FALSE", "true" both count, while a third, different answer
                // makes the sets unequal.
                std::set<std::string> texts;
                for (int32_t a = 0; a < answers; ++a) {
                    texts.insert(lower(textOf(q.getFieldResource(2, 0, a))));
                    EXPECT_TRUE(spoken(q.getFieldResource(2, 0, a)));
                }
                trueFalse += texts == std::set<std::string>{"true", "false"};
            }
        }
        EXPECT_GE(questions, 100);
        EXPECT_LE(questions, 256);
        EXPECT_GE(trueFalse, 4);
    }
}

TEST_F(DemoContentTest, TheBuildsContentIsWhatTheSourcesCompileTo) {
    ContentBundle bundle = BundleReader::read(ZV_CONTENT_DIR "/base/edition.yaml");
    CompiledBundle compiled = BundleCompiler::compile(bundle);
    // The comparison is byte for byte, so compiling the same source must give the same output each
    // time; a time stamp or an unstable order in a file would break this test.
    EXPECT_EQ(compiled.scripts, fileBytes(ZV_PROGRAM_DIR "/ZentrScr.MMS"));
    EXPECT_EQ(compiled.pictures, fileBytes(ZV_PROGRAM_DIR "/ZentrPic.MMP"));
    EXPECT_EQ(compiled.sounds, fileBytes(ZV_PROGRAM_DIR "/ZentrSnd.MMA"));
    // Every pack passes the checker (the program's, whose sanitizer builds
    // ignore what fontconfig keeps behind librsvg) and has a collection
    // number of its own.
    std::set<uint16_t> collections{bundle.collection};
    // Each entry of the packs folder is taken for a pack, so anything put there needs a pack.yaml
    // inside.
    for (const auto& entry : std::filesystem::directory_iterator(ZV_CONTENT_DIR "/packs")) {
        ContentBundle pack = PackCompiler::read((entry.path() / "pack.yaml").string());
        Run check = rescomp({"--check", (entry.path() / "pack.yaml").string()});
        EXPECT_EQ(check.status, 0) << check.errors;
        EXPECT_TRUE(collections.insert(pack.collection).second) << entry.path();
    }
}

// The sound channels' clock in the theme test: the time the null device has played, so
// that a channel ends when its sound has been heard, however slowly the test runs.
namespace {
// A global, because the clock is a lambda that captures nothing and so cannot reach a local of the
// test.
std::atomic<uint32_t> playedMs{0};
struct PlayedClock {
    PlayedClock() {
        playedMs = 0;
        MMLogicalSoundChannel::useClock([] { return playedMs.load(); });
    }
    // The destructor takes the clock away again even when an ASSERT leaves the test early.
    ~PlayedClock() { MMLogicalSoundChannel::useClock(nullptr); }
};
} // namespace

// The theme tune and the long greeting keep a head in memory and stream the
// rest; the theme plays from the compiled file to its end through the sound
// manager on the null device, byte for byte what its frames decode to.
TEST_F(DemoContentTest, TheThemeStreamsFromTheCompiledFileToItsEnd) {
    PlayedClock clock;
    AFPulseTaskManager readAhead;
    readAhead.start();
    MMSetSoundReadAheadManager(&readAhead);
    // The device runs at 22050, the rate asserted for the theme below, so its output can be
    // compared with the decoded bytes without any conversion of the rate.
    NullSoundDevice::install(22050);
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
    MMSoundLoader* loader = MMOpenSoundFile(program, "ZentrSnd.MMA", true);
    ASSERT_NE(loader, nullptr);
    // Stays -1 when no sound is named theme, which the assertion after the loop catches before the
    // value is used as an index.
    int16_t theme = -1;
    for (int16_t i = 0; i < loader->file().soundCount(); ++i) {
        const std::string name = loader->file().subfileName(i);
        if (name == "theme" || name == "welcome") {
            EXPECT_NE(loader->file().getPreloadMode(i), 0) << name;
            // A head smaller than the data means that a part is left to stream; a sound held whole
            // in memory would not exercise the refill.
            EXPECT_LT(loader->layout(i).headBytes, loader->layout(i).dataBytes) << name;
        }
        if (name == "theme")
            theme = i;
    }
    ASSERT_GE(theme, 0);
    ASSERT_EQ(loader->file().getRateCode(theme), 1);
    ASSERT_FALSE(loader->file().isStereo(theme));
    // Decoded before playback starts, since decodedSound moves the read position of the same file
    // object the loader holds.
    const std::vector<uint8_t> expected = decodedSound(loader->file(), theme);
    ASSERT_EQ(expected.size(), loader->getDecodedSize(theme));
    {
        // The manager and the channel live in a block of their own, so that both are gone before
        // the sound collections and the device are taken down below.
        MMSoundManager manager(nullptr);
        manager.resumeSound();
        MMGenericSoundChannel channel(manager);
        channel.play(MMSoundReference(MMMakeSoundId(loader, theme)), false);
        manager.pollChannels();
        ASSERT_NE(channel.physical(), nullptr);
        std::vector<uint8_t> heard;
        // Bounds the loop and the wait inside it, so a stream that stalls ends in a failed
        // comparison and not in a test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (channel.isPlaying() && heard.size() < expected.size() + 8192 &&
               std::chrono::steady_clock::now() < deadline) {
            // Fetched anew on each pass, as the channel may have let go of its physical channel;
            // the wait below therefore checks the pointer first.
            auto* streamed = static_cast<MMStreamedPhysicalSoundChannel*>(channel.physical());
            // Let the read-ahead and the refill get ahead of the next step, as a device that
            // plays in real time would: while streaming, and while the rest plays out and the
            // refill writes silence behind the cursor (else the step would hear the ring's
            // stale bytes). The last pass only plays to the ring's end.
            const auto refilling = [&] {
                const uint32_t state = streamed->fillState();
                return state == 1 || state == 2;
            };
            while (streamed && refilling() && streamed->queuedBytes() < 4096 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            auto out = NullSoundDevice::advance(1024);
            // Both terms count frames: heard keeps two bytes for each and out holds two samples
            // for each. At 22050 frames the clock reads 1000 ms. The product is taken in 64 bits
            // before the division, so nothing is lost.
            const uint64_t frames = heard.size() / 2 + out.size() / 2;
            playedMs = static_cast<uint32_t>(frames * 1000 / 22050);
            for (size_t i = 0; i < out.size(); i += 2) { // the left of the device's two channels
                // The low byte goes first, the byte order in which the decoded bytes are compared.
                heard.push_back(static_cast<uint8_t>(out[i] & 0xFF));
                heard.push_back(static_cast<uint8_t>((out[i] >> 8) & 0xFF));
            }
            // Polled after the clock has moved, so the channel judges its end by the time that
            // includes the step just played.
            manager.pollChannels();
        }
        // Must be strictly longer: std::equal reads as many bytes from heard as expected holds,
        // and the silence check needs a tail to look at.
        ASSERT_GT(heard.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
        // After its end the stream gives silence.
        EXPECT_EQ(std::count(heard.begin() + static_cast<std::ptrdiff_t>(expected.size()),
                             heard.end(), 0),
                  static_cast<std::ptrdiff_t>(heard.size() - expected.size()));
        manager.suspendSound();
    }
    MMDeleteAllSoundCollections();
    NullSoundDevice::uninstall();
    // The read-ahead manager is taken out of use before it is stopped and before the local object
    // goes away, so no pointer to it is left behind.
    MMSetSoundReadAheadManager(nullptr);
    readAhead.stop();
}
