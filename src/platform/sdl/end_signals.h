// The end signals of the SDL window back end: Ctrl+C, a kill and the terminal going away end the
// program as a close of its window does.
#pragma once

namespace bombdrop {

// Starts, once, the thread that waits for the end signals (SDL's own handlers are off).
void WatchForEndSignals();

// Whether the window is open: while it is, an end signal is a close of the window; without a
// window it ends the process at once with status 0.
void MarkWindowOpen(bool open);

}  // namespace bombdrop
