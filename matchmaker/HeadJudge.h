// How the service reads a request's head (its request line and headers) before the HTTP
// server reads any of it, so that the server is handed only heads it reads as the service
// does and everything else gets one well-formed reply here. Well formed: empty lines first if
// any, then METHOD SP TARGET SP HTTP/1.x (the target may hold blanks: the game's cookie request
// has two before the version), then "Name: value" lines with names that are tokens and no
// folded lines, each line ending in LF or CR LF, then an empty line; no control characters
// but tabs within values; Content-Length values digits alone; no transfer coding in an
// HTTP/1.0 request (that version has none); all within a limit. A refusal can come before the
// head is whole: a method that is no token refuses a line of binary garbage at once. A whole
// head is read as the HTTP server reads it, so that the service can serve a whole request
// itself. Any thread.
#pragma once

#include "matchmaker/MatchRequest.h"

#include <cstddef>
#include <string_view>

struct HeadVerdict {
    enum Kind { Incomplete, Whole, Refused };
    Kind kind = Incomplete;
    size_t length = 0; // of a whole head, its empty line included
    // Of a refusal: 400 malformed, 413 a length no body could fit, 414 a request line past the
    // limit, 431 headers past it, 505 a version other than 1.x. Of a refusal or a whole head:
    // whether to answer with HTTP/1.1 (a request of 1.1 or later) or HTTP/1.0 (one of 1.0, or
    // of no version known).
    int status = 0;
    bool http11 = false;
    // Of a whole head: the head as the HTTP server hands it over (its path and arguments
    // unescaped, its values without the blanks around them), the body length it declares (0
    // for none), and whether it names a transfer coding.
    MatchRequest::Head head;
    size_t bodyLength = 0;
    bool coded = false;
};

// bytes: what has come of the request so far; limit: the most its head may take.
HeadVerdict JudgeHead(std::string_view bytes, size_t limit);

// Whether two field names (or values) are alike but for the case of their letters.
bool SameFieldName(std::string_view a, std::string_view b);
