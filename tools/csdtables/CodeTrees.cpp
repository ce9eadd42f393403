// Builds the 16 code trees of the compressed-sound format.
//
// Each book is a complete prefix code over its symbols. Some codes are fixed
// by the format (the all-zero symbol's length, a few codes given bit for bit);
// the rest are Huffman codes for a Laplacian model of quantised spectra, fitted
// into the code space the fixed codes leave, with the book's shortest and
// longest code length met exactly.
#include "tools/csdtables/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <queue>
#include <stdexcept>

namespace csdgen {
namespace {

// Turns each book's specification into a serialised binary tree. symbolsOf lists the symbols with
// model weights, and buildBook then places codes in a Trie: fixed codes first, then the zero
// symbol, then one code each for the shortest and longest lengths where still needed. The free
// subtrees that remain are shared among the other symbols, and limitedHuffmanLengths shapes the
// code inside each one. The order matters, because each placement takes space from what the
// earlier ones left. Trie and code strings are filled together, checked, and then written out as
// words.
struct BookSpec {
    int book;
    int dims;  // 4 or 2 values per symbol, 1 for scale-factor differences
    int range; // values run from -range to range
    int minLength;
    int maxLength;
    // May differ from minLength: book 8 has 11 against 6. Another symbol must then supply the
    // shortest code.
    int zeroLength;
    double lambda; // steepness of the model
    // Value tuples with their codes as '0' and '1' characters; Trie::insert turns each character
    // directly into a child index.
    std::vector<std::pair<std::vector<int>, std::string>> fixedCodes;
};

struct Symbol {
    uint32_t leaf;
    double weight;
    std::vector<int> values;
};

// Negative values are kept as two's complement fields, so {1, -1, 0, 0} packs to 0x1F00 and {0,
// -1} to 0x007F. Scale-factor differences are offset instead, -60 becoming 0. Every result stays
// below 0x10000, which leaves bit 16 free to mark inner words in the serialised tree.
uint32_t packLeaf(const BookSpec& spec, const std::vector<int>& v) {
    if (spec.dims == 4)
        return uint32_t((v[0] & 15) << 12 | (v[1] & 15) << 8 | (v[2] & 15) << 4 | (v[3] & 15));
    if (spec.dims == 2)
        return uint32_t((v[0] & 0x7F) << 8 | (v[1] & 0x7F));
    return uint32_t(v[0] + 60);
}

std::vector<Symbol> symbolsOf(const BookSpec& spec) {
    std::vector<Symbol> out;
    const int n = 2 * spec.range + 1;
    int total = 1;
    for (int d = 0; d < spec.dims; ++d)
        total *= n;
    // The index is read as a number in base n whose last digit is the last value. In book 1, n is
    // 3, so i = 0 gives {-1, -1, -1, -1}, and 41 of the 81 tuples pass the parity test below.
    for (int i = 0; i < total; ++i) {
        std::vector<int> v(spec.dims);
        int rest = i, sum = 0, mag = 0;
        for (int d = spec.dims - 1; d >= 0; --d) {
            v[d] = rest % n - spec.range;
            rest /= n;
            sum += v[d];
            mag += std::abs(v[d]);
        }
        if (spec.dims == 4 && (sum & 1))
            continue; // books of four values hold even sums only
        // Weights are not normalised; later steps depend only on their ratios.
        double w = std::exp(-spec.lambda * mag);
        // The factor applies per value, so a pair with both magnitudes at 16 is raised 1600 times.
        if (spec.book == 15)
            for (int x : v)
                if (std::abs(x) == 16)
                    w *= 40.0; // escapes stand for every larger value
        out.push_back({packLeaf(spec, v), w, v});
    }
    return out;
}

struct Trie {
    struct Node {
        int child[2] = {-1, -1};
        int symbol = -1; // index into the symbol list for leaves
    };
    // The root always exists at index 0. Links are indices, not pointers, so they survive the
    // vector growing.
    std::vector<Node> nodes{Node{}};

    void insert(const std::string& code, int symbol) {
        int at = 0;
        for (char c : code) {
            // An existing code would be a prefix of the new one.
            if (nodes[at].symbol >= 0)
                throw std::runtime_error("code passes through a leaf");
            int bit = c - '0';
            if (nodes[at].child[bit] < 0) {
                // The size before the push is the index the new node will get.
                nodes[at].child[bit] = int(nodes.size());
                nodes.push_back(Node{});
            }
            at = nodes[at].child[bit];
        }
        // The end node must be fresh. A symbol here means a duplicate code, and a child means the
        // new code is a prefix of an older one.
        if (nodes[at].symbol >= 0 || nodes[at].child[0] >= 0 || nodes[at].child[1] >= 0)
            throw std::runtime_error("code collides");
        nodes[at].symbol = symbol;
    }

    // Paths of the maximal free subtrees: missing children of inner nodes.
    void freeNodes(int at, const std::string& path, std::vector<std::string>& out) const {
        if (nodes[at].symbol >= 0)
            return;
        // An empty trie is one free subtree with an empty path, not two halves.
        if (at == 0 && nodes[0].child[0] < 0 && nodes[0].child[1] < 0) {
            out.push_back("");
            return;
        }
        // Visiting 0 before 1 yields the paths in lexicographic order, which firstFreeCode relies
        // on.
        for (int bit = 0; bit < 2; ++bit) {
            std::string p = path + char('0' + bit);
            if (nodes[at].child[bit] < 0)
                out.push_back(p);
            else
                freeNodes(nodes[at].child[bit], p, out);
        }
    }
};

// Huffman code lengths of weights, limited to maxLength (counts are moved up
// the way the JPEG annex does it, which keeps the code complete).
std::vector<int> limitedHuffmanLengths(const std::vector<double>& weights, int maxLength) {
    const size_t n = weights.size();
    // A lone symbol needs no further bits: it takes the free node itself.
    if (n == 1)
        return {0};
    std::vector<int> parent(2 * n, -1);
    using Item = std::pair<double, int>;
    // Equal weights are ordered by node index, so ties resolve the same way on every run.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (size_t i = 0; i < n; ++i)
        heap.push({weights[i], int(i)});
    int next = int(n);
    while (heap.size() > 1) {
        Item a = heap.top();
        heap.pop();
        Item b = heap.top();
        heap.pop();
        // Leaves are 0 to n - 1 and merged nodes follow, so a leaf's depth is the number of parent
        // steps to the root.
        parent[a.second] = next;
        parent[b.second] = next;
        heap.push({a.first + b.first, next++});
    }
    std::vector<int> length(n);
    int deepest = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = 0;
        for (int at = int(i); parent[at] >= 0; at = parent[at])
            ++d;
        length[i] = d;
        deepest = std::max(deepest, d);
    }
    std::vector<int> count(std::max(deepest, maxLength) + 2, 0);
    for (int l : length)
        ++count[l];
    // Two codes of length i are removed: one takes their parent's place at i - 1, the other pairs
    // with a code of length j pushed down to j + 1. The code space used is unchanged. With limit
    // 3, lengths 1, 2, 3, 4, 4 become 1, 3, 3, 3, 3. This needs at most 2^maxLength weights, which
    // buildBook's upper bound hi ensures.
    for (int i = deepest; i > maxLength; --i) {
        while (count[i] > 0) {
            int j = i - 2;
            while (count[j] == 0)
                --j;
            count[i] -= 2;
            count[i - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    }
    // Most probable symbols take the shortest lengths.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Only the counts per length survive the limiting, so lengths are dealt out afresh by weight.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return weights[a] > weights[b]; });
    int l = 1;
    for (size_t k = 0; k < n; ++k) {
        while (count[l] == 0)
            ++l;
        length[order[k]] = l;
        --count[l];
    }
    return length;
}

// Pads the first short enough free path with zeros. In book 8, once the zero symbol holds eleven
// zeros, the deeper gaps are skipped and length 6 gives 000001.
std::string firstFreeCode(const Trie& trie, int length) {
    std::vector<std::string> free;
    trie.freeNodes(0, "", free);
    for (const std::string& p : free)
        if (int(p.size()) <= length)
            return p + std::string(length - p.size(), '0');
    throw std::runtime_error("no room for a code");
}

std::string deepestFreeCode(const Trie& trie, int length) {
    std::vector<std::string> free;
    trie.freeNodes(0, "", free);
    const std::string* best = nullptr;
    // The deepest node that fits is the smallest piece of code space, so the long code breaks up
    // as little as possible. On equal depth the last one wins.
    for (const std::string& p : free)
        if (int(p.size()) <= length && (!best || p.size() >= best->size()))
            best = &p;
    if (!best)
        throw std::runtime_error("no room for the longest code");
    return *best + std::string(length - best->size(), '1');
}

std::vector<uint32_t> buildBook(const BookSpec& spec) {
    std::vector<Symbol> symbols = symbolsOf(spec);
    std::map<uint32_t, int> byLeaf;
    for (size_t i = 0; i < symbols.size(); ++i)
        byLeaf[symbols[i].leaf] = int(i);

    // An empty string means no code yet; the steps below use it to find the symbols still to be
    // placed.
    std::vector<std::string> code(symbols.size());
    Trie trie;
    auto fix = [&](int s, const std::string& c) {
        trie.insert(c, s);
        code[s] = c;
    };
    // at() throws if a stated tuple is not a symbol of the book.
    for (const auto& [values, bits] : spec.fixedCodes)
        fix(byLeaf.at(packLeaf(spec, values)), bits);

    const int zero = byLeaf.at(packLeaf(spec, std::vector<int>(spec.dims, 0)));
    if (code[zero].empty())
        fix(zero, firstFreeCode(trie, spec.zeroLength));

    // Free symbols, most probable first.
    std::vector<int> rest;
    for (size_t i = 0; i < symbols.size(); ++i)
        if (code[i].empty())
            rest.push_back(int(i));
    std::stable_sort(rest.begin(), rest.end(),
                     [&](int a, int b) { return symbols[a].weight > symbols[b].weight; });

    // When the lengths are equal, the zero symbol already supplies the shortest code.
    if (spec.zeroLength != spec.minLength) {
        fix(rest.front(), firstFreeCode(trie, spec.minLength));
        rest.erase(rest.begin());
    }
    // Reserving the longest code for the least probable symbol guarantees that maxLength is
    // reached, which the Huffman step alone would not.
    fix(rest.back(), deepestFreeCode(trie, spec.maxLength));
    rest.pop_back();

    // The free code space, no node shallower than the shortest length.
    std::vector<std::string> free, expanded;
    trie.freeNodes(0, "", free);
    for (const std::string& p : free) {
        if (int(p.size()) >= spec.minLength) {
            expanded.push_back(p);
            continue;
        }
        // A lone symbol in a shallower node would get a code below minLength. In book 2 the free
        // node 1 is split into 100, 101, 110 and 111.
        int extra = spec.minLength - int(p.size());
        for (int k = 0; k < (1 << extra); ++k) {
            std::string q = p;
            for (int b = extra - 1; b >= 0; --b)
                q += char('0' + ((k >> b) & 1));
            expanded.push_back(q);
        }
    }
    // Shallow nodes come first and so receive the most probable symbols.
    std::stable_sort(
        expanded.begin(), expanded.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });

    // Share the symbols out: each free node gets a weight in proportion to its
    // part of the code space, within what its depth can hold.
    double weightLeft = 0, massLeft = 0;
    for (int s : rest)
        weightLeft += symbols[s].weight;
    for (const std::string& p : expanded)
        massLeft += std::ldexp(1.0, -int(p.size()));
    size_t taken = 0;
    for (size_t j = 0; j < expanded.size(); ++j) {
        const int depth = int(expanded[j].size());
        const double mass = std::ldexp(1.0, -depth);
        // Every later node must keep at least one symbol, or its code space would stay unused and
        // the code incomplete.
        const size_t later = expanded.size() - j - 1;
        double laterCapacity = 0;
        for (size_t k = j + 1; k < expanded.size(); ++k)
            laterCapacity += std::ldexp(1.0, spec.maxLength - int(expanded[k].size()));
        const size_t left = rest.size() - taken;
        const size_t hi =
            std::min<size_t>(size_t(std::ldexp(1.0, spec.maxLength - depth)), left - later);
        // This node must take whatever the later nodes could not hold even with all their codes at
        // maxLength.
        size_t lo = 1;
        if (double(left) > laterCapacity)
            lo = std::max(lo, size_t(double(left) - laterCapacity));
        // Both remainders shrink after each node, so a share that came out too large or small is
        // evened out over the rest.
        const double target = weightLeft * mass / massLeft;
        size_t c = 0;
        double got = 0;
        // Beyond the minimum, a symbol is taken only if at least half its weight fits under the
        // target. With target 10 and 9 gathered, a weight of 1.5 is taken and one of 3 is not.
        while (c < hi && (c < lo || got + symbols[rest[taken + c]].weight * 0.5 < target)) {
            got += symbols[rest[taken + c]].weight;
            ++c;
        }
        // The last node takes everything left; the check below rejects it if that exceeds its
        // capacity.
        if (j + 1 == expanded.size())
            c = left;
        if (c < lo || c > hi)
            throw std::runtime_error("cannot share the symbols out");
        std::vector<double> w;
        for (size_t k = 0; k < c; ++k)
            w.push_back(symbols[rest[taken + k]].weight);
        // The node's own depth already uses part of the length limit.
        std::vector<int> len = limitedHuffmanLengths(w, spec.maxLength - depth);
        // Canonical codes inside the node.
        std::vector<size_t> order(c);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return len[a] < len[b]; });
        uint64_t value = 0;
        int prevLen = len[order[0]];
        for (size_t k = 0; k < c; ++k) {
            int l = len[order[k]];
            // Widening the counter keeps codes prefix-free: lengths 1, 2, 2 give 0, 10, 11. The
            // sort above keeps the shift from being negative.
            value <<= (l - prevLen);
            prevLen = l;
            std::string bits = expanded[j];
            for (int b = l - 1; b >= 0; --b)
                bits += char('0' + ((value >> b) & 1));
            fix(rest[taken + order[k]], bits);
            ++value;
        }
        taken += c;
        weightLeft -= got;
        massLeft -= mass;
    }

    // Check the book: complete, lengths as the format states.
    double kraft = 0;
    int shortest = 99, longest = 0;
    for (const std::string& c : code) {
        // A complete prefix code sums to exactly 1, as 1/2 + 1/4 + 1/4 does for lengths 1, 2, 2.
        kraft += std::ldexp(1.0, -int(c.size()));
        shortest = std::min<int>(shortest, int(c.size()));
        longest = std::max<int>(longest, int(c.size()));
    }
    if (std::fabs(kraft - 1.0) > 1e-12 || shortest != spec.minLength || longest != spec.maxLength ||
        int(code[zero].size()) != spec.zeroLength)
        throw std::runtime_error("book " + std::to_string(spec.book) + " breaks its constraints");

    // Serialise: inner word 0x10000 | distance to the 0-child; the 1-child follows.
    std::vector<uint32_t> words;
    auto emit = [&](auto&& self, int at) -> void {
        const Trie::Node& node = trie.nodes[at];
        if (node.symbol >= 0) {
            words.push_back(symbols[node.symbol].leaf);
            return;
        }
        // Kept as an index because the recursive pushes may move the vector's storage.
        size_t me = words.size();
        words.push_back(0);
        self(self, node.child[1]);
        // Known only once the whole 1-subtree is written. An inner node with two leaves becomes
        // 0x10002, the 1-leaf, the 0-leaf.
        words[me] = 0x10000u | uint32_t(words.size() - me);
        self(self, node.child[0]);
    };
    emit(emit, 0);
    // A full binary tree with n leaves has n - 1 inner nodes; book 1 gives 81 words for 41
    // symbols.
    if (words.size() != 2 * symbols.size() - 1)
        throw std::runtime_error("tree is not full");
    return words;
}

} // namespace

std::vector<std::vector<uint32_t>> buildCodeTrees() {
    using V = std::vector<int>;
    // Initialisers follow the field order of BookSpec: book, dims, range, minLength, maxLength,
    // zeroLength, lambda, fixedCodes.
    std::vector<BookSpec> specs = {
        {1,
         4,
         1,
         1,
         9,
         1,
         2.2,
         {{V{0, 0, 0, 0}, "0"},
          {V{1, -1, 0, 0}, "11010"},
          {V{1, 1, 0, 0}, "11110"},
          {V{0, 0, 1, 1}, "100010"}}},
        {2, 4, 1, 3, 7, 3, 0.5, {}},
        {3, 4, 2, 1, 17, 1, 1.6, {}},
        {4, 4, 2, 4, 14, 4, 0.45, {}},
        {5, 4, 3, 1, 18, 1, 1.3, {}},
        {6, 4, 3, 7, 17, 7, 0.3, {}},
        {7, 4, 4, 1, 17, 1, 1.1, {}},
        {8, 4, 4, 6, 16, 11, 0.2, {}},
        {9,
         2,
         5,
         1,
         13,
         1,
         1.6,
         {{V{0, 0}, "0"}, {V{1, 0}, "1110"}, {V{0, 1}, "1111"}, {V{-1, 0}, "10000"}}},
        {10, 2, 5, 5, 9, 6, 0.35, {}},
        {11, 2, 7, 2, 12, 2, 0.8, {}},
        {12, 2, 10, 2, 14, 2, 0.55, {}},
        {13, 2, 12, 1, 16, 1, 0.6, {}},
        {14, 2, 13, 1, 14, 1, 0.5, {}},
        {15,
         2,
         16,
         2,
         17,
         2,
         0.3,
         {{V{0, 0}, "00"}, {V{0, -1}, "01000"}, {V{0, 1}, "01010"}, {V{1, 0}, "01011"}}},
        {16,
         1,
         60,
         2,
         21,
         2,
         0.45,
         {{V{0}, "00"},
          {V{-1}, "010"},
          {V{1}, "100"},
          {V{-2}, "110"},
          {V{2}, "1010"},
          {V{-3}, "1110"},
          {V{3}, "01100"},
          {V{-4}, "01110"},
          {V{4}, "11110"},
          {V{-5}, "11111"}}},
    };
    // Indexed directly by book number, so entry 0 stays empty.
    std::vector<std::vector<uint32_t>> trees(17);
    for (const BookSpec& spec : specs)
        trees[spec.book] = buildBook(spec);
    return trees;
}

} // namespace csdgen
