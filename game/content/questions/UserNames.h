// The rules of user names: a typed name trimmed of blanks and control
// characters at both ends, and the next free variant of a name ("Sam" ->
// "Sam #1", "Sam #9" -> "Sam #10"). Names are at most 32 Windows-1252 bytes;
// bytes of 128 and above are characters. Any thread.
#pragma once

#include <array>
#include <functional>

using UserName = std::array<char, 33>;

// Leading bytes 1 to 32 skipped, at most 32 bytes copied, trailing bytes 1 to
// 32 removed; an empty text stays empty.
UserName trimUserName(const char* text);

// The name's next variant that isTaken refuses (a variant ends in " #" and a
// number, one more each time; a name that cannot take one starts again from
// the default name). Always a name of at most 32 bytes, after a bounded search.
UserName makeUniqueUserName(const char* name, const char* defaultName,
                            const std::function<bool(const char*)>& isTaken);
