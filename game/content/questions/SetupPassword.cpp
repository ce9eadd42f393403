/*
 * Makes and checks the set-up password field, whose first byte tells its form. Hashing draws a new
 * salt and stores it beside the hash; matching runs the same function over the typed text with the
 * stored salt and compares the results. A field of plain text is compared directly until
 * SetupPasswordHashInPlace passes it through SetupPasswordHash.
 */
#include "game/content/questions/SetupPassword.h"

#include <sodium.h>

#include <cstring>

namespace {

constexpr uint8_t kFormatArgon2id = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kHashSize = 16;
static_assert(crypto_pwhash_SALTBYTES == kSaltSize && kHashSize >= crypto_pwhash_BYTES_MIN);
// Format byte, salt and hash fill the field exactly: 1 + 16 + 16 = 33.
static_assert(1 + kSaltSize + kHashSize == sizeof(SetupPasswordField));

// The cost limits and the algorithm are not stored in the field, so changing them here would make
// existing hashes stop matching.
bool hash(const char* text, const uint8_t* salt, uint8_t* out) {
    return sodium_init() >= 0 &&
           crypto_pwhash(out, kHashSize, text, std::strlen(text), salt,
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

} // namespace

bool SetupPasswordHash(const char* text, SetupPasswordField& field) {
    field.fill(0);
    if (!text || !text[0])
        return true;
    // The library has to be initialised before the salt is drawn, not just before the hash.
    if (sodium_init() < 0)
        return false;
    field[0] = kFormatArgon2id;
    randombytes_buf(field.data() + 1, kSaltSize);
    if (!hash(text, field.data() + 1, field.data() + 1 + kSaltSize)) {
        // The format byte is already set at this point; left in place, it would make the field
        // count as a password.
        field.fill(0);
        return false;
    }
    return true;
}

bool SetupPasswordIsSet(const SetupPasswordField& field) {
    return field[0] != 0;
}

namespace {

// The text of a plain field: up to its zero, at most 32 characters.
size_t plainLength(const SetupPasswordField& field) {
    return strnlen(reinterpret_cast<const char*>(field.data()), field.size() - 1);
}

} // namespace

bool SetupPasswordMatches(const SetupPasswordField& field, const char* typed) {
    if (!SetupPasswordIsSet(field))
        return !typed || !typed[0];
    if (!typed)
        return false;
    if (field[0] != kFormatArgon2id) {
        size_t length = plainLength(field);
        // The lengths are compared first because sodium_memcmp reads the same number of bytes from
        // both sides.
        return std::strlen(typed) == length && sodium_memcmp(typed, field.data(), length) == 0;
    }
    uint8_t computed[kHashSize];
    return hash(typed, field.data() + 1, computed) &&
           sodium_memcmp(computed, field.data() + 1 + kSaltSize, kHashSize) == 0;
}

bool SetupPasswordHashInPlace(SetupPasswordField& field) {
    if (!SetupPasswordIsSet(field) || field[0] == kFormatArgon2id)
        return true;
    // The buffer starts zeroed and receives at most 32 characters, so the text ends in a zero.
    char text[sizeof(SetupPasswordField)] = {};
    std::memcpy(text, field.data(), plainLength(field));
    SetupPasswordField hashed;
    bool made = SetupPasswordHash(text, hashed);
    // sodium_memzero is not optimised away, as a plain memset of a buffer about to go out of scope
    // can be.
    sodium_memzero(text, sizeof text);
    if (made)
        field = hashed;
    return made;
}
