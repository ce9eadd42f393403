// One text of a question (the question, its explanation or an answer) with
// the sound that speaks it, as a text record of a game pack's script file
// gives it and as a question's serialized form carries it. Plain value; one
// thread at a time.
#pragma once

#include "framework/uu/UUStream.h"

#include <cstdint>
#include <string>

struct QuestionText {
    // Texts longer than this do not fit the serialized form's u16 length.
    static constexpr size_t kMaxLength = 0xFFFF;

    std::string text;     // Windows-1252 bytes, without the terminating zero
    int32_t soundId = -1; // the sound resource that speaks the text; -1 none

    // The text record's field 0 and, only when sound is wanted and the record
    // has field 1, its sound id; false when the record has no text field.
    bool load(uint32_t recordId, bool wantSound);

    // u16 length L, the L bytes and a zero, the u32 sound id.
    bool write(UUWriter& writer) const;
    // The same; false for a text without its terminating zero or a short
    // stream. Without keepSoundId the sound id read is dropped (-1).
    bool read(UUReader& reader, bool keepSoundId);
};
