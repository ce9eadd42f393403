// What the host lookups share: the error a lookup's result stands for, and
// the host entry laid out in the caller's buffer. Any thread.
#pragma once

#include "platform/net/SocketCalls.h"

#include <cstdint>
#include <string>
#include <vector>

// 0, or the Windows Sockets error of a failed lookup.
int lookupError(SocketCalls::LookupResult result);
// Lays out the host entry, its lists, addresses and name in the buffer.
// Returns the bytes the entry needs; writes nothing when they do not fit.
int writeHostEntry(const std::vector<std::uint32_t>& addresses, const std::string& name,
                   char* buffer, int length);
