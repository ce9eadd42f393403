/*
 * Reads and writes the script tables that follow those of the base container. The order in the
 * file is fixed: version, language, code page, file word, layout count, row widths, first text
 * table, row counts, layout indexes, second text table. Reading and writing must keep to the same
 * order, and a read ends with checkScripts, which tests the tables against each other.
 */
#include "framework/mm/resources/MMScriptFile.h"

MMScriptFile::~MMScriptFile() = default;

bool MMScriptFile::readTextTable(TextTable& table) {
    readU16(&table.count, 1);
    readU32(&table.byteSize, 1);
    if (!file().ok())
        return false;
    // Four bytes per offset plus the text: 3 offsets and 100 text bytes make 112. The sum is taken
    // in 64 bits so it can't wrap, and is checked against the file size before anything is
    // allocated from it.
    uint64_t bytes = 4ull * table.count + table.byteSize;
    if (bytes > fileSize())
        return setFileError(kBadHeader);
    if (!loadsNames())
        return file().skip(static_cast<int32_t>(bytes));
    table.offsets.insert(0, table.count, 0);
    table.text.insert(0, static_cast<int32_t>(table.byteSize), 0);
    readU32(table.offsets.elements(), table.count);
    file().read(table.text.elements(), table.byteSize);
    return file().ok();
}

bool MMScriptFile::readContents() {
    if (!MMGenericResourceFile::readContents())
        return false;
    uint16_t version = 0;
    if (!readU16(&version, 1))
        return setFileError(kReadError);
    if (version != kScriptVersion)
        return setFileError(kBadVersion);
    uint16_t layoutCount = 0;
    readU16(&language_, 1);
    readU16(&codePage_, 1);
    readU16(&fileWord_, 1);
    readU16(&layoutCount, 1);
    if (!file().ok())
        return setFileError(kReadError);
    if (language_ != kLanguageAnsi && language_ != kLanguageMacRoman)
        return setFileError(kBadVersion);
    // The number of layouts is known only now, so this table is sized here, while the row counts
    // and layout indexes rely on allocateTables.
    rowWidths_.insert(0, layoutCount, 0);
    readU16(rowWidths_.elements(), layoutCount);
    // This table lies between the row widths and the row counts, so it must be read or skipped to
    // reach them.
    if (!readTextTable(textTable1_))
        return setFileError(kReadError);
    readU32(rowCounts_.elements(), subfileCount());
    readU16(layouts_.elements(), subfileCount());
    if (!readTextTable(textTable2_) || !file().ok())
        return setFileError(kReadError);
    return checkScripts();
}

// A layout index must name a layout and the rows must fit in the subfile.
bool MMScriptFile::checkScripts() {
    for (int16_t i = 0; i < subfileCount(); ++i) {
        // Tested first because the next step uses this value as an index into the row widths.
        if (layouts_[i] >= rowWidths_.count())
            return setFileError(kBadHeader);
        // 70000 rows of 65535 bytes make 4587450000, more than 32 bits hold; a wrapped product
        // could pass the size test.
        uint64_t rowBytes = uint64_t{rowCounts_[i]} * rowWidths_[layouts_[i]];
        if (rowBytes > subfileSize(i))
            return setFileError(kBadHeader);
    }
    return true;
}

void MMScriptFile::writeTextTable(TextTable& table) {
    UUWriteU16Array(file(), &table.count, 1);
    UUWriteU32Array(file(), &table.byteSize, 1);
    if (table.offsets.count() == table.count &&
        table.text.count() == static_cast<int32_t>(table.byteSize)) {
        UUWriteU32Array(file(), table.offsets.elements(), table.count);
        file().write(table.text.elements(), table.byteSize);
    }
}

bool MMScriptFile::writeContents() {
    if (!MMGenericResourceFile::writeContents())
        return false;
    uint16_t version = kScriptVersion;
    uint16_t layoutCount = static_cast<uint16_t>(rowWidths_.count());
    UUWriteU16Array(file(), &version, 1);
    UUWriteU16Array(file(), &language_, 1);
    UUWriteU16Array(file(), &codePage_, 1);
    UUWriteU16Array(file(), &fileWord_, 1);
    UUWriteU16Array(file(), &layoutCount, 1);
    UUWriteU16Array(file(), rowWidths_.elements(), layoutCount);
    writeTextTable(textTable1_);
    UUWriteU32Array(file(), rowCounts_.elements(), subfileCount());
    UUWriteU16Array(file(), layouts_.elements(), subfileCount());
    writeTextTable(textTable2_);
    return file().ok() || setFileError(kWriteError);
}

// Sizes the per-script tables to the subfile count, which readContents and writeContents use as
// their length. The starting values are replaced when a file is read.
void MMScriptFile::allocateTables() {
    MMGenericResourceFile::allocateTables();
    rowCounts_.insert(rowCounts_.count(), subfileCount(), 0xFFFFFFFF);
    layouts_.insert(layouts_.count(), subfileCount(), 0);
}

bool MMScriptFile::closeFile(bool deleteFile, bool failed) {
    rowWidths_.clear();
    rowCounts_.clear();
    layouts_.clear();
    for (TextTable* table : {&textTable1_, &textTable2_}) {
        table->offsets.clear();
        table->text.clear();
        // The sizes are reset with the arrays so that the two still agree after closing.
        table->count = 0;
        table->byteSize = 0;
    }
    return MMGenericResourceFile::closeFile(deleteFile, failed);
}

uint32_t MMScriptFile::rowCount(int16_t index) const {
    return index >= 0 && index < rowCounts_.count() ? rowCounts_[index] : 0;
}

uint16_t MMScriptFile::rowWidthOf(int16_t index) const {
    // Guards both steps of the lookup, script to layout and layout to width, since the tables are
    // empty after closeFile.
    if (index < 0 || index >= layouts_.count() || layouts_[index] >= rowWidths_.count())
        return 0;
    return rowWidths_[layouts_[index]];
}
