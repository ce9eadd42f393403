// make_registration_bitmap OUTPUT.cpp
// Draws the registration wizard's pictures and writes each as a bitmap
// resource (40-byte header, 256-entry colour table, 8-bit pixel rows
// bottom-up, each padded to four bytes) in a C++ array registrationBitmapN
// with its size registrationBitmapNSize:
//   1135 the splash: an evening-blue backdrop, a registration card with ruled
//        lines and a tick, and coloured answer dots;
//   1136 a house and an office block (the home/business survey);
//   1137 the pages' banner, 44 high and wider than any page, a wave of
//        answer dots on blue;
//   1500 a school with its flag (the product's own survey);
//   1138 the window icon, 32 x 32: the registration card.
// Magenta (index 255) is the colour the pages leave out.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 500;
constexpr int height = 340;
constexpr int magenta = 255;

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
    for (int i = greys; i < magenta; ++i) {
        int level = (i - greys) * 255 / (magenta - 1 - greys);
        colours[i] = {level, level, level};
    }
    colours[magenta] = {255, 0, 255};
    return colours;
}

int splashPixel(int x, int y) {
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

int grey(int level) {
    return greys + level * (magenta - 1 - greys) / 255;
}

bool inBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// A window grid on a wall.
bool windowAt(int x, int y, int left, int top, int right, int bottom, int step) {
    return inBox(x, y, left, top, right, bottom) && (x - left) % step > 3 && (y - top) % step > 3;
}

int homeBusinessPixel(int x, int y) {
    // The house: a roof triangle over a wall with a door.
    if (y >= 40 && y < 80 && std::abs(x - 55) < (y - 40) * 45 / 40)
        return dots;
    if (inBox(x, y, 15, 80, 95, 140))
        return inBox(x, y, 45, 105, 65, 140) ? cardShade : card;
    // The office block.
    if (inBox(x, y, 110, 20, 180, 140))
        return windowAt(x, y, 116, 26, 176, 132, 12) ? ruling : grey(110);
    if (y >= 140 && y < 146 && x >= 5 && x < 195)
        return tick;
    return magenta;
}

int bannerPixel(int x, int y) {
    int wave = 22 + static_cast<int>(10 * std::sin(x / 40.0));
    if (y < wave - 14)
        return magenta;
    for (int i = 0; i < 8; ++i) {
        int cx = 30 + i * 90 + (x / 720) * 720, cy = wave;
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 7 * 7)
            return dots + i;
    }
    return backdrop + 30 + y * 90 / 44;
}

int schoolPixel(int x, int y) {
    // The flag on its pole.
    if (x >= 98 && x < 101 && y >= 5 && y < 50)
        return grey(60);
    if (inBox(x, y, 101, 6, 130, 22))
        return dots + (y < 14 ? 0 : 5);
    // The school: a pediment over a wide wall with windows and a door.
    if (y >= 50 && y < 70 && std::abs(x - 100) < (y - 50) * 80 / 20)
        return dots + 1;
    if (inBox(x, y, 20, 70, 180, 140)) {
        if (inBox(x, y, 88, 100, 112, 140))
            return cardShade;
        return windowAt(x, y, 28, 78, 172, 98, 16) ? ruling : card;
    }
    if (y >= 140 && y < 146 && x >= 5 && x < 195)
        return tick;
    return magenta;
}

int iconPixel(int x, int y) {
    if (inBox(x, y, 6, 3, 26, 29)) {
        int dx = x - 18, dy = y - 10;
        if ((std::abs(dy - dx) < 2 && dx > -5 && dx < 0) ||
            (std::abs(dy + dx / 2) < 2 && dx >= 0 && dx < 7))
            return tick;
        return (y > 14 && (y - 14) % 4 == 0 && x > 8 && x < 24) ? ruling : card;
    }
    if (inBox(x, y, 8, 5, 28, 31))
        return cardShade;
    return magenta;
}

struct Picture {
    int id, width, height;
    int (*pixel)(int x, int y);
};

const Picture pictures[] = {
    {1135, width, height, splashPixel}, {1136, 200, 150, homeBusinessPixel},
    {1137, 1440, 44, bannerPixel},      {1500, 200, 150, schoolPixel},
    {1138, 32, 32, iconPixel},
};

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int n = 0; n < 4; ++n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::vector<std::uint8_t> dibOf(const Picture& picture) {
    const int stride = (picture.width + 3) & ~3;
    std::vector<std::uint8_t> dib;
    put32(dib, 40);
    put32(dib, static_cast<std::uint32_t>(picture.width));
    put32(dib, static_cast<std::uint32_t>(picture.height));
    put16(dib, 1);
    put16(dib, 8);
    put32(dib, 0);
    put32(dib, static_cast<std::uint32_t>(stride * picture.height));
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
    for (int row = picture.height - 1; row >= 0; --row) {
        for (int x = 0; x < stride; ++x)
            dib.push_back(static_cast<std::uint8_t>(x < picture.width ? picture.pixel(x, row) : 0));
    }
    return dib;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_registration_bitmap OUTPUT.cpp\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Drawn by make_registration_bitmap.\n#include <cstddef>\n");
    for (const Picture& picture : pictures) {
        std::vector<std::uint8_t> dib = dibOf(picture);
        std::fprintf(out, "\nextern const unsigned char registrationBitmap%d[] = {", picture.id);
        for (std::size_t i = 0; i < dib.size(); ++i)
            std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n" : "", dib[i]);
        std::fprintf(out, "\n};\nextern const std::size_t registrationBitmap%dSize = %zu;\n",
                     picture.id, dib.size());
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
