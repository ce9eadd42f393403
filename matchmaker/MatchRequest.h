// One request to the match-making service as the HTTP server hands it over, the head first
// and then the body piece by piece, answered from the board: the three requests of the
// game's match-maker on /cgi-zvm/cookie_client.pl (a cookie; the game mode and grade; polling
// for the match). Unknown cookies get 404, a client over its share of the board 503, other
// paths and methods 404 before their bodies are read, a declared body longer than BODY_LIMIT
// 413 at once, a head whose body length is ambiguous 400 (Content-Length values that differ,
// Content-Length beside Transfer-Encoding, a coding other than chunked, a blank in a field
// name: framings that two servers could read apart), anything else 400. One thread.
#pragma once

#include "matchmaker/MatchBoard.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MatchRequest {
  public:
    static constexpr size_t BODY_LIMIT = 1024;

    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Head {
        std::string method;
        std::string path; // without the query
        std::string version;
        Fields arguments; // of the query
        Fields headers;   // in the order they came
    };
    struct Reply {
        int status = 200;
        std::string body; // HTML when there is one
    };

    // client: the address the request came from, which takes a share of the board.
    MatchRequest(MatchBoard& board, std::string client);

    // The reply the head decides alone, or nothing when the body must come first.
    std::optional<Reply> begin(Head head);
    // False once the body has grown past BODY_LIMIT: the request is then cut off unanswered.
    bool take(std::string_view piece);
    // The reply once the whole body has come.
    Reply end();

  private:
    std::string argument(const std::string& name) const;
    Reply cookie();
    Reply postMode(const std::string& cookie, const std::string& mode, const std::string& grade);
    Reply poll(const std::string& cookie);

    MatchBoard& board_;
    const std::string client_;
    Head head_;
    std::string body_;
};
