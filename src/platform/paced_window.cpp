#include "platform/paced_window.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/window.h"

namespace bombdrop {

namespace {

WindowProbe* probe = nullptr;

}  // namespace

void WatchWindow(WindowProbe* watcher) {
  probe = watcher;
}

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
    PumpOrEnd();
    const std::int64_t t = NowUs();
    const std::int64_t frame = ShowIfDue(surface, t);
    if (t >= deadline_us_) return;
    // Asleep until the delay ends, or until the frame of a changed picture is due.
    SleepUntil(std::min(deadline_us_, frame));
  }
}

std::string PacedWindow::TakeKey(const Surface& surface) {
  PumpOrEnd();
  if (keys_.Empty() || hold_keys_) {
    const std::int64_t now = NowUs();
    const std::int64_t frame = ShowIfDue(surface, now);
    // The count stops at the limit: a program left at the menu for years does not wrap around.
    empty_polls_ = std::min(empty_polls_ + 1, kBriefPolls + 1);
    // A poll may be part of an animation: it gives away a millisecond, less when a frame falls
    // due sooner. Once the program only waits for a key, the poll sleeps until something comes
    // from the window (or the frame of the last change is due).
    SleepUntil(OnlyWaitingForKey() ? frame : std::min(now + kBriefPollUs, frame));
    PumpOrEnd();
    RestartPace();
    if (keys_.Empty() || hold_keys_) return "";
  }
  empty_polls_ = 0;
  return keys_.Take();
}

void PacedWindow::AwaitStopKey(const Surface& surface) {
  PumpEvents();
  keys_.Clear();
  PresentNow(surface);
  while (keys_.Empty() && !closed_) {
    SleepUntil(kNever);
    PumpEvents();
    if (repaint_) PresentNow(surface);
  }
  keys_.Clear();
}

void PacedWindow::QueueKey(std::string key, bool repeat, double pressed_ms) {
  if (probe) probe->KeyArrived();
  keys_.Add(std::move(key), repeat, pressed_ms);
}

void PacedWindow::Closed(int status) {
  closed_ = true;
  close_status_ = std::max(close_status_, status);
}

void PacedWindow::PumpOrEnd() {
  PumpEvents();
  if (closed_) End(close_status_, shown_.Picture());
}

std::int64_t PacedWindow::ShowIfDue(const Surface& surface, std::int64_t now_us) {
  if (!repaint_ && shown_.Same(surface)) return kNever;
  if (now_us < next_frame_us_) return next_frame_us_;
  if (!PresentNow(surface)) return kNever;  // the window asks for a repaint once it can
  show_cost_us_ = (show_cost_us_ * 3 + (NowUs() - now_us)) / 4;
  // Frames keep to the display's refresh while the picture keeps changing; after a pause the
  // next change is shown at once. Where a frame is dear, fewer frames keep it from eating into
  // the delays: showing takes at most a third of the time, and the animation keeps its pace.
  const std::int64_t interval = std::max(frame_interval_us_, show_cost_us_ * 3);
  next_frame_us_ =
      now_us - next_frame_us_ < interval ? next_frame_us_ + interval : now_us + interval;
  return kNever;
}

bool PacedWindow::PresentNow(const Surface& surface) {
  const PictureRows changed = shown_.ChangedRows(surface);
  if (changed.none() && !repaint_) return false;
  if (!Present(surface, changed, repaint_)) return false;
  if (probe) probe->FramePresented(repaint_ ? kScreenHeight : int(changed.count()));
  if (changed.any()) shown_.Remember(surface);
  repaint_ = false;
  return true;
}

void PacedWindow::SleepUntil(std::int64_t until_us) {
  if (until_us == kNever) return SleepMs(kUntilNews);
  const std::int64_t left = until_us - NowUs();
  if (left <= 0) return;
  SleepMs(int(std::min<std::int64_t>((left + 999) / 1000, INT_MAX)));
}

}  // namespace bombdrop
