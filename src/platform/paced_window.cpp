#include "platform/paced_window.h"

#include <algorithm>
#include <cstring>

namespace bombdrop {

// Eight pixels at a time: the library's byte by byte compare would take most of an idle poll.
bool ShownPicture::Same(const Surface& surface) const {
  static_assert(sizeof(surface.pixels) % sizeof(std::uint64_t) == 0);
  if (!valid_ || surface.palette != picture_.palette) return false;
  for (std::size_t at = 0; at < sizeof(surface.pixels); at += sizeof(std::uint64_t)) {
    std::uint64_t x, y;
    std::memcpy(&x, surface.pixels.data() + at, sizeof x);
    std::memcpy(&y, picture_.pixels.data() + at, sizeof y);
    if (x != y) return false;
  }
  return true;
}

void PacedWindow::Wait(std::int64_t counts, const Surface& surface) {
  empty_polls_ = 0;
  const std::int64_t now = NowUs();
  if (deadline_us_ < now - kLargestLagUs) deadline_us_ = now;
  deadline_us_ += counts * kMicrosecondsPerCount;
  for (;;) {
    PumpEvents();
    const std::int64_t t = NowUs();
    const std::int64_t frame = ShowIfDue(surface, t);
    if (t >= deadline_us_) return;
    // Asleep until the delay ends, or until the frame of a changed picture is due.
    SleepUntil(std::min(deadline_us_, frame));
  }
}

std::string PacedWindow::TakeKey(const Surface& surface) {
  PumpEvents();
  if (keys_.Empty() || hold_keys_) {
    const std::int64_t now = NowUs();
    const std::int64_t frame = ShowIfDue(surface, now);
    // The count stops at the limit: a program left at the menu for years does not wrap around.
    empty_polls_ = std::min(empty_polls_ + 1, kBriefPolls + 1);
    // A poll may be part of an animation: it gives away a millisecond, less when a frame falls
    // due sooner. Once the program only waits for a key, the poll sleeps until something comes
    // from the window (or the frame of the last change is due).
    SleepUntil(OnlyWaitingForKey() ? frame : std::min(now + kBriefPollUs, frame));
    PumpEvents();
    RestartPace();
    if (keys_.Empty() || hold_keys_) return "";
  }
  empty_polls_ = 0;
  return keys_.Take();
}

}  // namespace bombdrop
