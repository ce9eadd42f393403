/*
 * Turns each call into one ten-byte row: a 16-bit kind at offset 0, followed by four 16-bit values
 * or one 32-bit value. The named methods choose the kind and the order of the values, while row
 * and rowWithI32 do the storing. The order of calls becomes the order of rows, so picture belongs
 * after the place it refers to, and selectSound before its sound.
 */
#include "framework/mm/writer/AnimationScriptWriter.h"

#include "framework/mm/resources/MMAnimationRowKind.h"

void AnimationScriptWriter::header(const std::string& name, uint16_t pictureChannels,
                                   uint16_t soundChannels, bool catchUp) {
    // The name is text, which row cannot store, so this row is filled by hand. The text begins
    // right after the kind, at offset 2.
    const int32_t r = rows_.addRow();
    rows_.setU16(r, 0, MM_ANIMATION_NAME);
    rows_.setText(r, 2, name);
    row(MM_ANIMATION_PICTURE_CHANNELS, static_cast<int16_t>(pictureChannels));
    row(MM_ANIMATION_SOUND_CHANNELS, static_cast<int16_t>(soundChannels));
    row(MM_ANIMATION_CATCH_UP, catchUp ? 1 : 0);
}

void AnimationScriptWriter::enclosureLayer(uint16_t layer) {
    row(MM_ANIMATION_ENCLOSURE_LAYER, static_cast<int16_t>(layer));
}

void AnimationScriptWriter::frame(int16_t label, int16_t duration, int16_t loopFrames,
                                  int16_t loopCount) {
    row(MM_ANIMATION_FRAME, label, duration, loopFrames, loopCount);
}

void AnimationScriptWriter::place(int16_t channel, int16_t layer, int16_t x, int16_t y) {
    row(MM_ANIMATION_PLACE_CHANNEL, channel, layer, x, y);
}

void AnimationScriptWriter::picture(int32_t pictureId) {
    rowWithI32(MM_ANIMATION_SET_PICTURE, pictureId);
}

void AnimationScriptWriter::selectSound(int16_t channel, bool keep, bool loop) {
    row(MM_ANIMATION_SELECT_SOUND, channel, keep ? 1 : 0, loop ? 1 : 0);
}

void AnimationScriptWriter::sound(int32_t soundId) {
    rowWithI32(MM_ANIMATION_PLAY_SOUND, soundId);
}

void AnimationScriptWriter::command(int16_t id) {
    row(MM_ANIMATION_POST_COMMAND, id);
}

void AnimationScriptWriter::gotoLabel(int16_t label) {
    row(MM_ANIMATION_GOTO, label);
}

void AnimationScriptWriter::gotoIfSilent(int16_t soundChannel, int16_t label) {
    row(MM_ANIMATION_GOTO_IF_SILENT, soundChannel, label);
}

void AnimationScriptWriter::resync(bool flag) {
    row(MM_ANIMATION_RESYNC, flag ? 1 : 0);
}

void AnimationScriptWriter::enclosureBox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    row(MM_ANIMATION_ENCLOSURE_BOX, left, top, right, bottom);
}

void AnimationScriptWriter::row(uint16_t kind, int16_t a, int16_t b, int16_t c, int16_t d) {
    const int32_t r = rows_.addRow();
    rows_.setU16(r, 0, kind);
    const int16_t values[] = {a, b, c, d};
    // Value i lands at offset 2 + 2 * i, so the four values fill bytes 2 to 9. The cast keeps the
    // bit pattern: a layer of -1 is stored as 0xFFFF.
    for (int i = 0; i < 4; ++i)
        rows_.setU16(r, 2 + 2 * i, static_cast<uint16_t>(values[i]));
}

// The value takes bytes 2 to 5, where row would put a and b.
void AnimationScriptWriter::rowWithI32(uint16_t kind, int32_t value) {
    const int32_t r = rows_.addRow();
    rows_.setU16(r, 0, kind);
    rows_.setI32(r, 2, value);
}
