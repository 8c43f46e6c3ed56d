// The join screen of `bombdrop --class`: before the intro, outside the program's own pictures but
// in its style (the 80x25 text grid of the 640x350 picture, its font and colours), the pupil
// types his name, and his class when the lesson asks for it, and reads what the server said.
#pragma once

#include <string>
#include <string_view>

#include "texts/texts.h"

namespace bombdrop {

// What the screen says under the fields.
enum class JoinNote { kNone, kConnecting, kWaiting, kRefused, kUnreachable, kBadName, kNotOnList };

struct JoinForm {
  std::string name;        // code page 866, as typed
  std::string class_name;  // code page 866, as typed
  bool asks_class = false;
  bool on_class = false;  // the class field takes the keys
  JoinNote note = JoinNote::kNone;
};

// Longest name and class the fields take, in characters (the server takes up to 60 for a name).
constexpr std::size_t kLongestName = 60;
constexpr std::size_t kLongestClass = 20;

// Words of the text tables (UTF-8) as the screen prints them, in code page 866: the Ukrainian
// and Belarusian і as the Latin i, as the program's own texts write it.
std::string ScreenWords(std::string_view utf8);

// Whether `key` (code page 866) is a character a name may hold: a Cyrillic or Latin letter, a
// digit, a space, a hyphen or an apostrophe.
bool IsNameCharacter(std::string_view key);

// The name without blanks at either end, in UTF-8 for the server.
std::string FormText(const std::string& typed);

// Draws the whole screen for `form`.
void DrawJoinScreen(const JoinForm& form);

// Takes keys into the form, drawing each change, until Enter (true) or until `poll_counts`
// counted delays' worth of time has passed without one (false; 0: no limit). Esc ends the
// program.
bool EditJoinForm(JoinForm& form, std::int64_t poll_counts = 0);

}  // namespace bombdrop
