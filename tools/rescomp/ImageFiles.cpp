#include "tools/rescomp/ImageFiles.h"

#include <librsvg/rsvg.h>
#include <png.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

bool endsWith(const std::string& text, const char* end) {
    size_t n = std::strlen(end);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != end[i])
            return false;
    return true;
}

// The error's message without the line end librsvg leaves on it; frees the error.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
    return message;
}

} // namespace

RgbaImage readImageFile(const std::string& path, int32_t width, int32_t height,
                        const SourcePlace& place) {
    if (endsWith(path, ".png"))
        return readPng(path, place);
    if (endsWith(path, ".svg"))
        return renderSvg(path, width, height, place);
    throw ContentError(place, "pictures are PNG or SVG files: " + path);
}

RgbaImage readPng(const std::string& path, const SourcePlace& place) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw ContentError(place, "cannot read the PNG file " + path + ": " + png.message);
    if (png.width > kMaxPictureSide || png.height > kMaxPictureSide) {
        std::string size = std::to_string(png.width) + " x " + std::to_string(png.height);
        png_image_free(&png);
        throw ContentError(
            place, "the PNG file " + path + " is " + size + " pixels; pictures are at most " +
                       std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide));
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        throw ContentError(place, "cannot read the PNG file " + path + ": " + png.message);
    }
    return image;
}

namespace {

// Draws the drawing at the size (0: its own) and frees the handle; what names the drawing in
// messages.
RgbaImage renderHandle(RsvgHandle* handle, int32_t width, int32_t height, const std::string& what,
                       const SourcePlace& place) {
    GError* error = nullptr;
    gdouble ownWidth = 0, ownHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &ownWidth, &ownHeight)) {
        RsvgRectangle viewBox{};
        gboolean hasViewBox = false;
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr,
                                             &hasViewBox, &viewBox);
        ownWidth = hasViewBox ? viewBox.width : 0;
        ownHeight = hasViewBox ? viewBox.height : 0;
    }
    RgbaImage image;
    image.width = width > 0 ? width : static_cast<int32_t>(std::lround(ownWidth));
    image.height = height > 0 ? height : static_cast<int32_t>(std::lround(ownHeight));
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide) {
        g_object_unref(handle);
        throw ContentError(place, what + " has no usable size; give width and height");
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(image.width),
                           static_cast<double>(image.height)};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        std::string message = takeMessage(error);
        cairo_surface_destroy(surface);
        throw ContentError(place, "cannot draw " + what + ": " + message);
    }
    cairo_surface_flush(surface);
    // Cairo keeps premultiplied native-endian words 0xAARRGGBB.
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            uint32_t word;
            std::memcpy(&word, data + y * stride + x * 4, 4);
            uint8_t a = word >> 24;
            uint8_t* out = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                uint32_t premultiplied = (word >> (16 - 8 * c)) & 0xFF;
                out[c] = a ? static_cast<uint8_t>(
                                 std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a))
                           : 0;
            }
            out[3] = a;
        }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

RgbaImage renderSvg(const std::string& path, int32_t width, int32_t height,
                    const SourcePlace& place) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        std::string message = takeMessage(error);
        throw ContentError(place, "cannot read the SVG file " + path + ": " + message);
    }
    return renderHandle(handle, width, height, "the SVG file " + path, place);
}

RgbaImage renderSvgDocument(const std::string& document, const SourcePlace& place) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()),
                                                   document.size(), &error);
    if (!handle) {
        std::string message = takeMessage(error);
        throw ContentError(place, "cannot read a drawing the compiler made: " + message);
    }
    return renderHandle(handle, 0, 0, "a drawing the compiler made", place);
}

bool writePng(const std::string& path, const RgbaImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr);
}
