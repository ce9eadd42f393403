// The set-up password as the users file keeps it, in its 33-byte field: a
// first byte of zero for no password, else a format byte (1), a 16-byte random
// salt and the 16-byte Argon2id hash of the password, so the file never holds
// the password itself. A field of plain text (zero-terminated, at most 32
// characters), as older users files keep it, holds that text as the password
// until it is hashed in place. Any thread.
#pragma once

#include <array>
#include <cstdint>

using SetupPasswordField = std::array<uint8_t, 33>;

// The field for the text: all zero for an empty text; false when hashing failed.
bool SetupPasswordHash(const char* text, SetupPasswordField& field);
// Whether the field holds a password.
bool SetupPasswordIsSet(const SetupPasswordField& field);
// Whether the typed text is the password of the field (the empty text matches
// no password), compared byte for byte.
bool SetupPasswordMatches(const SetupPasswordField& field, const char* typed);
// Turns a field of plain text into the hashed form; false (the field as it was) when
// hashing failed.
bool SetupPasswordHashInPlace(SetupPasswordField& field);
