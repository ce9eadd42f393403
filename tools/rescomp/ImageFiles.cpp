/*
 * Turns PNG and SVG sources into RgbaImage pixels, eight bits a channel and not premultiplied, and
 * writes such pixels back to PNG. The file's ending picks the reader: a PNG is decoded at its
 * stored size and then scaled by fitInto when another is wanted, while a drawing is rendered
 * straight at the size asked. Cairo works on premultiplied words, so pixels go in through toCairo
 * and come out through fromCairo. The library objects are released by hand, so a path that throws
 * has to let go of what it holds first.
 */
#include "tools/rescomp/ImageFiles.h"

#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Only the text is lowered, so the ending must be given in lower case; then ".PNG" and ".Png" both
// match ".png".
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
    // Copied before the error is freed, as the text belongs to it.
    std::string message = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
    return message;
}

// Cairo keeps premultiplied native-endian words 0xAARRGGBB.
RgbaImage fromCairo(cairo_surface_t* surface) {
    // Cairo may hold drawing back; the flush brings it into the memory read below.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Rows lie stride bytes apart, which can be more than width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    RgbaImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            uint32_t word;
            std::memcpy(&word, data + y * stride + x * 4, 4);
            uint8_t a = word >> 24;
            uint8_t* out = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // The shifts are 16, 8 and 0, for red, green and blue.
                uint32_t premultiplied = (word >> (16 - 8 * c)) & 0xFF;
                // Divides the alpha out again, rounded to the nearest: 64 at alpha 128 gives (64 *
                // 255 + 64) / 128 = 128. Alpha 0 has no colour left to recover and must not
                // divide. The minimum holds a channel larger than its alpha within a byte.
                out[c] = a ? static_cast<uint8_t>(
                                 std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a))
                           : 0;
            }
            out[3] = a;
        }
    return image;
}

// The way back from fromCairo, up to rounding; the caller destroys the surface.
cairo_surface_t* toCairo(const RgbaImage& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* in = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            const uint32_t a = in[3];
            // Each colour is multiplied by the alpha and rounded: 128 at alpha 128 becomes (128 *
            // 128 + 127) / 255 = 64.
            uint32_t word = a << 24;
            for (int c = 0; c < 3; ++c)
                word |= ((in[c] * a + 127) / 255) << (16 - 8 * c);
            std::memcpy(data + y * stride + x * 4, &word, 4);
        }
    // Cairo has to be told that the pixels were written without it, or it may draw from an older
    // copy.
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

bool isPngFile(const std::string& path) {
    return endsWith(path, ".png");
}

RgbaImage readImageFile(const std::string& path, int32_t width, int32_t height,
                        const SourcePlace& place) {
    if (isPngFile(path)) {
        RgbaImage image = readPng(path, place);
        // A side left at 0 is the picture's own and does not follow the other: a 200 x 100 picture
        // asked for width 100 alone is fitted into 100 x 100, so it is drawn 100 x 50 with clear
        // space above and below.
        width = width > 0 ? width : image.width;
        height = height > 0 ? height : image.height;
        return width == image.width && height == image.height ? image
                                                              : fitInto(image, width, height);
    }
    if (endsWith(path, ".svg"))
        return renderSvg(path, width, height, place);
    throw ContentError(place, "pictures are PNG or SVG files: " + path);
}

RgbaImage fitInto(const RgbaImage& picture, int32_t width, int32_t height) {
    // The smaller ratio wins, so neither side overflows: 300 x 100 into 48 x 48 has the scale 0.16
    // and is drawn 48 x 16 at (0, 16). The picture's sides must be above 0.
    const double scale = std::min(double(width) / picture.width, double(height) / picture.height);
    // At least one pixel, so that a thin picture does not vanish: 1000 x 4 into 48 x 48 would
    // round its height of 0.19 to 0.
    const int32_t fittedWidth = std::max(1, int32_t(std::lround(picture.width * scale)));
    const int32_t fittedHeight = std::max(1, int32_t(std::lround(picture.height * scale)));
    cairo_surface_t* source = toCairo(picture);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    // Translated before the scaling, so that the offset counts in target pixels.
    cairo_translate(cr, (width - fittedWidth) / 2, (height - fittedHeight) / 2);
    // Scaled by the rounded sides and not by scale, so that the drawn edges fall on whole pixels.
    cairo_scale(cr, double(fittedWidth) / picture.width, double(fittedHeight) / picture.height);
    cairo_set_source_surface(cr, source, 0, 0);
    // Padded, so that the edges keep their colours; the rectangle bounds what is drawn.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    RgbaImage fitted = fromCairo(target);
    cairo_surface_destroy(target);
    return fitted;
}

RgbaImage readPng(const std::string& path, const SourcePlace& place) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw ContentError(place, "cannot read the PNG file " + path + ": " + png.message);
    if (png.width > kMaxPictureSide || png.height > kMaxPictureSide) {
        std::string size = std::to_string(png.width) + " x " + std::to_string(png.height);
        // An image begun and not finished keeps its reading state until it is freed.
        png_image_free(&png);
        throw ContentError(
            place, "the PNG file " + path + " is " + size + " pixels; pictures are at most " +
                       std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide));
    }
    // Set between begin and finish: libpng then converts whatever the file holds to four bytes a
    // pixel, and PNG_IMAGE_SIZE below counts by it.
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
    // A size that does not convert to pixels, such as a percentage, gives way to the viewBox.
    // Without one the size stays 0 and is refused below, unless the caller gave both sides.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &ownWidth, &ownHeight)) {
        RsvgRectangle viewBox{};
        gboolean hasViewBox = false;
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr,
                                             &hasViewBox, &viewBox);
        ownWidth = hasViewBox ? viewBox.width : 0;
        ownHeight = hasViewBox ? viewBox.height : 0;
    }
    width = width > 0 ? width : static_cast<int32_t>(std::lround(ownWidth));
    height = height > 0 ? height : static_cast<int32_t>(std::lround(ownHeight));
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        // The handle belongs to this function from the start, so it is released on this way out
        // too.
        g_object_unref(handle);
        throw ContentError(place, what + " has no usable size; give width and height");
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The whole drawing is fitted into this rectangle, whatever its own size.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        std::string message = takeMessage(error);
        cairo_surface_destroy(surface);
        throw ContentError(place, "cannot draw " + what + ": " + message);
    }
    RgbaImage image = fromCairo(surface);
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
    // Stride 0 means rows without gaps, as RgbaImage keeps them. A failed write comes back as
    // false, not as a ContentError.
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr);
}
