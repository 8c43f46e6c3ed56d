// The window back end: the picture in a desktop window at the 4:3 shape of the monitors the
// program was made for, keys from the window's keyboard, counted delays in real time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window_geometry.h"

namespace bombdrop {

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

// Opens the program's window. When there is no display to open it on: one line on standard
// error and nullptr.
std::unique_ptr<Backend> OpenWindowBackend();

// What a measurement under bench/ watches in the window back end as it happens: each key it
// takes from the window and each picture it presents. The program itself has no watcher.
class WindowProbe {
 public:
  virtual ~WindowProbe() = default;
  virtual void KeyArrived() = 0;
  // `changed_rows`: rows of the 640x350 picture that differ from the frame before (350 when the
  // whole window was painted).
  virtual void FramePresented(int changed_rows) = 0;
};
void WatchWindow(WindowProbe* probe);

}  // namespace bombdrop
