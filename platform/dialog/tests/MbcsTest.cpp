/*
 * Checks text conversion in multi-byte code pages and the reading and writing of resource files,
 * with the bitmap checks these rely on. The conversion tests switch the code page held by Mbcs
 * through a scoped guard, because the same bytes mean different things under 1252 and 932. The
 * file tests fill a ResourceFileContents, pass it through write and then read, and expect either
 * the same contents back or a refusal.
 */
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "platform/dialog/WinGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CodePage {
  public:
    // The old page is saved in the initialiser, before the body replaces it. Guards must end in
    // reverse order of creation for the first page to come back.
    explicit CodePage(unsigned page) : saved_(Mbcs::codePage()) { Mbcs::setCodePage(page); }
    ~CodePage() { Mbcs::setCodePage(saved_); }

  private:
    unsigned saved_;
};

// An 8-bit DIB of the size with the given colours-used count.
std::vector<BYTE> dib(int width, int height, DWORD coloursUsed) {
    BITMAPINFOHEADER header{40, width, height, 1, 8, BI_RGB, 0, 0, 0, coloursUsed, 0};
    // Zero stands for 256 entries, and the table is laid out in full for whatever count is given.
    // For 3 x 2 with 16 colours the size is 40 + 64 + 8 = 112 bytes.
    std::size_t colours = coloursUsed ? coloursUsed : 256;
    std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    std::vector<BYTE> bytes(40 + colours * 4 + stride * height, 0);
    std::memcpy(bytes.data(), &header, 40);
    return bytes;
}

} // namespace

TEST(Mbcs, ConvertsAtTheWidgetBoundary) {
    {
        CodePage western(1252);
        EXPECT_EQ(Mbcs::toUtf8("caf\xE9"), "café");
        EXPECT_EQ(Mbcs::fromUtf8("café€\u3042"), "caf\xE9\x80"); // what 1252 lacks is dropped
        EXPECT_TRUE(Mbcs::isLetter("\xE9", 0));
        EXPECT_FALSE(Mbcs::isLetter("1", 0));
    }
    CodePage japanese(932);
    std::string a = Mbcs::fromUtf8("a\u3042\u3044");
    EXPECT_EQ(a, "a\x82\xA0\x82\xA2");
    // Four bytes would fit "a", one pair and half of the next; the result stops at 3.
    EXPECT_EQ(Mbcs::fromUtf8("a\u3042\u3044", 4), "a\x82\xA0"); // never half a character
    EXPECT_EQ(Mbcs::toUtf8(a), "a\u3042\u3044");
    EXPECT_EQ(Mbcs::charLength(a, 1), 2u);
    EXPECT_EQ(Mbcs::charLength("\x82", 0), 1u); // a lead byte at the end stands alone
    EXPECT_TRUE(Mbcs::isLetter(a, 1));
    // The trail byte 0x61 equals ASCII "a". Upper-casing byte by byte would make it 0x41 and break
    // the pair.
    EXPECT_EQ(Mbcs::toUpper("a\x82\x61z"), "A\x82\x61Z"); // a trail byte is never changed
}

TEST(ResourceFile, RoundTripsStringsDialogsAndBitmaps) {
    ResourceFileContents contents;
    contents.codePage = 932;
    // Three double-byte characters whose trail bytes are plain ASCII letters, so the bytes must
    // come back untouched.
    contents.strings[564] = "\x83\x65\x83\x58\x83\x67";
    contents.dialogs[1267] = DialogTemplate{"Caption",
                                            0,
                                            8,
                                            "MS Sans Serif",
                                            0,
                                            0,
                                            100,
                                            50,
                                            {{DialogControlKind::Edit, 1274, "", 0, 1, 2, 3, 4}}};
    contents.bitmaps[1135] = dib(3, 2, 16);
    std::vector<BYTE> bytes = ResourceFile::write(contents);
    std::optional<ResourceFileContents> back = ResourceFile::read(bytes);
    // Must stop the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->codePage, 932u);
    EXPECT_EQ(back->strings.at(564), contents.strings.at(564));
    EXPECT_EQ(back->dialogs.at(1267).controls.at(0).kind, DialogControlKind::Edit);
    EXPECT_EQ(back->bitmaps.at(1135), contents.bitmaps.at(1135));
}

TEST(ResourceFile, RefusesDamagedFiles) {
    ResourceFileContents contents;
    contents.codePage = 932;
    contents.strings[101] = "ok";
    std::vector<BYTE> good = ResourceFile::write(contents);
    ASSERT_TRUE(ResourceFile::read(good));
    // Tries every shorter prefix, the empty one included, so a file cut at any byte has to be
    // refused.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(ResourceFile::read(std::span(good).first(cut))) << cut;

    contents.strings[101] = "ends in a lead byte \x82";
    EXPECT_FALSE(ResourceFile::read(ResourceFile::write(contents)));
    // The bad string is removed so that the next refusals can come only from the bitmap.
    contents.strings.clear();
    std::vector<BYTE> bitmap = dib(4, 4, 0);
    bitmap.resize(bitmap.size() - 1); // one pixel short
    contents.bitmaps[1] = bitmap;
    EXPECT_FALSE(ResourceFile::read(ResourceFile::write(contents)));
    // The table really holds 300 entries, so the length is consistent and the count alone is at
    // fault.
    contents.bitmaps[1] = dib(4, 4, 300); // more colours than 8 bits allow
    EXPECT_FALSE(ResourceFile::read(ResourceFile::write(contents)));
}

TEST(ResourceFile, ChecksDibsAgainstTheirData) {
    EXPECT_TRUE(IsWholeDib(dib(5, 3, 0)));
    std::vector<BYTE> sixteen = dib(5, 3, 16);
    EXPECT_TRUE(IsWholeDib(sixteen));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(sixteen.data());
    EXPECT_EQ(DibPixelsOffset(*header), 40u + 16 * 4);
    std::vector<BYTE> huge = dib(5, 3, 0);
    // Rows of 8 bytes times this height come to 2^34 - 8. In signed 32-bit arithmetic that would
    // wrap to -8 and could seem to fit the data.
    reinterpret_cast<BITMAPINFOHEADER*>(huge.data())->biHeight = 0x7FFFFFFF;
    EXPECT_FALSE(IsWholeDib(huge));
    EXPECT_FALSE(IsWholeDib(std::span(huge).first(39)));

    // 24 bits: no colour table, rows of 15 bytes padded to 16.
    std::vector<BYTE> deep = dib(5, 3, 0);
    reinterpret_cast<BITMAPINFOHEADER*>(deep.data())->biBitCount = 24;
    EXPECT_TRUE(IsWholeDib(std::span(deep).first(40 + 16 * 3)));
    EXPECT_FALSE(IsWholeDib(std::span(deep).first(40 + 16 * 3 - 1)));
    // The buffer has bytes to spare, so it is the depth that is refused.
    reinterpret_cast<BITMAPINFOHEADER*>(deep.data())->biBitCount = 2;
    EXPECT_FALSE(IsWholeDib(deep));
}
