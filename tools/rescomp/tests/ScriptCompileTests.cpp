/*
 * Compiles small YAML collections and opens the written script file with the framework's own
 * loader and handles, so that the compiler's layout is checked by the code that has to read it.
 * Each test writes its sources into the fixture's folder first, compiles them, opens the loader,
 * and then builds handles from a resource number. The last test compares two compilations of one
 * source instead.
 */
#include "ContentFixture.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"

#include <memory>

namespace {

const char* kScripts = R"(collection: 7
files: {scripts: Test.MMS, pictures: Test.MMP}
pictures:
  - {name: dot, file: dot.svg, width: 4, height: 4}
  - {name: ring, file: dot.svg, width: 8, height: 8}
scripts:
  - name: values
    index: 2
    rows:
      - [0, 65535]
      - [1, {i16: -3}]
      - [2, {i32: -100000}]
      - [3, "Caf\u00e9 \u20ac5"]
      - [4, {point: [-5, 17]}]
      - [5, {rect: [1, 2, 300, 400]}]
      - [6, {script: other}]
      - [7, {picture: ring}]
      - [8, {text: "42"}]
      - [9, 1, 2, {i32: 3}]
  - name: other
    width: 8
    rows:
      - [0, {script: values}]
  - name: first
    rows:
      - [0, {script: first}]
)";

const char* kDot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#f00"/></svg>)";

} // namespace

TEST_F(ContentTest, ScriptRowsReadBackThroughTheFrameworkReaders) {
    source("dot.svg", kDot);
    CompiledBundle compiled = compileInto(source("scripts.yaml", kScripts));
    // Fixed index 2; the others fill the free indexes in source order.
    EXPECT_EQ(compiled.scriptIndex.at("values"), 2);
    EXPECT_EQ(compiled.scriptIndex.at("other"), 0);
    EXPECT_EQ(compiled.scriptIndex.at("first"), 1);

    std::unique_ptr<MMScriptLoader> loader(MMOpenScriptFile(folder.folder("out"), "Test.MMS"));
    ASSERT_TRUE(loader) << AFGetErrorCode();
    // A resource number holds the collection in its high word and the index in its low one: 7 <<
    // 16 | 2 is 458754.
    MMScriptHandle h(7 << 16 | 2);
    ASSERT_EQ(h.rowCount(), 10u);
    EXPECT_EQ(h.rowWidth(), 10u); // the widest row: field number and rectangle
    EXPECT_EQ(h.getFieldU16(0, 0, 0), 65535);
    EXPECT_EQ(static_cast<int16_t>(h.getFieldU16(1, 0, 0)), -3);
    EXPECT_EQ(h.getFieldInt(2, 0, 0), -100000);
    // Offset 2 skips the field number. The literal is split because "\x805" would be read as one
    // hexadecimal escape.
    EXPECT_STREQ(h.getText(h.findField(3, 0, 0), 2), "Caf\xE9 \x80"
                                                     "5"); // Windows-1252 bytes
    UUPoint point;
    h.getFieldPoint(point, 4, 0, 0);
    EXPECT_EQ(point.x, -5);
    EXPECT_EQ(point.y, 17);
    MMRect rect;
    h.getFieldRect(rect, 5, 0, 0);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 400);
    EXPECT_EQ(h.getFieldResource(6, 0, 0), 7 << 16 | 0);
    EXPECT_EQ(h.getFieldInt(7, 0, 0), 7 << 16 | 1);
    EXPECT_STREQ(h.getText(h.findField(8, 0, 0), 2), "42");
    // Offsets count from the row's start: field number at 0, then 2, 4 and 6, which ends at 10.
    int32_t row9 = h.findField(9, 0, 0);
    EXPECT_EQ(h.getU16(row9, 2), 1);
    EXPECT_EQ(h.getU16(row9, 4), 2);
    EXPECT_EQ(h.getI32(row9, 6), 3);

    // Its row needs 2 + 4 = 6 bytes, so 8 shows padding.
    MMScriptHandle other(7 << 16 | 0);
    EXPECT_EQ(other.rowWidth(), 8u); // the width the source asked for
    EXPECT_EQ(other.getFieldResource(0, 0, 0), 7 << 16 | 2);
    MMScriptHandle first(7 << 16 | 1);
    EXPECT_EQ(first.getFieldResource(0, 0, 0), 7 << 16 | 1);
}

TEST_F(ContentTest, GapsBetweenFixedIndexesBecomeEmptyScripts) {
    source("gaps.yaml", R"(collection: 4
files: {scripts: G.MMS, pictures: G.MMP}
scripts:
  - {name: late, index: 3, rows: [[0, 9]]}
)");
    compileInto(folder.file("gaps.yaml"));
    std::unique_ptr<MMScriptLoader> loader(MMOpenScriptFile(folder.folder("out"), "G.MMS"));
    ASSERT_TRUE(loader);
    // The highest index is 3, so there are 3 + 1 subfiles.
    EXPECT_EQ(loader->file().subfileCount(), 4);
    EXPECT_EQ(MMScriptHandle(4 << 16 | 1).rowCount(), 0u);
    EXPECT_EQ(MMScriptHandle(4 << 16 | 3).getFieldU16(0, 0, 0), 9);
}

TEST_F(ContentTest, SameSourcesGiveTheSameBytes) {
    source("dot.svg", kDot);
    std::string path = source("scripts.yaml", kScripts);
    CompiledBundle a = compileInto(path, "a");
    CompiledBundle b = compileInto(path, "b");
    EXPECT_EQ(a.scripts, b.scripts);
    EXPECT_EQ(a.pictures, b.pictures);
}
