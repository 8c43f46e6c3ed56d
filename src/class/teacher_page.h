// The teacher's page as the program carries it (web/teacher/, put into the program when it is
// built): the lessons, the class live, its plot, steering and export. Its script and style are
// files of their own, so that its Content-Security-Policy allows only the server's own.
#pragma once

#include <string_view>

namespace bombdrop::classroom {

struct EmbeddedFile {
  std::string_view path;
  std::string_view content_type;
  std::string_view body;
};

// /teacher, /teacher.js and /teacher.css.
const EmbeddedFile* TeacherPageFile(std::string_view path);

// The page's words in every language (web/teacher/words.json), which the exported files of a
// lesson speak too.
extern const std::string_view kTeacherWords;

inline constexpr std::string_view kTeacherPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace bombdrop::classroom
