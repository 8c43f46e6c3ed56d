/*
 * Builds the JSON object by appending to one string from front to back, numbers as they are, and
 * ids, names and readings through AppendJsonString, which adds their quotes and escapes.
 */
#include "platform/screen_reading.h"

#include <cstdio>

#include "texts/texts.h"

namespace bombdrop {

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char ch : utf8) {
    // Unsigned, because where plain char is signed the bytes of Cyrillic letters would be
    // negative, fall below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

std::string ScreenReadingJson(const Surface& surface) {
  std::string json = "{\"id\":";
  AppendJsonString(json, ScreenIdName(surface.screen));
  json += ",\"name\":";
  AppendJsonString(json, ScreenName(surface.screen));
  json += ",\"cells\":[";
  for (int i = 0; i < surface.drawn_word_count; ++i) {
    const DrawnWords& drawn = surface.drawn_words[static_cast<std::size_t>(i)];
    const DrawnCells& c = drawn.cells;
    if (i > 0) json += ',';
    json += "{\"row\":" + std::to_string(c.row) + ",\"last\":" + std::to_string(c.last_row) +
            ",\"from\":" + std::to_string(c.from) + ",\"to\":" + std::to_string(c.to) +
            ",\"after\":" + std::to_string(c.after_row) + ",\"say\":";
    AppendJsonString(json, drawn.words);
    json += '}';
  }
  json += "],\"split\":";
  const DrawnDivide& d = surface.divide;
  // Column 0 means no dividing line, as row 0 below means no typing field; both give null, so the
  // keys are present for every screen.
  if (d.column == 0) {
    json += "null";
  } else {
    json += "{\"top\":" + std::to_string(d.top) + ",\"bottom\":" + std::to_string(d.bottom) +
            ",\"column\":" + std::to_string(d.column) + "}";
  }
  json += ",\"typing\":";
  const DrawnCells& t = surface.typing;
  if (t.row == 0) {
    json += "null";
  } else {
    json += "{\"row\":" + std::to_string(t.row) + ",\"from\":" + std::to_string(t.from) +
            ",\"to\":" + std::to_string(t.to) + "}";
  }
  json += '}';
  return json;
}

}  // namespace bombdrop
