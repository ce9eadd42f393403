#include "matchmaker/MatchService.h"

#include "matchmaker/BoundedServer.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string_view>

namespace {

constexpr char PATH[] = "/cgi-zvm/cookie_client.pl";
constexpr char FORM[] = "text/html";

// The Name=value pairs of a form body that ends in CR VT.
std::map<std::string, std::string> formFields(std::string_view body) {
    while (!body.empty() && (body.back() == '\r' || body.back() == '\v' || body.back() == '\n'))
        body.remove_suffix(1);
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            fields[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    }
    return fields;
}

// The body into text; refused with 413 when its declared length is too long (or no number)
// or as soon as it grows past the bound, and with 400 when it breaks off or comes too slowly.
bool readBody(const httplib::Request& request, const httplib::ContentReader& read,
              httplib::Response& response, std::string& body) {
    const std::string length = request.get_header_value("Content-Length");
    size_t declared = 0;
    if (!length.empty() &&
        std::from_chars(length.data(), length.data() + length.size(), declared).ec != std::errc())
        declared = SIZE_MAX;
    bool within = declared <= MatchService::BODY_LIMIT;
    if (within && read([&](const char* data, size_t size) {
            within = body.size() + size <= MatchService::BODY_LIMIT;
            if (within)
                body.append(data, size);
            return within;
        }))
        return true;
    response.status = within ? 400 : 413;
    return false;
}

void notFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("<html><body>unknown cookie</body></html>\n", FORM);
}

} // namespace

MatchService::MatchService(MatchBoard& board)
    : board_(board), server_(std::make_unique<BoundedServer>()) {
    // Other paths and methods are answered before cpp-httplib would read their bodies.
    server_->set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            if (request.path == PATH && (request.method == "GET" || request.method == "POST"))
                return httplib::Server::HandlerResponse::Unhandled;
            response.status = 404;
            return httplib::Server::HandlerResponse::Handled;
        });
    server_->Get(PATH, [this](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("start") != "mm.html") {
            response.status = 400;
            return;
        }
        const std::string cookie = board_.newCookie(request.remote_addr);
        if (cookie.empty()) {
            response.status = 503;
            return;
        }
        response.set_content("<html><body><form method=\"POST\">\n"
                             "<input type=\"hidden\" name=\"Magic_Cookie\" VALUE=\"" +
                                 cookie + "\">\n</form></body></html>\n",
                             FORM);
    });
    server_->Post(PATH, [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& read) {
        std::string body;
        if (!readBody(request, read, response, body))
            return;
        auto fields = formFields(body);
        const std::string& cookie = fields["Magic_Cookie"];
        if (request.get_param_value("next") == "mm2.html") {
            const std::string& mode = fields["mode"];
            const std::string& grade = fields["grade"];
            if ((mode != "challenge" && mode != "competition") || grade.size() != 1 ||
                grade[0] < '1' || grade[0] > '6') {
                response.status = 400;
                return;
            }
            if (!board_.postMode(cookie, mode, grade[0] - '0', request.remote_addr))
                return notFound(response);
            response.set_content("<html><body>waiting</body></html>\n", FORM);
            return;
        }
        const std::optional<MatchBoard::Match> match = board_.poll(cookie);
        if (!match)
            return notFound(response);
        std::string text = "match=" + std::string(match->matched ? "1" : "0");
        if (match->matched)
            text += "&gameboss=" + std::string(match->host ? "1" : "0") +
                    "&grade=" + std::to_string(match->grade) + "&server=" + match->server;
        response.set_content(text + "\n", FORM);
    });
}

MatchService::~MatchService() = default;

int MatchService::bind(const std::string& address, int port) {
    return server_->bind(address, port);
}

bool MatchService::run() {
    return server_->listen_after_bind();
}

void MatchService::stop() {
    server_->stop();
}
