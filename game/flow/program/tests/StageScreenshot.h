// The stage in the presented frame as a 640x480 PNG, for the README's pictures of the game.
#pragma once

#include "game/flow/program/TheApplication.h"
#include "platform/window/Display.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Writes the PNG when ZV_SCREENSHOT names a file; nothing otherwise.
inline void saveScreenshot(HWND window) {
    const char* path = std::getenv("ZV_SCREENSHOT");
    PresentedFrame frame;
    if (path == nullptr || !ReadPresentedFrame(window, &frame))
        return;
    const MMRect stage = centreStageRect(frame.width, frame.height);
    std::vector<uint8_t> rgb;
    for (int32_t y = stage.top; y < stage.bottom; ++y)
        for (int32_t x = stage.left; x < stage.right; ++x) {
            const uint32_t p = frame.pixels[size_t(y) * frame.width + size_t(x)];
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 640;
    image.height = 480;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path, 0, rgb.data(), 640 * 3, nullptr);
    png_image_free(&image);
}
