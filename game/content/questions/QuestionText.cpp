/*
 * Takes a text and its sound id from a script record and carries both through a byte stream, where
 * write and read must agree on the order of fields.
 */
#include "game/content/questions/QuestionText.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/records/RecordFields.h"

bool QuestionText::load(uint32_t recordId, bool wantSound) {
    MMScriptHandle record(recordId);
    int32_t row = record.findField(TextFields::TEXT, 0, 0);
    if (row < 0)
        return false;
    text = record.getText(row, 2);
    soundId = -1;
    if (wantSound && record.findField(TextFields::SPEECH, 0, 0) >= 0)
        soundId = record.getFieldInt(TextFields::SPEECH, 0, 0);
    return true;
}

bool QuestionText::write(UUWriter& writer) const {
    if (text.size() > kMaxLength)
        return false;
    uint16_t length = static_cast<uint16_t>(text.size());
    // An id of -1 travels as 0xFFFFFFFF and casts back to -1 in read. The text "Hi" takes 2 + 3 +
    // 4 = 9 bytes.
    uint32_t sound = static_cast<uint32_t>(soundId);
    return UUWriteU16Array(writer, &length, 1) && writer.write(text.c_str(), length + 1u) &&
           UUWriteU32Array(writer, &sound, 1);
}

// Reads into locals first, so a failed read leaves text and soundId as they were.
bool QuestionText::read(UUReader& reader, bool keepSoundId) {
    uint16_t length = 0;
    uint32_t sound = 0;
    if (!UUReadU16Array(reader, &length, 1))
        return false;
    std::string bytes(length + 1u, '\0');
    if (!reader.read(bytes.data(), length + 1u) || bytes[length] != 0 ||
        !UUReadU32Array(reader, &sound, 1))
        return false;
    bytes.pop_back();
    text = std::move(bytes);
    soundId = keepSoundId ? static_cast<int32_t>(sound) : -1;
    return true;
}
