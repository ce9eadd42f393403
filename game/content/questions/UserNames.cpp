#include "game/content/questions/UserNames.h"

#include "framework/uu/UUStrings.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxName = 32;
// A name of up to this many characters can take " #1".
constexpr size_t kMaxPlainName = 28;
// Enough for every variant a real list of users could take.
constexpr int32_t kMaxAttempts = 1000;

bool isBlank(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

UserName toName(const std::string& text) {
    UserName out{};
    UUCopyString(text.c_str(), out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// "digits" plus one, in decimal with carry.
std::string increment(std::string digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// The next variant, or "" when the name cannot take one.
std::string nextVariant(const std::string& name) {
    size_t hash = name.find('#');
    if (hash == std::string::npos)
        return name.size() <= kMaxPlainName ? name + " #1" : std::string();
    std::string digits = name.substr(hash + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
        name.size() > kMaxName)
        return std::string();
    std::string next = name.substr(0, hash + 1) + increment(digits);
    return next.size() <= kMaxName ? next : std::string();
}

} // namespace

UserName trimUserName(const char* text) {
    std::string name = text ? text : "";
    size_t first = 0;
    while (first < name.size() && isBlank(name[first]))
        ++first;
    name = name.substr(first, kMaxName);
    while (!name.empty() && isBlank(name.back()))
        name.pop_back();
    return toName(name);
}

UserName makeUniqueUserName(const char* name, const char* defaultName,
                            const std::function<bool(const char*)>& isTaken) {
    // The default name, cut so that it can always take " #1".
    std::string fallback = std::string(defaultName ? defaultName : "").substr(0, kMaxPlainName);
    std::string candidate = name ? name : "";
    std::string result;
    for (int32_t attempt = 0; attempt < kMaxAttempts; ++attempt) {
        result = nextVariant(candidate);
        if (result.empty())
            result = nextVariant(fallback);
        // A default name with a "#" of its own that is not a variant.
        if (result.empty())
            result = fallback + " #" + std::to_string(attempt + 1);
        if (!isTaken(result.c_str()))
            break;
        candidate = result;
    }
    return toName(result);
}
