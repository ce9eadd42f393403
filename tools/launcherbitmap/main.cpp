// make_launcher_bitmap OUTPUT.cpp
// Draws the launcher's picture: a sunny sky with clouds over green hills, the
// name in bubbly letters and three balloons lettered A, B and C floating on
// their strings, drawn so that nothing in the picture looks like a button to
// press: no frames, no drop shadows, no row of boxes. It is written
// as a bitmap resource (40-byte header, 256-entry colour table, 8-bit pixel
// rows bottom-up, each padded to four bytes) in the C++ array
// launcherBitmap113.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Not a multiple of four, so each stored row needs padding: 393 pixels take 396 bytes.
constexpr int width = 393;
constexpr int height = 295;

struct Colour {
    int red, green, blue;
};

// Palette layout.
constexpr int sky = 2;       // 64 entries, top to horizon
// Each start is the previous start plus its count (2 + 64 = 66, 66 + 32 = 98, and so on), so
// changing one count moves all the later starts.
constexpr int farHill = 66;  // 32 entries, light to dark
constexpr int nearHill = 98; // 32 entries
constexpr int sun = 130;     // 16 entries, centre to edge
constexpr int cloud = 146;   // 8 entries, white to shade
constexpr int letters = 154; // 8 letter colours
constexpr int shadow = 162;
// Balloon i has its body at 163 + 2 * i and its shade one above, which fills 163 to 168.
constexpr int balloons = 163; // 3 balloons, each body then shade
constexpr int shine = 169;
constexpr int cord = 170;
constexpr int greys = 171; // the rest: a grey ramp

// t = 0 gives a and t = 1 gives b. Components are rounded to the nearest integer: {235, 70, 80}
// taken 0.3 of the way to {40, 30, 60} becomes {177, 58, 74}.
Colour blend(Colour a, Colour b, double t) {
    return {int(std::lround(a.red + (b.red - a.red) * t)),
            int(std::lround(a.green + (b.green - a.green) * t)),
            int(std::lround(a.blue + (b.blue - a.blue) * t))};
}

std::vector<Colour> makePalette() {
    std::vector<Colour> palette(256, Colour{0, 0, 0});
    palette[1] = {255, 255, 255};
    // Dividing by count - 1 makes the first and last entries exactly from and to; a ramp of one
    // entry takes from and avoids a division by zero.
    auto ramp = [&](int first, int count, Colour from, Colour to) {
        for (int i = 0; i < count; ++i)
            palette[first + i] = blend(from, to, count > 1 ? double(i) / (count - 1) : 0.0);
    };
    ramp(sky, 64, {70, 150, 230}, {195, 232, 255});
    ramp(farHill, 32, {130, 200, 115}, {85, 155, 85});
    ramp(nearHill, 32, {100, 210, 75}, {40, 125, 45});
    ramp(sun, 16, {255, 245, 150}, {255, 185, 50});
    ramp(cloud, 8, {255, 255, 255}, {210, 222, 240});
    const Colour letterColours[8] = {{230, 60, 60},  {245, 150, 40}, {240, 200, 30},
                                     {60, 170, 70},  {40, 170, 170}, {60, 110, 220},
                                     {150, 80, 200}, {230, 90, 160}};
    for (int i = 0; i < 8; ++i)
        palette[letters + i] = letterColours[i];
    palette[shadow] = {40, 50, 90};
    const Colour balloonColours[3] = {{235, 70, 80}, {250, 175, 40}, {80, 130, 230}};
    for (int i = 0; i < 3; ++i) {
        palette[balloons + 2 * i] = balloonColours[i];
        palette[balloons + 2 * i + 1] = blend(balloonColours[i], {40, 30, 60}, 0.3);
    }
    palette[shine] = {255, 250, 235};
    palette[cord] = {95, 95, 110};
    ramp(greys, 256 - greys, {20, 20, 20}, {250, 250, 250});
    return palette;
}

class Canvas {
  public:
    Canvas() : pixels_(std::size_t(width) * height, 0) {}

    // Points outside the picture are dropped, so the shapes can be drawn over an edge without
    // clipping of their own. at() has no such test and needs coordinates inside the picture.
    void set(int x, int y, int index) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels_[std::size_t(y) * width + x] = std::uint8_t(index);
    }
    std::uint8_t at(int x, int y) const { return pixels_[std::size_t(y) * width + x]; }

    void disc(double cx, double cy, double radius, int index) {
        // The box is one pixel wider on each side because the casts cut off fractions; the
        // distance test decides which pixels belong to the disc.
        for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
            for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    set(x, y, index);
    }

    // An ellipse with radii rx, ry, turned by angle (radians, clockwise).
    void ellipse(double cx, double cy, double rx, double ry, double angle, int index) {
        // The longer radius bounds the ellipse at any angle.
        double reach = std::max(rx, ry);
        double c = std::cos(angle), s = std::sin(angle);
        for (int y = int(cy - reach) - 1; y <= int(cy + reach) + 1; ++y)
            for (int x = int(cx - reach) - 1; x <= int(cx + reach) + 1; ++x) {
                // Turns the pixel's offset back into the ellipse's own axes, u along rx and v
                // along ry. As y grows downwards, a positive angle looks clockwise.
                double u = (x - cx) * c + (y - cy) * s, v = (y - cy) * c - (x - cx) * s;
                if ((u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0)
                    set(x, y, index);
            }
    }

  private:
    std::vector<std::uint8_t> pixels_;
};

// 5 x 7 letters, one string per row, '#' for a dot.
struct Glyph {
    char letter;
    const char* rows[7];
};

// Holds just the capitals the picture uses. A new letter in the name or on a balloon needs an
// entry here, or drawLetter leaves its place blank.
const Glyph glyphs[] = {
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
};

const Glyph* glyphFor(char letter) {
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;
}

// Each dot of the letter is a small disc, so the letters look blown up.
void drawLetter(Canvas& canvas, char letter, int left, int top, int scale, int colour,
                int shadowOffset) {
    const Glyph* glyph = glyphFor(letter);
    if (glyph == nullptr)
        return;
    // More than half the dot spacing, so dots side by side or one above the other merge: at scale
    // 6 the radius is 3.72 and two discs reach 7.44 across a gap of 6.
    double radius = scale * 0.62;
    // The whole shadow goes down before the letter; in a single pass the shadow of a later dot
    // would cover dots already coloured. With an offset of 0 the second pass hides the first
    // completely.
    for (int pass = 0; pass < 2; ++pass) {
        int offset = pass == 0 ? shadowOffset : 0;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph->rows[row][column] == '#')
                    canvas.disc(left + offset + column * scale + scale / 2.0,
                                top + offset + row * scale + scale / 2.0, radius,
                                pass == 0 ? shadow : colour);
    }
}

// Paints from back to front, each shape overwriting what lies under it, so the order of the blocks
// decides what hides what. The sky comes first and fills every pixel.
void drawScene(Canvas& canvas) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.set(x, y, sky + y * 63 / (height - 1));

    // The sun with its rays.
    const double sunX = 332, sunY = 58, sunRadius = 32;
    // Twelve rays 30 degrees apart, turned by 15 degrees, each a chain of overlapping discs from
    // 38 to 50 pixels off the centre.
    for (int ray = 0; ray < 12; ++ray) {
        double angle = ray * M_PI / 6 + M_PI / 12;
        for (double d = sunRadius + 6; d <= sunRadius + 18; d += 1.0)
            canvas.disc(sunX + d * std::cos(angle), sunY + d * std::sin(angle), 2.2, sun + 10);
    }
    for (int y = int(sunY - sunRadius); y <= int(sunY + sunRadius); ++y)
        for (int x = int(sunX - sunRadius); x <= int(sunX + sunRadius); ++x) {
            // The distance picks the ramp entry: 0 gives sun, 16 gives sun + 7 and the edge at 32
            // gives sun + 15, the last one.
            double d = std::hypot(x - sunX, y - sunY);
            if (d <= sunRadius)
                canvas.set(x, y, sun + int(d * 15 / sunRadius));
        }

    // Two clouds, shaded underneath.
    struct Puff {
        double x, y, r;
    };
    const Puff puffs[] = {{62, 52, 20},  {88, 40, 26},  {116, 50, 21}, {90, 60, 20},
                          {205, 92, 14}, {224, 84, 18}, {244, 93, 13}};
    // All the shaded discs are drawn first, three pixels lower, so shade shows only below a cloud
    // and not across a neighbouring puff.
    for (const Puff& puff : puffs)
        canvas.disc(puff.x, puff.y + 3, puff.r, cloud + 6);
    for (const Puff& puff : puffs)
        canvas.disc(puff.x, puff.y, puff.r, cloud);

    // Rolling hills, far then near.
    for (int x = 0; x < width; ++x) {
        // The far crest stays between rows 184 and 216 and the near one between 225 and 251, so a
        // strip of far hill shows in every column. Dividing by height - farTop keeps the ramp
        // offset at 30 or less.
        int farTop = int(std::lround(200 + 16 * std::sin(x / 58.0)));
        for (int y = farTop; y < height; ++y)
            canvas.set(x, y, farHill + (y - farTop) * 31 / (height - farTop));
        int nearTop = int(std::lround(238 + 13 * std::sin(x / 44.0 + 1.3)));
        for (int y = nearTop; y < height; ++y)
            canvas.set(x, y, nearHill + (y - nearTop) * 31 / (height - nearTop));
    }

    // The name.
    const std::string name = "ZENTRIVO";
    const int scale = 6, gap = 6;
    // Eight letters of 30 pixels and seven gaps of 6 make 282, so the name starts at (393 - 282) /
    // 2 = 55. There are eight letter colours; a ninth letter would take the shadow entry.
    int nameWidth = int(name.size()) * 5 * scale + int(name.size() - 1) * gap;
    int left = (width - nameWidth) / 2;
    for (std::size_t i = 0; i < name.size(); ++i)
        drawLetter(canvas, name[i], left + int(i) * (5 * scale + gap), 104, scale, letters + int(i),
                   3);

    // Three balloons at different heights and tilts, each with its letter.
    struct Balloon {
        char letter;
        double x, y, tilt;
    };
    const Balloon floating[] = {
        {'A', 112, 186, -0.2}, {'B', 196, 178, 0.06}, {'C', 280, 190, 0.22}};
    const double rx = 21, ry = 25;
    for (int i = 0; i < 3; ++i) {
        const Balloon& b = floating[i];
        // The knot is the lower end of the tilted long axis. For A, with tilt -0.2, it lies about
        // 5 pixels right of the centre and 24.5 below it.
        double knotX = b.x - ry * std::sin(b.tilt), knotY = b.y + ry * std::cos(b.tilt);
        // The string is drawn before the balloon, which covers its top. Adding i to the phase
        // makes the three strings sway differently.
        for (double t = 0; t <= 48; t += 0.5)
            canvas.disc(knotX + 3 * std::sin(t / 7.0 + i), knotY + t, 0.7, cord);
        canvas.disc(knotX, knotY + 1, 2.5, balloons + 2 * i + 1);
        // The full ellipse in the shade colour comes first, then a smaller body moved up and left,
        // which leaves a rim of shade that is widest at the lower right.
        canvas.ellipse(b.x, b.y, rx, ry, b.tilt, balloons + 2 * i + 1);
        canvas.ellipse(b.x - 2, b.y - 2, rx - 3, ry - 3, b.tilt, balloons + 2 * i);
        canvas.ellipse(b.x - 13, b.y - 13, 2.5, 5, b.tilt + 0.5, shine);
        drawLetter(canvas, b.letter, int(b.x) - 7, int(b.y) - 12, 3, shine, 0);
    }
}

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Low half first, so the value is little-endian whatever the host: 2835 is written as 19, 11, 0,
// 0.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Header, colour table and pixels must follow each other in this order without gaps: 40 + 1024 +
// 396 * 295 = 117884 bytes. A bitmap resource has no file header in front.
std::vector<std::uint8_t> bitmapResource(const Canvas& canvas, const std::vector<Colour>& palette) {
    const std::uint32_t stride = (width + 3) & ~3u;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, width);
    // A positive height tells readers that the bottom row comes first, which the pixel loop below
    // must match.
    put32(out, height);
    put16(out, 1);
    put16(out, 8);
    put32(out, 0); // uncompressed
    put32(out, stride * height);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, 256);
    put32(out, 256);
    // The table stores blue, green, red and a zero byte, the reverse of the order in Colour.
    for (const Colour& colour : palette) {
        out.push_back(std::uint8_t(colour.blue));
        out.push_back(std::uint8_t(colour.green));
        out.push_back(std::uint8_t(colour.red));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            out.push_back(canvas.at(x, y));
        for (std::uint32_t pad = width; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_launcher_bitmap OUTPUT.cpp\n");
        return 2;
    }
    Canvas canvas;
    drawScene(canvas);
    std::vector<std::uint8_t> resource = bitmapResource(canvas, makePalette());

    // In C++ a const object at namespace scope is local to its file, so the generated text
    // declares both names extern first to let other files link to them.
    std::string text = "// Drawn by make_launcher_bitmap at build time.\n#include <cstddef>\n\n"
                       "extern const unsigned char launcherBitmap113[];\n"
                       "extern const std::size_t launcherBitmap113Size;\n\n"
                       "const unsigned char launcherBitmap113[] = {\n";
    // Room for the longest entry, "255," and its terminator.
    char number[8];
    for (std::size_t i = 0; i < resource.size(); ++i) {
        std::snprintf(number, sizeof number, "%u,", resource[i]);
        text += number;
        text += (i % 24 == 23) ? "\n" : "";
    }
    text += "\n};\nconst std::size_t launcherBitmap113Size = sizeof launcherBitmap113;\n";

    std::FILE* file = std::fopen(argv[1], "wb");
    // fclose is checked as well because buffered data may fail to reach the disk only then.
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
