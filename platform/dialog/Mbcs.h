// Text of the Qt-based programs in a Windows code page (1252 unless the
// program sets another; the registration wizard sets its user-interface
// language's): the code page in force (the program's ANSI code page, which
// the registry's ANSI calls also use), character steps that never split a
// double-byte character, character classes from Unicode (the character is
// decoded from its code page), and conversion to and from UTF-8 (Qt's text at the
// widget boundary) with iconv. The code page is set once at start-up, before
// other threads run; the rest may be used from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Mbcs {
  public:
    // 1252 until set.
    static unsigned codePage();
    static void setCodePage(unsigned codePage);

    static bool isLeadByte(unsigned char byte);
    // Bytes of the character at position: 2 for a lead byte followed by
    // another byte, else 1; 0 at or past the end.
    static std::size_t charLength(std::string_view text, std::size_t position);

    // Classes of the character at position (one or two bytes). A double-byte
    // character counts as a letter when Unicode says so.
    static bool isLetter(std::string_view text, std::size_t position);
    static bool isDigit(std::string_view text, std::size_t position);
    static bool isSpace(std::string_view text, std::size_t position);

    // Upper or lower case of the single-byte characters; double-byte ones are
    // kept as they are.
    static std::string toUpper(std::string_view text);
    static std::string toLower(std::string_view text);

    // A byte that starts no character becomes U+FFFD on its own.
    static std::string toUtf8(std::string_view text);
    // What the code page cannot represent is dropped; the result holds at most
    // maxBytes bytes (no limit when negative) and never ends inside a character.
    static std::string fromUtf8(std::string_view utf8, long maxBytes = -1);
    // The bytes the text takes in the code page; nothing when the code page
    // lacks one of its characters.
    static std::optional<std::size_t> encodedSize(std::string_view utf8);

    // The iconv name of a Windows code page.
    static std::string iconvName(unsigned codePage);
};
