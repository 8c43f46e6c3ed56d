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
  void Add(std::string key, bool repeat) {
    if (repeat && !keys_.empty()) return;
    if (keys_.size() < kSize) keys_.push_back(std::move(key));
  }

  bool Empty() const { return keys_.empty(); }

  // The oldest key; the buffer must not be empty.
  std::string Take() {
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  void Clear() { keys_.clear(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace bombdrop
