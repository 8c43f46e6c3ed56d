#include "platform/browser/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/codepage.h"
#include "display/keys.h"
#include "display/surface.h"
#include "platform/paced_window.h"
#include "platform/rows_changed.h"
#include "platform/screen_reading.h"
#include "platform/typed_keys.h"
#include "platform/window.h"
#include "platform/window_geometry.h"
#include "screens/delays.h"

// The page's side of the back end (web/bombdrop.js): a sleep that a key or the page's return to
// view cuts short, the frame request, and what the page learns of the program.
// clang-format off
EM_ASYNC_JS(void, page_sleep, (double ms), {
  await Module.bombdrop.sleep(ms);
});
EM_JS(void, page_start, (const char* facts, int facts_length, const char* title), {
  Object.assign(Module.bombdrop,
                JSON.parse(new TextDecoder().decode(HEAPU8.slice(facts, facts + facts_length))));
  Module.bombdrop.start({
    title: UTF8ToString(title),
    layout: function(width, height) {
      var at = _bombdrop_layout(width, height) >> 2;
      return Array.from(HEAP32.subarray(at, at + 6));
    },
    nextFrame: function() {
      var at = _bombdrop_next_frame() >> 2;
      return at ? Module.bombdrop.frameOf(HEAP32, HEAPU32, at) : null;
    }
  });
});
EM_JS(void, page_wake, (), {
  Module.bombdrop.wake();
});
EM_JS(void, page_request_frame, (), {
  Module.bombdrop.requestFrame();
});
EM_JS(void, page_show_now, (const void* frame), {
  Module.bombdrop.showNow(Module.bombdrop.frameOf(HEAP32, HEAPU32, frame >> 2));
});
EM_JS(int, page_holds_at_polls, (), {
  return Module.bombdrop.holdsAtPolls() ? 1 : 0;
});
EM_JS(void, page_waiting_for_key, (double keys_taken, const char* last_key, int last_key_length,
                                   double counts, double ms), {
  var key = Array.from(HEAPU8.subarray(last_key, last_key + last_key_length));
  Module.bombdrop.waitingForKey(keys_taken, key, counts, ms);
});
EM_JS(void, page_screen_words, (const char* lines, int length, double clears, const char* reading,
                                int reading_length), {
  var decoder = new TextDecoder();
  var text = decoder.decode(HEAPU8.slice(lines, lines + length));
  var screen = JSON.parse(decoder.decode(HEAPU8.slice(reading, reading + reading_length)));
  Module.bombdrop.screenWords(text, clears, screen);
});
EM_JS(void, page_program_ended, (int status), {
  Module.bombdrop.programEnded(status);
});
EM_JS(void, page_drop_judged, (double height, double distance, double right_distance, int hit,
                               double began, double confirmed), {
  if (Module.bombdrop.dropJudged) {
    Module.bombdrop.dropJudged({height: height, distance: distance, rightDistance: right_distance,
                                hit: hit !== 0, began: began, confirmed: confirmed});
  }
});
EM_JS(void, page_bomb_released, (), {
  if (Module.bombdrop.bombReleased) Module.bombdrop.bombReleased();
});
EM_JS(int, page_has_errands, (), {
  return Module.bombdrop.errandsWaiting() ? 1 : 0;
});
EM_ASYNC_JS(void, page_after_frame, (), {
  await Module.bombdrop.afterFrame();
});
EM_JS(void, page_run_errands, (), {
  Module.bombdrop.runErrands();
});
EM_JS(int, page_holds_keys, (), {
  return Module.bombdrop.keysHeld ? 1 : 0;
});
EM_JS(int, page_asks_to_leave, (), {
  return Module.bombdrop.leaving ? 1 : 0;
});
EM_JS(void, page_program_left, (), {
  Module.bombdrop.programLeft();
});
EM_ASYNC_JS(void, page_stay_ended, (), {
  await new Promise(function() {});
});
// clang-format on

namespace bombdrop {

namespace {

struct PageKey {
  std::string_view name;  // as the page's keyboard events name it
  Key key;
};

// The keys that have no character of their own, and Space; the keypad gives the same names while
// Num Lock is off. The first name of a key is the one browsers give today; "Up", "Esc", "Del" and
// "Spacebar" are the older names some browsers still give.
constexpr PageKey kPageKeys[] = {
    {" ", Key::kSpace},        {"Enter", Key::kEnter},
    {"Escape", Key::kEsc},     {"Esc", Key::kEsc},
    {"Tab", Key::kTab},        {"Backspace", Key::kBackspace},
    {"Spacebar", Key::kSpace}, {"ArrowUp", Key::kUp},
    {"Up", Key::kUp},          {"ArrowDown", Key::kDown},
    {"Down", Key::kDown},      {"ArrowLeft", Key::kLeft},
    {"Left", Key::kLeft},      {"ArrowRight", Key::kRight},
    {"Right", Key::kRight},    {"Home", Key::kHome},
    {"End", Key::kEnd},        {"PageUp", Key::kPgUp},
    {"PageDown", Key::kPgDn},  {"Insert", Key::kIns},
    {"Delete", Key::kDel},     {"Del", Key::kDel},
    {"F1", Key::kF1},          {"F2", Key::kF2},
    {"F3", Key::kF3},          {"F4", Key::kF4},
    {"F5", Key::kF5},          {"F6", Key::kF6},
    {"F7", Key::kF7},          {"F8", Key::kF8},
    {"F9", Key::kF9},          {"F10", Key::kF10},
};

// The sleep of a poll while the program only waits for a key: a key cuts it short, so the
// program answers at once all the same.
constexpr double kIdlePollMs = 250;
// The largest canvas side the browsers all allow.
constexpr int kLargestCanvas = 16384;

class BrowserBackend : public PacedWindow {
 public:
  BrowserBackend() : hold_at_polls_(page_holds_at_polls() != 0) { RestartPace(); }

  // The delays and keys as the tests of the page learn them, around the shared pace.
  void Wait(std::int64_t counts, const Surface& surface) override;
  std::string TakeKey(const Surface& surface) override;
  void AwaitStopKey(const Surface& surface) override;
  [[noreturn]] void End(int status, const Surface& surface) override;
  // The page reports the pupil's drops to a learning platform: the times are the wall clock's,
  // in ms since 1970, as the platform's records want them. S is confirmed when the pupil pressed
  // the Enter that took it, not when the program, blinking its cursor, came to read it.
  void EntryOpened() override { entry_opened_ms_ = emscripten_date_now(); }
  void DistanceConfirmed() override { distance_confirmed_ms_ = keys_.TakenPressedMs(); }
  void DropJudged(const DropRecord& drop) override {
    page_drop_judged(drop.height, drop.distance, drop.right_distance, drop.hit ? 1 : 0,
                     entry_opened_ms_, distance_confirmed_ms_);
    errands_due_ = true;
  }
  void BombReleased() override { page_bomb_released(); }

  void QueueKey(std::string key, bool repeat, double pressed_ms);
  const void* NextFrame();
  bool Ended() const { return ended_; }

 private:
  // The page's clock, in µs.
  std::int64_t NowUs() override { return static_cast<std::int64_t>(emscripten_get_now() * 1000); }
  // The page's sleep: a key, or the page's return to view, cuts it short. A delay is slept in
  // one go: each sleep costs the page a timer and the program's stack put away and taken up
  // again, which a slow machine feels.
  void SleepMs(int ms) override { page_sleep(ms == kUntilNews ? kIdlePollMs : ms); }
  // Keys come from the page during the sleeps.
  void PumpEvents() override {}
  bool Present(const Surface& surface, const PictureRows& changed, bool) override {
    surface_ = &surface;
    frame_requested_ = false;
    page_show_now(Convert(surface, changed));
    return true;
  }
  // The page takes the frames in step with its display.
  std::int64_t ShowIfDue(const Surface& surface, std::int64_t) override {
    Look(surface);
    return kNever;
  }

  // The page may ask the program to leave (another language chosen): it goes at its next delay
  // or poll, and a program of the new language starts in the same page.
  void LeaveIfAsked();
  void Look(const Surface& surface);
  void RunErrands(const Surface& surface);
  void ShowNow(const Surface& surface);
  void TellWords(const Surface& surface);
  const void* Convert(const Surface& surface, const PictureRows& rows);

  const Surface* surface_ = nullptr;
  bool frame_requested_ = false;
  // The picture as the page's canvas takes it, and what the page reads of a frame: where the
  // pixels are, how many bands of changed rows follow, and each band's first row and count.
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
  std::array<std::int32_t, 2 + 2 * kScreenHeight> frame_{};

  // The words of the screen as the page last heard them.
  std::array<std::uint8_t, kTextRows * kTextColumns> told_text_{};
  std::uint32_t told_clears_ = 0;
  ScreenId told_screen_ = ScreenId::kNone;
  int told_typing_row_ = 0;
  bool told_ = false;

  bool ended_ = false;
  double entry_opened_ms_ = 0;
  double distance_confirmed_ms_ = 0;
  // The page has work that may hold the program up (a learning platform's calls): it is done
  // at the first wait for a key after the start and after each drop's verdict.
  bool errands_due_ = true;

  // What the page learns when the program waits for a key (for the tests of the page).
  const bool hold_at_polls_;
  double keys_taken_ = 0;
  std::string last_key_;
  double counts_since_key_ = 0;
  double key_taken_at_ = emscripten_get_now();
};

BrowserBackend* the_backend = nullptr;

void BrowserBackend::Wait(std::int64_t counts, const Surface& surface) {
  LeaveIfAsked();
  counts_since_key_ += static_cast<double>(counts);
  PacedWindow::Wait(counts, surface);
}

std::string BrowserBackend::TakeKey(const Surface& surface) {
  LeaveIfAsked();
  Look(surface);
  if (errands_due_) RunErrands(surface);
  // The teacher's pause (web/class.js): the polls find no key until he goes on.
  hold_keys_ = page_holds_keys() != 0;
  if (keys_.Empty() || hold_keys_) {
    TellWords(surface);
    if (hold_at_polls_) {
      // The tests read the picture exactly as it stands at this poll and type on from there;
      // the poll still finds nothing, as in a replay, and the key is there for the next one.
      ShowNow(surface);
      page_waiting_for_key(keys_taken_, last_key_.data(), static_cast<int>(last_key_.size()),
                           counts_since_key_, emscripten_get_now() - key_taken_at_);
      while ((keys_.Empty() || page_holds_keys()) && !page_asks_to_leave()) page_sleep(kIdlePollMs);
      RestartPace();
      return "";
    }
  }
  std::string key = PacedWindow::TakeKey(surface);
  if (key.empty()) return key;
  ++keys_taken_;
  counts_since_key_ = 0;
  key_taken_at_ = emscripten_get_now();
  if (hold_at_polls_) last_key_ = key;
  return key;
}

// The page's work is done where the pupil does not wait for the program: the picture the
// program waits at (the first one, a verdict) is on the screen, and the key that answers it is not
// read yet (a key typed ahead waits in the buffer, as do keys typed meanwhile).
void BrowserBackend::RunErrands(const Surface& surface) {
  errands_due_ = false;
  if (!page_has_errands()) return;
  ShowNow(surface);
  page_after_frame();
  page_run_errands();
  RestartPace();
}

void BrowserBackend::LeaveIfAsked() {
  if (!page_asks_to_leave()) return;
  // As at the end, but quietly: the drop under way is not the pupil's to be judged, and the page
  // offers no start again, since it starts the new program itself.
  ended_ = true;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  page_program_left();
  for (;;) page_stay_ended();
}

void BrowserBackend::AwaitStopKey(const Surface& surface) {
  TellWords(surface);
  PacedWindow::AwaitStopKey(surface);
}

void BrowserBackend::End(int status, const Surface& surface) {
  // The page keeps the last picture and offers to start again; the keys go back to the page.
  ShowNow(surface);
  TellWords(surface);
  ended_ = true;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  page_program_ended(status);
  // The program's stack is put away and never taken up again: nothing of it runs any more, and
  // starting again starts a program of its own in the same page (web/start.js).
  for (;;) page_stay_ended();
}

void BrowserBackend::QueueKey(std::string key, bool repeat, double pressed_ms) {
  // A held key repeats only into an empty buffer: a program busy with an animation finds one
  // repeat waiting afterwards, not a pile of them ahead of the next key pressed.
  if (ended_) return;
  PacedWindow::QueueKey(std::move(key), repeat, pressed_ms);
  page_wake();
}

// A frame is asked of the page when the picture has changed; the page takes it in step with the
// display, and until then the picture is not compared again.
void BrowserBackend::Look(const Surface& surface) {
  surface_ = &surface;
  // The first picture is shown at once: a page just loaded is shown as soon as it can be.
  if (!shown_.Valid()) return ShowNow(surface);
  if (frame_requested_) return;
  if (shown_.Same(surface)) return;
  frame_requested_ = true;
  page_request_frame();
}

const void* BrowserBackend::NextFrame() {
  frame_requested_ = false;
  if (!surface_) return nullptr;
  const PictureRows rows = shown_.ChangedRows(*surface_);
  if (rows.none()) return nullptr;
  const void* frame = Convert(*surface_, rows);
  shown_.Remember(*surface_);
  return frame;
}

void BrowserBackend::ShowNow(const Surface& surface) {
  surface_ = &surface;
  frame_requested_ = false;
  page_show_now(Convert(surface, shown_.ChangedRows(surface)));
  shown_.Remember(surface);
}

// Only the rows that changed since the last frame are converted, and the page copies, enlarges
// and draws only those: a drop changes a few rows a frame.
const void* BrowserBackend::Convert(const Surface& surface, const PictureRows& rows) {
  // The canvas takes its bytes in the order R, G, B, A: 0xAABBGGRR as a little-endian word.
  std::array<std::uint32_t, 16> colours = PictureColours(surface);
  for (std::uint32_t& c : colours)
    c = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
  std::int32_t bands = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (!rows[y]) continue;
    const std::uint8_t* attributes = surface.pixels.data() + std::size_t(y) * kScreenWidth;
    std::uint32_t* row = pixels_.data() + std::size_t(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[attributes[x] & 15];
    if (bands > 0 && frame_[2 * bands] + frame_[2 * bands + 1] == y) {
      ++frame_[2 * bands + 1];
    } else {
      ++bands;
      frame_[2 * bands] = y;
      frame_[2 * bands + 1] = 1;
    }
  }
  frame_[0] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pixels_.data()));
  frame_[1] = bands;
  return frame_.data();
}

// Where the program waits for a key (the moment a replay's text: takes), the page hears the
// screen's words when they have changed, for those who follow it by ear: a screen half printed is
// never read out. With them go which screen it is and the readings of its drawn symbols.
void BrowserBackend::TellWords(const Surface& surface) {
  if (told_ && surface.clears == told_clears_ && surface.screen == told_screen_ &&
      surface.typing.row == told_typing_row_ && surface.text == told_text_)
    return;
  told_ = true;
  told_clears_ = surface.clears;
  told_screen_ = surface.screen;
  told_typing_row_ = surface.typing.row;
  told_text_ = surface.text;
  const std::string lines = ScreenText(surface);
  const std::string reading = ScreenReadingJson(surface);
  page_screen_words(lines.data(), static_cast<int>(lines.size()), surface.clears, reading.data(),
                    static_cast<int>(reading.size()));
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  if (!the_backend || the_backend->Ended()) return false;
  std::string key = KeyTextForPageKey(event->key, event->ctrlKey, event->metaKey, event->altKey);
  if (key.empty()) return false;
  // The event's own time (the page's clock) on the wall clock.
  const double pressed_ms = emscripten_date_now() - (emscripten_get_now() - event->timestamp);
  the_backend->QueueKey(std::move(key), event->repeat, pressed_ms);
  // The program's keys do not scroll, leave or reload the page.
  return true;
}

}  // namespace

std::string KeyTextForPageKey(std::string_view key, bool ctrl, bool meta, bool alt) {
  if (ctrl || meta || alt) return "";
  for (const PageKey& page_key : kPageKeys) {
    if (key == page_key.name) return std::string(KeyText(page_key.key));
  }
  // One character: the key's own text, in code page 866. Names of other keys ("Shift",
  // "Dead", "F11") are longer than one character and fall through.
  std::size_t pos = 0;
  const auto code_point = key.empty() ? std::nullopt : DecodeUtf8(key, pos);
  if (!code_point || pos != key.size()) return "";
  const auto typed = KeyForTypedCharacter(*code_point);
  return typed ? std::string(1, *typed) : "";
}

}  // namespace bombdrop

extern "C" {

EMSCRIPTEN_KEEPALIVE void bombdrop_press_key(const char* key) {
  using namespace bombdrop;
  if (!the_backend || !key) return;
  std::string text = KeyTextForPageKey(key, false, false, false);
  if (!text.empty()) the_backend->QueueKey(std::move(text), false, emscripten_date_now());
}

EMSCRIPTEN_KEEPALIVE const int* bombdrop_layout(int width, int height) {
  using namespace bombdrop;
  static std::array<int, 6> layout;
  const PixelRect rect = PictureRect(width, height);
  const PixelSize scale = PreScale(rect.width, rect.height, kLargestCanvas, kLargestCanvas);
  layout = {rect.x, rect.y, rect.width, rect.height, scale.width, scale.height};
  return layout.data();
}

EMSCRIPTEN_KEEPALIVE const void* bombdrop_next_frame() {
  return bombdrop::the_backend ? bombdrop::the_backend->NextFrame() : nullptr;
}

}  // extern "C"

namespace bombdrop {

namespace {

// What the page's tests read of the program, as JSON: the page's name of the key of each word of
// a replay script (`keyNames`), and the counted delays (`delays`, counts of
// `microsecondsPerCount` µs).
std::string PageFacts() {
  std::string json = "{\"keyNames\":{";
  for (const KeyName& name : kKeyNames) {
    for (const PageKey& page_key : kPageKeys) {
      if (page_key.key != name.key) continue;
      json += "\"" + std::string(name.token) + "\":\"" + std::string(page_key.name) + "\",";
      break;
    }
  }
  json.back() = '}';
  const auto delay = [&](const char* name, std::int64_t counts) {
    json += std::string(",\"") + name + "\":" + std::to_string(counts);
  };
  json += ",\"delays\":{\"microsecondsPerCount\":" + std::to_string(kMicrosecondsPerCount);
  delay("titlePause", kTitlePause);
  delay("blinkHalf", kBlinkHalf);
  delay("step", kStepDelay);
  delay("groundBurst", kGroundBurstDelay);
  delay("tankBlast", kTankBlastDelay);
  delay("ring", kRingDelay);
  return json + "}}";
}

}  // namespace

// The page's back end in place of a window: the program's entry point is the same everywhere.
std::unique_ptr<Backend> OpenWindowBackend(const std::string& title) {
  auto backend = std::make_unique<BrowserBackend>();
  the_backend = backend.get();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnKeyDown);
  const std::string facts = PageFacts();
  page_start(facts.data(), static_cast<int>(facts.size()), title.c_str());
  return backend;
}

}  // namespace bombdrop
