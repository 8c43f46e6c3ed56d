/*
 * Fills the task's numbers into the texts and finds braces that name none. Both functions match
 * names through PlaceholderAt against one table, so a name added to kPlaceholders is at once
 * replaced and no longer reported.
 */
#include "texts/task_numbers.h"

#include "app/task_facts.h"

namespace bombdrop {

namespace {

struct Placeholder {
  std::string_view name;  // with its braces
  int value;
};

constexpr Placeholder kPlaceholders[] = {
    {"{plane_kmh}", kTask.plane_speed_kmh},
    {"{tank_kmh}", kTask.tank_speed_kmh},
};

const Placeholder* PlaceholderAt(std::string_view text, std::size_t at) {
  for (const Placeholder& placeholder : kPlaceholders) {
    // Near the end of the text substr gives a shorter piece, which equals no name: a cut-off
    // "{tank" finds nothing.
    if (text.substr(at, placeholder.name.size()) == placeholder.name) return &placeholder;
  }
  return nullptr;
}

}  // namespace

std::string WithTaskNumbers(std::string_view text) {
  std::string filled;
  filled.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const Placeholder* placeholder = text[at] == '{' ? PlaceholderAt(text, at) : nullptr) {
      filled += std::to_string(placeholder->value);
      at += placeholder->name.size();
    } else {
      filled += text[at++];
    }
  }
  return filled;
}

std::string_view UnknownPlaceholder(std::string_view text) {
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at)) {
    if (const Placeholder* placeholder = PlaceholderAt(text, at)) {
      at += placeholder->name.size();
      continue;
    }
    // In "a{b}c" `at` is 1 and `end` 3, giving "{b}"; an unclosed brace gives the rest.
    const std::size_t end = text.find('}', at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at + 1);
  }
  return "";
}

}  // namespace bombdrop
