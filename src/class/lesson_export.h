// A lesson's results to keep: one CSV file of its pupils, one of its drops, as the spreadsheets
// of the teachers' schools open them (UTF-8 with a byte-order mark, `;` between fields, CRLF
// between rows, RFC 4180 quoting), headed in the teacher's language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/lesson_results.h"
#include "class/store.h"

namespace bombdrop::classroom {

// One field as written: quoted when it holds `;`, a quote, a line break or space at an end; a
// text typed by a pupil or the teacher (`typed`) that begins like a formula gets a ' before it.
std::string CsvField(std::string_view text, bool typed);

// "ru", "uk", "be" or "en" (anything else: "ru", the program's own language).
std::string PupilsCsv(const std::vector<PupilResult>& pupils, std::string_view language);
std::string DropsCsv(const std::vector<Pupil>& pupils, const std::vector<StoredDrop>& drops,
                     std::string_view language);

}  // namespace bombdrop::classroom
