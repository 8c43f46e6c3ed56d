// The boundary between the display services and the outside world: a picture to show, keys to
// collect, time to wait and the end of the process. A back end implements it; docs/porting.md
// tells how a new one is written.
#pragma once

#include <cstdint>
#include <string>

#include "display/drop_record.h"
#include "display/surface_data.h"

namespace bombdrop {

// How the process ends: the back end unwinds to the entry point with this, which then returns the
// status. A test that runs a screen catches it.
struct ProgramEnd {
  int status;
};

// One count of a counted delay, in program time as on the wall clock.
constexpr std::int64_t kMicrosecondsPerCount = 10;

class Backend {
 public:
  virtual ~Backend() = default;

  // A counted delay of `counts` counts, 10 µs each. The back end may show the picture meanwhile.
  virtual void Wait(std::int64_t counts, const Surface& surface) = 0;

  // The oldest waiting key as its text (one character, or character 0 and a scan code), or ""
  // when none is waiting; an empty poll gives up the processor for about a millisecond.
  virtual std::string TakeKey(const Surface& surface) = 0;

  // The stop after an impossible argument: the message is on `surface`; drop the keys typed so
  // far and wait for one more before the process ends. A run without a user returns at once.
  virtual void AwaitStopKey(const Surface& surface) = 0;

  // Ends the process (by throwing ProgramEnd once the back end has let go of its resources).
  [[noreturn]] virtual void End(int status, const Surface& surface) = 0;

  // The pupil's work, as it happens, for a back end that hands it on (the page, to a learning
  // platform); the back end takes the time of each call itself. By default nothing is done.
  // The field for S opens at a new height:
  virtual void EntryOpened() {}
  // Enter has taken an S in the range; its drop follows:
  virtual void DistanceConfirmed() {}
  // That drop has ended (the demonstration's drops are not the pupil's and are not told):
  virtual void DropJudged(const DropRecord&) {}
  // The bomb of a drop (the demonstration's too) has left the plane: a back end that reads the
  // screens out says so, since the picture alone shows it.
  virtual void BombReleased() {}

  // The words beside the picture, never in it: a window shows them as its title (what a lesson's
  // drops still wait for). A back end without a title takes no notice.
  virtual void SetCaption(const std::string&) {}
};

}  // namespace bombdrop
