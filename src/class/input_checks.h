// The checks of every JSON body the class server takes (docs/class.md): strict objects, no field
// unknown or repeated, every field of its type and in its range, names trimmed and refused when
// empty, too long or holding a control character. A refusal throws InputError, whose code and
// message go to the client as they are.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/task_facts.h"
#include "class/store.h"

namespace bombdrop::classroom {

inline constexpr std::size_t kMaxNameCharacters = 60;
inline constexpr std::size_t kMaxTitleCharacters = 100;
// The most names a lesson's class list holds: the largest class with room to spare.
inline constexpr std::size_t kMaxClassListEntries = 60;
inline constexpr std::int64_t kMaxDropNumber = 100000;
inline constexpr std::int64_t kMaxLatencyMs = 86400000;
inline constexpr int kMaxVariant = 999;
inline constexpr int kMaxTypedDistance = 999;
// How far a reported right distance may be from the one the height gives (m).
inline constexpr double kRightDistanceTolerance = 1.0;
// The heights the program asks for, in m.
inline constexpr const auto& kHeights = kTask.heights_m;

struct InputError : std::runtime_error {
  std::string code;  // "bad-json", "bad-field", "bad-name"
  InputError(std::string error_code, const std::string& message)
      : std::runtime_error(message), code(std::move(error_code)) {}
};

// The body as a JSON object; refused when it is not UTF-8 JSON, not an object, nested deeper
// than a few levels or repeats a field.
nlohmann::json ParseObject(std::string_view body);

// The name trimmed of the spaces around it; refused (bad-name, naming `field`) when empty, longer
// than `max_characters` characters, not UTF-8 or holding a control or direction character.
std::string CheckedName(std::string_view text, std::string_view field,
                        std::size_t max_characters = kMaxNameCharacters);

// The right distance for a height: (V_bomber − V_tank)·√(2h/g), in m.
double RightDistance(int height);

struct JoinInput {
  std::string name;
  std::string class_name;  // empty when not given
  DeviceKind kind = DeviceKind::kBrowser;
  std::string language;  // empty when not given
};
JoinInput ReadJoin(std::string_view body);

DropRecord ReadDrop(std::string_view body);

struct NewLessonInput {
  std::string title;  // empty when not given
  bool asks_class = false;
  std::vector<std::string> class_list;  // the pupils' names, each checked as a pupil's name
};
NewLessonInput ReadNewLesson(std::string_view body);

// A teacher's change of a lesson: each field only when given. `end` only ever ends a lesson:
// one that has ended stays so (its drops were refused from then on).
struct LessonChangeInput {
  std::optional<std::string> title;
  std::optional<bool> asks_class;
  std::optional<std::vector<std::string>> class_list;
  std::optional<bool> paused;
  bool end = false;
};
LessonChangeInput ReadLessonChange(std::string_view body);

// {"confirm": ID}: the id of the lesson to delete, typed again; refused (not-confirmed) unless
// it is `lesson_id`.
void CheckDeleteConfirmed(std::string_view body, std::int64_t lesson_id);

// The class list's entry the joining pupil picked, as the list spells it; refused
// (not-on-list) when the name is none of it, compared as names are (FoldName).
std::string NameOnList(const std::string& name, const std::vector<std::string>& class_list);

// {"allow": true|false}
bool ReadAllow(std::string_view body);

}  // namespace bombdrop::classroom
