// The words of the page around the picture (its title, buttons, key names, the screen reader's
// own words) in every language, from the program's text tables, as one JSON object keyed by the
// languages' codes, for the web build to put into the page:
//   {"ru":{"windowTitle":"Задание 5","restart":"Начать заново",...,
//          "readings":[["{N} км/ч","{N} километр в час|..."],...]},"uk":{...},...}
// ("readings": how the language's voice reads the short forms the screens print, SaidAs).
// A language whose table is not written yet gets Russian's words, as the program does. No "<"
// is written as such: the object may stand in an HTML script element.
#pragma once

#include <string>

namespace bombdrop {

std::string PageWordsJson();

}  // namespace bombdrop
