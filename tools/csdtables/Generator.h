// Generator of the compressed-sound format's fixed data: code trees, the
// second long window and the short window, and the wavelet filters with their
// boundary rows. Used by the csdtables program only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace csdgen {

// trees[b] holds book b's code tree (b = 1 to 16; trees[0] is empty).
std::vector<std::vector<uint32_t>> buildCodeTrees();

// Rising-and-falling windows: 1024 values for the second long window, 128 for
// the short window.
std::vector<double> buildSecondLongWindow();
std::vector<double> buildShortWindow();

struct Filter {
    std::string name;
    int lead = 0;
    int trail = 0;
    std::vector<double> taps;
    std::vector<std::vector<double>> rows; // lead + trail rows of taps.size()
};

// a84, b84, c84, d84, a40, b40, a20, b20, a10, b10 in this order.
std::vector<Filter> buildFilters();

} // namespace csdgen
