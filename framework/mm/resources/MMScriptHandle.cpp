/*
 * Gives typed, bounds-checked reads of one script, whose bytes are rows of fixed width followed by
 * a pool of texts. Opening looks up the collection by id and lets it load the data. The getters
 * rest on field, which yields null for a place outside the rows, and they turn that into an empty
 * result. The getField calls take a row as a field number at offset 0 and a value at offset 2, so
 * they first find the row and then read it.
 */
#include "framework/mm/resources/MMScriptHandle.h"

#include "framework/al/ALMemory.h"
#include "framework/mm/resources/MMScriptCollection.h"

namespace {

// Builds the value low byte first, so it works at odd addresses: bytes 34 12 give 0x1234.
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

MMScriptHandle::MMScriptHandle(uint32_t scriptId) {
    open(scriptId);
}

MMScriptHandle::~MMScriptHandle() {
    close();
}

void MMScriptHandle::open(uint32_t scriptId) {
    // Closing first means that an unknown id leaves an empty handle, not the data of the script
    // opened before.
    close();
    scriptId_ = scriptId;
    if (MMScriptCollection* collection = MMScriptCollectionForId(scriptId))
        collection->load(*this, static_cast<int16_t>(scriptId & 0xFFFF));
}

void MMScriptHandle::openWithKind(uint32_t scriptId, uint16_t kind) {
    open(scriptId);
    kind_ = kind;
}

void MMScriptHandle::close() {
    // Null data frees the block and zeroes the size and row figures; the reference base and file
    // word are kept.
    setData(nullptr, 0, 0, 0, referenceBase_, fileWord_);
}

// Takes ownership of data, which must suit ALOperatorDelete. Passing the block already held would
// free it and keep the dead pointer.
void MMScriptHandle::setData(uint8_t* data, uint32_t size, uint32_t rowCount, uint32_t rowWidth,
                             uint16_t referenceBase, uint16_t fileWord) {
    ALOperatorDelete(data_);
    data_ = data;
    size_ = size;
    rowCount_ = data ? rowCount : 0;
    rowWidth_ = data ? rowWidth : 0;
    referenceBase_ = referenceBase;
    fileWord_ = fileWord;
}

const uint8_t* MMScriptHandle::field(int32_t row, int32_t offset, int32_t width) const {
    // The whole value must lie inside the row: in rows of 8 bytes a 4-byte value fits at offset 4
    // but not at 5.
    if (!data_ || row < 0 || static_cast<uint32_t>(row) >= rowCount_ || offset < 0 ||
        static_cast<uint32_t>(offset + width) > rowWidth_)
        return nullptr;
    return data_ + static_cast<size_t>(row) * rowWidth_ + offset;
}

uint16_t MMScriptHandle::getU16(int32_t row, int16_t offset) const {
    const uint8_t* p = field(row, offset, 2);
    return p ? readU16(p) : 0;
}

int32_t MMScriptHandle::getI32(int32_t row, int16_t offset) const {
    const uint8_t* p = field(row, offset, 4);
    return p ? static_cast<int32_t>(readU16(p) | static_cast<uint32_t>(readU16(p + 2)) << 16) : 0;
}

const char* MMScriptHandle::getText(int32_t row, int16_t offset) const {
    if (!field(row, offset, 4))
        return "";
    // The pool ends with a zero byte (checked at load), so any position
    // inside it starts a terminated text.
    size_t poolStart = static_cast<size_t>(rowCount_) * rowWidth_;
    // Positions count from the start of the pool. With 10 rows of 8 bytes the pool starts at byte
    // 80, and position 5 means byte 85.
    int32_t position = getI32(row, offset);
    if (position < 0 || poolStart + static_cast<uint32_t>(position) >= size_)
        return "";
    return reinterpret_cast<const char*>(data_ + poolStart + position);
}

void MMScriptHandle::getRect(MMRect& out, int32_t row, int16_t offset) const {
    const uint8_t* p = field(row, offset, 8);
    if (!p) {
        out = MMRect();
        return;
    }
    // Edges are stored as signed 16-bit values, so 0xFFFF becomes -1.
    out = MMRect(static_cast<int16_t>(readU16(p)), static_cast<int16_t>(readU16(p + 2)),
                 static_cast<int16_t>(readU16(p + 4)), static_cast<int16_t>(readU16(p + 6)));
}

void MMScriptHandle::getPoint(UUPoint& out, int32_t row, int16_t offset) const {
    const uint8_t* p = field(row, offset, 4);
    out.x = p ? static_cast<int16_t>(readU16(p)) : 0;
    out.y = p ? static_cast<int16_t>(readU16(p + 2)) : 0;
}

int32_t MMScriptHandle::getScriptRef(int32_t row, int16_t offset) const {
    if (!field(row, offset, 2))
        return -1;
    auto value = static_cast<int16_t>(getU16(row, offset));
    uint32_t collection = scriptId_ & 0xFFFF0000;
    if (value == 0)
        return -1;
    // Positive values are indexes counted from 1, negative ones are added to the reference base,
    // and both stay in this script's own collection. In collection 0x0012, 5 gives 0x00120004;
    // with a base of 100, -1 gives index 99, or 0x00120063.
    if (value > 0)
        return static_cast<int32_t>(collection | static_cast<uint16_t>(value - 1));
    return static_cast<int32_t>(
        collection | static_cast<uint16_t>(static_cast<int16_t>(referenceBase_ + value)));
}

int32_t MMScriptHandle::findRow(int32_t startRow, int16_t offset, int32_t nth,
                                uint16_t value) const {
    // Here startRow is returned unchecked, even when negative; a getter given such a row still
    // finds nothing.
    if (nth == -1)
        return startRow;
    if (startRow < 0)
        startRow = 0;
    // The countdown runs only on matching rows, so nth 0 is the first match and 2 the third. The
    // field test is needed because getU16 gives 0 for an offset outside the row, which would match
    // a value of 0.
    for (uint32_t row = static_cast<uint32_t>(startRow); row < rowCount_; ++row)
        if (field(row, offset, 2) && getU16(row, offset) == value && nth-- == 0)
            return static_cast<int32_t>(row);
    return -1;
}

int32_t MMScriptHandle::countRows(int32_t startRow, int16_t offset, uint16_t value) const {
    int32_t count = 0;
    if (startRow < 0)
        startRow = 0;
    // As in findRow, the field test keeps an unreadable offset from counting as 0.
    for (uint32_t row = static_cast<uint32_t>(startRow); row < rowCount_; ++row)
        if (field(row, offset, 2) && getU16(row, offset) == value)
            ++count;
    return count;
}

int32_t MMScriptHandle::findField(uint16_t fieldNumber, int32_t firstRow,
                                  int32_t occurrence) const {
    // Unlike findRow, this checks the row and gives -1 when it is out of range.
    if (occurrence == -1)
        return firstRow >= 0 && static_cast<uint32_t>(firstRow) < rowCount_ ? firstRow : -1;
    return findRow(firstRow, 0, occurrence, fieldNumber);
}

uint16_t MMScriptHandle::getFieldU16(uint16_t fieldNumber, int32_t firstRow,
                                     int32_t occurrence) const {
    // A field that isn't found gives row -1, which the getter turns into 0.
    return getU16(findField(fieldNumber, firstRow, occurrence), 2);
}

int32_t MMScriptHandle::getFieldInt(uint16_t fieldNumber, int32_t firstRow,
                                    int32_t occurrence) const {
    return getI32(findField(fieldNumber, firstRow, occurrence), 2);
}

int32_t MMScriptHandle::getFieldResource(uint16_t fieldNumber, int32_t firstRow,
                                         int32_t occurrence) const {
    // Here a missing field and a stored 0 both come back as -1.
    return getScriptRef(findField(fieldNumber, firstRow, occurrence), 2);
}

void MMScriptHandle::getFieldRect(MMRect& out, uint16_t fieldNumber, int32_t firstRow,
                                  int32_t occurrence) const {
    // The four edges take bytes 2 to 9, so rows narrower than 10 bytes give an all-zero rectangle.
    getRect(out, findField(fieldNumber, firstRow, occurrence), 2);
}

void MMScriptHandle::getFieldPoint(UUPoint& out, uint16_t fieldNumber, int32_t firstRow,
                                   int32_t occurrence) const {
    getPoint(out, findField(fieldNumber, firstRow, occurrence), 2);
}
