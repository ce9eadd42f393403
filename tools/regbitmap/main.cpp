// make_registration_bitmap OUTPUT.cpp
// Draws the registration wizard's picture: an evening-blue backdrop, a
// registration card with ruled lines and a tick, and coloured answer dots.
// It is written as a bitmap resource (40-byte header, 256-entry colour
// table, 8-bit pixel rows bottom-up, each padded to four bytes) in the C++
// array registrationBitmap1135.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 500;
constexpr int height = 340;

// Palette layout: 0 black, 1 white, 2..129 backdrop ramp, 130 card, 131 card
// shade, 132 ruling, 133 tick, 134..141 dot colours, 142.. greys.
constexpr int backdrop = 2, card = 130, cardShade = 131, ruling = 132, tick = 133, dots = 134,
              greys = 142;

struct Colour {
    int red, green, blue;
};

std::vector<Colour> palette() {
    std::vector<Colour> colours(256, Colour{0, 0, 0});
    colours[1] = {255, 255, 255};
    for (int i = 0; i < 128; ++i) {
        double t = i / 127.0;
        colours[backdrop + i] = {int(30 + 60 * t), int(60 + 110 * t), int(140 + 100 * t)};
    }
    colours[card] = {252, 250, 240};
    colours[cardShade] = {20, 40, 90};
    colours[ruling] = {150, 180, 220};
    colours[tick] = {40, 170, 70};
    const Colour dotColours[8] = {{230, 60, 60},  {245, 150, 40}, {240, 200, 30}, {60, 170, 70},
                                  {40, 170, 170}, {60, 110, 220}, {150, 80, 200}, {230, 90, 160}};
    for (int i = 0; i < 8; ++i)
        colours[dots + i] = dotColours[i];
    for (int i = greys; i < 256; ++i) {
        int level = (i - greys) * 255 / (255 - greys);
        colours[i] = {level, level, level};
    }
    return colours;
}

int pixelAt(int x, int y) {
    bool onCard = x >= 150 && x < 350 && y >= 60 && y < 280;
    bool onShade = x >= 158 && x < 358 && y >= 68 && y < 288;
    if (onCard) {
        int dx = x - 290, dy = y - 110;
        bool tickStroke = (std::abs(dy - dx) < 4 && dx > -20 && dx < 0) ||
                          (std::abs(dy + dx / 2) < 4 && dx >= 0 && dx < 40);
        if (tickStroke)
            return tick;
        if (y > 150 && y < 260 && (y - 150) % 22 == 0 && x > 170 && x < 330)
            return ruling;
        return card;
    }
    if (onShade)
        return cardShade;
    for (int i = 0; i < 8; ++i) {
        int cx = 40 + (i % 2) * 420, cy = 50 + (i / 2) * 80;
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 18 * 18)
            return dots + i;
    }
    return backdrop + (height - 1 - y) * 127 / (height - 1);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int n = 0; n < 4; ++n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_registration_bitmap OUTPUT.cpp\n");
        return 2;
    }
    const int stride = (width + 3) & ~3;
    std::vector<std::uint8_t> dib;
    put32(dib, 40);
    put32(dib, width);
    put32(dib, height);
    put16(dib, 1);
    put16(dib, 8);
    put32(dib, 0);
    put32(dib, static_cast<std::uint32_t>(stride * height));
    put32(dib, 2835);
    put32(dib, 2835);
    put32(dib, 256);
    put32(dib, 0);
    for (const Colour& colour : palette()) {
        dib.push_back(static_cast<std::uint8_t>(colour.blue));
        dib.push_back(static_cast<std::uint8_t>(colour.green));
        dib.push_back(static_cast<std::uint8_t>(colour.red));
        dib.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < stride; ++x)
            dib.push_back(static_cast<std::uint8_t>(x < width ? pixelAt(x, row) : 0));
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Drawn by make_registration_bitmap.\n#include <cstddef>\n\n");
    std::fprintf(out, "extern const unsigned char registrationBitmap1135[] = {");
    for (std::size_t i = 0; i < dib.size(); ++i)
        std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n" : "", dib[i]);
    std::fprintf(out, "\n};\nextern const std::size_t registrationBitmap1135Size = %zu;\n",
                 dib.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
