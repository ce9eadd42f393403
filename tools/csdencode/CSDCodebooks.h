// The codes of books 1 to 16, read off the decoder's code trees: for each
// leaf value its code and length. Built once, read-only, any thread.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace csd {

struct CSDCode {
    uint32_t bits;
    int length;
};

class CSDCodebooks {
  public:
    static const CSDCodebooks& instance();

    // The code of a leaf value of a book; length 0 when the book lacks it.
    CSDCode code(int book, uint32_t leaf) const;

    // Leaf values of the books: four signed 4-bit fields, two signed 7-bit
    // fields, or a scale-factor difference + 60.
    static uint32_t quadLeaf(const int* v);
    static uint32_t pairLeaf(int a, int b);

    // Largest magnitude a book codes directly (15 escapes beyond).
    static int range(int book);

  private:
    CSDCodebooks();
    std::unordered_map<uint32_t, CSDCode> codes_[17];
};

} // namespace csd
