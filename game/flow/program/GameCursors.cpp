/*
 * Paints the cursors from two shape tests, arrow and hourglass, and registers each picture under
 * its name with the display. The three arrows differ only in fill colour.
 */
#include "game/flow/program/GameCursors.h"

#include "platform/window/Display.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int SIZE = 24;
constexpr uint32_t OUTLINE = 0xFF000000;

// A cursor of the shape's pixels in the fill colour, outlined in black.
std::vector<uint32_t> draw(const std::function<bool(int, int)>& inside, uint32_t fill) {
    std::vector<uint32_t> pixels(SIZE * SIZE, 0);
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < SIZE && y < SIZE && inside(x, y);
    };
    // A shape pixel keeps the fill only when its four direct neighbours also belong to the shape.
    // Positions off the grid count as outside, so a shape touching the bitmap's border is outlined
    // there too.
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (in(x, y))
                pixels[y * SIZE + x] =
                    in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1) ? fill : OUTLINE;
    return pixels;
}

bool arrow(int x, int y) {
    // Row 10 covers x 0 to 10; row 18 only 0 to 8, since x + y stops at 26.
    return x <= y && x + y <= 26 && y < 20;
}
bool hourglass(int x, int y) {
    // Narrowest at row 11, x 10 to 12; row 2 covers x 1 to 21.
    return y >= 2 && y <= 21 && std::abs(x - 11) <= std::abs(y - 11) + 1;
}

} // namespace

void registerGameCursors() {
    RegisterCursorImage("IDC_ZV_STANDARD", draw(arrow, 0xFFFFFFFF), SIZE, SIZE, 0, 0);
    RegisterCursorImage("IDC_ZV_HOTSPOT", draw(arrow, 0xFFFFD83C), SIZE, SIZE, 0, 0);
    RegisterCursorImage("IDC_ZV_NOTURN", draw(arrow, 0xFFB0B0B0), SIZE, SIZE, 0, 0);
    RegisterCursorImage("IDC_ZV_WAIT", draw(hourglass, 0xFF78C8FF), SIZE, SIZE, 11, 11);
}
