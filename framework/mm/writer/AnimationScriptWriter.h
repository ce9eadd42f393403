// Builds an animation script: the header rows (name, picture and sound channel counts,
// catch-up flag, enclosure layer) and the instruction stream of frames and what each
// frame does, as rows of ten bytes for a script file. Rows are stored as given, so tests
// can also make scripts the player must refuse. One thread; owns its rows.
#pragma once

#include "framework/mm/writer/ScriptRowsWriter.h"

#include <cstdint>
#include <string>

class AnimationScriptWriter {
  public:
    static constexpr uint16_t kRowWidth = 10;

    AnimationScriptWriter() : rows_(kRowWidth) {}

    // Rows of kinds 0 to 3.
    void header(const std::string& name, uint16_t pictureChannels, uint16_t soundChannels,
                bool catchUp);
    // The layer of the enclosure visual that an enclosure box makes.
    void enclosureLayer(uint16_t layer);
    // A new frame; a duration of 0 or below lasts until the animation is played again.
    // A loop count above 0 repeats loopFrames frames that often, -1 - n while sound
    // channel n plays.
    void frame(int16_t label, int16_t duration, int16_t loopFrames = 0, int16_t loopCount = 0);
    // Layer -1 hides the channel, -2 and below only move it.
    void place(int16_t channel, int16_t layer, int16_t x, int16_t y);
    // The picture of the channel placed last in the frame.
    void picture(int32_t pictureId);
    // The sound channel of the next sound; keep leaves a request not yet started.
    void selectSound(int16_t channel, bool keep = false, bool loop = false);
    void sound(int32_t soundId);
    void command(int16_t id);
    void gotoLabel(int16_t label);
    void gotoIfSilent(int16_t soundChannel, int16_t label);
    void resync(bool flag = true);
    void enclosureBox(int16_t left, int16_t top, int16_t right, int16_t bottom);
    // A row of any kind with four 16-bit values.
    void row(uint16_t kind, int16_t a = 0, int16_t b = 0, int16_t c = 0, int16_t d = 0);

    const ScriptRowsWriter& rows() const { return rows_; }

  private:
    void rowWithI32(uint16_t kind, int32_t value);

    ScriptRowsWriter rows_;
};
