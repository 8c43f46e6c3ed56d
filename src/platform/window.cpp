#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"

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

using Clock = std::chrono::steady_clock;

// A delay that has fallen this far behind the clock (a slow machine, a long drawing) is not
// made up by hurrying the following ones.
constexpr auto kLargestLag = std::chrono::milliseconds(100);
// How long a delay sleeps at most before it looks at the window again.
constexpr auto kEventInterval = std::chrono::milliseconds(4);
// The type-ahead buffer of the PC keyboard holds 15 keys; further keys are lost.
constexpr std::size_t kKeyBufferSize = 15;
// Polls in a row, with no delay between them, after which the program is only waiting for a key.
constexpr int kBriefPolls = 50;
// How often the picture is looked at for changes while the program waits for a key.
constexpr Clock::duration kIdleLook = std::chrono::milliseconds(100);

// A window that another program destroys, or a display connection that breaks, would end the
// process through the X library's own error handlers with status 1. To the program both are a
// close of its window like any other. The handlers are those of the X library that SDL has
// loaded already.
namespace x11 {
#if defined(SDL_VIDEO_DRIVER_X11)
Window guarded_window = 0;
bool window_gone = false;
XErrorHandler previous_error_handler = nullptr;

int OnError(Display* d, XErrorEvent* error) {
  const bool about_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (window_gone || (about_window && error->resourceid == guarded_window)) {
    window_gone = true;
    return 0;
  }
  return previous_error_handler ? previous_error_handler(d, error) : 0;
}

int OnConnectionLost(Display*) {
  std::_Exit(0);
}

void Guard(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using SetError = XErrorHandler (*)(XErrorHandler);
  using SetIoError = XIOErrorHandler (*)(XIOErrorHandler);
  const auto set_error = reinterpret_cast<SetError>(dlsym(library, "XSetErrorHandler"));
  const auto set_io_error = reinterpret_cast<SetIoError>(dlsym(library, "XSetIOErrorHandler"));
  dlclose(library);  // SDL keeps it loaded
  if (!set_error || !set_io_error) return;
  guarded_window = info.info.x11.window;
  window_gone = false;
  previous_error_handler = set_error(OnError);
  set_io_error(OnConnectionLost);
}

bool WindowGone() {
  return window_gone;
}

#else
void Guard(SDL_Window*) {}
bool WindowGone() {
  return false;
}
#endif
}  // namespace x11

class WindowBackend : public Backend {
 public:
  ~WindowBackend() override { Shutdown(); }

  // Opens the window; on failure the reason is in `error` and SDL is released again.
  bool Open(std::string& error);

  void Wait(std::int64_t counts, const Surface& surface) override;
  std::string TakeKey(const Surface& surface) override;
  void AwaitStopKey(const Surface& surface) override;
  [[noreturn]] void End(int status, const Surface& surface) override;

 private:
  bool CreateTextures();  // the picture's texture; the enlarged one follows when first shown
  void Shutdown();
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void QueueKey(std::string key, bool repeat);
  void EndIfClosed();
  void ToggleFullScreen();
  void ReadRefreshRate();
  // Shows the picture if it may have changed and one refresh has passed since the last frame.
  void ShowIfDue(const Surface& surface);
  void Show(const Surface& surface);
  bool PrepareEnlarged(const PixelRect& rect);
  void UploadPicture(const Surface& surface);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 640x350, as the surface holds it
  SDL_Texture* enlarged_ = nullptr;  // picture_ enlarged by whole factors, pixels kept sharp
  PixelSize enlarged_scale_;
  bool enlarged_current_ = false;
  int max_texture_width_ = 0, max_texture_height_ = 0;

  Surface shown_;
  bool shown_valid_ = false;
  bool redraw_ = true;           // the window needs painting even if the picture did not change
  Clock::time_point last_look_;  // when the picture was last looked at for changes
  Clock::duration frame_gap_{};  // the least time from that look to the next
  Clock::duration frame_interval_ = std::chrono::microseconds(16667);
  Clock::duration show_cost_{};  // how long showing a frame takes here, smoothed
  Clock::time_point deadline_;   // where the counted delays have brought the program's time

  std::deque<std::string> keys_;
  int empty_polls_ = 0;              // polls that found no key since the last key or delay
  bool typed_text_repeats_ = false;  // the key whose text comes next is held down
  bool close_requested_ = false;
  int close_status_ = 0;
  bool sdl_up_ = false;
};

bool WindowBackend::Open(std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");  // Ctrl+C and kill arrive as a close
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");        // the counted delays set the pace, not the screen
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a program waiting for a key may go dark
  ChooseDisplayDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdl_up_ = true;

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const PixelSize size = DefaultWindowSize(usable.w, usable.h);
  window_ =
      SDL_CreateWindow("Задание 5", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_ || !CreateTextures()) {
    error = SDL_GetError();
    Shutdown();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    max_texture_width_ = info.max_texture_width;
    max_texture_height_ = info.max_texture_height;
  }
  x11::Guard(window_);
  SDL_SetWindowMinimumSize(window_, 160, 120);
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // the program has no use for the mouse
  SDL_StartTextInput();
  ReadRefreshRate();

  // Black until the program's first picture.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  deadline_ = last_look_ = Clock::now();
  return true;
}

bool WindowBackend::CreateTextures() {
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (picture_) SDL_DestroyTexture(picture_);
  enlarged_ = nullptr;
  enlarged_scale_ = {};
  shown_valid_ = false;
  redraw_ = true;
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (!picture_) return false;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  return true;
}

void WindowBackend::Shutdown() {
  if (x11::WindowGone()) {
    // Letting go of a window that is no more only raises errors about it, some of them after
    // SDL has put the X library's fatal handlers back; the end of the process releases all.
    enlarged_ = picture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sdl_up_ = false;
    return;
  }
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  enlarged_ = picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdl_up_) SDL_Quit();
  sdl_up_ = false;
}

void WindowBackend::Wait(std::int64_t counts, const Surface& surface) {
  empty_polls_ = 0;
  const auto now = Clock::now();
  if (deadline_ < now - kLargestLag) deadline_ = now;
  deadline_ += std::chrono::microseconds(counts * kMicrosecondsPerCount);
  for (;;) {
    PumpEvents();
    EndIfClosed();
    ShowIfDue(surface);
    const auto t = Clock::now();
    if (t >= deadline_) return;
    std::this_thread::sleep_until(std::min(deadline_, t + kEventInterval));
  }
}

std::string WindowBackend::TakeKey(const Surface& surface) {
  ShowIfDue(surface);
  if (keys_.empty()) {
    // Look for news from the window, and while there is none give the processor away for a
    // millisecond; a program that does nothing but wait for a key sleeps longer between its
    // polls, and a key still wakes it at once.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ++empty_polls_ > kBriefPolls ? 10 : 1)) {
      HandleEvent(event);
      PumpEvents();
    }
    EndIfClosed();
    // Waiting for a key is no counted delay: the next delay counts from now.
    deadline_ = Clock::now();
    if (keys_.empty()) return "";
  }
  empty_polls_ = 0;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void WindowBackend::AwaitStopKey(const Surface& surface) {
  PumpEvents();
  keys_.clear();
  Show(surface);
  while (keys_.empty() && !close_requested_ && !x11::WindowGone()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100)) HandleEvent(event);
    PumpEvents();
    if (redraw_) Show(surface);
  }
  keys_.clear();
}

void WindowBackend::End(int status, const Surface&) {
  Shutdown();
  throw ProgramEnd{status};
}

void WindowBackend::PumpEvents() {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    HandleEvent(event);
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close_requested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close_requested_ = true;
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          ReadRefreshRate();
          [[fallthrough]];
        default:
          redraw_ = true;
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
      enlarged_current_ = false;
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the graphics device.
      if (!CreateTextures()) {
        std::fprintf(stderr, "bombdrop: the window lost its picture: %s\n", SDL_GetError());
        close_requested_ = true;
        close_status_ = 1;
      }
      break;
    default:
      break;
  }
}

void WindowBackend::QueueKey(std::string key, bool repeat) {
  // A held key repeats only into an empty buffer: a program busy with an animation finds one
  // repeat waiting afterwards, not a pile of them ahead of the next key pressed.
  if (repeat && !keys_.empty()) return;
  if (keys_.size() < kKeyBufferSize) keys_.push_back(std::move(key));
}

void WindowBackend::EndIfClosed() {
  if (close_requested_ || x11::WindowGone()) End(close_status_, shown_);
}

void WindowBackend::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw_ = true;
}

void WindowBackend::ReadRefreshRate() {
  int hz = 60;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  frame_interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hz;
}

void WindowBackend::ShowIfDue(const Surface& surface) {
  const auto now = Clock::now();
  // While the program only waits for a key the picture rarely changes: look less often.
  const auto gap = empty_polls_ > kBriefPolls ? std::max(frame_gap_, kIdleLook) : frame_gap_;
  if (now - last_look_ < gap) return;
  last_look_ = now;
  frame_gap_ = frame_interval_;
  const bool changed =
      !shown_valid_ || surface.pixels != shown_.pixels || surface.palette != shown_.palette;
  if (!changed && !redraw_) return;
  Show(surface);
  show_cost_ = (show_cost_ * 3 + (Clock::now() - now)) / 4;
  // Where a frame is dear (no graphics card), fewer frames keep it from eating into the
  // delays: showing takes at most a third of the time, and the animation keeps its pace.
  frame_gap_ = std::max(frame_interval_, show_cost_ * 3);
}

void WindowBackend::Show(const Surface& surface) {
  if (!shown_valid_ || surface.pixels != shown_.pixels || surface.palette != shown_.palette) {
    UploadPicture(surface);
    shown_ = surface;
    shown_valid_ = true;
    enlarged_current_ = false;
  }
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const PixelRect rect = PictureRect(out_w, out_h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (rect.width > 0) {
    const SDL_Rect to{rect.x, rect.y, rect.width, rect.height};
    if (PrepareEnlarged(rect)) {
      SDL_RenderCopy(renderer_, enlarged_, nullptr, &to);
    } else {  // no enlarging on this renderer: one smooth step then
      SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer_, picture_, nullptr, &to);
      SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    }
  }
  SDL_RenderPresent(renderer_);
  redraw_ = false;
}

bool WindowBackend::PrepareEnlarged(const PixelRect& rect) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  const PixelSize scale =
      PreScale(rect.width, rect.height, max_texture_width_, max_texture_height_);
  if (!enlarged_ || !(scale == enlarged_scale_)) {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * scale.width, kScreenHeight * scale.height);
    enlarged_scale_ = scale;
    enlarged_current_ = false;
    if (!enlarged_) return false;
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
  }
  if (!enlarged_current_) {
    if (SDL_SetRenderTarget(renderer_, enlarged_) != 0) return false;
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    enlarged_current_ = true;
  }
  return true;
}

void WindowBackend::UploadPicture(const Surface& surface) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
  ConvertPicture(surface, pixels, pitch);
  SDL_UnlockTexture(picture_);
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend() {
  auto backend = std::make_unique<WindowBackend>();
  std::string error;
  if (!backend->Open(error)) {
    std::fprintf(stderr, "bombdrop: cannot open a window: %s\n", error.c_str());
    return nullptr;
  }
  return backend;
}

}  // namespace bombdrop
