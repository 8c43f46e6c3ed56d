#include "small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bombdrop::classroom::testing {
namespace {

// Entered while the binary is still one thread: unshare(CLONE_NEWNS) moves only the calling
// thread, so it must come before gtest or any store starts one.
std::string EnterPrivateMounts() {
  if (geteuid() != 0) return "a disk of the test's own needs root (mount in a private namespace)";
  if (unshare(CLONE_NEWNS) != 0)
    return std::string("cannot enter a private mount namespace: ") + std::strerror(errno);
  // Private from the root down: what the tests mount is never seen by the rest of the machine.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make the mounts private: ") + std::strerror(errno);
  return "";
}
const std::string& MountFailure() {
  static const std::string failure = EnterPrivateMounts();
  return failure;
}
[[maybe_unused]] const bool entered = (MountFailure(), true);

std::string Options(std::size_t bytes, bool read_only) {
  return std::string(read_only ? "ro," : "") + "size=" + std::to_string(bytes) + ",mode=0777";
}

}  // namespace

std::unique_ptr<SmallDisk> SmallDisk::Make(std::size_t bytes, std::string* why_not) {
  if (!MountFailure().empty()) {
    *why_not = MountFailure();
    return nullptr;
  }
  char pattern[] = "/tmp/bombdrop-disk-XXXXXX";
  if (!mkdtemp(pattern)) {
    *why_not = "cannot make a temporary folder for the disk";
    return nullptr;
  }
  std::unique_ptr<SmallDisk> disk(new SmallDisk);
  disk->bytes_ = bytes;
  if (mount("bombdrop-test", pattern, "tmpfs", 0, Options(bytes, false).c_str()) != 0) {
    *why_not = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    rmdir(pattern);
    return nullptr;
  }
  disk->folder_ = pattern;
  disk->filler_ = disk->folder_ + "/.filler";
  return disk;
}

void SmallDisk::Fill() {
  const int fd = open(filler_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot make " + filler_ + ": " + std::strerror(errno));
  // Big pieces first, then small ones, down to the last free block.
  std::vector<char> zeros(64 * 1024, 0);
  for (std::size_t piece = zeros.size(); piece > 0; piece /= 2)
    while (write(fd, zeros.data(), piece) == static_cast<ssize_t>(piece)) {
    }
  close(fd);
}

void SmallDisk::Unfill() {
  unlink(filler_.c_str());
}

void SmallDisk::SetReadOnly(bool read_only) {
  if (mount("bombdrop-test", folder_.c_str(), "tmpfs", MS_REMOUNT | (read_only ? MS_RDONLY : 0),
            Options(bytes_, read_only).c_str()) != 0)
    throw std::runtime_error("cannot remount " + folder_ + ": " + std::strerror(errno));
}

SmallDisk::~SmallDisk() {
  umount2(folder_.c_str(), MNT_DETACH);
  rmdir(folder_.c_str());
}

}  // namespace bombdrop::classroom::testing
