// What a reader of the screen is told beside its words, for a back end that hands the screen to
// a screen reader (the page): which screen shows, its name, and the readings of the symbols
// drawn among the words, as one JSON object:
//   {"id":"short-statement","name":"Краткое условие",
//    "cells":[{"row":8,"last":8,"from":18,"to":23,"after":0,"say":"..."}, ...],
//    "split":{"top":5,"bottom":13,"column":41},"typing":{"row":8,"from":67,"to":69}}
// "split" is null where no drawn line parts the words; "typing" (the field the program reads
// digits into now) is null where it reads none; "name" is "" where the screen's first line of
// words names it.
#pragma once

#include <string>
#include <string_view>

#include "display/backend.h"

namespace bombdrop {

std::string ScreenReadingJson(const Surface& surface);

// Appends `utf8` to `out` as a JSON string, in quotes, with the characters JSON must escape.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace bombdrop
