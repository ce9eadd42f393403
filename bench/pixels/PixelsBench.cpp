// Blits of the stage's frame size and the update region, each beside a memcpy of the same
// bytes in the same run, and pixman's OVER composite of the blended blit's bytes. Prints
// each operation's speed relative to its memcpy.
#include "framework/mm/pictures/MMBitmapBlitRequest.h"
#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/pictures/MMUpdateRegion.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"

#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

struct Image {
    std::vector<uint8_t> pixels;
    MMBitmap bitmap;
};

Image makeBitmap(int32_t width, int32_t height, int32_t mode, uint32_t seed) {
    Image image;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    std::mt19937 random(seed);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(random());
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

void blit(benchmark::State& state, const MMImageDescription& source, Image& frame,
          const MMRect& rectangle) {
    for (auto _ : state) {
        MMBitmapBlitRequest request;
        request.prepare(source, frame.bitmap, rectangle);
        request.execute();
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * rectangle.width() * rectangle.height() * 4);
}

void copyBytes(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_OpaqueBlit(benchmark::State& state) {
    Image source = makeBitmap(kWidth, kHeight, MM_OPAQUE, 1);
    Image frame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 2);
    blit(state, source.bitmap, frame, {0, 0, kWidth, kHeight});
}

void BM_OpaqueMemcpy(benchmark::State& state) {
    copyBytes(state, kWidth * kHeight * 4);
}

void BM_BlendedBlit(benchmark::State& state) {
    Image source = makeBitmap(kWidth, kHeight, MM_BLENDED, 3);
    Image frame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 4);
    blit(state, source.bitmap, frame, {0, 0, kWidth, kHeight});
}

// The same source and destination bytes as the blended blit, composited by pixman.
void BM_PixmanOver(benchmark::State& state) {
    Image source = makeBitmap(kWidth, kHeight, MM_BLENDED, 3);
    Image frame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 4);
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                 reinterpret_cast<uint32_t*>(source.pixels.data()), kWidth * 4);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                 reinterpret_cast<uint32_t*>(frame.pixels.data()), kWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(from);
    pixman_image_unref(to);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void BM_BlendedMemcpy(benchmark::State& state) {
    copyBytes(state, kWidth * kHeight * 4);
}

// A 32-bit colour-keyed encoded image of 200 x 150 with transparent runs in every row.
constexpr int32_t kEncodedWidth = 200;
constexpr int32_t kEncodedHeight = 150;

std::vector<uint8_t> makeEncodedBlock() {
    std::mt19937 random(5);
    std::vector<MMEncodedRow> rows(kEncodedHeight);
    for (MMEncodedRow& row : rows) {
        int32_t position = 0;
        for (bool isCopy = false; position < kEncodedWidth; isCopy = !isCopy) {
            const int32_t run = std::min<int32_t>(1 + random() % 30, kEncodedWidth - position);
            row.counts.push_back(static_cast<uint8_t>(run));
            for (int32_t i = 0; isCopy && i < 4 * run; ++i)
                row.pixels.push_back(i % 4 == 3 ? 0 : static_cast<uint8_t>(random()));
            position += run;
        }
    }
    return MMBuildEncodedBlock(rows);
}

void BM_EncodedBlit(benchmark::State& state) {
    std::vector<uint8_t> block = makeEncodedBlock();
    MMEncodedImage image =
        MMDescribeEncoded(block, kEncodedWidth, kEncodedHeight, 4, MM_COLOUR_KEY);
    image.blockValidated = image.isValid(); // as the loader does once when it reads a block
    Image frame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 6);
    blit(state, image, frame, {100, 100, 100 + kEncodedWidth, 100 + kEncodedHeight});
}

void BM_EncodedMemcpy(benchmark::State& state) {
    copyBytes(state, kEncodedWidth * kEncodedHeight * 4);
}

void BM_ScaledBlit(benchmark::State& state) {
    Image source = makeBitmap(kWidth / 2, kHeight / 2, MM_OPAQUE, 7);
    Image frame = makeBitmap(kWidth, kHeight, MM_OPAQUE, 8);
    blit(state, source.bitmap, frame, {0, 0, kWidth, kHeight});
}

void BM_ScaledMemcpy(benchmark::State& state) {
    copyBytes(state, kWidth * kHeight * 4);
}

constexpr int32_t kRectangles = 1000;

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

void BM_RegionAdds(benchmark::State& state) {
    const std::vector<MMRect> rectangles = randomRectangles();
    for (auto _ : state) {
        MMUpdateRegion region;
        for (const MMRect& r : rectangles)
            region.addRect(r);
        benchmark::DoNotOptimize(region);
    }
    state.SetItemsProcessed(state.iterations() * kRectangles);
}

void BM_RegionMemcpy(benchmark::State& state) {
    copyBytes(state, kRectangles * sizeof(MMRect));
}

BENCHMARK(BM_OpaqueBlit);
BENCHMARK(BM_OpaqueMemcpy);
BENCHMARK(BM_BlendedBlit);
BENCHMARK(BM_PixmanOver);
BENCHMARK(BM_BlendedMemcpy);
BENCHMARK(BM_EncodedBlit);
BENCHMARK(BM_EncodedMemcpy);
BENCHMARK(BM_ScaledBlit);
BENCHMARK(BM_ScaledMemcpy);
BENCHMARK(BM_RegionAdds);
BENCHMARK(BM_RegionMemcpy);

} // namespace

int main(int argc, char** argv) {
    MMSetUpRowBlitters();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("speed relative to memcpy of the same bytes (memcpy time / operation time)%s:\n",
                MMXInUse ? ", vector copies in use" : "");
    const char* pairs[][3] = {
        {"opaque 640 x 480 blit (goal >= 0.8)", "BM_OpaqueBlit", "BM_OpaqueMemcpy"},
        {"blended 640 x 480 blit (goal >= 0.4)", "BM_BlendedBlit", "BM_BlendedMemcpy"},
        {"pixman OVER composite, the same bytes", "BM_PixmanOver", "BM_BlendedMemcpy"},
        {"encoded colour-keyed 200 x 150 blit", "BM_EncodedBlit", "BM_EncodedMemcpy"},
        {"2:1 scaled blit to 640 x 480", "BM_ScaledBlit", "BM_ScaledMemcpy"},
        {"update region, 1000 random adds", "BM_RegionAdds", "BM_RegionMemcpy"},
    };
    for (const auto& pair : pairs) {
        const double operation = reporter.realSeconds[pair[1]];
        const double baseline = reporter.realSeconds[pair[2]];
        if (operation > 0 && baseline > 0)
            std::printf("  %-40s %.3g\n", pair[0], baseline / operation);
    }
    benchmark::Shutdown();
    return 0;
}
