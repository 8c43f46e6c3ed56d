// The computer's own network addresses, for the address the teacher gives the pupils.
#pragma once

#include <string>
#include <vector>

namespace bombdrop::classroom {

// The addresses of the network interfaces that are up: IPv4 before IPv6, loopback last (only
// there to fall back on), IPv6 link-local ones left out (a browser cannot be given them plainly).
std::vector<std::string> NetworkAddresses();

// "http://ADDRESS:PORT/" with an IPv6 address in brackets.
std::string AddressUrl(const std::string& scheme, const std::string& address, int port);

}  // namespace bombdrop::classroom
