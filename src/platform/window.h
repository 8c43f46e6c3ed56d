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

// Opens the program's window. When there is no display to open it on: one line on standard
// error and nullptr.
std::unique_ptr<Backend> OpenWindowBackend();

}  // namespace bombdrop
