/*
 * Walks each code tree once to map leaf values to codes, and packs quantised values into the same
 * leaf form for lookup.
 */
#include "tools/csdencode/CSDCodebooks.h"

#include "sounddecoder/CSDFormatData.h"

namespace csd {

const CSDCodebooks& CSDCodebooks::instance() {
    static const CSDCodebooks books;
    return books;
}

CSDCodebooks::CSDCodebooks() {
    for (int b = 1; b <= 16; ++b) {
        const uint32_t* words = kCodeTrees[b].words;
        // Trees are stored in preorder: the 1 branch follows its node directly, and the low 16
        // bits of the node's word give the distance to the 0 branch.
        auto walk = [&](auto&& self, int node, uint32_t bits, int length) -> void {
            const uint32_t w = words[node];
            if (!(w & 0x10000u)) {
                codes_[b][w] = CSDCode{bits, length};
                return;
            }
            self(self, node + 1, (bits << 1) | 1, length + 1);
            self(self, node + int(w & 0xFFFFu), bits << 1, length + 1);
        };
        walk(walk, 0, 0, 0);
    }
}

CSDCode CSDCodebooks::code(int book, uint32_t leaf) const {
    auto it = codes_[book].find(leaf);
    return it == codes_[book].end() ? CSDCode{0, 0} : it->second;
}

uint32_t CSDCodebooks::quadLeaf(const int* v) {
    // Masking keeps each value's two's complement field: {1, -1, 0, 0} packs to 0x1F00.
    return uint32_t((v[0] & 15) << 12 | (v[1] & 15) << 8 | (v[2] & 15) << 4 | (v[3] & 15));
}

uint32_t CSDCodebooks::pairLeaf(int a, int b) {
    return uint32_t((a & 0x7F) << 8 | (b & 0x7F));
}

int CSDCodebooks::range(int book) {
    static const int ranges[17] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 7, 10, 12, 13, 15, 60};
    return ranges[book];
}

} // namespace csd
