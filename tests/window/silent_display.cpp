// A display that takes every connection and never answers: what a hung X server, a wrong program
// on the display's socket or a lost network looks like to its clients.
//
//   silent_display silent|header
//
// Listens as the first free display number from 59000 on: the Linux abstract socket that X
// clients try first for DISPLAY=:N, and TCP 127.0.0.1 port 6000 + N for DISPLAY=127.0.0.1:N.
// Prints N on a line once it listens, then takes connections until it is ended. "silent" sends
// nothing; "header" sends the first 8 bytes of a server's welcome, which announce 4000 more
// bytes that never come.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int ListenUnix(int number) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
  // An abstract name: a leading zero byte, no file to leave behind.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

int ListenTcp(int number) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(6000 + number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  const bool header = argc == 2 && std::strcmp(argv[1], "header") == 0;
  if (argc != 2 || (!header && std::strcmp(argv[1], "silent") != 0)) {
    std::fprintf(stderr, "usage: silent_display silent|header\n");
    return 2;
  }
  int number = 59000, unix_fd = -1, tcp_fd = -1;
  for (; number < 59500; ++number) {
    unix_fd = ListenUnix(number);
    if (unix_fd < 0) continue;
    tcp_fd = ListenTcp(number);
    if (tcp_fd >= 0) break;
    close(unix_fd);
    unix_fd = -1;
  }
  if (tcp_fd < 0) {
    std::fprintf(stderr, "silent_display: no free display number\n");
    return 1;
  }
  std::printf("%d\n", number);
  std::fflush(stdout);
  // Success, protocol 11.0, 1000 four-byte units to follow, in the clients' own (little-endian)
  // byte order.
  const unsigned char welcome[8] = {1, 0, 11, 0, 0, 0, 0xE8, 0x03};
  std::vector<int> clients;  // held open, never read
  for (;;) {
    pollfd listening[2] = {{unix_fd, POLLIN, 0}, {tcp_fd, POLLIN, 0}};
    if (poll(listening, 2, -1) < 0) continue;
    for (const pollfd& l : listening) {
      if (!(l.revents & POLLIN)) continue;
      const int client = accept(l.fd, nullptr, nullptr);
      if (client < 0) continue;
      if (header && write(client, welcome, sizeof welcome) != sizeof welcome) {
        close(client);
        continue;
      }
      clients.push_back(client);
    }
  }
}
