// Writes seed files of one kind (ZV_SEED_KIND: 1 scripts, 2 pictures, 3
// sounds) into the folder it is given, made by the writer library in both
// byte orders.
#include "framework/mm/writer/PictureFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/SoundFileWriter.h"

#include <string>

namespace {

std::vector<uint8_t> scripts(ResourceByteOrder order) {
    ScriptFileWriter writer(2);
    writer.setLanguage(ScriptFileWriter::kLanguageMacRoman);
    // The fields fill the 12-byte row without gaps: two bytes at 0, four at 2, the text field at 6
    // and the reference at 10. Moving one offset means moving those after it.
    ScriptRowsWriter rows(12);
    for (int i = 0; i < 4; ++i) {
        int32_t row = rows.addRow();
        rows.setU16(row, 0, static_cast<uint16_t>(i));
        rows.setI32(row, 2, -i);
        // The byte 0x8E lies outside ASCII, so the text depends on the Mac Roman language set
        // above.
        rows.setText(row, 6, "text \x8E" + std::to_string(i));
        rows.setReference(row, 10, static_cast<int16_t>(i - 2));
    }
    writer.addScript(rows);
    ScriptRowsWriter shapes(8);
    shapes.addRow();
    shapes.setRect(0, 0, 1, 2, 3, 4);
    writer.addScript(shapes);
    writer.setTextTables({"one", "two"}, {"three"});
    return writer.write(order);
}

PictureSource picture(int32_t width, int32_t height, bool eightBit, uint8_t mode) {
    PictureSource p;
    p.width = width;
    p.height = height;
    p.eightBit = eightBit;
    p.transparencyMode = mode;
    // Every third pixel, starting with the first, is special: index 0 in 8-bit pictures, a fourth
    // byte of 255 in the others. A 5 by 3 picture thus begins 0, 1, 2, 0, 4, 5, and a 12 by 5 one
    // of four-byte pixels holds 240 bytes.
    for (int32_t i = 0; i < width * height; ++i) {
        if (eightBit)
            p.pixels.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : i));
        else
            p.pixels.insert(p.pixels.end(),
                            {static_cast<uint8_t>(i), 2, 3, static_cast<uint8_t>(i % 3 ? 0 : 255)});
    }
    return p;
}

// Each picture takes a different mix of pixel size, palette, encoding and compression; encoded and
// compressed are set together only on the third.
PictureFileWriter pictures() {
    PictureFileWriter writer(3);
    // 256 entries of four bytes; the cast wraps, so the contents repeat after 64 entries.
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i);
    writer.addSharedPalette(palette);
    PictureSource own = picture(5, 3, true, 1);
    own.palette = PicturePalette::Own;
    own.ownPalette = palette;
    writer.addPicture(own);
    PictureSource shared = picture(9, 4, true, 2);
    shared.palette = PicturePalette::Shared;
    shared.encoded = true;
    writer.addPicture(shared);
    PictureSource encoded = picture(12, 5, false, 1);
    encoded.encoded = true;
    encoded.compressed = true;
    writer.addPicture(encoded);
    PictureSource plain = picture(7, 6, false, 3);
    plain.compressed = true;
    writer.addPicture(plain);
    return writer;
}

SoundFileWriter sounds() {
    SoundFileWriter writer(4);
    SoundSource pcm;
    pcm.data.assign(64, 7);
    pcm.lipSync = {1, 2, 3};
    writer.addSound(pcm);
    SoundSource coded;
    coded.coding = 2;
    coded.preloadMode = 1;
    coded.headDivisor = 3;
    coded.decodedSize = 2 * 1024 * 2;
    // The two frame sizes add up to the eight bytes of data below, so change them together.
    coded.frameSizes = {4, 4};
    coded.data.assign(8, 1);
    writer.addSound(coded);
    SoundSource delta;
    delta.coding = 1;
    delta.sixteenBit = false;
    delta.stereo = true;
    delta.decodedSize = 40;
    delta.data.assign(20, 2);
    writer.addSound(delta);
    return writer;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::string folder = std::string(argv[1]) + "/";
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        return writeResourceFile(folder + name, bytes);
    };
    bool ok = true;
    for (ResourceByteOrder order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        std::string suffix = order == ResourceByteOrder::Big ? "-mm" : "-ii";
        // Any kind other than 1 or 2 gives sounds.
        std::vector<uint8_t> bytes = ZV_SEED_KIND == 1   ? scripts(order)
                                     : ZV_SEED_KIND == 2 ? pictures().write(order)
                                                         : sounds().write(order);
        // The write stands before ok, so a failure in the first byte order does not skip the
        // second.
        ok = write("seed" + suffix, bytes) && ok;
    }
    return ok ? 0 : 1;
}
