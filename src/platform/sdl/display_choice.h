// The SDL window's choice of display driver, and its words when there is no display to open the
// window on or the display does not answer, and the watch for that answer.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bombdrop {

// Tells SDL the drivers to try, of DisplayDrivers, unless SDL_VIDEODRIVER names one.
void ChooseDisplayDrivers();

// The video drivers, of those SDL offers, that show a window (comma-separated, in SDL's order):
// not those that draw into nothing, and Wayland only when a compositor can be looked for.
std::string DisplayDrivers(const std::vector<std::string>& drivers, bool wayland_reachable);

// The one line (without its newline) that says there is no graphical display to open the window
// on: which one was tried, if any (`display`, `wayland_display`: the variables as set, or null),
// and how to run the program.
std::string NoDisplayMessage(const char* display, const char* wayland_display);

// The one line (without its newline) that says the graphical display took the connection but
// gave no answer within `seconds`.
std::string NoAnswerMessage(const char* display, const char* wayland_display, int seconds);

// A display that takes the connection and never answers, or stops in the middle of its first
// answer, would hold the program inside SDL's first calls for ever. While it lives, this says so
// (NoAnswerMessage) and ends the program (status 1) once the time is up.
class DisplayAnswerWatch {
 public:
  static constexpr int kSeconds = 5;

  DisplayAnswerWatch();
  ~DisplayAnswerWatch();

 private:
  void Watch();

  const std::string message_;
  std::mutex mutex_;
  std::condition_variable answered_signal_;
  bool answered_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace bombdrop
