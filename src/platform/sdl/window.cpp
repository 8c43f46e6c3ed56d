// The SDL window back end itself: the window, its events and keys, its clock and sleep. The pace
// of its frames and delays is the shared one (paced_window.h); its picture outputs, choice of
// display, X11 extras and end signals have files of their own.

#include "platform/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paced_window.h"
#include "platform/sdl/display_choice.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/picture_output.h"
#include "platform/sdl/x11.h"
#include "platform/stream_text.h"
#include "platform/typed_keys.h"
#include "texts/messages.h"
#include "texts/texts.h"

namespace bombdrop {

namespace {

// A graphics device that drawing can reach directly: a render node of the kernel's graphics
// driver that this user may open.
bool HasRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

class WindowBackend : public PacedWindow {
 public:
  ~WindowBackend() override { Shutdown(); }

  // Opens the window; on failure the reason is in `error` and SDL is released again.
  bool Open(const std::string& title, std::string& error);

  [[noreturn]] void End(int status, const Surface& surface) override;
  void SetCaption(const std::string& caption) override {
    SDL_SetWindowTitle(window_, caption.c_str());
    x11::SetLegacyTitle(caption.c_str());
  }

 private:
  std::int64_t NowUs() override;
  // Handles what comes from the window for `ms` (kUntilNews: until anything comes), sleeping
  // meanwhile.
  void SleepMs(int ms) override;
  void PumpEvents() override;
  // False when the window is too large to draw into until it is put back within its limits.
  bool Present(const Surface& surface, const PictureRows& changed, bool whole) override;

  bool ChooseOutput();
  void Shutdown();
  void HandleEvent(const SDL_Event& event);
  void ToggleFullScreen();
  void ReadRefreshRate();
  void ReadLimits();
  bool WithinLimits();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<PictureOutput> output_;

  PixelSize largest_{};  // the window's largest size: the desktop's and the output's

  bool typed_text_repeats_ = false;  // the key whose text comes next is held down
  bool sdl_up_ = false;
  bool window_manager_full_screen_ = true;
  bool full_screen_ = false;  // without a window manager: the window laid over the display
  SDL_Rect windowed_{};       // the window's place before that
};

bool WindowBackend::Open(const std::string& title, std::string& error) {
  WatchForEndSignals();
  const DisplayAnswerWatch watch;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // see WatchForEndSignals
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");        // the counted delays set the pace, not the screen
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a program waiting for a key may go dark
  ChooseDisplayDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = NoDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    return false;
  }
  sdl_up_ = true;
  MarkWindowOpen(true);

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const PixelSize size = DefaultWindowSize(usable.w, usable.h);
  // Hidden until it knows how it draws: a renderer may have to make the window anew.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_ || !ChooseOutput()) {
    error = Say(Message::kCannotOpenWindow, {{"reason", SDL_GetError()}});
    Shutdown();
    return false;
  }
  x11::Attach(window_);
  x11::Guard();
  x11::SetLegacyTitle(title.c_str());
  window_manager_full_screen_ = x11::WindowManagerOffersFullScreen();
  ReadLimits();
  SDL_SetWindowMinimumSize(window_, 160, 120);
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // the program has no use for the mouse
  SDL_StartTextInput();
  ReadRefreshRate();
  SDL_ShowWindow(window_);
  RestartPace();
  return true;
}

// A graphics device where the machine has one; else the processor draws, through a path made
// for it: OpenGL drawn by the processor costs many times the memory, start-up and time.
bool WindowBackend::ChooseOutput() {
  const bool renderer_asked = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  bool device = HasRenderNode();
  if (device && !renderer_asked && x11::Attach(window_)) device = x11::OffersDirectRendering();
  if (device || renderer_asked) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, 0);
    if (renderer) {
      // The renderer may have made the window anew.
      auto output = MakeRendererOutput(renderer);
      if (!output->Restore()) return false;
      output_ = std::move(output);
      return true;
    }
    if (renderer_asked) return false;
  }
  // The window's pixels in the program's memory, shared with the display, not a texture of a
  // renderer drawn by the processor.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  output_ = MakeSoftwareOutput(window_);
  return true;
}

void WindowBackend::Shutdown() {
  if (x11::WindowGone()) {
    // Letting go of a window that is no more only raises errors about it, some of them after
    // SDL has put the X library's fatal handlers back; the end of the process releases all.
    MarkWindowOpen(false);
    output_.release();
    window_ = nullptr;
    sdl_up_ = false;
    return;
  }
  output_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  MarkWindowOpen(false);
  if (sdl_up_) SDL_Quit();
  sdl_up_ = false;
}

void WindowBackend::End(int status, const Surface&) {
  Shutdown();
  throw ProgramEnd{status};
}

std::int64_t WindowBackend::NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WindowBackend::PumpEvents() {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    HandleEvent(event);
  if (x11::WindowGone()) Closed();
}

void WindowBackend::SleepMs(int ms) {
  SDL_Event event;
  if (ms == kUntilNews ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, ms))
    HandleEvent(event);
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Closed();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Closed();
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          ReadRefreshRate();
          ReadLimits();
          Repaint();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Made larger than the desktop and the output allow: put back within them.
          if (!WithinLimits()) {
            SDL_SetWindowSize(window_, std::min(event.window.data1, largest_.width),
                              std::min(event.window.data2, largest_.height));
          }
          Repaint();
          break;
        default:
          Repaint();
          break;
      }
      break;
    case SDL_KEYDOWN:
      typed_text_repeats_ = event.key.repeat != 0;
      if (IsFullScreenToggle(event.key.keysym.sym, event.key.keysym.mod)) {
        if (!event.key.repeat) ToggleFullScreen();
      } else if (std::string key = KeyTextForKeyDown(event.key.keysym.sym, event.key.keysym.mod);
                 !key.empty()) {
        QueueKey(std::move(key), event.key.repeat != 0);
      }
      break;
    case SDL_TEXTINPUT:
      // The text of a key comes right after the key itself, which tells whether it repeats.
      for (const char c : KeysForTypedText(event.text.text))
        QueueKey(std::string(1, c), typed_text_repeats_);
      typed_text_repeats_ = false;
      break;
    case SDL_RENDER_TARGETS_RESET:
      // The enlarged picture is gone with the renderer's targets: enlarge it again.
      if (output_) output_->TargetsLost();
      Repaint();
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the graphics device.
      if (!output_->Restore()) {
        WriteToStream(stderr, Say(Message::kLostPicture, {{"reason", SDL_GetError()}}) + "\n");
        Closed(1);
      }
      shown_.Forget();
      Repaint();
      break;
    default:
      break;
  }
}

void WindowBackend::ToggleFullScreen() {
  const bool full = window_manager_full_screen_
                        ? (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0
                        : full_screen_;
  if (window_manager_full_screen_) {
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (!full) {
    // No window manager to ask: the window itself covers its display, where nothing else
    // draws a frame around it.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
    full_screen_ = true;
  } else {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    full_screen_ = false;
  }
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  Repaint();
}

void WindowBackend::ReadRefreshRate() {
  int hz = 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  SetRefreshRate(hz);
}

// The window is never larger than the desktop (all its displays together) nor than what the
// output can draw into: a window of tens of thousands of pixels a side would take gigabytes.
void WindowBackend::ReadLimits() {
  int right = 0, bottom = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    right = std::max(right, bounds.x + bounds.w);
    bottom = std::max(bottom, bounds.y + bounds.h);
  }
  if (right <= 0 || bottom <= 0) right = bottom = 16384;  // the desktop tells nothing
  PixelSize largest{right, bottom};
  const PixelSize output = output_->LargestOutput();
  if (output.width > 0) largest.width = std::min(largest.width, output.width);
  if (output.height > 0) largest.height = std::min(largest.height, output.height);
  largest_ = largest;
  SDL_SetWindowMaximumSize(window_, largest_.width, largest_.height);
}

bool WindowBackend::WithinLimits() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const PixelSize out = output_->OutputSize();
  return w <= largest_.width && h <= largest_.height && out.width <= largest_.width * 2 &&
         out.height <= largest_.height * 2;
}

bool WindowBackend::Present(const Surface& surface, const PictureRows& changed, bool whole) {
  if (!WithinLimits()) return false;
  output_->Present(surface, changed, whole);
  return true;
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend(const std::string& title) {
  OpenMissingStandardStreams();
  auto backend = std::make_unique<WindowBackend>();
  std::string error;
  if (!backend->Open(title, error)) {
    WriteToStream(stderr, error + "\n");
    return nullptr;
  }
  return backend;
}

}  // namespace bombdrop
