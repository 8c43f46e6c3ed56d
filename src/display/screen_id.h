// Which screen is showing, for those who read the screen rather than see it.
#pragma once

#include <cstdint>
#include <string_view>

namespace bombdrop {

// Which screen is showing, as its routine says when it begins: for readers of the screen (the
// page's speech) and tests, never for the picture.
enum class ScreenId : std::uint8_t {
  kNone,  // the process has shown no screen yet
  kIntro,
  kTitle,
  kMenu,
  kFullStatement,
  kSolution,
  kShortStatement,
  kDrop,
  kDemonstration,
  kFarewell,
  kStop,  // the message of the orderly stop
};

// The screen's name for files, tests and the page: "intro", "menu", "short-statement", ...
std::string_view ScreenIdName(ScreenId screen);

}  // namespace bombdrop
