/*
 * Gathers scripts, row layouts and two text tables, and writes them as a script file. Each script
 * refers to a layout, which is just a row width, by its index. write puts the settings, widths,
 * texts, row counts and layout indexes into the tables, while the rows themselves become subfiles.
 */
#include "framework/mm/writer/ScriptFileWriter.h"

#include <algorithm>
#include <utility>

ScriptFileWriter::ScriptFileWriter(uint16_t collectionNumber) : container_("VIRI 3 Script", false) {
    container_.setCollectionNumber(collectionNumber);
}

void ScriptFileWriter::setTextTables(std::vector<std::string> first,
                                     std::vector<std::string> second) {
    textTable1_ = std::move(first);
    textTable2_ = std::move(second);
}

uint16_t ScriptFileWriter::addLayout(uint16_t rowWidth) {
    rowWidths_.push_back(rowWidth);
    return static_cast<uint16_t>(rowWidths_.size() - 1);
}

int32_t ScriptFileWriter::addScript(const ScriptRowsWriter& rows) {
    // Takes the first layout of the same width and adds one only if there is none, so scripts of
    // equal width share a layout.
    auto found = std::find(rowWidths_.begin(), rowWidths_.end(), rows.rowWidth());
    uint16_t layout = found != rowWidths_.end() ? static_cast<uint16_t>(found - rowWidths_.begin())
                                                : addLayout(rows.rowWidth());
    return addScript(rows, layout);
}

// Stores the layout index as given, without comparing its width with that of the rows.
int32_t ScriptFileWriter::addScript(const ScriptRowsWriter& rows, uint16_t layout) {
    scripts_.push_back({rows, layout});
    return static_cast<int32_t>(scripts_.size() - 1);
}

void ScriptFileWriter::writeTextTable(ResourceBytes& out, const std::vector<std::string>& texts) {
    uint32_t byteSize = 0;
    for (const std::string& text : texts)
        byteSize += static_cast<uint32_t>(text.size() + 1);
    out.u16(static_cast<uint16_t>(texts.size()));
    out.u32(byteSize);
    uint32_t offset = 0;
    for (const std::string& text : texts) {
        out.u32(offset);
        offset += static_cast<uint32_t>(text.size() + 1);
    }
    for (const std::string& text : texts)
        out.append(text.c_str(), text.size() + 1);
}

std::vector<uint8_t> ScriptFileWriter::write(ResourceByteOrder order) const {
    ResourceBytes tables(order);
    tables.u16(kScriptVersion);
    tables.u16(language_);
    tables.u16(codePage_);
    tables.u16(fileWord_);
    tables.u16(static_cast<uint16_t>(rowWidths_.size()));
    for (uint16_t width : rowWidths_)
        tables.u16(width);
    writeTextTable(tables, textTable1_);
    // Row counts and layout indexes follow the order of addScript, as do the subfiles, so one
    // index finds all three.
    for (const Script& script : scripts_)
        tables.u32(script.rows.rowCount());
    for (const Script& script : scripts_)
        tables.u16(script.layout);
    writeTextTable(tables, textTable2_);

    std::vector<ResourceSubfile> subfiles;
    for (const Script& script : scripts_)
        subfiles.push_back({script.rows.data(order), {}, 0});
    return container_.build(order, subfiles, tables.data());
}
