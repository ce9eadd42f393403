/*
 * Builds small script files with ScriptFileWriter, opens them through MMOpenScriptFile and reads
 * them back through MMScriptHandle, in both byte orders, with Mac Roman text and with damaged
 * tables. A handle's number has the collection in its high 16 bits and the script in the low 16.
 * An open loader holds its collection number, so a test must let go of it before opening that
 * collection again. Refused files show as a null loader and an error code.
 */
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
#include "framework/mm/writer/ScriptFileWriter.h"

#include <memory>

namespace {

// Script 0: three rows of 12 bytes {kind u16, value i32, text i32, ref i16};
// script 1: one row of a rectangle and a point.
ScriptFileWriter recordsFile(uint16_t collection) {
    ScriptFileWriter writer(collection);
    writer.setFileWord(0xBEEF);
    ScriptRowsWriter records(12);
    const int16_t refs[] = {3, -1, 0};
    for (int i = 0; i < 3; ++i) {
        int32_t row = records.addRow();
        records.setU16(row, 0, i == 1 ? 4 : 9);
        records.setI32(row, 2, 0x12345678 + i);
        records.setText(row, 6, "text " + std::to_string(i));
        records.setReference(row, 10, refs[i]);
    }
    writer.addScript(records);
    ScriptRowsWriter shapes(12);
    shapes.addRow();
    // The rectangle's four 16-bit numbers fill bytes 0 to 7, so the point starts at 8 and ends the
    // 12-byte row.
    shapes.setRect(0, 0, -5, 10, 300, -400);
    shapes.setPoint(0, 8, -1, 2);
    writer.addScript(shapes);
    return writer;
}

// Owns an opened loader, so that leaving the scope frees the collection number even after a failed
// assertion. Handles declared after it are destroyed before it.
struct Loader {
    std::unique_ptr<MMScriptLoader> loader;
    explicit Loader(MMScriptLoader* made) : loader(made) {}
};

} // namespace

class MMScriptFileTest : public ResourceFileTest {
  protected:
    MMScriptLoader* open(const Bytes& bytes) {
        return MMOpenScriptFile(folder.path(), put("script.mms", bytes));
    }
};

TEST_F(MMScriptFileTest, RecordsReadBackInBothByteOrders) {
    for (ResourceByteOrder order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        SCOPED_TRACE(order == ResourceByteOrder::Big ? "big-endian" : "little-endian");
        // Declared inside the loop, so collection 7 is free again before the second byte order
        // opens it.
        Loader made(open(recordsFile(7).write(order)));
        ASSERT_NE(made.loader, nullptr);
        EXPECT_EQ(made.loader->file().isBigEndian(), order == ResourceByteOrder::Big);
        MMScriptHandle records(7 << 16 | 0);
        ASSERT_TRUE(records.hasData());
        EXPECT_EQ(records.rowCount(), 3u);
        EXPECT_EQ(records.rowWidth(), 12u);
        EXPECT_EQ(records.fileWord(), 0xBEEF);
        EXPECT_EQ(records.referenceBase(), 2);
        EXPECT_EQ(records.getU16(1, 0), 4);
        EXPECT_EQ(records.getI32(0, 2), 0x12345678);
        EXPECT_EQ(records.getI32At(2, 2), 0x1234567A);
        EXPECT_STREQ(records.getText(2, 6), "text 2");
        // References count from one: 3 means script 2, which need not exist for the number to be
        // formed. A negative one is added to the base, 2 + -1 = 1, and 0 means none and gives -1.
        EXPECT_EQ(records.getScriptRef(0, 10), 7 << 16 | 2);
        EXPECT_EQ(records.getScriptRef(1, 10), 7 << 16 | 1); // -1: the last script of the file
        EXPECT_EQ(records.getScriptRef(2, 10), -1);

        MMScriptHandle shapes(7 << 16 | 1);
        MMRect rect;
        UUPoint point;
        shapes.getRect(rect, 0, 0);
        shapes.getPoint(point, 0, 8);
        EXPECT_EQ(rect, MMRect(-5, 10, 300, -400));
        EXPECT_EQ(point, (UUPoint{-1, 2}));
        shapes.close();
        shapes.close();
        EXPECT_FALSE(shapes.hasData());
    }
}

TEST_F(MMScriptFileTest, SearchesAndMissingFields) {
    Loader made(open(recordsFile(7).write()));
    MMScriptHandle h(7 << 16);
    EXPECT_EQ(h.findRow(1, 0, -1, 123), 1); // nth -1: the start row unsearched
    // The occurrence counts from zero: rows 0 and 2 hold 9, so number 1 is row 2 and number 2 does
    // not exist.
    EXPECT_EQ(h.findRow(0, 0, 1, 9), 2);
    EXPECT_EQ(h.findRow(0, 0, 2, 9), -1);
    EXPECT_EQ(h.countRows(0, 0, 9), 2);
    EXPECT_EQ(h.countRows(3, 0, 9), 0);
    EXPECT_EQ(h.findField(4, 0, 0), 1);
    EXPECT_EQ(h.getFieldInt(4, 0, 0), 0x12345679);
    // Missing rows, fields and occurrences read as missing, never outside the rows.
    EXPECT_EQ(h.findField(5, 0, 0), -1);
    EXPECT_EQ(h.getFieldInt(5, 0, 0), 0);
    EXPECT_EQ(h.findField(4, 3, -1), -1);
    EXPECT_EQ(h.getU16(-1, 0), 0);
    EXPECT_EQ(h.getU16(3, 0), 0);
    EXPECT_EQ(h.getI32(0, 10), 0); // runs past the row's end
    EXPECT_STREQ(h.getText(-1, 6), "");
    EXPECT_EQ(h.getScriptRef(5, 10), -1);

    MMScriptHandle none(9 << 16); // no such collection
    EXPECT_FALSE(none.hasData());
    EXPECT_EQ(none.findRow(0, 0, 0, 0), -1);
    MMScriptHandle beyond(7 << 16 | 5); // no such script
    EXPECT_FALSE(beyond.hasData());
    EXPECT_EQ(beyond.countRows(0, 0, 0), 0);
}

TEST_F(MMScriptFileTest, TextsOfMacRomanFilesAreConverted) {
    ScriptFileWriter writer(2);
    writer.setLanguage(ScriptFileWriter::kLanguageMacRoman);
    writer.setCodePage(1252);
    ScriptRowsWriter rows(4);
    rows.addRow();
    rows.addRow();
    rows.setText(0, 0, "caf\x8E \xD2x\xD3");
    // Each Mac Roman 0x8E becomes one 0xE9, so the 300 characters must come back complete and at
    // the same length.
    rows.setText(1, 0, std::string(300, '\x8E'));
    writer.addScript(rows);
    Loader made(open(writer.write()));
    ASSERT_NE(made.loader, nullptr);
    MMScriptHandle h(2 << 16);
    EXPECT_STREQ(h.getText(0, 0), "caf\xE9 \x93x\x94");
    EXPECT_EQ(std::string(h.getText(1, 0)), std::string(300, '\xE9'));
}

TEST_F(MMScriptFileTest, LanguageAndCodePage) {
    ScriptFileWriter ansi = recordsFile(3);
    ansi.setCodePage(1250); // language 0xFFFF: no check, no conversion
    Loader made(open(ansi.write()));
    EXPECT_NE(made.loader, nullptr);

    ScriptFileWriter mac = recordsFile(4);
    mac.setLanguage(ScriptFileWriter::kLanguageMacRoman);
    // Mac Roman text is converted to code page 1252, so the same language with 1250 is refused.
    mac.setCodePage(1250);
    EXPECT_EQ(open(mac.write()), nullptr);
    EXPECT_EQ(error(), MME_SCRIPT_FILE_WRONG_LANGUAGE);
    EXPECT_STREQ(AFFormatErrorMessage(error(), UUPath(), "script.mms"),
                 "Incorrect language in script file 'script.mms'.");

    // Only Mac Roman is converted: a file in any other Macintosh language is refused.
    for (uint16_t language : {uint16_t{1}, uint16_t{14}, uint16_t{0xFFFE}}) {
        // Clears the error of the previous open, so that the code checked below comes from this
        // pass.
        AFClearError();
        ScriptFileWriter other = recordsFile(5);
        other.setLanguage(language);
        other.setCodePage(1252);
        EXPECT_EQ(open(other.write()), nullptr) << language;
        EXPECT_EQ(error(), MMScriptFile::kErrorBase + MMGenericResourceFile::kBadVersion)
            << language;
    }
}

TEST_F(MMScriptFileTest, ACollectionNumberIsRegisteredOnce) {
    Loader first(open(recordsFile(5).write()));
    ASSERT_NE(first.loader, nullptr);
    // The refusal must leave the first loader registered: the handle below still finds its data.
    EXPECT_EQ(MMScriptFileTest::open(recordsFile(5).write()), nullptr);
    EXPECT_EQ(error(), MME_SCRIPT_FILE_BAD_HEADER);
    MMScriptHandle h(5 << 16);
    EXPECT_TRUE(h.hasData());
}

namespace {

// A value of width bytes written into the tables of a records file, and the error it gives.
struct BrokenTable {
    const char* name;
    size_t offset;
    uint32_t value;
    int width;
    int32_t expected;
};

// After the header (36) and the offset table of two scripts (12): version, language, code
// page, file word, K, one row width, text table 1 (6 bytes), row counts, layouts.
constexpr size_t TABLES = 36 + 12;
// Five 16-bit words take 10 bytes, so the row width is at 58. Its 2 bytes and the 6 of the text
// table put the row counts at 66, and two 4-byte counts put the layouts at 74.
constexpr size_t ROW_WIDTH = TABLES + 10, ROW_COUNTS = TABLES + 18, LAYOUTS = ROW_COUNTS + 8;

// Each case changes one field of a file that otherwise opens. 0x40000000 rows of 12 bytes are
// 0x300000000 bytes, which is 0 in 32 bits, so a size check in 32-bit arithmetic would let them
// pass. The layout case writes the second script's index, where 0 is the only valid value.
const BrokenTable brokenTables[] = {
    {"Version8", TABLES, 8, 2, MME_SCRIPT_FILE_BAD_VERSION_NUMBER},
    {"RowsBeyondTheSubfile", ROW_COUNTS, 0x40000000, 4, MME_SCRIPT_FILE_BAD_HEADER},
    {"RowWidthBeyondTheSubfile", ROW_WIDTH, 0xFFFE, 2, MME_SCRIPT_FILE_BAD_HEADER},
    {"LayoutIndexBeyondTheLayouts", LAYOUTS + 2, 1, 2, MME_SCRIPT_FILE_BAD_HEADER},
    {"TextTableBeyondTheFile", TABLES + 14, 0x7FFFFFFF, 4, MME_SCRIPT_FILE_BAD_HEADER},
};

void PrintTo(const BrokenTable& c, std::ostream* out) {
    *out << c.name;
}

class MalformedTable : public MMScriptFileTest, public testing::WithParamInterface<BrokenTable> {};

} // namespace

TEST_P(MalformedTable, IsRefused) {
    const BrokenTable& c = GetParam();
    Bytes bytes = recordsFile(6).write();
    if (c.width == 2)
        putU16(bytes, c.offset, static_cast<uint16_t>(c.value));
    else
        putU32(bytes, c.offset, c.value);
    EXPECT_EQ(open(bytes), nullptr);
    EXPECT_EQ(error(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MMScriptFile, MalformedTable, testing::ValuesIn(brokenTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MMScriptFileTest, RowsOfNoBytesAreNoRows) {
    ScriptFileWriter writer(9);
    ScriptRowsWriter empty(0);
    writer.addScript(empty);
    Bytes bytes = writer.write();
    // One script makes the offset table 8 bytes; then come 10 bytes of words, 2 of row width and 6
    // of text table. The huge count times width 0 is still 0 bytes, so the file opens, and the
    // handle must report no rows.
    putU32(bytes, 36 + 8 + 10 + 2 + 6, 0xFFFFFFF0); // the row count
    Loader made(open(bytes));
    ASSERT_NE(made.loader, nullptr);
    MMScriptHandle h(9 << 16);
    EXPECT_EQ(h.rowCount(), 0u);
    EXPECT_EQ(h.findRow(0, 0, 0, 0), -1);
    EXPECT_EQ(h.countRows(0, 0, 0), 0);
}

TEST_F(MMScriptFileTest, DamagedPoolsAndTextPositions) {
    Bytes bytes = recordsFile(8).write();
    MMScriptFile probe;
    // The probe only tells where each subfile starts, so the damage below needs no assumed
    // offsets.
    ASSERT_TRUE(probe.open(folder.path(), put("probe.mms", bytes), false, false));
    uint32_t script0 = probe.subfileOffset(0), script1 = probe.subfileOffset(1);
    probe.closeIfOpen();

    putU32(bytes, script0 + 12 + 6, 5000); // row 1's text far outside the pool
    bytes[script1 - 1] = 'x';              // script 0's pool no longer ends with a zero
    Loader made(open(bytes));
    ASSERT_NE(made.loader, nullptr);
    MMScriptHandle unterminated(8 << 16);
    // The file still opens; the missing final zero shows only at the handle, which then gets no
    // data.
    EXPECT_FALSE(unterminated.hasData());

    bytes[script1 - 1] = 0;
    Loader again(MMOpenScriptFile(folder.path(), put("again.mms", bytes)));
    ASSERT_EQ(again.loader, nullptr); // collection 8 is taken
    // Frees collection 8, after which the same file on disk opens.
    made.loader.reset();
    Loader fresh(MMOpenScriptFile(folder.path(), "again.mms"));
    ASSERT_NE(fresh.loader, nullptr);
    MMScriptHandle h(8 << 16);
    // A bad text position costs only that row's text, while row 2 still reads.
    EXPECT_STREQ(h.getText(1, 6), "");
    EXPECT_STREQ(h.getText(2, 6), "text 2");
}
