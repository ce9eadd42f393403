// The set-up password as the users file keeps it, in its 33-byte field: all
// zero for no password, else a format byte (1), a 16-byte random salt and the
// 16-byte Argon2id hash of the password, so the file never holds the password
// itself. Any thread.
#pragma once

#include <array>
#include <cstdint>

using SetupPasswordField = std::array<uint8_t, 33>;

// The field for the text: all zero for an empty text; false when hashing failed.
bool SetupPasswordHash(const char* text, SetupPasswordField& field);
// Whether the field holds a password.
bool SetupPasswordIsSet(const SetupPasswordField& field);
// Whether the typed text is the password of the field (the empty text matches
// no password); a field of an unknown format matches nothing.
bool SetupPasswordMatches(const SetupPasswordField& field, const char* typed);
