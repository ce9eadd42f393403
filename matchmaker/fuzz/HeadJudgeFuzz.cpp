// The bytes of a request as they come, judged after each one, with a small limit: the
// verdict must not hang on how the bytes came in pieces. Once a prefix is whole, every longer
// one is whole with the same length, which ends a line within the limit; once a prefix is
// refused, every longer one is refused alike, with one of the statuses the service gives; and
// a head still coming is shorter than the limit. Else the target traps.
#include "matchmaker/HeadJudge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr size_t LIMIT = 256;

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool same(const HeadVerdict& a, const HeadVerdict& b) {
    return a.kind == b.kind && a.length == b.length && a.status == b.status && a.http11 == b.http11;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, 2 * LIMIT));
    HeadVerdict settled;
    for (size_t length = 0; length <= input.size(); ++length) {
        const HeadVerdict verdict = JudgeHead(input.substr(0, length), LIMIT);
        if (settled.kind != HeadVerdict::Incomplete) {
            require(same(verdict, settled));
            continue;
        }
        switch (verdict.kind) {
        case HeadVerdict::Incomplete:
            require(length < LIMIT);
            break;
        case HeadVerdict::Whole:
            require(verdict.length <= length && verdict.length <= LIMIT &&
                    input[verdict.length - 1] == '\n');
            break;
        case HeadVerdict::Refused:
            require(verdict.status == 400 || verdict.status == 413 || verdict.status == 414 ||
                    verdict.status == 431 || verdict.status == 505);
            break;
        }
        settled = verdict;
    }
    return 0;
}
