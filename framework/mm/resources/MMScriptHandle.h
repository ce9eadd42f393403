// One script read into memory: rows of a fixed width followed by a pool of
// zero-terminated texts, with accessors for 16- and 32-bit fields, rectangles,
// points, resource references and texts. Every accessor stays inside the data:
// a row, field or text that is not there reads as missing (0, an empty text,
// -1 for a reference), never as memory outside the script. The thread that
// opened it; owns its data.
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "framework/uu/UUPoint.h"

#include <cstdint>

class MMScriptHandle {
  public:
    MMScriptHandle() = default;
    // Loads the script named by the id; without a registered collection or a
    // readable script the handle has no data and no rows.
    explicit MMScriptHandle(uint32_t scriptId);
    virtual ~MMScriptHandle();

    // Closes what the handle held and loads the script.
    void open(uint32_t scriptId);
    // open, recording a kind tag beside the handle.
    void openWithKind(uint32_t scriptId, uint16_t kind);
    // Frees the data; closing twice is harmless.
    void close();

    uint16_t getU16(int32_t row, int16_t offset) const;
    // Low 16 bits at the offset, high 16 bits after them.
    int32_t getI32(int32_t row, int16_t offset) const;
    int32_t getI32At(int32_t row, int32_t offset) const {
        return getI32(row, static_cast<int16_t>(offset));
    }
    // The text at the pool position the i32 field gives; "" when there is none.
    const char* getText(int32_t row, int16_t offset) const;
    void getRect(MMRect& out, int32_t row, int16_t offset) const;
    void getPoint(UUPoint& out, int32_t row, int16_t offset) const;
    // The id of a resource of the handle's own collection: v > 0 index v - 1,
    // v < 0 counted from the end of the file's script list, 0 none (-1).
    int32_t getScriptRef(int32_t row, int16_t offset) const;
    // The nth (from 0) row from startRow on whose u16 at the offset equals
    // value; nth -1 returns startRow unsearched. -1 when there is none.
    int32_t findRow(int32_t startRow, int16_t offset, int32_t nth, uint16_t value) const;
    int32_t countRows(int32_t startRow, int16_t offset, uint16_t value) const;

    // Keyed records: column 0 holds the field number, the value starts at byte 2.
    int32_t findField(uint16_t field, int32_t firstRow, int32_t occurrence) const;
    uint16_t getFieldU16(uint16_t field, int32_t firstRow, int32_t occurrence) const;
    int32_t getFieldInt(uint16_t field, int32_t firstRow, int32_t occurrence) const;
    int32_t getFieldResource(uint16_t field, int32_t firstRow, int32_t occurrence) const;
    void getFieldRect(MMRect& out, uint16_t field, int32_t firstRow, int32_t occurrence) const;
    void getFieldPoint(UUPoint& out, uint16_t field, int32_t firstRow, int32_t occurrence) const;

    uint32_t scriptId() const { return scriptId_; }
    bool hasData() const { return data_ != nullptr; }
    const uint8_t* data() const { return data_; }
    uint32_t size() const { return size_; }
    uint32_t rowCount() const { return rowCount_; }
    uint32_t rowWidth() const { return rowWidth_; }
    uint16_t referenceBase() const { return referenceBase_; }
    uint16_t fileWord() const { return fileWord_; }
    uint16_t kind() const { return kind_; }

    // What a collection's load fills in; data comes from ALOperatorNew.
    void setData(uint8_t* data, uint32_t size, uint32_t rowCount, uint32_t rowWidth,
                 uint16_t referenceBase, uint16_t fileWord);

    MMScriptHandle(const MMScriptHandle&) = delete;
    MMScriptHandle& operator=(const MMScriptHandle&) = delete;

  private:
    // The field's bytes when width bytes at the offset lie within the row.
    const uint8_t* field(int32_t row, int32_t offset, int32_t width) const;

    uint32_t scriptId_ = 0xFFFFFFFF;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t rowCount_ = 0;
    uint32_t rowWidth_ = 0;
    uint16_t referenceBase_ = 0;
    uint16_t fileWord_ = 0;
    uint16_t kind_ = 0;
};
