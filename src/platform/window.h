// The window back end: the picture in a desktop window at the 4:3 shape of the monitors the
// program was made for, keys from the window's keyboard, counted delays in real time. Each
// system's window defines OpenWindowBackend (docs/porting.md); the entry point opens it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/backend.h"
#include "platform/options.h"
#include "platform/window_geometry.h"

namespace bombdrop {

// Opens the program's window under `title` (the page takes it as its own). When there is no
// display to open it on: one line on standard error and nullptr.
std::unique_ptr<Backend> OpenWindowBackend(const std::string& title = WindowTitle({}));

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
