#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/key_buffer.h"
#include "platform/keys.h"
#include "platform/message_quote.h"
#include "platform/picture_scale.h"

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
    tried +=
        (tried.empty() ? "" : " and ") + std::string("WAYLAND_DISPLAY=") + quoted(wayland_display);
  return tried;
}

constexpr char kHowToRun[] =
    "; run bombdrop from a desktop session, or set DISPLAY to a running X server";

}  // namespace

std::string NoDisplayMessage(const char* display, const char* wayland_display) {
  const std::string tried = DisplaysTried(display, wayland_display);
  std::string message = "bombdrop: there is no graphical display to open the window on";
  message += tried.empty() ? " (DISPLAY is not set)" : " (" + tried + " cannot be reached)";
  return message + kHowToRun;
}

std::string NoAnswerMessage(const char* display, const char* wayland_display, int seconds) {
  std::string tried = DisplaysTried(display, wayland_display);
  if (tried.empty()) tried = "the default display";
  return "bombdrop: the graphical display does not answer (" + tried + ", no answer in " +
         std::to_string(seconds) + " s)" + kHowToRun;
}

namespace {

WindowProbe* probe = nullptr;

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

// Ctrl+C, a kill and the terminal going away end the program as a close of its window does, and
// with the same status 0 before the window is open or after it closed. A thread of its own waits
// for them, so that they reach a program asleep until its window has something to tell: a signal
// handler could not wake it. It starts before anything else the window needs, so that every
// thread made after it (SDL's among them) leaves these signals to it.
std::mutex window_open_mutex;
bool window_open = false;  // a signal now is a close of the window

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

// A display that takes the connection and never answers, or stops in the middle of its first
// answer, would hold the program inside SDL's first calls for ever. While it lives, this says so
// and ends the program (status 1) once the time is up.
constexpr int kDisplayAnswerSeconds = 5;

class DisplayAnswerWatch {
 public:
  DisplayAnswerWatch()
      : message_(NoAnswerMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                 kDisplayAnswerSeconds)),
        thread_([this] { Watch(); }) {}
  ~DisplayAnswerWatch() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      answered_ = true;
    }
    answered_signal_.notify_one();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (answered_signal_.wait_for(lock, std::chrono::seconds(kDisplayAnswerSeconds),
                                  [this] { return answered_; }))
      return;
    std::fprintf(stderr, "%s\n", message_.c_str());
    std::_Exit(1);
  }

  const std::string message_;
  std::mutex mutex_;
  std::condition_variable answered_signal_;
  bool answered_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

void MarkWindowOpen(bool open) {
  const std::lock_guard<std::mutex> lock(window_open_mutex);
  window_open = open;
}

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

// The window's X display, for what SDL does not do: a display connection that breaks, the title
// in the form of older window managers, full screen without a window manager, and whether the
// display lets its clients draw on a graphics device. The functions are those of the X library
// that SDL has loaded already.
namespace x11 {
#if defined(SDL_VIDEO_DRIVER_X11)
struct Library {
  XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
  XIOErrorHandler (*SetIOErrorHandler)(XIOErrorHandler) = nullptr;
  Bool (*QueryExtension)(Display*, const char*, int*, int*, int*) = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                           unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*Free)(void*) = nullptr;
  int (*Utf8TextListToTextProperty)(Display*, char**, int, XICCEncodingStyle,
                                    XTextProperty*) = nullptr;
  void (*SetTextProperty)(Display*, Window, XTextProperty*, Atom) = nullptr;
  int (*Flush)(Display*) = nullptr;
};

Library xlib;
Display* display = nullptr;
Window guarded_window = 0;
bool window_gone = false;
XErrorHandler previous_error_handler = nullptr;
char display_name[128] = "";

template <typename F>
bool Load(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Finds the window's display; false when the window is not on X.
bool Attach(SDL_Window* window) {
  display = nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return false;
  const bool loaded =
      Load(library, "XSetErrorHandler", xlib.SetErrorHandler) &&
      Load(library, "XSetIOErrorHandler", xlib.SetIOErrorHandler) &&
      Load(library, "XQueryExtension", xlib.QueryExtension) &&
      Load(library, "XInternAtom", xlib.InternAtom) &&
      Load(library, "XGetWindowProperty", xlib.GetWindowProperty) &&
      Load(library, "XFree", xlib.Free) &&
      Load(library, "Xutf8TextListToTextProperty", xlib.Utf8TextListToTextProperty) &&
      Load(library, "XSetTextProperty", xlib.SetTextProperty) &&
      Load(library, "XFlush", xlib.Flush);
  dlclose(library);  // SDL keeps it loaded
  if (!loaded) return false;
  display = info.info.x11.display;
  guarded_window = info.info.x11.window;
  std::snprintf(display_name, sizeof display_name, "%s", DisplayString(display));
  return true;
}

// A window that another program destroys is a close like any other.
int OnError(Display* d, XErrorEvent* error) {
  const bool about_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (window_gone || (about_window && error->resourceid == guarded_window)) {
    window_gone = true;
    return 0;
  }
  return previous_error_handler ? previous_error_handler(d, error) : 0;
}

// A display connection that breaks ends the program: the X library cannot go on after it.
int OnConnectionLost(Display*) {
  std::fprintf(stderr, "bombdrop: the connection to the display \"%s\" was lost\n", display_name);
  std::_Exit(1);
}

// Replaces the X library's own handlers, which would end the process with no word of why.
void Guard() {
  if (!display) return;
  window_gone = false;
  previous_error_handler = xlib.SetErrorHandler(OnError);
  xlib.SetIOErrorHandler(OnConnectionLost);
}

bool WindowGone() {
  return window_gone;
}

// Whether the display hands graphics devices to its clients (a virtual display does not).
bool OffersDirectRendering() {
  if (!display) return true;  // another kind of display: the render node alone decides
  int opcode = 0, event = 0, error = 0;
  return xlib.QueryExtension(display, "DRI3", &opcode, &event, &error) ||
         xlib.QueryExtension(display, "DRI2", &opcode, &event, &error);
}

// Whether a window manager runs that puts windows into full screen when they ask.
bool WindowManagerOffersFullScreen() {
  if (!display) return true;
  const Window root = DefaultRootWindow(display);
  const auto property = [&](const char* name, Atom type, unsigned long& count) {
    Atom actual = 0;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (xlib.GetWindowProperty(display, root, xlib.InternAtom(display, name, False), 0, 4096, False,
                               type, &actual, &format, &count, &after, &data) != Success ||
        actual != type || format != 32) {
      if (data) xlib.Free(data);
      count = 0;
      return std::vector<unsigned long>{};
    }
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> values(items, items + count);
    xlib.Free(data);
    return values;
  };
  unsigned long count = 0;
  if (property("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, count).empty()) return false;
  const Atom full_screen = xlib.InternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  const auto supported = property("_NET_SUPPORTED", XA_ATOM, count);
  return std::find(supported.begin(), supported.end(), full_screen) != supported.end();
}

// The title in the form every window manager reads: WM_NAME and WM_ICON_NAME as compound text
// (the Cyrillic letters have no place in the plain Latin-1 form). Newer window managers read the
// UTF-8 title that SDL sets beside it.
void SetLegacyTitle(const char* utf8) {
  if (!display) return;
  char* list[] = {const_cast<char*>(utf8)};
  XTextProperty text{};
  if (xlib.Utf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) != Success) return;
  xlib.SetTextProperty(display, guarded_window, &text, XA_WM_NAME);
  xlib.SetTextProperty(display, guarded_window, &text, XA_WM_ICON_NAME);
  xlib.Free(text.value);
  xlib.Flush(display);
}

#else
bool Attach(SDL_Window*) {
  return false;
}
void Guard() {}
bool WindowGone() {
  return false;
}
bool OffersDirectRendering() {
  return true;
}
bool WindowManagerOffersFullScreen() {
  return true;
}
void SetLegacyTitle(const char*) {}
#endif
}  // namespace x11

using Clock = std::chrono::steady_clock;

// A delay that has fallen this far behind the clock (a slow machine, a long drawing) is not
// made up by hurrying the following ones.
constexpr auto kLargestLag = std::chrono::milliseconds(100);
// What one empty poll that may be part of an animation gives away.
constexpr auto kBriefPoll = std::chrono::milliseconds(1);

using Rows = PictureRows;

// Where a picture goes and how it is drawn there: the two ways below.
class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // Presents `surface`: `changed` marks the rows that differ from the last call, `whole` asks
  // for the whole window to be painted again (its size changed, it was uncovered, ...).
  virtual void Present(const Surface& surface, const Rows& changed, bool whole) = 0;
  // The size of the area to draw into now.
  virtual PixelSize OutputSize() = 0;
  // The largest area the output can draw into (0 for no limit of its own).
  virtual PixelSize LargestOutput() { return {}; }
  // Everything on the graphics device was lost; false when it cannot be made again.
  virtual bool Restore() { return true; }
};

// Through SDL's renderer on a graphics device: the picture as a texture, enlarged by whole
// factors on the device, then reduced smoothly to the window.
class RendererOutput : public PictureOutput {
 public:
  explicit RendererOutput(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      max_texture_ = {info.max_texture_width, info.max_texture_height};
    }
  }
  ~RendererOutput() override {
    if (x11::WindowGone()) return;  // see WindowBackend::Shutdown
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (picture_) SDL_DestroyTexture(picture_);
    SDL_DestroyRenderer(renderer_);
  }
  bool Restore() override {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (picture_) SDL_DestroyTexture(picture_);
    enlarged_ = nullptr;
    enlarged_scale_ = {};
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (!picture_) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    return true;
  }
  void TargetsLost() { enlarged_current_ = false; }
  PixelSize OutputSize() override {
    PixelSize size;
    SDL_GetRendererOutputSize(renderer_, &size.width, &size.height);
    return size;
  }
  PixelSize LargestOutput() override { return max_texture_; }

  void Present(const Surface& surface, const Rows& changed, bool whole) override {
    if (changed.any() || whole) {
      Upload(surface, changed.any() ? changed : Rows().set());
      enlarged_current_ = false;
    }
    const PixelSize out = OutputSize();
    const PixelRect rect = PictureRect(out.width, out.height);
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
  }

 private:
  // Only the band of rows that changed goes to the device.
  void Upload(const Surface& surface, const Rows& changed) {
    int first = 0, last = kScreenHeight - 1;
    while (!changed[first]) ++first;
    while (!changed[last]) --last;
    const SDL_Rect band{0, first, kScreenWidth, last - first + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, &band, &pixels, &pitch) != 0) return;
    const auto colours = PictureColours(surface);
    for (int y = first; y <= last; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                   (y - first) * pitch);
      const std::uint8_t* attributes = surface.pixels.data() + y * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[attributes[x] & 15];
    }
    SDL_UnlockTexture(picture_);
  }

  bool PrepareEnlarged(const PixelRect& rect) {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    const PixelSize scale =
        PreScale(rect.width, rect.height, max_texture_.width, max_texture_.height);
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

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;   // 640x350, as the surface holds it
  SDL_Texture* enlarged_ = nullptr;  // picture_ enlarged by whole factors, pixels kept sharp
  PixelSize enlarged_scale_;
  bool enlarged_current_ = false;
  PixelSize max_texture_;
};

// Drawn by the processor into the window's own pixels, where there is no graphics device: each
// pixel of the window mixed from the at most four picture pixels that enlarging by whole factors
// and then reducing smoothly would give it, and only the rows that changed sent to the display.
class SoftwareOutput : public PictureOutput {
 public:
  explicit SoftwareOutput(SDL_Window* window) : window_(window) {}
  ~SoftwareOutput() override {
    if (staging_) SDL_FreeSurface(staging_);
  }

  PixelSize OutputSize() override {
    PixelSize size;
    SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
    return size;
  }

  void Present(const Surface& surface, const Rows& changed, bool whole) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    if (target != target_ || target->w != target_size_.width || target->h != target_size_.height) {
      target_ = target;
      target_size_ = {target->w, target->h};
      Layout();
      whole = true;
    }
    if (rect_.width <= 0) return;
    SDL_Surface* draw = target;
    // The window's pixels as this program writes them (X's own 24-bit form is the same); any
    // other form goes through a copy that SDL converts.
    const bool direct = target->format->BytesPerPixel == 4 && target->format->Rmask == 0xFF0000 &&
                        target->format->Gmask == 0xFF00 && target->format->Bmask == 0xFF;
    if (!direct) {
      if (!staging_ || staging_->w != target->w || staging_->h != target->h) {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ =
            SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!staging_) return;
      }
      draw = staging_;
    }
    if (SDL_MUSTLOCK(draw)) SDL_LockSurface(draw);
    if (whole) SDL_FillRect(draw, nullptr, SDL_MapRGB(draw->format, 0, 0, 0));
    const Rows mixed = scaler_.MixRows(surface, whole ? Rows().set() : changed);
    auto* origin = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(draw->pixels) +
                                                    rect_.y * draw->pitch) +
                   rect_.x;
    std::vector<SDL_Rect> bands;
    for (const RowBand& band : scaler_.WriteRows(mixed, origin, draw->pitch))
      bands.push_back({rect_.x, rect_.y + band.first, rect_.width, band.count});
    if (SDL_MUSTLOCK(draw)) SDL_UnlockSurface(draw);
    if (whole) {
      if (!direct) SDL_BlitSurface(staging_, nullptr, target, nullptr);
      SDL_UpdateWindowSurface(window_);
    } else if (!bands.empty()) {
      if (!direct) {
        for (SDL_Rect band : bands) {
          SDL_Rect to = band;
          SDL_BlitSurface(staging_, &band, target, &to);
        }
      }
      SDL_UpdateWindowSurfaceRects(window_, bands.data(), int(bands.size()));
    }
  }

 private:
  void Layout() {
    rect_ = PictureRect(target_size_.width, target_size_.height);
    scaler_.Resize(rect_.width, rect_.height);
  }

  SDL_Window* window_;
  SDL_Surface* target_ = nullptr;
  PixelSize target_size_;
  SDL_Surface* staging_ = nullptr;
  PixelRect rect_;
  PictureScaler scaler_;
};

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
  bool ChooseOutput();
  void Shutdown();
  void PumpEvents();
  // Handles what comes from the window until `until` (Clock::time_point::max(): until anything
  // comes), sleeping meanwhile.
  void AwaitEvent(Clock::time_point until);
  void HandleEvent(const SDL_Event& event);
  void QueueKey(std::string key, bool repeat);
  void EndIfClosed();
  void ToggleFullScreen();
  void ReadRefreshRate();
  void ReadLimits();
  bool WithinLimits();
  // Presents the picture when it changed (or the window needs painting) and its frame is due.
  enum class Frame { kNone, kShown, kWaiting };
  Frame ShowIfDue(const Surface& surface, Clock::time_point now);
  // False when the window is too large to draw into until it is put back within its limits.
  bool Show(const Surface& surface, const Rows& changed);
  Rows ChangedRows(const Surface& surface) const;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<PictureOutput> output_;
  RendererOutput* renderer_output_ = nullptr;  // output_, when it draws through a renderer

  Surface shown_;
  bool shown_valid_ = false;
  bool redraw_ = true;            // the window needs painting even if the picture did not change
  Clock::time_point next_frame_;  // the earliest moment for the next frame
  Clock::duration frame_interval_ = std::chrono::microseconds(16667);
  Clock::time_point deadline_;  // where the counted delays have brought the program's time
  PixelSize largest_{};         // the window's largest size: the desktop's and the output's

  KeyBuffer keys_;
  bool polled_empty_ = false;        // the last call was a poll that found no key
  bool typed_text_repeats_ = false;  // the key whose text comes next is held down
  bool close_requested_ = false;
  int close_status_ = 0;
  bool sdl_up_ = false;
  bool window_manager_full_screen_ = true;
  bool full_screen_ = false;  // without a window manager: the window laid over the display
  SDL_Rect windowed_{};       // the window's place before that
};

constexpr char kTitle[] = "Задание 5";

bool WindowBackend::Open(std::string& error) {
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
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_ || !ChooseOutput()) {
    error = std::string("bombdrop: cannot open a window: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  x11::Attach(window_);
  x11::Guard();
  x11::SetLegacyTitle(kTitle);
  window_manager_full_screen_ = x11::WindowManagerOffersFullScreen();
  ReadLimits();
  SDL_SetWindowMinimumSize(window_, 160, 120);
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // the program has no use for the mouse
  SDL_StartTextInput();
  ReadRefreshRate();
  SDL_ShowWindow(window_);
  deadline_ = next_frame_ = Clock::now();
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
      auto output = std::make_unique<RendererOutput>(renderer);
      if (!output->Restore()) return false;
      renderer_output_ = output.get();
      output_ = std::move(output);
      return true;
    }
    if (renderer_asked) return false;
  }
  // The window's pixels in the program's memory, shared with the display, not a texture of a
  // renderer drawn by the processor.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  output_ = std::make_unique<SoftwareOutput>(window_);
  return true;
}

void WindowBackend::Shutdown() {
  if (x11::WindowGone()) {
    // Letting go of a window that is no more only raises errors about it, some of them after
    // SDL has put the X library's fatal handlers back; the end of the process releases all.
    MarkWindowOpen(false);
    output_.release();
    renderer_output_ = nullptr;
    window_ = nullptr;
    sdl_up_ = false;
    return;
  }
  output_.reset();
  renderer_output_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  MarkWindowOpen(false);
  if (sdl_up_) SDL_Quit();
  sdl_up_ = false;
}

void WindowBackend::Wait(std::int64_t counts, const Surface& surface) {
  polled_empty_ = false;
  const auto now = Clock::now();
  if (deadline_ < now - kLargestLag) deadline_ = now;
  deadline_ += std::chrono::microseconds(counts * kMicrosecondsPerCount);
  for (;;) {
    PumpEvents();
    EndIfClosed();
    const auto t = Clock::now();
    const Frame frame = ShowIfDue(surface, t);
    if (t >= deadline_) return;
    // Asleep until the delay ends, or until the frame of a changed picture is due.
    AwaitEvent(frame == Frame::kWaiting ? std::min(deadline_, next_frame_) : deadline_);
  }
}

std::string WindowBackend::TakeKey(const Surface& surface) {
  PumpEvents();
  EndIfClosed();
  if (keys_.Empty()) {
    const auto now = Clock::now();
    const Frame frame = ShowIfDue(surface, now);
    // A poll may be part of an animation: it gives away a millisecond, less when a frame falls
    // due sooner. A poll right after an empty one, with nothing new to show, only waits for a
    // key: it sleeps until something comes from the window.
    if (polled_empty_ && frame == Frame::kNone) {
      AwaitEvent(Clock::time_point::max());
    } else {
      AwaitEvent(frame == Frame::kWaiting ? std::min(now + kBriefPoll, next_frame_)
                                          : now + kBriefPoll);
    }
    PumpEvents();
    EndIfClosed();
    // Waiting for a key is no counted delay: the next delay counts from now.
    deadline_ = Clock::now();
    if (keys_.Empty()) {
      polled_empty_ = true;
      return "";
    }
  }
  polled_empty_ = false;
  std::string key = keys_.Take();
  return key;
}

void WindowBackend::AwaitStopKey(const Surface& surface) {
  PumpEvents();
  keys_.Clear();
  Show(surface, ChangedRows(surface));
  while (keys_.Empty() && !close_requested_ && !x11::WindowGone()) {
    AwaitEvent(Clock::time_point::max());
    PumpEvents();
    if (redraw_) Show(surface, ChangedRows(surface));
  }
  keys_.Clear();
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

void WindowBackend::AwaitEvent(Clock::time_point until) {
  SDL_Event event;
  if (until == Clock::time_point::max()) {
    if (SDL_WaitEvent(&event)) HandleEvent(event);
    return;
  }
  const auto left = until - Clock::now();
  if (left <= Clock::duration::zero()) return;
  // Whole milliseconds, rounded up: the delays keep their pace from their deadlines, so waking
  // a little late costs nothing, and waking early would only mean waking twice.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  if (SDL_WaitEventTimeout(&event, int(std::min<std::int64_t>(ms, INT_MAX)))) HandleEvent(event);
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
          ReadLimits();
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Made larger than the desktop and the output allow: put back within them.
          if (!WithinLimits()) {
            SDL_SetWindowSize(window_, std::min(event.window.data1, largest_.width),
                              std::min(event.window.data2, largest_.height));
          }
          redraw_ = true;
          break;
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
      if (renderer_output_) renderer_output_->TargetsLost();
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the graphics device.
      if (!output_->Restore()) {
        std::fprintf(stderr, "bombdrop: the window lost its picture: %s\n", SDL_GetError());
        close_requested_ = true;
        close_status_ = 1;
      }
      shown_valid_ = false;
      redraw_ = true;
      break;
    default:
      break;
  }
}

void WindowBackend::QueueKey(std::string key, bool repeat) {
  if (probe) probe->KeyArrived();
  keys_.Add(std::move(key), repeat);
}

void WindowBackend::EndIfClosed() {
  if (close_requested_ || x11::WindowGone()) End(close_status_, shown_);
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

Rows WindowBackend::ChangedRows(const Surface& surface) const {
  Rows rows;
  if (!shown_valid_ || surface.palette != shown_.palette) return rows.set();
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t at = std::size_t(y) * kScreenWidth;
    if (std::memcmp(surface.pixels.data() + at, shown_.pixels.data() + at, kScreenWidth) != 0)
      rows.set(y);
  }
  return rows;
}

WindowBackend::Frame WindowBackend::ShowIfDue(const Surface& surface, Clock::time_point now) {
  const Rows changed = ChangedRows(surface);
  if (changed.none() && !redraw_) return Frame::kNone;
  if (now < next_frame_) return Frame::kWaiting;
  if (!Show(surface, changed)) return Frame::kNone;  // the window's new size brings a redraw
  // Frames keep to the display's refresh while the picture keeps changing; after a pause the
  // next change is shown at once.
  next_frame_ =
      now - next_frame_ < frame_interval_ ? next_frame_ + frame_interval_ : now + frame_interval_;
  return Frame::kShown;
}

bool WindowBackend::Show(const Surface& surface, const Rows& changed) {
  if (!WithinLimits()) return false;
  output_->Present(surface, changed, redraw_);
  if (probe) probe->FramePresented(redraw_ ? kScreenHeight : int(changed.count()));
  if (changed.any()) {
    shown_ = surface;
    shown_valid_ = true;
  }
  redraw_ = false;
  return true;
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend() {
  OpenMissingStandardStreams();
  auto backend = std::make_unique<WindowBackend>();
  std::string error;
  if (!backend->Open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return nullptr;
  }
  return backend;
}

void WatchWindow(WindowProbe* watcher) {
  probe = watcher;
}

}  // namespace bombdrop
