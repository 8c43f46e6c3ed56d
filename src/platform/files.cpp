// Files by name on POSIX systems, as files.h describes them.
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "texts/messages.h"

namespace bombdrop {
namespace {

// Closes the descriptor when the scope ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

std::string& Reason() {
  thread_local std::string reason;
  return reason;
}

// Keeps the system's reason for the failure that `errno` holds; false, for the caller to return.
bool Failed(int error = errno) {
  Reason() = SystemReason(error);
  return false;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Failed();
    if (written == 0) return Failed(ENOSPC);  // a file system that takes nothing more
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// --- The temporary file of a write, and the signals that end the process ---------------------

// The name of the temporary file being written, for the handler of the end signals to remove:
// a run ended while writing leaves no file of its own behind. Set and cleared while those signals
// are held back, so that the handler finds the name of a file this process made, or none.
char temporary_being_written[4160];
volatile sig_atomic_t temporary_named = 0;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryAndEnd(int sig) {
  if (temporary_named) unlink(temporary_being_written);
  // Then the signal's own end, as if this handler had never been there.
  signal(sig, SIG_DFL);
  raise(sig);
}

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kEndSignals) sigaddset(&set, sig);
  return set;
}

// Once, before the first temporary file: only signals that would end the process as they stand
// get the handler; one ignored (nohup) or handled by the program stays as it is.
void GuardTemporaryFiles() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndEnd;
  action.sa_mask = EndSignals();
  action.sa_flags = SA_RESTART;
  for (const int sig : kEndSignals) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
      sigaction(sig, &action, nullptr);
  }
}

// Holds the end signals back for as long as it lives.
class EndSignalsHeld {
 public:
  EndSignalsHeld() {
    const sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

// Makes the temporary file exclusively, and names it for the handler.
int MakeTemporary(const std::string& temporary) {
  int fd, error;
  {
    const EndSignalsHeld held;
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    error = errno;
    if (fd >= 0 && temporary.size() < sizeof temporary_being_written) {
      std::memcpy(temporary_being_written, temporary.c_str(), temporary.size() + 1);
      temporary_named = 1;
    }
  }
  errno = error;
  return fd;
}

// Renames the temporary file into place, or removes it; either way the handler forgets it.
bool PutInPlace(const std::string& temporary, const std::string& path, bool written) {
  const EndSignalsHeld held;
  // rename() replaces the name itself: a symbolic link under `path` is replaced, not followed.
  const bool renamed = written && (std::rename(temporary.c_str(), path.c_str()) == 0 || Failed());
  if (!renamed) unlink(temporary.c_str());
  temporary_named = 0;
  return renamed;
}

// --- Reading ------------------------------------------------------------------------------------

// Whether the writer of a pipe, opened without waiting, whose read found its end, is only a moment
// late: the writer of a named pipe opened at the same time comes once the reader is there. It gets
// a second to come and write (or to come and go).
bool WriterComes(int fd) {
  pollfd watch{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&watch, 1, 1000);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes,
                                         ReadFailure& failure) {
  failure = ReadFailure::kNone;
  Reason().clear();
  // Without waiting: a named pipe would otherwise hold the open until a writer comes, for ever.
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat st {};
  if (file.fd < 0) {
    Failed();
    // A folder opens for reading on some systems and not on others; say the same on all.
    failure = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ReadFailure::kIsFolder
                                                                  : ReadFailure::kCannotOpen;
    return std::nullopt;
  }
  if (fstat(file.fd, &st) != 0) {
    Failed();
    failure = ReadFailure::kReadError;
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    failure = ReadFailure::kIsFolder;
    return std::nullopt;
  }
  // A terminal waits for someone to type, a device may never end: only files and pipes are read.
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    failure = isatty(file.fd) ? ReadFailure::kIsTerminal : ReadFailure::kIsDevice;
    return std::nullopt;
  }
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    failure = ReadFailure::kTooLarge;
    return std::nullopt;
  }
  std::string text;
  if (S_ISFIFO(st.st_mode)) {
    // A read that would wait means a writer; one that finds the end, none (or none yet).
    char first;
    const ssize_t got = read(file.fd, &first, 1);
    if (got == 1) {
      text += first;
    } else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Failed();
      failure = ReadFailure::kReadError;
      return std::nullopt;
    } else if (got == 0 && !WriterComes(file.fd)) {
      failure = ReadFailure::kNoWriter;
      return std::nullopt;
    }
  }
  // From here on a read waits for the pipe's writer, as long as it keeps the pipe open.
  fcntl(file.fd, F_SETFL, fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  // Read in parts up to one byte past the limit, so that a pipe that never ends is found out
  // without holding more than the limit.
  char buffer[65536];
  while (text.size() <= max_bytes) {
    const ssize_t got = read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Failed();
      failure = ReadFailure::kReadError;
      return std::nullopt;
    }
    if (got == 0) return text;
    if (static_cast<std::size_t>(got) > max_bytes - text.size()) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  failure = ReadFailure::kTooLarge;
  return std::nullopt;
}

namespace {

bool WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes, bool durable) {
  Reason().clear();
  GuardTemporaryFiles();
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // The temporary name is made exclusively (an existing file or link under it is never opened)
  // and has a length of its own, so that it fits wherever the final name does.
  static std::atomic<unsigned> serial = 0;  // the sender of a lesson's drops writes too
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary =
        folder + ".bombdrop-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    fd = MakeTemporary(temporary);
    if (fd < 0 && errno != EEXIST) return Failed();
  }
  if (fd < 0) return Failed();
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (durable && ok && fsync(fd) != 0) ok = Failed();
  if (close(fd) != 0 && ok) ok = Failed();
  if (!PutInPlace(temporary, path, ok)) return false;
  if (!durable) return true;
  // The new name is on the disk once its folder is.
  const int folder_fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder_fd < 0) return Failed();
  const bool synced = fsync(folder_fd) == 0 || Failed();
  close(folder_fd);
  return synced;
}

// Makes `path` and the folders above it that are missing, for this user alone.
bool MakeFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Failed();
  }
  return IsWritableFolder(path);
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteInPlace(path, bytes, false);
}

bool WriteWholeFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteInPlace(path, bytes, true);
}

std::string ProgramDataFolder() {
  Reason().clear();
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    Failed(ENOENT);
    return "";
  }
  const std::string folder = PathInFolder(base, "bombdrop");
  return MakeFolders(folder) ? folder : "";
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool PathFitsTheSystem(const std::string& path) {
  return path.size() <= 4095;  // PATH_MAX less the terminating zero
}

bool IsWritableFolder(const std::string& path) {
  Reason().clear();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return Failed();
  if (!S_ISDIR(st.st_mode)) return Failed(ENOTDIR);
  return access(path.c_str(), W_OK | X_OK) == 0 || Failed();
}

const std::string& FileFailureReason() {
  return Reason();
}

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, since those below it are open by now.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

}  // namespace bombdrop
