// The window back end: its picture arithmetic, its key translation, the picture it draws into a
// window of SDL's display without a screen, and its word when no display can be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/codepage.h"
#include "display/keys.h"
#include "platform/sdl/display_choice.h"
#include "platform/sdl/keys.h"
#include "platform/window.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

TEST(WindowLayout, DefaultSizeIsTheLargest4To3WithinNineTenthsOfTheDesktop) {
  struct Case {
    int usable_w, usable_h;
    PixelSize expected;
  };
  const Case cases[] = {
      {1920, 1050, {1260, 945}},  // height limits
      {1280, 1024, {1152, 864}},  // width limits: 1152 = 9/10 of 1280
      {1366, 728, {872, 654}},   {3840, 2100, {2520, 1890}},
      {0, 0, {640, 480}},  // the desktop gave nothing usable
      {-1, 600, {640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usable_w) + "x" + std::to_string(c.usable_h));
    const PixelSize size = DefaultWindowSize(c.usable_w, c.usable_h);
    EXPECT_EQ(size, c.expected);
    EXPECT_EQ(size.width * 3, size.height * 4);
  }
}

TEST(WindowLayout, PictureIsCentred4To3WithBarsOnTheLongSides) {
  struct Case {
    int w, h;
    PixelRect expected;
  };
  const Case cases[] = {
      {1600, 1200, {0, 0, 1600, 1200}},    // exactly 4:3: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall window: bars above and below
      {641, 480, {0, 0, 640, 480}},        // one column too wide: the odd column is a bar
      {1000, 751, {0, 0, 1000, 750}},
      {7, 5, {0, 0, 7, 5}},    // 5 * 4 / 3 = 6.67 rounds to 7
      {0, 480, {0, 0, 0, 0}},  // minimised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const PixelRect r = PictureRect(c.w, c.h);
    EXPECT_EQ(r, c.expected);
    EXPECT_LE(r.x + r.width, c.w);
    EXPECT_LE(r.y + r.height, c.h);
  }
}

TEST(WindowLayout, PreScaleReachesThePictureSizeWithWholeFactors) {
  struct Case {
    int w, h, max_w, max_h;
    PixelSize expected;
  };
  const Case cases[] = {
      {1440, 1080, 0, 0, {3, 4}},        // 1920x1400, shrunk smoothly to 1440x1080
      {640, 480, 0, 0, {1, 2}},          // width already exact
      {1280, 700, 0, 0, {2, 2}},         // an exact double: the smooth step changes nothing
      {320, 240, 0, 0, {1, 1}},          // a small window shrinks the picture itself
      {2880, 2160, 2048, 2048, {3, 5}},  // the renderer's largest texture limits the factors
      {2880, 2160, 500, 300, {1, 1}},    // never below 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(PreScale(c.w, c.h, c.max_w, c.max_h), c.expected);
  }
}

std::string TextOf(Key key) {
  return std::string(KeyText(key));
}

// The window shows what the palette registers say, register 0 included, and writes nothing
// past each row's 640 pixels when the texture's rows are longer.
TEST(WindowPicture, AttributesGoThroughThePaletteRegisters) {
  Surface surface;
  surface.pixels.fill(0);
  surface.palette = {1, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  surface.palette[0] = 6;  // SetColor writes register 0: every attribute-0 pixel changes
  surface.pixels[0] = 15;
  surface.pixels[kScreenWidth + 1] = 6;
  surface.pixels[kScreenWidth * kScreenHeight - 1] = 9;
  constexpr int kPitch = (kScreenWidth + 3) * 4;
  std::vector<std::uint32_t> texture(kPitch / 4 * kScreenHeight, 0x12345678u);
  ConvertPicture(surface, texture.data(), kPitch);
  const auto at = [&](int x, int y) { return texture[y * (kPitch / 4) + x]; };
  EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);             // register 15: 63, white
  EXPECT_EQ(at(1, 0), 0xFFAAAA00u);             // register 0: 6, dark yellow
  EXPECT_EQ(at(1, 1), 0xFFAA5500u);             // register 6: 20, brown
  EXPECT_EQ(at(639, 349), 0xFF5555FFu);         // register 9: 57, light blue
  EXPECT_EQ(at(kScreenWidth, 0), 0x12345678u);  // the rest of the row stays
  EXPECT_EQ(at(kScreenWidth + 2, 349), 0x12345678u);
}

TEST(WindowKeys, KeysWithoutCharactersGiveTheirNames) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    std::string expected;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, TextOf(Key::kEnter)},
      {SDLK_KP_ENTER, KMOD_NUM, TextOf(Key::kEnter)},
      {SDLK_ESCAPE, KMOD_NONE, TextOf(Key::kEsc)},
      {SDLK_TAB, KMOD_NONE, TextOf(Key::kTab)},
      {SDLK_TAB, KMOD_LSHIFT, TextOf(Key::kTab)},
      {SDLK_BACKSPACE, KMOD_NONE, TextOf(Key::kBackspace)},
      {SDLK_UP, KMOD_NONE, TextOf(Key::kUp)},
      {SDLK_DOWN, KMOD_NUM, TextOf(Key::kDown)},
      {SDLK_LEFT, KMOD_NONE, TextOf(Key::kLeft)},
      {SDLK_RIGHT, KMOD_NONE, TextOf(Key::kRight)},
      {SDLK_HOME, KMOD_NONE, TextOf(Key::kHome)},
      {SDLK_END, KMOD_NONE, TextOf(Key::kEnd)},
      {SDLK_PAGEUP, KMOD_NONE, TextOf(Key::kPgUp)},
      {SDLK_PAGEDOWN, KMOD_NONE, TextOf(Key::kPgDn)},
      {SDLK_INSERT, KMOD_NONE, TextOf(Key::kIns)},
      {SDLK_DELETE, KMOD_NONE, TextOf(Key::kDel)},
      {SDLK_F1, KMOD_NONE, TextOf(Key::kF1)},
      {SDLK_F5, KMOD_NONE, TextOf(Key::kF5)},
      {SDLK_F10, KMOD_NONE, TextOf(Key::kF10)},
      // The keypad is the grey block while Num Lock is off, digits (as text) while it is on.
      {SDLK_KP_8, KMOD_NONE, TextOf(Key::kUp)},
      {SDLK_KP_2, KMOD_NONE, TextOf(Key::kDown)},
      {SDLK_KP_PERIOD, KMOD_NONE, TextOf(Key::kDel)},
      {SDLK_KP_8, KMOD_NUM, ""},
      {SDLK_KP_0, KMOD_NUM, ""},
      // Keys whose character comes as text would otherwise arrive twice.
      {SDLK_SPACE, KMOD_NONE, ""},
      {SDLK_a, KMOD_NONE, ""},
      {SDLK_y, KMOD_LSHIFT, ""},
      {SDLK_3, KMOD_NONE, ""},
      {SDLK_KP_PLUS, KMOD_NONE, ""},
      // Keys the program has no use for.
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
      {SDLK_F11, KMOD_NONE, ""},
      // Alt+Enter switches the screen and is no key.
      {SDLK_RETURN, KMOD_LALT, ""},
      {SDLK_KP_ENTER, KMOD_RALT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key) + std::string(" mod ") + std::to_string(c.mod));
    EXPECT_EQ(KeyTextForKeyDown(c.key, c.mod), c.expected);
  }
}

TEST(WindowKeys, AltEnterAloneTogglesFullScreen) {
  EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_a, KMOD_LALT));
}

TEST(WindowOpen, OnlyDriversThatShowAWindowAreTried) {
  const std::vector<std::string> offered = {"x11",       "wayland", "KMSDRM",
                                            "offscreen", "dummy",   "evdev"};
  EXPECT_EQ(DisplayDrivers(offered, true), "x11,wayland,KMSDRM");
  EXPECT_EQ(DisplayDrivers(offered, false), "x11,KMSDRM");
  EXPECT_EQ(DisplayDrivers({"offscreen", "dummy"}, true), "");
}

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// With nowhere to open the window the back end says so in one line, in plain words, and gives
// nothing to draw on (the program then ends with status 1).
TEST(WindowOpen, NoDisplayGivesOneLineAndNoBackend) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  testing::internal::CaptureStderr();
  const auto backend = OpenWindowBackend();
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(backend, nullptr);
  EXPECT_EQ(output, NoDisplayMessage(nullptr, nullptr) + "\n");
}

TEST(WindowOpen, NoDisplayMessageNamesWhatWasTriedAndHowToRun) {
  struct Case {
    const char* display;
    const char* wayland;
    std::string tried;
  };
  const Case cases[] = {
      {nullptr, nullptr, " (DISPLAY is not set);"},
      {"", "", " (DISPLAY is not set);"},
      {":7", nullptr, " (DISPLAY=\":7\" cannot be reached);"},
      {nullptr, "wayland-0", " (WAYLAND_DISPLAY=\"wayland-0\" cannot be reached);"},
      {"host:0.0", "wayland-1",
       " (DISPLAY=\"host:0.0\" and WAYLAND_DISPLAY=\"wayland-1\" cannot be reached);"},
      // What the environment holds reaches the terminal escaped, never as it is.
      {"\x1b]0;x\x07\n", nullptr, " (DISPLAY=\"\\x1B]0;x\\x07\\x0A\" cannot be reached);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tried);
    const std::string message = NoDisplayMessage(c.display, c.wayland);
    EXPECT_EQ(message.rfind("bombdrop: there is no graphical display to open the window on", 0), 0u)
        << message;
    EXPECT_NE(message.find(c.tried), std::string::npos) << message;
    EXPECT_NE(message.find("run bombdrop from a desktop session, or set DISPLAY"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find_first_of("\n\x1b\x07"), std::string::npos) << message;
  }
  // A name of any length gives a line of bounded length.
  EXPECT_LT(NoDisplayMessage(std::string(100000, 'x').c_str(), nullptr).size(), 300u);
}

TEST(WindowOpen, NoAnswerMessageNamesTheDisplayEscapedAndTheTime) {
  EXPECT_EQ(NoAnswerMessage(":5", nullptr, 5),
            "bombdrop: the graphical display does not answer (DISPLAY=\":5\", no answer in 5 s); "
            "run bombdrop from a desktop session, or set DISPLAY to a running X server");
  EXPECT_NE(NoAnswerMessage(nullptr, nullptr, 5).find("(the default display, no answer"),
            std::string::npos);
  const std::string hostile =
      NoAnswerMessage("\x1b]0;x\x07\n", std::string(100000, 'x').c_str(), 5);
  EXPECT_EQ(hostile.find_first_of("\n\x1b\x07"), std::string::npos) << hostile;
  EXPECT_LT(hostile.size(), 300u);
}

// In Russian, the same parts put together in Russian words.
TEST(WindowOpen, DisplayMessagesInRussian) {
  SetMessageLanguage(Language::kRu);
  const std::string not_set = NoDisplayMessage(nullptr, nullptr);
  const std::string both = NoDisplayMessage("host:0.0", "wayland-1");
  const std::string no_answer = NoAnswerMessage(nullptr, nullptr, 5);
  SetMessageLanguage(Language::kEn);
  constexpr std::string_view how =
      "; запустите bombdrop из сеанса рабочего стола или укажите в DISPLAY работающий X-сервер";
  EXPECT_EQ(not_set,
            "bombdrop: нет графического дисплея, на котором можно открыть окно "
            "(переменная DISPLAY не задана)" +
                std::string(how));
  EXPECT_EQ(both,
            "bombdrop: нет графического дисплея, на котором можно открыть окно (нет связи с "
            "DISPLAY=\"host:0.0\" и WAYLAND_DISPLAY=\"wayland-1\")" +
                std::string(how));
  EXPECT_EQ(no_answer,
            "bombdrop: графический дисплей не отвечает (дисплей по умолчанию, нет "
            "ответа за 5 с)" +
                std::string(how));
}

// The window SDL made for the back end (the only one open).
SDL_Window* OpenWindow() {
  for (Uint32 id = 1; id < 256; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

std::vector<std::uint32_t> WindowPixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  std::vector<std::uint32_t> pixels;
  if (!surface) return pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

// Without a graphics device the back end draws the picture itself and sends only the rows that
// changed: what the window then holds must be what painting it whole gives, at any size, with
// the bars black and the picture's corners in their own colours. (SDL's display without a
// screen stands in for one without a graphics card.)
TEST(WindowPicture, ChangedRowsAreDrawnAsTheWholePictureWouldBe) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  const ScopedEnv renderer("SDL_RENDER_DRIVER", nullptr);
  const auto backend = OpenWindowBackend();
  ASSERT_NE(backend, nullptr);
  SDL_Window* window = OpenWindow();
  ASSERT_NE(window, nullptr);

  Surface before;
  before.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::uint32_t seed = 12345;
  for (auto& pixel : before.pixels) {
    seed = seed * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>((seed >> 16) % 3 == 0 ? (seed >> 20) & 15 : 1);
  }
  // The corners in colours of their own, three pixels square: a picture made smaller mixes
  // neighbours.
  for (int d = 0; d < 9; ++d) {
    before.pixels[(d / 3) * kScreenWidth + d % 3] = 15;  // white
    before.pixels[(kScreenHeight - 1 - d / 3) * kScreenWidth + kScreenWidth - 1 - d % 3] = 12;
  }
  Surface after = before;
  for (int y : {0, 1, 40, 41, 42, 200, 348, 349}) {  // single rows, a band, the edges
    for (int x = 100; x < 300; ++x) after.pixels[y * kScreenWidth + x] ^= 5;
  }
  // Once a frame's time has passed since the last, the next look at the picture shows it.
  const auto show = [&](const Surface& surface) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    backend->Wait(1, surface);
  };

  const PixelSize sizes[] = {{1000, 750}, {1000, 620}, {641, 480}, {800, 700}, {333, 250}};
  for (const PixelSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    SDL_SetWindowSize(window, size.width, size.height);
    show(before);
    show(after);
    const std::vector<std::uint32_t> changed = WindowPixels(window);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    show(after);
    const std::vector<std::uint32_t> whole = WindowPixels(window);
    ASSERT_EQ(changed.size(), std::size_t(size.width) * size.height);
    EXPECT_TRUE(changed == whole);

    const PixelRect r = PictureRect(size.width, size.height);
    const auto at = [&](int x, int y) { return whole[std::size_t(y) * size.width + x] & 0xFFFFFF; };
    EXPECT_EQ(at(r.x, r.y), 0xFFFFFFu);
    EXPECT_EQ(at(r.x + r.width - 1, r.y + r.height - 1), 0xFF5555u);  // light red
    // The bars, where there are any.
    if (r.x > 0) {
      EXPECT_EQ(at(r.x - 1, size.height / 2), 0u);
      EXPECT_EQ(at(r.x + r.width, size.height / 2), 0u);
    }
    if (r.y > 0) {
      EXPECT_EQ(at(size.width / 2, r.y - 1), 0u);
      EXPECT_EQ(at(size.width / 2, r.y + r.height), 0u);
    }
  }
}

}  // namespace
}  // namespace bombdrop
