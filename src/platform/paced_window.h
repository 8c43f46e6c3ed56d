// The pace of a window: counted delays kept on the wall clock, polls that give the processor away
// while the program may be animating and sleep while it only waits for a key, and the picture
// shown in step. What the SDL window (sdl/), the Win32 window (win32/) and the page (browser/)
// share: each says only how to read its clock, how to sleep, how to take in what came from its
// window and how to show a changed picture.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "display/backend.h"
#include "platform/key_buffer.h"
#include "platform/picture_scale.h"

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

  void Wait(std::int64_t counts, const Surface& surface) override;
  std::string TakeKey(const Surface& surface) override;

 protected:
  // --- What the window says ------------------------------------------------------------------
  // Its clock, in µs from any fixed moment.
  virtual std::int64_t NowUs() = 0;
  // Sleeps until its clock reads `until_us` (kNever: for as long as nothing comes), or less when
  // news from the window (a key, a close, a repaint) comes first.
  virtual void SleepUntil(std::int64_t until_us) = 0;
  // Takes in what came from the window: keys into `keys_`, and the program's end (End) once the
  // window has been closed.
  virtual void PumpEvents() = 0;
  // Shows `surface` when it differs from `shown_` (or the window needs painting) and its frame
  // is due; returns the moment the frame of a change not shown yet falls due, else kNever.
  virtual std::int64_t ShowIfDue(const Surface& surface, std::int64_t now_us) = 0;

  // --- What the window uses ------------------------------------------------------------------
  // The program's time starts now: at the window's opening, and after a wait for a key, which is
  // no counted delay.
  void RestartPace() { deadline_us_ = NowUs(); }
  // Whether the polls since the last delay or key have run on long enough that the program only
  // waits for a key: nothing it does changes the picture until a key comes.
  bool OnlyWaitingForKey() const { return empty_polls_ > kBriefPolls; }

  KeyBuffer keys_;
  ShownPicture shown_;
  // While true every poll finds no key, as if none had come: the keys pressed wait in `keys_`
  // for the polls after it (a lesson the teacher has paused).
  bool hold_keys_ = false;

 private:
  std::int64_t deadline_us_ = 0;  // where the counted delays have brought the program's time
  int empty_polls_ = 0;           // polls that found no key since the last key or delay
};

}  // namespace bombdrop
