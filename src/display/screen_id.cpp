/*
 * Maps screen identifiers to fixed names; the views refer to string literals, so they never
 * dangle.
 */
#include "display/screen_id.h"

namespace bombdrop {

std::string_view ScreenIdName(ScreenId screen) {
  // Without a default, compilers can warn about an enumerator lacking a case.
  switch (screen) {
    case ScreenId::kNone:
      return "none";
    case ScreenId::kIntro:
      return "intro";
    case ScreenId::kTitle:
      return "title";
    case ScreenId::kMenu:
      return "menu";
    case ScreenId::kFullStatement:
      return "full-statement";
    case ScreenId::kSolution:
      return "solution";
    case ScreenId::kShortStatement:
      return "short-statement";
    case ScreenId::kDrop:
      return "drop";
    case ScreenId::kDemonstration:
      return "demonstration";
    case ScreenId::kFarewell:
      return "farewell";
    case ScreenId::kStop:
      return "stop";
  }
  // Reached only by values outside the enumerators, such as 11 cast to ScreenId.
  return "none";
}

}  // namespace bombdrop
