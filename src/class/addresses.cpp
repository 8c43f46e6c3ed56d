/*
 * Finds the addresses under which this computer can be reached and writes them into URLs.
 * NetworkAddresses has one body for Windows and one for the systems with getifaddrs. Both walk the
 * system's interface list, pass each address to Describe for its text and rank, and let Ordered
 * sort and thin out the result. If the system refuses the list, the result is empty rather than an
 * error.
 */
#include "class/addresses.h"

#include <algorithm>

#ifdef _WIN32
// winsock2.h first, out of the sorting: iphlpapi.h needs its types, and would otherwise bring in
// the older winsock.h through windows.h.
// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>
// clang-format on
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

namespace bombdrop::classroom {
namespace {

struct Found {
  int rank;  // 0: IPv4, 1: IPv6, 2: loopback
  std::string text;
};

// The address's text and rank; false for one not worth printing.
bool Describe(const sockaddr* address, Found& found) {
  // Sized for the longer IPv6 text, so one buffer serves both families.
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) return false;
    const bool loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    found = {loopback ? 2 : 0, text};
    return true;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) return false;
    if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) == nullptr) return false;
    found = {IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) ? 2 : 1, text};
    return true;
  }
  // Other families, such as the link-layer entries getifaddrs also lists, have no text here.
  return false;
}

std::vector<std::string> Ordered(std::vector<Found> found) {
  // Stable, so addresses of equal rank stay in the system's order.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.rank < b.rank; });
  std::vector<std::string> texts;
  for (const Found& one : found) {
    if (std::find(texts.begin(), texts.end(), one.text) == texts.end()) texts.push_back(one.text);
  }
  return texts;
}

}  // namespace

#ifdef _WIN32
std::vector<std::string> NetworkAddresses() {
  std::vector<Found> found;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // A too small buffer makes the call write the needed size into size, and the next pass allocates
  // that much. The list can grow in between, hence up to three tries.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result =
        GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                             reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return {};
  // The entries lie inside buffer and point into it, so it must not be resized during the walk.
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp) continue;
    for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
         unicast = unicast->Next) {
      Found one;
      if (Describe(unicast->Address.lpSockaddr, one)) found.push_back(one);
    }
  }
  return Ordered(std::move(found));
}
#else
std::vector<std::string> NetworkAddresses() {
  std::vector<Found> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs may list an interface without an address, and Describe reads the pointer
    // unchecked.
    if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0) continue;
    Found one;
    if (Describe(entry->ifa_addr, one)) found.push_back(one);
  }
  // Each Found holds its own copy of the text, so the list can go before the sorting.
  freeifaddrs(list);
  return Ordered(std::move(found));
}
#endif

std::string AddressUrl(const std::string& scheme, const std::string& address, int port) {
  const bool six = address.find(':') != std::string::npos;
  return scheme + "://" + (six ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace bombdrop::classroom
