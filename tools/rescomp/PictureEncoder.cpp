/*
 * Converts an RGBA image into the stored form of a picture. encode picks the transparency mode
 * first, because pixelWord needs it to turn each pixel into a 32-bit word, and then stores either
 * those words or indices into a palette of them. Distinct colours are counted on the converted
 * words, so pixels that differ only beneath full transparency share one entry. Sorting the words
 * makes the palette order depend on the image alone.
 */
#include "tools/rescomp/PictureEncoder.h"

#include <algorithm>
#include <map>

namespace {

constexpr uint32_t kClear = 0xFF000000; // black, fully transparent

void putWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

} // namespace

uint8_t PictureEncoder::transparencyModeOf(const RgbaImage& image) {
    // Partial alpha outranks clear pixels: a single alpha of 128 gives mode 2 for the whole
    // picture. An image without pixels counts as opaque.
    bool clear = false, partial = false;
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        clear = clear || image.pixels[i] == 0;
        partial = partial || (image.pixels[i] != 0 && image.pixels[i] != 255);
    }
    return partial ? 2 : clear ? 1 : 0;
}

uint32_t PictureEncoder::pixelWord(const uint8_t* rgba, uint8_t mode) {
    uint32_t a = rgba[3];
    if (mode != 0 && a == 0)
        return kClear;
    uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
    if (mode == 2) {
        // Adding 127 rounds to the nearest value: 101 at alpha 128 gives 13055 / 255 = 51, where
        // plain division would give 50.
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
    }
    uint32_t t = mode == 0 ? 0 : 255 - a;
    return t << 24 | r << 16 | g << 8 | b;
}

PictureSource PictureEncoder::encode(const RgbaImage& image, const std::string& name) {
    PictureSource picture;
    picture.name = name;
    picture.width = image.width;
    picture.height = image.height;
    picture.transparencyMode = transparencyModeOf(image);
    size_t count = static_cast<size_t>(image.width) * image.height;
    std::vector<uint32_t> words(count);
    for (size_t i = 0; i < count; ++i)
        words[i] = pixelWord(&image.pixels[4 * i], picture.transparencyMode);

    std::vector<uint32_t> colours(words);
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    // Colour-keyed 8-bit pictures keep index 0 for the clear pixels.
    if (picture.transparencyMode == 1) {
        // In mode 1 the other words have a top byte of 0, so kClear sorted last; it is taken out
        // and put back at index 0.
        colours.erase(std::remove(colours.begin(), colours.end(), kClear), colours.end());
        colours.insert(colours.begin(), kClear);
    }
    if (colours.size() <= 256 && static_cast<int64_t>(count) >= kPalettePixels) {
        picture.eightBit = true;
        picture.palette = PicturePalette::Own;
        std::map<uint32_t, uint8_t> index;
        for (size_t i = 0; i < colours.size(); ++i) {
            index[colours[i]] = static_cast<uint8_t>(i);
            putWord(picture.ownPalette, colours[i]);
        }
        picture.ownPalette.resize(PictureFileWriter::kPaletteSize, 0);
        picture.pixels.reserve(count);
        for (uint32_t word : words)
            picture.pixels.push_back(index[word]);
    } else {
        picture.pixels.reserve(count * 4);
        for (uint32_t word : words)
            putWord(picture.pixels, word);
    }
    picture.encoded = picture.transparencyMode != 0;
    picture.compressed = picture.pixels.size() >= kCompressFrom;
    return picture;
}
