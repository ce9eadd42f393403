// Reads what other machines and the users file hand the game: a serialized
// question (either byte order), or user records one after another as the
// users file holds them. Every read stays inside the input, and what reads
// back writes again.
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"

#include "framework/uu/UUMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<uint8_t> buffer(data + 1, data + size);
    UUMemory in(buffer.data(), static_cast<uint32_t>(buffer.size()));
    std::vector<uint8_t> out(buffer.size() + 64 * 1024);
    UUMemory writer(out.data(), static_cast<uint32_t>(out.size()));
    if (data[0] % 2 == 0) {
        in.setSwapBytes(data[0] & 2);
        Question question;
        if (question.read(in, data[0] & 4))
            question.write(writer);
        return 0;
    }
    while (in.position() < in.size()) {
        std::unique_ptr<User> user = User::read(in);
        if (!user)
            break;
        user->write(writer);
    }
    return 0;
}
