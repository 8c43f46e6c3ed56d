// The window back end on Windows: the picture in a window of its own at 4:3, drawn sharp at any
// size by the program itself, keys from the window's messages, the clock of the performance
// counter. The pace of its frames and delays is the shared one (paced_window.h).
#include <windows.h>
// after windows.h
#include <timeapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paced_window.h"
#include "platform/picture_scale.h"
#include "platform/stream_text.h"
#include "platform/win32/keys.h"
#include "platform/window.h"
#include "texts/messages.h"
#include "texts/texts.h"

// Windows 10 1803 and later; the headers of the cross compiler do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace bombdrop {
namespace {

// The window's title as Windows takes it: UTF-16.
std::wstring WideText(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  return wide;
}

// The smallest client area the window can be given.
constexpr int kMinimumWidth = 160, kMinimumHeight = 120;

// The icon in the resource file.
constexpr int kIconId = 1;

const wchar_t kClassName[] = L"bombdrop";

// The window to close when the console the program was started from asks it to end: the
// console's handler runs on a thread of its own.
std::atomic<HWND> console_window{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const HWND window = console_window.load();
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The console goes away, or the session ends: the system ends the process once this handler
  // returns, with a status of its own. Waiting here lets the program end first, with its own.
  if (window) Sleep(5000);
  return TRUE;
}

// The program draws its picture at the window's real pixel size itself. Its manifest tells the
// system so, per monitor, and the system then does not stretch (and blur) the window at 125 % or
// 150 % display scaling. Where the manifest was not read, this says the same before any window or
// screen size is asked for: per monitor from Windows 10 1703 on, the whole system's scaling before.
void DeclareDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto set_context = reinterpret_cast<SetContext>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  // The contexts "per monitor, second form" and "per monitor", as the system numbers them.
  const auto per_monitor_v2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
  const auto per_monitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
  if (set_context) {
    // Both fail when the manifest has set the awareness already: it stays as the manifest says.
    if (!set_context(per_monitor_v2)) set_context(per_monitor);
    return;
  }
  if (!IsProcessDPIAware()) SetProcessDPIAware();
}

// The program's messages (its --help and --version, a window that cannot be opened) reach the
// console it was started from, where standard output and error do not go somewhere else already.
// A window program gets no console of its own; this is done before the entry point, so that the
// messages printed there find it too.
bool IsSet(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

const bool attached_to_console = [] {
  const bool output_set = IsSet(STD_OUTPUT_HANDLE), error_set = IsSet(STD_ERROR_HANDLE);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  if (!output_set) std::freopen("CONOUT$", "w", stdout);
  if (!error_set) std::freopen("CONOUT$", "w", stderr);
  return true;
}();

class Win32Backend : public PacedWindow {
 public:
  ~Win32Backend() override { Shutdown(); }

  // Opens the window; on failure the reason is in `error`.
  bool Open(const std::string& title, std::string& error);

  [[noreturn]] void End(int status, const Surface& surface) override;
  void SetCaption(const std::string& caption) override {
    if (window_) SetWindowTextW(window_, WideText(caption).c_str());
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);

  // The performance counter in µs.
  std::int64_t NowUs() override;
  // Sleeps `ms`, or until a message arrives.
  void SleepMs(int ms) override;
  void PumpEvents() override;
  bool Present(const Surface& surface, const PictureRows& changed, bool whole) override;

  void ToggleFullScreen();
  void ReadRefreshRate();
  void Shutdown();
  // Paints `picture` (null: none yet) into the window.
  void Paint(HDC dc, const Surface* picture);

  HWND window_ = nullptr;
  HANDLE timer_ = nullptr;
  bool coarse_timer_ = false;  // a plain waitable timer, with the system's timer made finer
  std::int64_t frequency_ = 1;

  PictureScaler scaler_;
  std::vector<std::uint32_t> scaled_;  // the picture at the size of scaled_rect_
  PixelRect scaled_rect_;
  PictureRows unscaled_;  // rows of the picture that scaled_ does not show yet

  bool full_screen_ = false;
  WINDOWPLACEMENT placement_{};
};

bool Win32Backend::Open(const std::string& title, std::string& error) {
  DeclareDpiAware();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart;

  // A high-resolution timer wakes within a fraction of a millisecond; where the system has none
  // (before Windows 10 1803), the plain one with the system's timer set to a millisecond.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  if (!timer_) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (!timer_) {
      error = Say(Message::kNoTimer);
      return false;
    }
    coarse_timer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  }

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId),
                                                       IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    error = Say(Message::kNoWindowClass);
    return false;
  }

  RECT work{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const PixelSize size = DefaultWindowSize(work.right - work.left, work.bottom - work.top);
  RECT frame{0, 0, size.width, size.height};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int x = work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2);
  const int y = work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2);
  window_ = CreateWindowExW(0, kClassName, WideText(title).c_str(), WS_OVERLAPPEDWINDOW, x, y,
                            width, height, nullptr, nullptr, instance, this);
  if (!window_) {
    error = Say(Message::kNoWindow, {{"code", std::to_string(GetLastError())}});
    return false;
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  ReadRefreshRate();
  console_window.store(window_);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  RestartPace();
  return true;
}

void Win32Backend::Shutdown() {
  console_window.store(nullptr);
  // The process ends right after, and the system takes its window with it. Taking it down here
  // first would only wait: wine without a window manager waits two seconds for one to confirm
  // that the window is gone.
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
  }
  if (timer_) CloseHandle(timer_);
  timer_ = nullptr;
  if (coarse_timer_) timeEndPeriod(1);
  coarse_timer_ = false;
}

std::int64_t Win32Backend::NowUs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const std::int64_t ticks = now.QuadPart;
  return ticks / frequency_ * 1000000 + ticks % frequency_ * 1000000 / frequency_;
}

void Win32Backend::SleepMs(int ms) {
  if (ms == kUntilNews) {
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return;
  }
  // The timer counts in 100 ns units; negative means from now.
  LARGE_INTEGER due;
  due.QuadPart = -std::int64_t(ms) * 10000;
  if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) return;
  MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  CancelWaitableTimer(timer_);
}

void Win32Backend::End(int status, const Surface&) {
  Shutdown();
  throw ProgramEnd{status};
}

void Win32Backend::PumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      Closed();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT CALLBACK Win32Backend::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!backend || backend->window_ != window) return DefWindowProcW(window, message, w, l);
  return backend->Handle(message, w, l);
}

LRESULT Win32Backend::Handle(UINT message, WPARAM w, LPARAM l) {
  const bool repeat = (l & (1 << 30)) != 0;  // the key was down already
  switch (message) {
    case WM_CLOSE:
      Closed();  // the window goes when the program ends, at its next look
      return 0;
    case WM_DESTROY:
      Closed();
      return 0;
    case WM_KEYDOWN:
      if (std::string key = KeyTextForVirtualKey(static_cast<unsigned>(w)); !key.empty())
        QueueKey(std::move(key), repeat);
      return 0;
    case WM_SYSKEYDOWN:
      if (w == VK_RETURN && (l & (1 << 29))) {  // Alt+Enter
        if (!repeat) ToggleFullScreen();
        return 0;
      }
      if (w == VK_F10) {  // F10 alone is a system key, but a key of the program here
        QueueKey(KeyTextForVirtualKey(VK_F10), repeat);
        return 0;
      }
      break;  // Alt+F4 closes, Alt+Space opens the window menu
    case WM_SYSCHAR:
      if (w == '\r') return 0;  // the character of Alt+Enter, which would only ring the bell
      break;
    case WM_SYSCOMMAND:
      // Alt pressed and let go alone would put the keyboard into the window menu, and the keys
      // after it would not reach the program.
      if ((w & 0xFFF0) == SC_KEYMENU && l == 0) return 0;
      break;
    case WM_CHAR:
      if (const auto key = KeyForTypedUnit(static_cast<unsigned>(w)))
        QueueKey(std::string(1, *key), repeat);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the painting covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window_, &paint);
      Paint(dc, shown_.Valid() ? &shown_.Picture() : nullptr);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_SIZE:
      Repaint();
      return 0;
    case WM_MOVE:
    case WM_DISPLAYCHANGE:
      ReadRefreshRate();
      Repaint();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a screen of another scale: take the size the system suggests for it.
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Repaint();
      return 0;
    }
    case WM_GETMINMAXINFO: {
      RECT frame{0, 0, kMinimumWidth, kMinimumHeight};
      AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
      auto* info = reinterpret_cast<MINMAXINFO*>(l);
      info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(l) == HTCLIENT) {
        SetCursor(full_screen_ ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

void Win32Backend::ToggleFullScreen() {
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  if (!full_screen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    placement_.length = sizeof placement_;
    if (!GetWindowPlacement(window_, &placement_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    SetWindowLongPtrW(window_, GWL_STYLE, (style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    full_screen_ = true;
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, (style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW);
    SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    full_screen_ = false;
  }
  Repaint();
}

void Win32Backend::ReadRefreshRate() {
  int hz = 0;
  if (const HDC dc = GetDC(window_)) {
    hz = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window_, dc);
  }
  SetRefreshRate(hz);  // 0 and 1 stand for the hardware's default
}

bool Win32Backend::Present(const Surface& surface, const PictureRows& changed, bool) {
  unscaled_ |= changed;
  if (const HDC dc = GetDC(window_)) {
    Paint(dc, &surface);
    ReleaseDC(window_, dc);
  }
  ValidateRect(window_, nullptr);
  return true;
}

void Win32Backend::Paint(HDC dc, const Surface* picture) {
  RECT client;
  GetClientRect(window_, &client);
  const PixelRect rect = PictureRect(client.right, client.bottom);
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (rect.width <= 0 || !picture) {
    FillRect(dc, &client, black);
    return;
  }
  // The bars beside or above and below the picture.
  const RECT bars[] = {{0, 0, client.right, rect.y},
                       {0, rect.y + rect.height, client.right, client.bottom},
                       {0, rect.y, rect.x, rect.y + rect.height},
                       {rect.x + rect.width, rect.y, client.right, rect.y + rect.height}};
  for (const RECT& bar : bars) {
    if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
  }
  // Only the rows over the picture rows that changed are scaled again.
  const bool resized = !(scaled_rect_ == rect);
  if (resized) {
    scaler_.Resize(rect.width, rect.height);
    scaled_.resize(static_cast<std::size_t>(rect.width) * rect.height);
    scaled_rect_ = rect;
  }
  if (resized || unscaled_.any()) {
    scaler_.WriteRows(scaler_.MixRows(*picture, unscaled_), scaled_.data(), rect.width * 4);
    unscaled_.reset();
  }
  // Drawn pixel for pixel: the picture is at its size already, GDI only copies it.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = rect.width;
  info.bmiHeader.biHeight = -rect.height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, rect.x, rect.y, rect.width, rect.height, 0, 0, 0, rect.height,
                    scaled_.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend(const std::string& title) {
  auto backend = std::make_unique<Win32Backend>();
  std::string error;
  if (!backend->Open(title, error)) {
    WriteToStream(stderr, Say(Message::kCannotOpenWindow, {{"reason", error}}) + "\n");
    return nullptr;
  }
  return backend;
}

}  // namespace bombdrop
