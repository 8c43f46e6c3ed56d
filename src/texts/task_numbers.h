// The task's numbers inside the text tables. A table's text names a number of the task in braces
// where a line prints it, so the tables never restate what the task sets (app/task_facts.h):
//
//   {plane_kmh}  the bomber's speed in km/h: "= {plane_kmh} км/ч." prints "= 180 км/ч."
//   {tank_kmh}   the tank's speed in km/h:   "= {tank_kmh} км/ч." prints "= 60 км/ч."
//
// The number is printed as the screens print a whole number: its digits alone. The text as
// printed (never the table's spelling) is what must fit the line's cells; TextOf, PrintAt, PrintOn
// and EraseAt all take it so. A brace that names nothing here is a mistake the tests report.
#pragma once

#include <string>
#include <string_view>

namespace bombdrop {

// `text` with every placeholder above replaced by its number; any other byte as it stands.
std::string WithTaskNumbers(std::string_view text);

// The first "{...}" left in `text` that names no number, or "" when there is none.
std::string_view UnknownPlaceholder(std::string_view text);

}  // namespace bombdrop
