// The pace of a window: counted delays kept on the wall clock, polls that give the processor away
// while the program may be animating and sleep while it only waits for a key, frames shown in
// step with the display, and the wait for the key after an orderly stop. A window supplies four
// calls (its clock, a sleep, its events and the showing of changed rows) and its refresh rate;
// docs/porting.md tells how a new one is written.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "display/backend.h"
#include "platform/key_buffer.h"
#include "platform/rows_changed.h"

namespace bombdrop {

// The picture a window showed last, to find what changed since.
class ShownPicture {
 public:
  // The rows in which `surface` differs from it; every row before the first picture.
  PictureRows ChangedRows(const Surface& surface) const {
    return RowsChangedSince(picture_, valid_, surface);
  }
  // Whether `surface` looks exactly like it (false before the first picture).
  bool Same(const Surface& surface) const;
  void Remember(const Surface& surface) {
    picture_ = surface;
    valid_ = true;
  }
  // The window lost what it showed: the next picture is shown whole.
  void Forget() { valid_ = false; }
  bool Valid() const { return valid_; }
  const Surface& Picture() const { return picture_; }

 private:
  Surface picture_;
  bool valid_ = false;
};

class PacedWindow : public Backend {
 public:
  // A delay that has fallen this far behind the clock (a slow machine, a long drawing, a page
  // out of view) is not made up by hurrying the following ones.
  static constexpr std::int64_t kLargestLagUs = 100000;
  // Polls in a row, with no delay between them, after which the program only waits for a key.
  static constexpr int kBriefPolls = 50;
  // What one empty poll that may be part of an animation gives away.
  static constexpr std::int64_t kBriefPollUs = 1000;
  // A moment that never comes: no frame waits to be shown; a sleep without a time limit.
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  // A sleep that lasts until news comes from the window.
  static constexpr int kUntilNews = -1;

  void Wait(std::int64_t counts, const Surface& surface) override;
  std::string TakeKey(const Surface& surface) override;
  // Shows the stop's message, drops the keys typed so far and waits for one more, or for the
  // window's close.
  void AwaitStopKey(const Surface& surface) override;

 protected:
  // --- The four calls a window supplies ------------------------------------------------------
  // Its clock, in µs from any fixed moment.
  virtual std::int64_t NowUs() = 0;
  // Sleeps `ms` milliseconds (kUntilNews: for as long as nothing comes), or less when news from
  // the window (a key, a close, a repaint) comes first.
  virtual void SleepMs(int ms) = 0;
  // Takes in what came from the window: keys through QueueKey, a close through Closed, a window
  // that lost its painting through Repaint.
  virtual void PumpEvents() = 0;
  // Shows `surface`, of which the rows `changed` differ from the picture shown last (every row
  // before the first); `whole`: the window lost what it showed and is painted whole. False when
  // it cannot be shown now (the window then asks for a Repaint once it can).
  virtual bool Present(const Surface& surface, const PictureRows& changed, bool whole) = 0;

  // --- What the pace does for the window -----------------------------------------------------
  // The program's time starts now: at the window's opening, and after a wait for a key, which is
  // no counted delay.
  void RestartPace() { deadline_us_ = NowUs(); }
  // Frames follow the display's refresh, `hz` times a second; 0 or 1 (the display does not say):
  // 60.
  void SetRefreshRate(int hz) { frame_interval_us_ = 1000000 / (hz > 1 ? hz : 60); }
  // A key from the window, in the type-ahead buffer; `pressed_ms`, where the window knows it, is
  // when the pupil pressed it (the time the entry of a distance is measured to).
  void QueueKey(std::string key, bool repeat, double pressed_ms = 0);
  // The window must be painted again, even if the picture did not change.
  void Repaint() { repaint_ = true; }
  // The window was closed: the program ends (with `status`; the highest of those told) at its
  // next delay or poll.
  void Closed(int status = 0);
  bool IsClosed() const { return closed_; }
  // Whether the polls since the last delay or key have run on long enough that the program only
  // waits for a key: nothing it does changes the picture until a key comes.
  bool OnlyWaitingForKey() const { return empty_polls_ > kBriefPolls; }

  // Shows `surface` when it differs from the picture shown last (or the window needs painting)
  // and its frame is due; returns the moment the frame of a change not shown yet falls due, else
  // kNever. A window whose display asks for the frames itself (the page) shows them its own way.
  virtual std::int64_t ShowIfDue(const Surface& surface, std::int64_t now_us);
  // Shows `surface` at once if it changed or the window needs painting; whether it was shown.
  bool PresentNow(const Surface& surface);
  // Sleeps until the clock reads `until_us` (kNever: until news comes), in whole milliseconds
  // rounded up: the delays keep their pace from their deadlines, so waking a little late costs
  // nothing, and waking early would only mean waking twice.
  void SleepUntil(std::int64_t until_us);

  KeyBuffer keys_;
  ShownPicture shown_;
  // While true every poll finds no key, as if none had come: the keys pressed wait in `keys_`
  // for the polls after it (a lesson the teacher has paused).
  bool hold_keys_ = false;

 private:
  // Takes in the window's news and ends the program once the window has been closed.
  void PumpOrEnd();

  std::int64_t deadline_us_ = 0;  // where the counted delays have brought the program's time
  int empty_polls_ = 0;           // polls that found no key since the last key or delay
  bool repaint_ = true;           // the window needs painting even if the picture did not change
  bool closed_ = false;
  int close_status_ = 0;
  std::int64_t next_frame_us_ = 0;  // the earliest moment for the next frame
  std::int64_t frame_interval_us_ = 16667;
  std::int64_t show_cost_us_ = 0;  // how long showing a frame takes here, smoothed
};

}  // namespace bombdrop
