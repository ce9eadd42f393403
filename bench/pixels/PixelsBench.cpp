// Blits of the stage's frame size and the update region, each against a memcpy of the same
// bytes (the rows the blit writes, into the same frame), and the blended blit against
// pixman's OVER composite of the same bytes, each pair timed alternately in one loop
// (bench/Alternation.h). Prints each operation's speed relative to its memcpy, and the
// blended blit's relative to pixman's.
#include "framework/mm/pictures/MMBitmapBlitRequest.h"
#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/pictures/MMUpdateRegion.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"

#include "bench/Alternation.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Also the row length, in pixels, that CopyRows assumes for both of its images.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// The bitmap points into the pixels beside it. Moving an Image keeps that pointer good, since a
// moved vector hands over its buffer, but a copy's bitmap would still point at the original's
// pixels.
struct Image {
    std::vector<uint8_t> pixels;
    MMBitmap bitmap;
};

// Fills an image with pseudo-random bytes that depend only on the seed, so each run of the
// benchmark works on the same pixels. A 640 x 480 image takes 1,228,800 bytes.
Image makeBitmap(int32_t width, int32_t height, int32_t mode, uint32_t seed) {
    Image image;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::mt19937 random(seed);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(random());
    // Opaque images get 0 in the fourth byte of each pixel. Blended ones keep random values there,
    // so their pixels range over different degrees of alpha.
    if (mode == MM_OPAQUE)
        for (size_t i = 3; i < image.pixels.size(); i += 4)
            image.pixels[i] = 0;
    MMBitmap& b = image.bitmap;
    b.bitsPerPixel = 32;
    b.bytesPerPixel = 4;
    b.format = MM_FORMAT_32_BIT;
    b.transparencyMode = mode;
    b.bounds = {0, 0, width, height};
    b.rowStride = width * 4;
    b.pixelPointer = image.pixels.data();
    return image;
}

// A blit of the source into the frame's rectangle, one a call.
struct Blit {
    const MMImageDescription& source;
    Image& frame;
    MMRect rectangle;
    void operator()() {
        // The request is prepared anew in each call, so the measured time holds the preparation as
        // well as the copying of rows.
        MMBitmapBlitRequest request;
        request.prepare(source, frame.bitmap, rectangle);
        request.execute();
        // These two keep the compiler from dropping writes to a frame that nothing reads
        // afterwards.
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
};

// A memcpy of the rectangle's rows from the source image into the frame, the bytes a blit
// of the rectangle writes, one a call.
struct CopyRows {
    const Image& from;
    Image& to;
    MMRect rectangle;
    void operator()() {
        const size_t row = size_t(rectangle.width()) * 4;
        for (int32_t y = rectangle.top; y < rectangle.bottom; ++y) {
            // The same offset serves both images, so both must be kWidth wide and hold the whole
            // rectangle. For a rectangle at 100, 100 the first row starts at (100 * 640 + 100) * 4
            // = 256,400 bytes, and a width of 200 copies 800 bytes a row.
            const size_t at = (size_t(y) * kWidth + size_t(rectangle.left)) * 4;
            std::memcpy(to.pixels.data() + at, from.pixels.data() + at, row);
        }
        benchmark::DoNotOptimize(to.pixels.data());
        benchmark::ClobberMemory();
    }
};

// pixman's OVER composite of the source onto the frame, one a call.
class PixmanOver {
  public:
    // The pixman images use the vectors' memory directly, without a copy, so both Images must
    // outlive this object. The source format has alpha in its top byte and the frame's format
    // ignores that byte; the last argument is the row stride in bytes, 2,560.
    PixmanOver(Image& source, Image& frame)
        : from_(pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                         reinterpret_cast<uint32_t*>(source.pixels.data()),
                                         kWidth * 4)),
          to_(pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                       reinterpret_cast<uint32_t*>(frame.pixels.data()),
                                       kWidth * 4)),
          frame_(frame) {}
    ~PixmanOver() {
        pixman_image_unref(from_);
        pixman_image_unref(to_);
    }
    // A copy would release the same two pixman images a second time.
    PixmanOver(const PixmanOver&) = delete;
    PixmanOver& operator=(const PixmanOver&) = delete;
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, from_, nullptr, to_, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::DoNotOptimize(frame_.pixels.data());
        benchmark::ClobberMemory();
    }

  private:
    pixman_image_t* from_;
    pixman_image_t* to_;
    Image& frame_;
};

// A 32-bit colour-keyed encoded image of 200 x 150 with transparent runs in every row.
constexpr int32_t kEncodedWidth = 200;
constexpr int32_t kEncodedHeight = 150;

// Builds rows whose counts alternate between transparent and copied runs, beginning with a
// transparent one. Only copied runs add pixels, four bytes each with the fourth 0.
std::vector<uint8_t> makeEncodedBlock() {
    std::mt19937 random(5);
    std::vector<MMEncodedRow> rows(kEncodedHeight);
    for (MMEncodedRow& row : rows) {
        int32_t position = 0;
        for (bool isCopy = false; position < kEncodedWidth; isCopy = !isCopy) {
            // Runs are 1 to 30 pixels long, cut at the row's end so that the counts of a row add
            // up to exactly 200: at position 190 a drawn run of 25 becomes 10. They therefore also
            // fit the one-byte count.
            const int32_t run = std::min<int32_t>(1 + random() % 30, kEncodedWidth - position);
            row.counts.push_back(static_cast<uint8_t>(run));
            for (int32_t i = 0; isCopy && i < 4 * run; ++i)
                row.pixels.push_back(i % 4 == 3 ? 0 : static_cast<uint8_t>(random()));
            position += run;
        }
    }
    return MMBuildEncodedBlock(rows);
}

constexpr int32_t kRectangles = 1000;

// Corners lie inside the frame and sides are 1 to 80 long, so a rectangle may reach past the
// frame: left 639 with width 80 ends at 719. The fixed seed gives the same rectangles in each run.
std::vector<MMRect> randomRectangles() {
    std::mt19937 random(9);
    std::vector<MMRect> rectangles;
    for (int32_t i = 0; i < kRectangles; ++i) {
        const int32_t left = random() % kWidth, top = random() % kHeight;
        rectangles.push_back({left, top, left + 1 + static_cast<int32_t>(random() % 80),
                              top + 1 + static_cast<int32_t>(random() % 80)});
    }
    return rectangles;
}

// Prints the operation's speed relative to the anchor's (anchor time / operation time).
void printSpeed(const char* name, const Alternation& pair) {
    // The ratio is operation time over anchor time, so its inverse is a speed: a ratio of 1.25
    // prints as 0.8, and more than 1 means faster than the anchor.
    std::printf("  %-44s %.3g\n", name, 1 / pair.ratio);
}

} // namespace

int main() {
    // Comes before any blit is timed, so that all pairs run with the same row blitters.
    MMSetUpRowBlitters();
    const MMRect whole{0, 0, kWidth, kHeight};
    Image opaque = makeBitmap(kWidth, kHeight, MM_OPAQUE, 1);
    Image opaqueFrame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 2);
    Blit opaqueBlitter{opaque.bitmap, opaqueFrame, whole};
    CopyRows opaqueCopy{opaque, opaqueFrame, whole};

    Image blended = makeBitmap(kWidth, kHeight, MM_BLENDED, 3);
    Image blendedFrame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 4);
    Blit blendedBlitter{blended.bitmap, blendedFrame, whole};
    CopyRows blendedCopy{blended, blendedFrame, whole};
    // Blends the same source into the same frame as blendedBlitter, so neither has an advantage
    // from its memory.
    PixmanOver pixman(blended, blendedFrame);

    std::vector<uint8_t> block = makeEncodedBlock();
    MMEncodedImage encoded =
        MMDescribeEncoded(block, kEncodedWidth, kEncodedHeight, 4, MM_COLOUR_KEY);
    // Done here, the check stays outside the timed calls.
    encoded.blockValidated = encoded.isValid(); // as the loader does once when it reads a block
    Image encodedFrame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 6);
    const MMRect placed{100, 100, 100 + kEncodedWidth, 100 + kEncodedHeight};
    Blit encodedBlitter{encoded, encodedFrame, placed};
    // The encoded block has no plain rows to copy, so the anchor reads the opaque image instead.
    // It copies the full 200 x 150 rectangle, 120,000 bytes, including the places that the blit
    // leaves transparent.
    CopyRows encodedCopy{opaque, encodedFrame, placed};

    // A 320 x 240 source drawn into the whole frame doubles each side, so one source pixel covers
    // four in the frame.
    Image half = makeBitmap(kWidth / 2, kHeight / 2, MM_OPAQUE, 7);
    Image scaledFrame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 8);
    Blit scaledBlitter{half.bitmap, scaledFrame, whole};
    // Copies from the full-size image, because CopyRows steps by kWidth and would run past the end
    // of the half-size one.
    CopyRows scaledCopy{opaque, scaledFrame, whole};

    const std::vector<MMRect> rectangles = randomRectangles();
    // Each call starts from an empty region, so the time covers building it up through all the
    // rectangles and destroying it.
    auto regionAdder = [&] {
        MMUpdateRegion region;
        for (const MMRect& r : rectangles)
            region.addRect(r);
        benchmark::DoNotOptimize(region);
    };
    // The anchor is sized by the rectangles put in, not by what the region holds after merging
    // them.
    ByteCopy regionCopy(kRectangles * sizeof(MMRect));

    // Each add takes the operation first and its anchor second, and returns the pair's position in
    // the results of run. The blended blit is entered against both memcpy and pixman, so that each
    // ratio comes from a direct alternation and not from dividing two others.
    Alternations alternations;
    const size_t opaqueIndex = alternations.add(opaqueBlitter, opaqueCopy);
    const size_t blendedIndex = alternations.add(blendedBlitter, blendedCopy);
    const size_t pixmanIndex = alternations.add(pixman, blendedCopy);
    const size_t againstPixmanIndex = alternations.add(blendedBlitter, pixman);
    const size_t encodedIndex = alternations.add(encodedBlitter, encodedCopy);
    const size_t scaledIndex = alternations.add(scaledBlitter, scaledCopy);
    const size_t regionIndex = alternations.add(regionAdder, regionCopy);
    const std::vector<Alternation> pairs = alternations.run();
    // These refer into pairs, which must stay alive and unchanged until the last line is printed.
    const Alternation& opaqueBlit = pairs[opaqueIndex];
    const Alternation& blendedAgainstCopy = pairs[blendedIndex];
    const Alternation& pixmanAgainstCopy = pairs[pixmanIndex];
    const Alternation& blendedAgainstPixman = pairs[againstPixmanIndex];
    const Alternation& encodedBlit = pairs[encodedIndex];
    const Alternation& scaledBlit = pairs[scaledIndex];
    const Alternation& regionAdds = pairs[regionIndex];

    std::printf("speed relative to memcpy of the same bytes (memcpy time / operation time), each "
                "the median ratio of the seven fastest rounds alternating with it%s:\n",
                MMXInUse ? ", vector copies in use" : "");
    printSpeed("opaque 640 x 480 blit (goal >= 0.8)", opaqueBlit);
    printSpeed("blended 640 x 480 blit (goal >= 0.4)", blendedAgainstCopy);
    printSpeed("pixman OVER composite, the same bytes", pixmanAgainstCopy);
    printSpeed("encoded colour-keyed 200 x 150 blit", encodedBlit);
    printSpeed("2:1 scaled blit to 640 x 480", scaledBlit);
    printSpeed("update region, 1000 random adds", regionAdds);
    std::printf("speed relative to pixman's OVER composite of the same bytes, the median ratio of "
                "the seven fastest of %d rounds alternating with it:\n",
                blendedAgainstPixman.rounds);
    printSpeed("blended 640 x 480 blit", blendedAgainstPixman);
    std::printf("processor time a call, the median of the seven fastest rounds:\n");
    printTime("opaque 640 x 480 blit", opaqueBlit.ours);
    // Both blended times come from the pair that alternated the blit with pixman, so they were
    // measured under the same conditions and can be compared directly.
    printTime("blended 640 x 480 blit", blendedAgainstPixman.ours);
    printTime("pixman OVER composite", blendedAgainstPixman.anchor);
    printTime("memcpy of a 640 x 480 frame", opaqueBlit.anchor);
    printTime("encoded colour-keyed 200 x 150 blit", encodedBlit.ours);
    printTime("2:1 scaled blit to 640 x 480", scaledBlit.ours);
    printTime("update region, 1000 random adds", regionAdds.ours);
    return 0;
}
