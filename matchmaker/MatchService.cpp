#include "matchmaker/MatchService.h"

#include <httplib.h>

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

void notFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("<html><body>unknown cookie</body></html>\n", FORM);
}

} // namespace

MatchService::MatchService(MatchBoard& board)
    : board_(board), server_(std::make_unique<httplib::Server>()) {
    server_->set_payload_max_length(REQUEST_LIMIT);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_keep_alive_max_count(1);
    server_->Get(PATH, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string cookie =
            request.get_param_value("start") == "mm.html" ? board_.newCookie() : std::string();
        if (cookie.empty()) {
            response.status = 503;
            return;
        }
        response.set_content("<html><body><form method=\"POST\">\n"
                             "<input type=\"hidden\" name=\"Magic_Cookie\" VALUE=\"" +
                                 cookie + "\">\n</form></body></html>\n",
                             FORM);
    });
    server_->Post(PATH, [this](const httplib::Request& request, httplib::Response& response) {
        auto fields = formFields(request.body);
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
    if (port == 0)
        return server_->bind_to_any_port(address);
    return server_->bind_to_port(address, port) ? port : -1;
}

bool MatchService::run() {
    return server_->listen_after_bind();
}

void MatchService::stop() {
    server_->stop();
}
