// Compiles a ContentBundle into the bytes of its script, picture and sound
// resource files: draws its picture fonts, checks it, gives every script,
// picture and sound its index, resolves the rows' symbols (script references
// as index + 1, picture and sound ids as collection << 16 | index), chooses
// how each picture and sound is stored and writes the files through the
// framework's writers. Nothing depends on the time or the machine, so the
// same sources give the same bytes. One thread.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct CompiledBundle {
    std::vector<uint8_t> scripts;
    std::vector<uint8_t> pictures;
    std::vector<uint8_t> sounds; // empty when the bundle makes no sound file
    std::map<std::string, int32_t> scriptIndex;
    std::map<std::string, int32_t> pictureIndex;
    std::map<std::string, int32_t> soundIndex;
};

class BundleCompiler {
  public:
    // Told on the compiling thread how many of the bundle's sounds are made, while they are
    // made: first none, then after each.
    using SoundProgress = std::function<void(size_t made, size_t count)>;

    // Checks and compiles; a broken source is a ContentError, which carries every broken
    // picture and sound too once the rules hold.
    static CompiledBundle compile(ContentBundle bundle, const SoundProgress& progress = {});
    // Everything compile does but make the sound of speech and the files:
    // fonts are drawn, every picture and sound file is read and every sound
    // program run, so content that passes compiles. Every error of these steps is
    // reported, each picture and sound read whatever the rules found.
    static void check(ContentBundle bundle);

    // Writes the files into the folder, which is made when missing: each to
    // a temporary file in the folder first, all renamed over the old ones only
    // when all are written, so a failure leaves the folder as it was. Returns
    // the paths written.
    static std::vector<std::string> writeFiles(const ContentBundle& bundle,
                                               const CompiledBundle& compiled,
                                               const std::string& folder);

    // The script index each script takes: fixed indexes first, then the
    // others in source order at the lowest free index.
    static std::map<std::string, int32_t> assignScriptIndexes(const ContentBundle& bundle,
                                                              int32_t& count);

  private:
    static void expandFonts(ContentBundle& bundle);
    // The checks that need no picture or sound read.
    static void checkRules(ContentBundle bundle);
};
