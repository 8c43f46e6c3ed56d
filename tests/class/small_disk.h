// A tiny file system of a test's own, to put a database on a disk that fills up or that is
// read-only. It is a tmpfs mounted in a private mount namespace: the test binary enters one of
// its own when it starts as root (before any thread, so that every thread and every program the
// tests start, bombdrop-class included, sees the mounts, and nothing outside the binary does).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace bombdrop::classroom::testing {

class SmallDisk {
 public:
  // A mounted, empty file system of `bytes`; nullptr when this binary cannot mount (not root,
  // no private mount namespace), with the reason in `why_not` (for GTEST_SKIP).
  static std::unique_ptr<SmallDisk> Make(std::size_t bytes, std::string* why_not);

  // Where it is mounted.
  const std::string& folder() const { return folder_; }

  // Takes every free byte with a file of its own, so that the next write that needs a new
  // block fails with ENOSPC; Unfill gives the space back.
  void Fill();
  void Unfill();

  // Remounts it read-only (refused by the kernel while a file on it is open for writing, so
  // this is for a database opened afterwards) and writable again; throws std::runtime_error.
  void SetReadOnly(bool read_only);

  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

 private:
  SmallDisk() = default;
  std::string folder_;
  std::string filler_;
  std::size_t bytes_ = 0;
};

}  // namespace bombdrop::classroom::testing
