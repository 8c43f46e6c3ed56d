/*
 * Turns request bodies into checked records, or throws an InputError with a short code and a
 * sentence at the first thing wrong. A reader passes the body to ParseObject, wraps the object in
 * Fields, which refuses unknown names, and then takes each field through a getter that checks its
 * type and range. Names go on through CheckedName, which trims and limits them. NameOnList works
 * later, on a name already read. Nothing is kept between calls.
 */
#include "class/input_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "platform/options.h"
#include "texts/languages.h"

namespace bombdrop::classroom {
namespace {

using nlohmann::json;

// Bodies are small flat objects; a list of class names is the deepest thing taken.
constexpr int kMaxDepth = 4;
// The largest whole number every client's JSON reads exactly (2^53 − 1).
constexpr std::int64_t kMaxSafeWhole = 9007199254740991;

// The object's fields, each taken once; anything left over is refused.
class Fields {
 public:
  // Runs before any field is read, so a misspelled optional field is an error and not silently
  // ignored.
  Fields(const json& object, std::initializer_list<std::string_view> known) : object_(object) {
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        throw InputError("bad-field", "unknown field \"" + key + "\"");
      }
    }
  }

  // Null means the field is absent. A field given as JSON null is present and goes on to the type
  // check, so {"title": null} is refused as not a string.
  const json* Optional(std::string_view name) const {
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }
  const json& Required(std::string_view name) const {
    const json* value = Optional(name);
    if (value == nullptr) throw Bad(name, "is missing");
    return *value;
  }

  // Returns the error for the caller to throw. Static, so that checks without a Fields object at
  // hand, such as ClassList, word their errors the same way.
  static InputError Bad(std::string_view name, std::string_view why) {
    return InputError("bad-field", "the field \"" + std::string(name) + "\" " + std::string(why));
  }

  // Both bounds are allowed values, and high must not be negative, as it is also compared as an
  // unsigned number. 5.0 is refused: the parser stores it as a floating-point number.
  std::int64_t Whole(std::string_view name, std::int64_t low, std::int64_t high) const {
    const json& value = Required(name);
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      // Compared before the conversion, because a value from 2^63 up would turn negative as a
      // signed number: 18446744073709551615 would become -1.
      if (u > static_cast<std::uint64_t>(high)) throw OutOfRange(name, low, high);
      number = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
      number = value.get<std::int64_t>();
    } else {
      throw Bad(name, "must be a whole number");
    }
    if (number < low || number > high) throw OutOfRange(name, low, high);
    return number;
  }

  bool Boolean(std::string_view name) const {
    const json& value = Required(name);
    if (!value.is_boolean()) throw Bad(name, "must be true or false");
    return value.get<bool>();
  }

  double Number(std::string_view name) const {
    const json& value = Required(name);
    if (!value.is_number()) throw Bad(name, "must be a number");
    const double number = value.get<double>();
    // A NaN would pass the tolerance test in ReadDrop, since comparisons with it are false.
    if (!std::isfinite(number)) throw Bad(name, "must be a finite number");
    return number;
  }

  // The reference points into the parsed object and is valid only as long as that object.
  const std::string& Text(std::string_view name) const {
    const json& value = Required(name);
    if (!value.is_string()) throw Bad(name, "must be a string");
    return value.get_ref<const std::string&>();
  }

  std::string Language(std::string_view name) const {
    const std::string& text = Text(name);
    // A record or a pupil names one of the program's languages by its code.
    if (!LanguageFromText(text)) {
      std::string codes;
      const auto records = LanguageRecords();
      for (std::size_t i = 0; i < records.size(); ++i) {
        // Commas between the codes and " or " before the last, so that four read as "a", "b", "c"
        // or "d".
        codes += i == 0 ? "" : i + 1 == records.size() ? " or " : ", ";
        codes += "\"" + std::string(records[i].code) + "\"";
      }
      throw Bad(name, "must be " + codes);
    }
    return text;
  }

 private:
  static InputError OutOfRange(std::string_view name, std::int64_t low, std::int64_t high) {
    return Bad(
        name, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }

  // Only a reference: the parsed object has to outlive its Fields, so each reader keeps it in a
  // local variable declared first.
  const json& object_;
};

// The code point at `text[i]`, advancing `i`; -1 for a byte sequence that is not UTF-8 (an
// overlong form, a surrogate, past U+10FFFF, cut short).
long NextCodePoint(std::string_view text, std::size_t& i) {
  // Plain char may be signed, and a byte such as 0xD0 would then be negative and pass for ASCII
  // below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  if (first < 0x80) {
    ++i;
    return first;
  }
  int length = 0;
  long point = 0;
  // The smallest code point that needs this length. The bytes C0 AF decode to 0x2F, below 0x80,
  // and are refused as overlong.
  long least = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, point = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, point = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, point = first & 0x07, least = 0x10000;
  } else {
    // A continuation byte without a lead byte, or a byte from 0xF8 up, starts no character.
    return -1;
  }
  // Has to come before the loop, which reads the following bytes unchecked.
  if (i + length > text.size()) return -1;
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return -1;
    // Each continuation byte adds six bits: D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416, the
    // letter Ж.
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
  i += length;
  return point;
}

// Control characters, and those that turn the direction of the text around them (a name shown
// reversed in the teacher's table would pass for another).
bool IsControl(long point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029 ||
         (point >= 0x200E && point <= 0x200F) || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069) || point == 0xFEFF;
}

// Tab and line breaks are on both lists: CheckedName trims them at the ends first and refuses
// those left inside.
bool IsSpace(long point) {
  return point == ' ' || point == '\t' || point == '\n' || point == '\r' || point == 0xA0 ||
         point == 0x3000 || (point >= 0x2000 && point <= 0x200A);
}

}  // namespace

json ParseObject(std::string_view body) {
  // Field names seen so far in each object open around the parser's position.
  std::vector<std::set<std::string>> open;
  // Called by the parser as it reads, so excessive depth stops the parse before the whole tree is
  // built.
  const json::parser_callback_t check = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth > kMaxDepth) throw InputError("bad-json", "the JSON is nested too deeply");
    switch (event) {
      case json::parse_event_t::object_start:
        open.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!open.empty()) open.pop_back();
        break;
      case json::parse_event_t::key:
        // The parser alone would keep just one of two equal names without a word. Each open object
        // has its own set, so a nested object may reuse a name of the outer one.
        if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second) {
          throw InputError("bad-json",
                           "the field \"" + parsed.get<std::string>() + "\" is given twice");
        }
        break;
      default:
        break;
    }
    // False would drop the value from the result.
    return true;
  };
  json value;
  try {
    value = json::parse(body.begin(), body.end(), check);
  } catch (const json::exception&) {
    // The parser's own words name byte offsets and its internals: a plain sentence is clearer.
    throw InputError("bad-json", "the body is not JSON in UTF-8");
  }
  // A list, a number or null is valid JSON too, but Fields needs an object.
  if (!value.is_object()) throw InputError("bad-json", "the body must be a JSON object");
  return value;
}

// The limit counts code points, not bytes, and applies after trimming, so surrounding spaces cost
// nothing. Spaces inside the name stay as they are.
std::string CheckedName(std::string_view text, std::string_view field, std::size_t max_characters) {
  // Appended rather than added to a literal: GCC 12 warns falsely of an overlapping copy there.
  const std::string quoted = std::string("\"").append(field).append("\"");
  // Code points with their byte offsets, the trimmed span found on them.
  std::vector<std::pair<long, std::size_t>> points;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const long point = NextCodePoint(text, i);
    if (point < 0) throw InputError("bad-name", "the " + quoted + " is not UTF-8 text");
    points.emplace_back(point, at);
  }
  std::size_t first = 0;
  std::size_t last = points.size();
  while (first < last && IsSpace(points[first].first)) ++first;
  while (last > first && IsSpace(points[last - 1].first)) --last;
  // Met by an empty text and by one of spaces alone.
  if (first == last) throw InputError("bad-name", "the " + quoted + " is empty");
  if (last - first > max_characters) {
    throw InputError("bad-name", "the " + quoted + " is longer than " +
                                     std::to_string(max_characters) + " characters");
  }
  for (std::size_t k = first; k < last; ++k) {
    if (IsControl(points[k].first)) {
      throw InputError("bad-name", "the " + quoted + " holds a control character");
    }
  }
  // The end is the offset of the first trimmed character, or the text's end if none was trimmed.
  // In " Жук " the points start at bytes 0, 1, 3, 5 and 7; first is 1 and last is 4, so bytes 1 to
  // 6 are kept.
  const std::size_t end = last == points.size() ? text.size() : points[last].second;
  return std::string(text.substr(points[first].second, end - points[first].second));
}

// Takes the speeds and g from kTask: for 500 m, 120 / 3.6 * sqrt(2 * 500 / 10) = 333.33 m.
double RightDistance(int height) {
  return bombdrop::RightDistance(kTask, height);
}

namespace {

// "300, 350, 400, 450 or 500": the heights a drop may report, from the lowest.
std::string HeightsInWords() {
  std::array<int, std::size(kHeights)> heights{};
  std::copy(std::begin(kHeights), std::end(kHeights), heights.begin());
  // Sorts the copy, leaving kHeights in its own order.
  std::sort(heights.begin(), heights.end());
  std::string words;
  for (std::size_t k = 0; k < heights.size(); ++k) {
    if (k > 0) words += k + 1 == heights.size() ? " or " : ", ";
    words += std::to_string(heights[k]);
  }
  return words;
}

}  // namespace

// Name and device are required; class and language may be missing and then leave their members as
// JoinInput starts them.
JoinInput ReadJoin(std::string_view body) {
  const json object = ParseObject(body);
  const Fields fields(object, {"name", "class", "device", "language"});
  JoinInput join;
  join.name = CheckedName(fields.Text("name"), "name");
  if (fields.Optional("class") != nullptr) {
    // Only "" counts as no class; one made of spaces reaches CheckedName and is refused as empty.
    const std::string& class_name = fields.Text("class");
    // An empty class is as good as none: the lesson decides whether it asks.
    if (!class_name.empty()) join.class_name = CheckedName(class_name, "class");
  }
  const std::string& device = fields.Text("device");
  if (device == "browser") {
    join.kind = DeviceKind::kBrowser;
  } else if (device == "program") {
    join.kind = DeviceKind::kProgram;
  } else {
    throw Fields::Bad("device", "must be \"browser\" or \"program\"");
  }
  if (fields.Optional("language") != nullptr) join.language = fields.Language("language");
  return join;
}

// Every field is required, and the first one at fault decides the error.
DropRecord ReadDrop(std::string_view body) {
  const json object = ParseObject(body);
  const Fields fields(object, {"number", "height", "distance", "right_distance", "hit", "began",
                               "latency_ms", "variant", "language"});
  DropRecord drop;
  drop.number = fields.Whole("number", 1, kMaxDropNumber);
  // The wide range only makes the cast to int exact. The list of heights decides: 320 passes here
  // and is refused next, with the allowed heights named.
  drop.height = static_cast<int>(fields.Whole("height", 0, 100000));
  if (std::find(std::begin(kHeights), std::end(kHeights), drop.height) == std::end(kHeights)) {
    throw Fields::Bad("height", "must be " + HeightsInWords());
  }
  drop.distance = static_cast<int>(fields.Whole("distance", 0, kMaxTypedDistance));
  drop.right_distance = fields.Number("right_distance");
  // Compared with a tolerance because the sender worked the distance out itself and may round
  // differently.
  if (std::fabs(drop.right_distance - RightDistance(drop.height)) > kRightDistanceTolerance) {
    throw Fields::Bad("right_distance", "is not the right distance for the height");
  }
  drop.hit = fields.Boolean("hit");
  drop.began = fields.Whole("began", 0, kMaxSafeWhole);
  drop.latency_ms = fields.Whole("latency_ms", 0, kMaxLatencyMs);
  drop.variant = static_cast<int>(fields.Whole("variant", 0, kMaxVariant));
  drop.language = fields.Language("language");
  return drop;
}

namespace {

// The class list: names of pupils, each checked as a pupil's own, the same name (as compared)
// kept once.
std::vector<std::string> ClassList(const json& list) {
  if (!list.is_array()) throw Fields::Bad("class_list", "must be a list of names");
  // Counts the entries as sent, repeated names included, before any of them is checked.
  if (list.size() > kMaxClassListEntries) {
    throw Fields::Bad("class_list",
                      "holds more than " + std::to_string(kMaxClassListEntries) + " names");
  }
  std::vector<std::string> names;
  std::set<std::string> folded;
  for (const json& entry : list) {
    if (!entry.is_string()) throw Fields::Bad("class_list", "must be a list of names");
    std::string name = CheckedName(entry.get_ref<const std::string&>(), "class_list");
    // The first spelling wins. The folded form is made before the name is moved away.
    if (folded.insert(FoldName(name)).second) names.push_back(std::move(name));
  }
  return names;
}

std::string Title(const Fields& fields) {
  return CheckedName(fields.Text("title"), "title", kMaxTitleCharacters);
}

}  // namespace

// All fields are optional, so {} is accepted, but an empty body is not JSON and is refused.
NewLessonInput ReadNewLesson(std::string_view body) {
  const json object = ParseObject(body);
  const Fields fields(object, {"title", "asks_class", "class_list"});
  NewLessonInput lesson;
  if (fields.Optional("title") != nullptr) lesson.title = Title(fields);
  if (fields.Optional("asks_class") != nullptr) lesson.asks_class = fields.Boolean("asks_class");
  if (const json* list = fields.Optional("class_list")) lesson.class_list = ClassList(*list);
  return lesson;
}

// A field left out leaves its member of change untouched.
LessonChangeInput ReadLessonChange(std::string_view body) {
  const json object = ParseObject(body);
  const Fields fields(object, {"title", "asks_class", "class_list", "paused", "ended"});
  LessonChangeInput change;
  if (fields.Optional("title") != nullptr) change.title = Title(fields);
  if (fields.Optional("asks_class") != nullptr) change.asks_class = fields.Boolean("asks_class");
  if (const json* list = fields.Optional("class_list")) change.class_list = ClassList(*list);
  if (fields.Optional("paused") != nullptr) change.paused = fields.Boolean("paused");
  if (fields.Optional("ended") != nullptr) {
    if (!fields.Boolean("ended")) {
      throw Fields::Bad("ended", "can only be true: a lesson that has ended stays ended");
    }
    change.end = true;
  }
  return change;
}

// Returns normally only on a match. For lesson 12 the body must be {"confirm": 12}; another number
// gives "not-confirmed", while "12" as a string fails as a bad field.
void CheckDeleteConfirmed(std::string_view body, std::int64_t lesson_id) {
  const json object = ParseObject(body);
  const Fields fields(object, {"confirm"});
  if (fields.Whole("confirm", 0, kMaxSafeWhole) != lesson_id) {
    throw InputError("not-confirmed", "the field \"confirm\" must repeat the lesson's id");
  }
}

// Returns the list's spelling and not the pupil's, so one pupil does not appear under several. An
// empty list matches nobody and throws for every name.
std::string NameOnList(const std::string& name, const std::vector<std::string>& class_list) {
  const std::string folded = FoldName(name);
  for (const std::string& entry : class_list) {
    if (FoldName(entry) == folded) return entry;
  }
  throw InputError("not-on-list", "the name is not on the lesson's class list: pick it from there");
}

bool ReadAllow(std::string_view body) {
  const json object = ParseObject(body);
  const Fields fields(object, {"allow"});
  return fields.Boolean("allow");
}

}  // namespace bombdrop::classroom
