#include "platform/sdl/display_choice.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/message_quote.h"
#include "platform/stream_text.h"
#include "texts/messages.h"
#include "texts/texts.h"

namespace bombdrop {

std::string DisplayDrivers(const std::vector<std::string>& drivers, bool wayland_reachable) {
  std::string list;
  for (const std::string& name : drivers) {
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !wayland_reachable) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

namespace {

// The display variables as set, for a message: DISPLAY=":0" and WAYLAND_DISPLAY="wayland-0", or "".
// The names come from the environment: shown quoted, with anything unprintable escaped.
std::string DisplaysTried(const char* display, const char* wayland_display) {
  const auto quoted = [](const char* text) {
    return QuotedForMessage(text, 64, QuoteStyle::kAscii);
  };
  std::string tried;
  if (display && *display) tried = "DISPLAY=" + quoted(display);
  if (wayland_display && *wayland_display)
    tried += (tried.empty() ? "" : Say(Message::kDisplaysAnd)) +
             "WAYLAND_DISPLAY=" + quoted(wayland_display);
  return tried;
}

}  // namespace

std::string NoDisplayMessage(const char* display, const char* wayland_display) {
  const std::string tried = DisplaysTried(display, wayland_display);
  const std::string why = tried.empty() ? Say(Message::kDisplayNotSet)
                                        : Say(Message::kDisplayUnreachable, {{"tried", tried}});
  return Say(Message::kNoDisplay, {{"why", why}}) + Say(Message::kHowToRun);
}

std::string NoAnswerMessage(const char* display, const char* wayland_display, int seconds) {
  std::string tried = DisplaysTried(display, wayland_display);
  if (tried.empty()) tried = Say(Message::kDefaultDisplay);
  return Say(Message::kNoAnswer, {{"tried", tried}, {"seconds", std::to_string(seconds)}}) +
         Say(Message::kHowToRun);
}

// Without a display SDL settles for a driver that shows nothing, and the program would run
// unseen; so only drivers that show a window are tried, unless SDL_VIDEODRIVER names one.
void ChooseDisplayDrivers() {
  std::vector<std::string> drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
  // The Wayland client library complains on standard error when it has no place to look for a
  // compositor; without one there is none to reach anyway.
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool wayland_reachable = std::getenv("XDG_RUNTIME_DIR") || std::getenv("WAYLAND_SOCKET") ||
                                 (wayland_display && wayland_display[0] == '/');
  const std::string list = DisplayDrivers(drivers, wayland_reachable);
  if (!list.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_DEFAULT);
}

DisplayAnswerWatch::DisplayAnswerWatch()
    : message_(NoAnswerMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), kSeconds)),
      thread_([this] { Watch(); }) {}

DisplayAnswerWatch::~DisplayAnswerWatch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    answered_ = true;
  }
  answered_signal_.notify_one();
  thread_.join();
}

void DisplayAnswerWatch::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (answered_signal_.wait_for(lock, std::chrono::seconds(kSeconds), [this] { return answered_; }))
    return;
  WriteToStream(stderr, message_ + "\n");
  std::_Exit(1);
}

}  // namespace bombdrop
