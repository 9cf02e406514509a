#pragma once

namespace platform {

// The system's answer to "is the internet reachable?": true when a network interface other than loopback is
// up and running with an IPv4 or IPv6 address. It does not prove that a server answers.
bool SystemInternetReachable();

}  // namespace platform
