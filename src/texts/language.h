// The languages the program speaks, in a header of their own: the messages' catalogue
// (texts/messages.h) is indexed by them, and the back ends that only say messages need nothing of
// the display that the screens' texts (texts/texts.h) bring.
#pragma once

#include <cstddef>

namespace bombdrop {

enum class Language { kRu, kUk, kBe, kEn };

// How many there are: the size of whatever holds a thing per language.
inline constexpr std::size_t kLanguageCount = static_cast<std::size_t>(Language::kEn) + 1;

}  // namespace bombdrop
