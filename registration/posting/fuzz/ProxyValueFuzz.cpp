// Reads the input as a proxy variable, a bypass list and a proxy script's answer.
#include "registration/posting/ProxyScript.h"
#include "registration/posting/ProxySettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string scheme, host, port, credentials;
    ParseProxyValue(text, scheme, host, port, credentials);
    HostBypassed(text, "registration.zentrivo.invalid");
    ConnectionSettings settings;
    TakeScriptAnswer(text, settings);
    return 0;
}
