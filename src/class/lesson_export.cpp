#include "class/lesson_export.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "class/teacher_page.h"

namespace bombdrop::classroom {
namespace {

// The words of the exported files: the teacher's page's (web/teacher/words.json), so that the
// register and the page name each column alike.
struct ExportWords {
  std::vector<std::string> pupil_header;
  std::vector<std::string> drop_header;
  std::string hit, miss, browser, program;
  char decimal = ',';  // the decimal separator the language's spreadsheets read
};

constexpr const char* kPupilColumns[] = {
    "columnName", "columnClass", "columnVariant", "csvDevices", "columnDrops",    "columnHits",
    "columnBest", "columnLastS", "csvLastResult", "csvJoined",  "csvLastActivity"};
constexpr const char* kDropColumns[] = {
    "columnName",    "columnClass",   "columnVariant", "csvDrop",  "columnHeight",
    "columnS",       "columnRightS",  "columnOff",     "csvScore", "columnVerdict",
    "csvEntryBegan", "csvAnswerTime", "csvReceived"};

ExportWords WordsIn(const nlohmann::json& table, std::string_view language) {
  ExportWords words;
  const auto word = [&table](const char* key) { return table.at(key).get<std::string>(); };
  for (const char* key : kPupilColumns) words.pupil_header.push_back(word(key));
  for (const char* key : kDropColumns) words.drop_header.push_back(word(key));
  words.hit = word("hit");
  words.miss = word("miss");
  words.browser = word("deviceBrowser");
  words.program = word("deviceProgram");
  words.decimal = language == "en" ? '.' : ',';
  return words;
}

// Russian for a language the catalogue lacks. The build has checked that every language names
// every word, so reading it cannot fail.
const ExportWords& WordsFor(std::string_view language) {
  static const std::map<std::string, ExportWords, std::less<>> all = [] {
    std::map<std::string, ExportWords, std::less<>> tables;
    const nlohmann::json catalogue = nlohmann::json::parse(kTeacherWords);
    for (const auto& [code, table] : catalogue.items()) tables[code] = WordsIn(table, code);
    return tables;
  }();
  const auto found = all.find(language);
  return found != all.end() ? found->second : all.at("ru");
}

// The teacher's computer's local time: the register is kept in it.
std::string LocalTime(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &seconds);
#else
  localtime_r(&seconds, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Milliseconds as seconds with one decimal, in the language's way of writing them.
std::string Seconds(std::int64_t ms, char decimal) {
  const std::int64_t tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + decimal + std::to_string(tenths % 10);
}

class Rows {
 public:
  explicit Rows(const std::vector<std::string>& header) {
    // The byte-order mark makes the spreadsheets read the file as UTF-8, not the system's code
    // page, which would garble every Cyrillic name.
    text_ = "\xEF\xBB\xBF";
    for (const std::string& word : header) Add(word, false);
    End();
  }
  void Add(std::string_view field, bool typed) {
    if (!first_) text_ += ';';
    first_ = false;
    text_ += CsvField(field, typed);
  }
  void Add(std::int64_t number) { Add(std::to_string(number), false); }
  void End() {
    text_ += "\r\n";
    first_ = true;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool first_ = true;
};

}  // namespace

std::string CsvField(std::string_view text, bool typed) {
  std::string field;
  // A spreadsheet runs a cell that begins with = + - @ as a formula: a pupil's name could then
  // fetch or compute anything on the teacher's computer when the file is opened. The ' makes it
  // text, and the spreadsheets do not show it.
  if (typed && !text.empty() &&
      std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
    field = "'";
  }
  field += text;
  const bool quoted = field.find_first_of(";\"\r\n") != std::string::npos ||
                      (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quoted) return field;
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string PupilsCsv(const std::vector<PupilResult>& pupils, std::string_view language) {
  const ExportWords& words = WordsFor(language);
  Rows rows(words.pupil_header);
  for (const PupilResult& result : pupils) {
    rows.Add(result.pupil.name, true);
    rows.Add(result.pupil.class_name, true);
    rows.Add(result.pupil.variant);
    std::string devices;
    for (DeviceKind kind : result.devices) {
      if (!devices.empty()) devices += ", ";
      devices += kind == DeviceKind::kProgram ? words.program : words.browser;
    }
    rows.Add(devices, false);
    rows.Add(result.drops);
    rows.Add(result.hits);
    rows.Add(result.best_score ? std::to_string(*result.best_score) : "", false);
    rows.Add(result.last_drop ? std::to_string(result.last_drop->record.distance) : "", false);
    rows.Add(result.last_drop ? (result.last_drop->record.hit ? words.hit : words.miss) : "",
             false);
    rows.Add(LocalTime(result.pupil.joined_at), false);
    rows.Add(LocalTime(result.last_activity), false);
    rows.End();
  }
  return rows.Take();
}

std::string DropsCsv(const std::vector<Pupil>& pupils, const std::vector<StoredDrop>& drops,
                     std::string_view language) {
  const ExportWords& words = WordsFor(language);
  std::map<std::int64_t, const Pupil*> pupil_of;
  for (const Pupil& pupil : pupils) pupil_of[pupil.id] = &pupil;
  Rows rows(words.drop_header);
  for (const StoredDrop& drop : drops) {
    const auto found = pupil_of.find(drop.pupil_id);
    if (found == pupil_of.end()) continue;
    const Pupil& pupil = *found->second;
    const DropRecord& record = drop.record;
    rows.Add(pupil.name, true);
    rows.Add(pupil.class_name, true);
    rows.Add(record.variant);
    rows.Add(record.number);
    rows.Add(record.height);
    rows.Add(record.distance);
    rows.Add(std::lround(record.right_distance));
    rows.Add(MetresOff(record));
    rows.Add(DropScore(record));
    rows.Add(record.hit ? words.hit : words.miss, false);
    rows.Add(LocalTime(record.began), false);
    rows.Add(Seconds(record.latency_ms, words.decimal), false);
    rows.Add(LocalTime(drop.received_at), false);
    rows.End();
  }
  return rows.Take();
}

}  // namespace bombdrop::classroom
