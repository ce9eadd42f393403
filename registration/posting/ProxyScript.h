// Automatic proxy scripts: fetched over HTTP/1.0 (a 200 answer only, size
// bound) from an http:// address (or one without a scheme, as the browser
// settings' readers leave it) or read from a file:// address, then run by the
// script runner in a child process with processor, memory and time limits;
// the PROXY, SOCKS and DIRECT entries of its answer are the ways to the
// server, in order: the first is used, the others are tried when those
// before them cannot be reached. The cancel (null for none) ends the runner.
// Worker thread.
#pragma once

#include "platform/kernel/Cancellation.h"
#include "registration/posting/ConnectionSettings.h"

#include <string>
#include <string_view>

constexpr std::size_t MAX_PROXY_SCRIPT = 256 * 1024;

// Sets the type (Unknown when the script gives none) and the proxy found for
// the address posted to (up to its query) on the server host. A script that
// cannot be fetched throws IDS_CONNECTION_ERROR naming its address and why: what its
// server did (named as the registration server and proxies are), the status
// it answered other than 200, or no answer within the time-out. The
// runner's failure is Unknown.
void FetchAutoConfigScript(ConnectionSettings& settings, const std::string& address,
                           const std::string& serverHost, int timeout, const Cancellation* cancel);

// Reads a FindProxyForURL answer into the settings (its first usable entry,
// the later ones as the fallbacks); false when it holds no usable entry.
bool TakeScriptAnswer(std::string_view answer, ConnectionSettings& settings);

// The runner program; by default rgxProxyScript beside the running program.
void SetProxyScriptProgram(const std::string& path);
