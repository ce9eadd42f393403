// Reads a game pack's source (YAML with a "pack" section) and turns it into
// the records the game reads: the pack header as script 0, one category
// record per category with its picture, its six computer-opponent profiles,
// its questions and the questions left out of Challenge, the extra-question
// record, question records with the right answer first, and text records with
// their spoken sounds. Checks the pack's limits on the way: 1 to 20
// categories, at most 256 questions, each asked once, 1 to 4 different
// answers, true/false answers spelt "True" and "False", at least one question
// for Challenge, a collection number no other pack of the game has, a folder
// of its own to be written to, category names no wider than
// their buttons, pictures drawn at the size of their places (a PNG of another
// size scaled to fit, with a warning), and questions that fit the question board of the game the
// pack is made for, laid out with that game's own fonts. Every error it can
// find is reported in one run. One thread.
#pragma once

#include "tools/rescomp/BundleReader.h"

class PackCompiler {
  public:
    static constexpr int kMaxCategories = 20;
    static constexpr int kMaxQuestions = 256;
    static constexpr int kMaxAnswers = 4;
    static constexpr int kOpponents = 6;

    // The game a pack is made for: the folder of the game's script and picture files
    // (empty: builtGame()), the folder the pack is written to
    // (empty when it is only checked), and whether the pack is meant to replace a pack of the
    // game: to share its collection number, or to be written over it in its folder.
    struct Target {
        std::string gameFolder;
        std::string packFolder;
        bool replacing = false;
    };

    static bool isPackSource(const std::string& path);
    static ContentBundle read(const std::string& path, const Target& target);
    // Checked only, for the game built with this compiler.
    static ContentBundle read(const std::string& path);
    // The game beside this program (a rescomp installed with its game), else the program
    // folder of the game built with this compiler.
    static std::string builtGame();
    // The game whose pack folder holds the folder (the folder two above it), or "" when
    // that is no game's.
    static std::string gameAbove(const std::string& packFolder);
};
