// Files by name on POSIX systems. See files.h for who uses them.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace bombdrop {
namespace {

// Closes the descriptor when the scope ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes,
                                         ReadFailure& failure) {
  failure = ReadFailure::kNone;
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st {};
  if (file.fd < 0) {
    // A folder opens for reading on some systems and not on others; say the same on all.
    failure = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ReadFailure::kIsFolder
                                                                  : ReadFailure::kCannotOpen;
    return std::nullopt;
  }
  if (fstat(file.fd, &st) != 0) {
    failure = ReadFailure::kReadError;
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    failure = ReadFailure::kIsFolder;
    return std::nullopt;
  }
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    failure = ReadFailure::kTooLarge;
    return std::nullopt;
  }
  // Read in parts up to one byte past the limit, so that a device that never ends is found out
  // without holding more than the limit.
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = ReadFailure::kReadError;
      return std::nullopt;
    }
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > max_bytes - text.size()) {
      failure = ReadFailure::kTooLarge;
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // The temporary name is made exclusively (an existing file or link under it is never opened)
  // and has a length of its own, so that it fits wherever the final name does.
  static unsigned serial = 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary =
        folder + ".bombdrop-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = (close(fd) == 0) && ok;
  // rename() replaces the name itself: a symbolic link under `path` is replaced, not followed.
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool IsWritableFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace bombdrop
