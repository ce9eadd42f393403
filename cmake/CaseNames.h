// Names for the cases of parameterised tests, so that CTest lists and reruns each case by
// what it is: "PNG cut short" becomes PNGCutShort.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testenv {

// The description as one word: each word's first letter raised, all but letters and digits
// left out ("the game's pack" becomes TheGamesPack).
inline std::string caseName(std::string_view what) {
    std::string name;
    bool wordStarts = true;
    for (unsigned char c : what) {
        if (c == '\'')
            continue;
        if (!std::isalnum(c)) {
            wordStarts = true;
            continue;
        }
        name += static_cast<char>(wordStarts ? std::toupper(c) : c);
        wordStarts = false;
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases that say what they are in `what`.
struct CaseNamed {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};

} // namespace testenv
