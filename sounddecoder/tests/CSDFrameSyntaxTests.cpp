// The bit reader, the fast Huffman tables and the frame syntax's edges.
#include <gtest/gtest.h>

#include <cmath>

#include "sounddecoder/tests/DecoderFixture.h"
#include "sounddecoder/tests/FrameBuilder.h"
#include "tools/csdencode/CSDCodebooks.h"

using namespace csd;
using namespace csd::test;

namespace {

// Parses bytes as one frame of decoder d; the result of the parse.
bool parse(Decoder& d, const std::vector<uint8_t>& bytes) {
    BitReader& r = d.state().reader;
    // A fresh reader drops the bits left by an earlier parse, since tests parse several frames on
    // one decoder. It points into bytes, which has to stay alive until parseFrame returns.
    r = BitReader{};
    r.start = r.read = bytes.data();
    r.end = bytes.data() + bytes.size();
    r.remaining = uint32_t(bytes.size());
    return parseFrame(d.state());
}

} // namespace

TEST(CSDFrameSyntax, FastTablesDecodeEveryCodeOfEveryBook) {
    const CSDTables& t = csdTables();
    for (int book = 1; book <= 16; ++book) {
        SCOPED_TRACE(book);
        const uint32_t* w = kCodeTrees[book].words;
        // Every leaf with its code, by walking the tree.
        std::vector<std::pair<uint32_t, CSDCode>> leaves;
        auto walk = [&](auto&& self, int node, uint32_t bits, int length) -> void {
            // A word with bit 16 set is an inner node: the child for a 1 bit is the next word, the
            // child for a 0 bit lies ahead by the low 16 bits. Any other word is a leaf and itself
            // the symbol, so the path 1, 0 from the root yields bits 2 with length 2.
            if (!(w[node] & 0x10000u)) {
                leaves.push_back({w[node], CSDCode{bits, length}});
                return;
            }
            self(self, node + 1, bits << 1 | 1, length + 1);
            self(self, node + int(w[node] & 0xFFFFu), bits << 1, length + 1);
        };
        walk(walk, 0, 0, 0);
        CSDBitWriter out;
        for (auto& [leaf, code] : leaves) {
            out.putCode(code.bits, code.length);
            // Matching symbols alone would not reveal a decoder that consumes too few or too many
            // bits; reading 101 back after each symbol does.
            out.put(0x5, 3); // a marker after each code
        }
        std::vector<uint8_t> bytes = out.bytes();
        BitReader r{};
        r.start = r.read = bytes.data();
        r.end = bytes.data() + bytes.size();
        r.remaining = uint32_t(bytes.size());
        for (auto& [leaf, code] : leaves) {
            uint32_t symbol = 0;
            decodeSymbol(r, t.books[book], symbol);
            ASSERT_EQ(symbol, leaf);
            ASSERT_EQ(readBits(r, 3), 0x5u);
        }
    }
}

TEST(CSDFrameSyntax, GainAndPowerTables) {
    const CSDTables& t = csdTables();
    EXPECT_EQ(t.gainCount, 97);
    const std::pair<int, float> gains[] = {{0, 0.5f},   {1, 0.625f},     {2, 0.78125f}, {3, 1.0f},
                                           {10, 5.0f},  {19, 39.71875f}, {20, 50.0f},   {21, 63.0f},
                                           {22, 79.0f}, {23, 100.0f}};
    for (auto [i, g] : gains)
        EXPECT_EQ(t.gains[i], g) << i;
    EXPECT_GT(t.gains[96], 1.9e9f);
    for (int n : {0, 1, 4, 9999})
        EXPECT_EQ(t.powers[n], float(std::pow(double(n), 1.5)));
    // Index 3 holds gain 1 and index 0 gain 0.5, so these come to -(4^1.5) = -8, 1 * 0.5 = 0.5 and
    // 10000^1.5 = 1e6.
    EXPECT_EQ(dequantise(t, -4, 3), -8.0f);
    EXPECT_EQ(dequantise(t, 1, 0), 0.5f);
    EXPECT_EQ(dequantise(t, 10000, 3), 1e6f);
}

TEST(CSDFrameSyntax, SectionsMustEndAtTheBandCount) {
    Decoder d(22050, 1);
    CSDFrame f;
    f.channel[0] = channelFrame(49, 9, 10, 40, {1});
    f.channel[0].sections = {{9, 10}, {0, 38}}; // 48 bands
    EXPECT_FALSE(parse(d, frameBytes(f, 1)));
    // These sections add up to 31 + 18 = 49 bands; the pair before stopped one band short and has
    // to fail.
    f.channel[0].sections = {{9, 31}, {0, 18}}; // 31 is written as 31 then 0
    EXPECT_TRUE(parse(d, frameBytes(f, 1)));
    EXPECT_EQ(d.state().channel[0].sectionCount, 2);
    EXPECT_EQ(d.state().channel[0].sections[1], 31);

    CSDBitWriter bits; // escapes that carry the end band past 49
    bits.put(0, 1);
    bits.put(0, 3);
    bits.put(0, 1);
    bits.put(0, 4);
    // A length field of 31 means that another follows and is added, so this section claims 31 + 31
    // + 5 = 67 bands. The parse has to fail although the chain itself ends properly with the 5.
    bits.put(31, 5);
    bits.put(31, 5);
    bits.put(5, 5);
    EXPECT_FALSE(parse(d, bits.bytes()));
}

TEST(CSDFrameSyntax, ScaleFactorsOutsideTheGainTableFail) {
    Decoder d(22050, 1);
    CSDFrame f;
    f.channel[0] = channelFrame(49, 9, 2, 96, {1, 0, 0, 0, 0, 0, 0, 0, 1});
    // The table has 97 gains, so 96 is the last index that passes; 97 and -1 below lie one step
    // outside at either end.
    EXPECT_TRUE(parse(d, frameBytes(f, 1)));
    f.channel[0].scaleFactors.assign(49, 97);
    EXPECT_FALSE(parse(d, frameBytes(f, 1)));
    f.channel[0].scaleFactors.assign(49, 0);
    f.channel[0].scaleFactors[1] = -1;
    EXPECT_FALSE(parse(d, frameBytes(f, 1)));
}

TEST(CSDFrameSyntax, BookFifteenEscapes) {
    Decoder d(22050, 1);
    CSDFrame f;
    f.channel[0] = channelFrame(49, 15, 1, 3, {21, 3, -32, 0});
    std::vector<uint8_t> bytes = frameBytes(f, 1);
    ASSERT_TRUE(parse(d, bytes));
    const float* line = d.state().channel[0].spectrum;
    const CSDTables& t = csdTables();
    // Scale factor 3 selects gain 1, so the four lines are 21^1.5, 3^1.5, -(32^1.5) and 0.
    EXPECT_EQ(line[0], dequantise(t, 21, 3));
    EXPECT_EQ(line[1], dequantise(t, 3, 3));
    EXPECT_EQ(line[2], -dequantise(t, 32, 3));
    EXPECT_EQ(line[3], 0.0f);

    // A prefix of 1 bits so long that 2^N would pass 32 bits fails the frame.
    CSDBitWriter bits;
    bits.put(0, 1);
    bits.put(0, 3);
    bits.put(0, 1);
    bits.put(15, 4);
    bits.put(1, 5);
    bits.put(0, 4);
    bits.put(48, 5);
    bits.put(3, 7);
    CSDCode code = CSDCodebooks::instance().code(15, CSDCodebooks::pairLeaf(16, 0));
    bits.putCode(code.bits, code.length);
    for (int i = 0; i < 40; ++i)
        bits.put(1, 1);
    EXPECT_FALSE(parse(d, bits.bytes()));
}

TEST(CSDFrameSyntax, GroupedShortWindowsShareOneSetOfScaleFactors) {
    Decoder d(22050, 1);
    CSDFrame f;
    f.blockType = BLOCK_SHORT;
    f.groupingBits = 0x7F; // one group of eight windows
    CSDChannelFrame& c = f.channel[0];
    // A short window has 14 bands and 128 lines, so eight windows make 112 bands and 1024 lines.
    // The sections, 14 + 1 + 97 = 112, leave out window 0 and code only the first band of window
    // 1, whose lines start at 128.
    c.sections = {{0, 14}, {9, 1}, {0, 97}}; // band 0 coded in window 1 only
    c.scaleFactors.assign(112, 0);
    // The value sits in the slot of window 0 although only window 1 has coded lines, because the
    // group carries one set for all its windows.
    c.scaleFactors[0] = 33;
    c.values.assign(1024, 0);
    c.values[128] = 2;
    ASSERT_TRUE(parse(d, frameBytes(f, 1)));
    EXPECT_EQ(d.state().groupCount, 1);
    // bandBytes has 14 entries per window, so w * 14 is band 0 of window w. Windows without coded
    // lines must receive the 33 too.
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ(d.state().channel[0].bandBytes[w * 14], 33) << w;
    EXPECT_EQ(d.state().channel[0].spectrum[128], dequantise(csdTables(), 2, 33));
}

TEST(CSDFrameSyntax, SecondChannelStartsItsScaleFactorsAfresh) {
    Decoder d(22050, 2);
    CSDFrame f;
    f.channel[0] = channelFrame(49, 9, 1, 5, {1});
    f.channel[1] = channelFrame(49, 9, 1, 90, {1}); // 85 apart: no difference could code it
    ASSERT_TRUE(parse(d, frameBytes(f, 2)));
    EXPECT_EQ(d.state().channel[0].bandBytes[0], 5);
    EXPECT_EQ(d.state().channel[1].bandBytes[0], 90);
}

TEST(CSDFrameSyntax, TwoFramesInOneCallMatchTwoCalls) {
    std::vector<uint8_t> a = frameBytes(simpleLongFrame(40, 3), 2);
    std::vector<uint8_t> b = frameBytes(simpleLongFrame(45, -2), 2);
    Decoder separate(44100), together(44100);
    ASSERT_EQ(separate.decode(a), CSD_OK);
    // The next decode overwrites pcm, so the first frame's output is saved here. Both frames go
    // through one decoder because the second overlaps with the tail of the first.
    std::vector<uint8_t> expected = separate.pcm;
    ASSERT_EQ(separate.decode(b), CSD_OK);
    expected.insert(expected.end(), separate.pcm.begin(), separate.pcm.end());
    // The frames are joined without a gap, so the second parse must begin exactly where the first
    // one ended.
    std::vector<uint8_t> both = a;
    both.insert(both.end(), b.begin(), b.end());
    ASSERT_EQ(together.decode(both, CSD_OPT_NO_CONCEALMENT, 2), CSD_OK);
    EXPECT_EQ(together.pcm, expected);
}
