// Designs of the wavelet filters that the format states only by some of their
// taps: the 20- and 40-tap two-band scaling filters and the 84-tap four-band
// bank. Used by Filters.cpp.
#pragma once

#include <utility>
#include <vector>

namespace csdgen {

using Tap = std::pair<int, double>; // index, value

// Orthonormal scaling filter of the given even length summing to sqrt(2),
// with the stated taps, the stated largest tap, and as many vanishing moments
// (beyond the first, which orthonormality and the sum imply) as moments asks.
std::vector<double> designTwoBand(int length, const std::vector<Tap>& taps, int largest,
                                  int moments);

// Paraunitary four-band bank of 84-tap filters: the first sums to 2, the
// others to 0; taps[i] are the stated taps of filter i; largest is the index
// of the first filter's largest tap.
std::vector<std::vector<double>> designFourBand(const std::vector<std::vector<Tap>>& taps,
                                                int largest);

} // namespace csdgen
