// The proxy variables of the environment for one test: all unset at first,
// set as the test asks, and put back as they were when it is done.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

class ProxyVariables {
  public:
    ProxyVariables() {
        for (const char* name : names) {
            if (const char* value = std::getenv(name))
                saved_[name] = value;
            unsetenv(name);
        }
    }
    ~ProxyVariables() {
        clear();
        for (auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    ProxyVariables(const ProxyVariables&) = delete;
    ProxyVariables& operator=(const ProxyVariables&) = delete;

    void set(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    void clear() {
        for (const char* name : names)
            unsetenv(name);
    }

  private:
    static constexpr const char* names[] = {"http_proxy", "HTTP_PROXY", "all_proxy",
                                            "ALL_PROXY",  "no_proxy",   "NO_PROXY"};
    std::map<std::string, std::string> saved_;
};
