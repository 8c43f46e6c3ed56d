// The SDL window back end's choice of display and its word when there is none.
#pragma once

#include <string>
#include <vector>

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

}  // namespace bombdrop
