// The type-ahead buffer of the PC keyboard, as the back ends with a real keyboard keep it: keys
// wait in the order pressed until the program reads them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace bombdrop {

class KeyBuffer {
 public:
  // The PC's buffer holds 15 keys; further keys are lost.
  static constexpr std::size_t kSize = 15;

  // A held key repeats only into an empty buffer: a program busy with an animation finds one
  // repeat waiting afterwards, not a pile of them ahead of the next key pressed.
  // `pressed_ms`: when the key was pressed, for a back end that tells how long the pupil took
  // (the program reads a key only at its own pace).
  void Add(std::string key, bool repeat, double pressed_ms = 0) {
    if (repeat && !keys_.empty()) return;
    if (keys_.size() < kSize) keys_.push_back({std::move(key), pressed_ms});
  }

  bool Empty() const { return keys_.empty(); }

  // The oldest key; the buffer must not be empty.
  std::string Take() {
    std::string key = std::move(keys_.front().key);
    taken_pressed_ms_ = keys_.front().pressed_ms;
    keys_.pop_front();
    return key;
  }

  // When the key Take gave last was pressed.
  double TakenPressedMs() const { return taken_pressed_ms_; }

  void Clear() { keys_.clear(); }

 private:
  struct Pressed {
    std::string key;
    double pressed_ms;
  };
  std::deque<Pressed> keys_;
  double taken_pressed_ms_ = 0;
};

}  // namespace bombdrop
