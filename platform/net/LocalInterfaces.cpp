/*
 * Walks the system's interface addresses and keeps one entry for each usable IPv4 address, so an
 * interface with two appears twice; a failed query gives an empty list.
 */
#include "platform/net/LocalInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<LocalInterface> GetLocalInterfaces() {
    std::vector<LocalInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address, so the null test must precede the family.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            !(entry->ifa_flags & IFF_UP))
            continue;
        LocalInterface local;
        local.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        // This pointer shares storage with a point-to-point peer's address; the flag tells which
        // it is.
        if ((entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr != nullptr)
            local.broadcast =
                reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr;
        found.push_back(local);
    }
    freeifaddrs(list);
    return found;
}
