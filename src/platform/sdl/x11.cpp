#include "platform/sdl/x11.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stream_text.h"
#include "texts/messages.h"
#endif

namespace bombdrop::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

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
// Said when the connection breaks: made while the connection works, in the messages' language.
std::string connection_lost_message;

template <typename F>
bool Load(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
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
  WriteToStream(stderr, connection_lost_message);
  std::_Exit(1);
}

}  // namespace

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
  char display_name[128];
  std::snprintf(display_name, sizeof display_name, "%s", DisplayString(display));
  connection_lost_message = Say(Message::kDisplayLost, {{"display", display_name}}) + "\n";
  return true;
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

// The title in both forms window managers read. The UTF-8 form (_NET_WM_NAME) is set here as well
// as by SDL, which gives it up for a title with a character the process's locale cannot hold (the
// variant's dash). The older form, WM_NAME and WM_ICON_NAME, as compound text (the Cyrillic
// letters have no place in the plain Latin-1 form), which has no dash: a hyphen stands in there.
void SetLegacyTitle(const char* utf8) {
  if (!display) return;
  const std::string_view dash = "\u2014";
  std::string title;
  for (std::string_view rest = utf8; !rest.empty();) {
    const bool at_dash = rest.substr(0, dash.size()) == dash;
    title += at_dash ? '-' : rest.front();
    rest.remove_prefix(at_dash ? dash.size() : 1);
  }
  XTextProperty utf8_text{};
  utf8_text.value = reinterpret_cast<unsigned char*>(const_cast<char*>(utf8));
  utf8_text.encoding = xlib.InternAtom(display, "UTF8_STRING", False);
  utf8_text.format = 8;
  utf8_text.nitems = std::string_view(utf8).size();
  xlib.SetTextProperty(display, guarded_window, &utf8_text,
                       xlib.InternAtom(display, "_NET_WM_NAME", False));
  char* list[] = {title.data()};
  XTextProperty text{};
  if (xlib.Utf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) != Success) {
    if (text.value) xlib.Free(text.value);
    return;
  }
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

}  // namespace bombdrop::x11
