#include "class/teacher_page.h"

namespace bombdrop::classroom {

// Made at build time from web/teacher/ (cmake/embed_teacher_page.cmake): the script holds the
// words' catalogue of the four languages.
extern const std::string_view kTeacherHtml;
extern const std::string_view kTeacherScript;
extern const std::string_view kTeacherStyle;

const EmbeddedFile* TeacherPageFile(std::string_view path) {
  // Made on the first call: the texts are another source's, set up before main but in no order
  // this one could rely on.
  static const EmbeddedFile kFiles[] = {
      {"/teacher", "text/html; charset=utf-8", kTeacherHtml},
      {"/teacher.js", "text/javascript; charset=utf-8", kTeacherScript},
      {"/teacher.css", "text/css; charset=utf-8", kTeacherStyle},
  };
  for (const EmbeddedFile& file : kFiles) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace bombdrop::classroom
