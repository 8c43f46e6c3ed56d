#include "platform/sdl/end_signals.h"

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <mutex>
#include <thread>

namespace bombdrop {

// Ctrl+C, a kill and the terminal going away end the program as a close of its window does, and
// with the same status 0 before the window is open or after it closed. A thread of its own waits
// for them, so that they reach a program asleep until its window has something to tell: a signal
// handler could not wake it. It starts before anything else the window needs, so that every
// thread made after it (SDL's among them) leaves these signals to it.
namespace {
std::mutex window_open_mutex;
bool window_open = false;  // a signal now is a close of the window
}  // namespace

void WatchForEndSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t set;
    sigemptyset(&set);
    bool any = false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
      // A signal ignored from the start (nohup, a job in the background) stays ignored.
      struct sigaction action {};
      if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
        sigaddset(&set, sig);
        any = true;
      }
    }
    if (!any) return;
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
      for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        const std::lock_guard<std::mutex> lock(window_open_mutex);
        if (!window_open) std::_Exit(0);  // nothing shown that would need closing first
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    }).detach();
  });
}

void MarkWindowOpen(bool open) {
  const std::lock_guard<std::mutex> lock(window_open_mutex);
  window_open = open;
}

}  // namespace bombdrop
