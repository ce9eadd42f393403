// Reads a game pack's source (YAML with a "pack" section) and turns it into
// the records the game reads: the pack header as script 0, one category
// record per category with its picture, its six computer-opponent profiles,
// its questions and the questions left out of Challenge, the extra-question
// record, question records with the right answer first, and text records with
// their spoken sounds. Checks the pack's limits on the way: 1 to 20
// categories, at most 256 questions, 1 to 4 different answers, true/false
// answers spelt "True" and "False", at least one question for Challenge, and
// a collection number of its own. One thread.
#pragma once

#include "tools/rescomp/BundleReader.h"

class PackCompiler {
  public:
    static constexpr int kMaxCategories = 20;
    static constexpr int kMaxQuestions = 256;
    static constexpr int kMaxAnswers = 4;
    static constexpr int kOpponents = 6;

    static bool isPackSource(const std::string& path);
    static ContentBundle read(const std::string& path);
};
