/*
 * Answers whether the device seems to be on a network: from the browser's online flag in a web
 * build, and elsewhere from the first network interface that qualifies.
 */
#include "platform/web/Reachability.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace platform {

// The browser knows whether the device is on a network.
bool SystemInternetReachable() {
    // Only an explicit false counts as offline; an undefined property is taken as online.
    return EM_ASM_INT({ return navigator.onLine === false ? 0 : 1; }) != 0;
}

}  // namespace platform
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool SystemInternetReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = i->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace platform
#endif
