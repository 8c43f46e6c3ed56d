// The pupil's side of a lesson's server (docs/class.md), one request at a time with short
// timeouts: nothing here ever waits long for a server that is away.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/class_client/pupil_file.h"
#include "platform/options.h"

namespace bombdrop {

struct ClassReply {
  int status = 0;         // the HTTP status; 0: no answer (refused, timed out, cut)
  std::string error;      // the refusal's "error" code, if any
  int next_drop = 0;      // of a 200 of join and me, and of a 409 number-used
  int retry_after_s = 0;  // of a 429
  // Of /api/lesson: whether the lesson asks for the class; of it, join and me: whether the
  // teacher has paused or ended the lesson.
  bool asks_class = false;
  bool paused = false, ended = false;
  // Of join and me.
  std::string token, name, class_name;
  int variant = 0;
  bool waiting = false;  // 202: the teacher has to allow the name
};

class ClassApi {
 public:
  explicit ClassApi(const ClassAddress& server);
  ~ClassApi();

  ClassReply Lesson();
  ClassReply Join(const std::string& name, const std::string& class_name,
                  const std::string& language);
  ClassReply Me(const std::string& token);
  ClassReply PostDrop(const std::string& token, const ClassDrop& drop);
  // Cuts a request in progress short (from another thread); later ones go ahead.
  void Interrupt();

 private:
  struct Client;
  std::unique_ptr<Client> client_;
};

// The JSON body of a drop, as POST /api/drops takes it.
std::string ClassDropBody(const ClassDrop& drop);

}  // namespace bombdrop
