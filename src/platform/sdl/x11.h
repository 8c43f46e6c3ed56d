// The window's X display, for what SDL does not do: a display connection that breaks, the title
// in the form of older window managers, full screen without a window manager, and whether the
// display lets its clients draw on a graphics device. The functions are those of the X library
// that SDL has loaded already.
#pragma once

#include <SDL.h>

namespace bombdrop::x11 {

// Finds the window's display; false when the window is not on X.
bool Attach(SDL_Window* window);
// Replaces the X library's own handlers, which would end the process with no word of why.
void Guard();
// Whether another program destroyed the window: a close like any other.
bool WindowGone();
// Whether the display hands graphics devices to its clients (a virtual display does not).
bool OffersDirectRendering();
// Whether a window manager runs that puts windows into full screen when they ask.
bool WindowManagerOffersFullScreen();
// The title in both forms window managers read: UTF-8, and compound text for the older ones.
void SetLegacyTitle(const char* utf8);

}  // namespace bombdrop::x11
