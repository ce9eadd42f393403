// The content of one collection as the sources describe it: scripts of typed
// rows, pictures, sounds and picture fonts, all named by symbols that the
// compiler turns into indexes. One collection number is shared by the script,
// picture and sound files made from it, so a row names resources of its own
// collection. Plain data; one thread.
#pragma once

#include "tools/rescomp/ContentError.h"
#include "tools/rescomp/ProgramRun.h"

#include "game/records/RecordKinds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FieldValue {
    FieldType type = FieldType::U16;
    std::array<int32_t, 4> numbers{}; // the number, or x y, or left top right bottom
    std::string text; // Windows-1252 bytes of a text, or the symbol a reference names
    SourcePlace place;
};

// The first value is usually the row's field number; values lie one after the
// other from byte 0 of the row.
struct ScriptRow {
    std::vector<FieldValue> values;
    SourcePlace place;
};

struct ScriptEntry {
    std::string name;
    int32_t index = -1;    // fixed index in the file; -1 lets the compiler choose
    uint16_t rowWidth = 0; // 0: the widest row, rounded up to even
    std::string kind;      // record kind the checker knows the rules of ("" none)
    std::vector<ScriptRow> rows;
    SourcePlace place;
};

// Pixels with straight (not premultiplied) alpha, rows top first, bytes
// red, green, blue, alpha; alpha 255 is opaque.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

struct PictureEntry {
    std::string name;
    std::string path;  // PNG or SVG; empty for a picture the build generated
    int32_t width = 0; // SVG: the size to render at (0: the drawing's own)
    int32_t height = 0;
    RgbaImage generated;
    SourcePlace place;
};

struct SoundEntry {
    std::string name;
    std::string path;                 // WAV; empty for speech and made sounds
    std::string speech;               // UTF-8 text spoken by espeak-ng
    std::vector<std::string> program; // a program of the source's (its whole path) and its
                                      // arguments; it writes the WAV file given last
    int timeLimit = ProgramRun::kDefaultSeconds; // seconds the program may run
    std::string voice = "en-us";
    uint8_t coding = 0; // 0 PCM, 1 byte-delta, 2 compressed
    bool lipSync = false;
    uint8_t preloadMode = 0; // 0 whole in memory, else a head in memory and the rest streamed
    uint8_t headDivisor = 1; // the head is about 1.5 s / headDivisor of the sound
    SourcePlace place;
};

struct FontEntry {
    std::string name; // Windows-1252 font name the widgets look up
    std::string path; // TrueType file
    int32_t pixelSize = 16;
    std::array<uint8_t, 3> colour{0, 0, 0};
    int32_t outline = 0; // outline width in pixels, 0 none
    std::array<uint8_t, 3> outlineColour{255, 255, 255};
    uint16_t caretBlink = 500;
    int32_t overlapCharacter = -1; // -1 none
    int32_t highlightToggle = -1;  // -1 none
    bool highlight = false;        // make a highlight picture
    std::array<uint8_t, 3> highlightColour{255, 240, 80};
    SourcePlace place;
};

// What a game pack holds, for the line that says what was made.
struct PackCounts {
    int32_t categories = 0;
    int32_t questions = 0; // in the categories
    int32_t extra = 0;
};

struct ContentBundle {
    uint16_t collection = 0;
    SourcePlace collectionPlace;
    std::string scriptFile; // names of the files to make: plain file names, no two alike
    std::string pictureFile;
    std::string soundFile; // empty: no sound file
    SourcePlace scriptFilePlace, pictureFilePlace, soundFilePlace;
    std::vector<ScriptEntry> scripts;
    std::vector<PictureEntry> pictures;
    std::vector<SoundEntry> sounds;
    std::vector<FontEntry> fonts;
    SourcePlace place;
    std::vector<std::string> inputs;    // every file the content was read from
    std::vector<ContentError> warnings; // said, but the content compiles
    std::optional<PackCounts> pack;     // a game pack's counts
};
