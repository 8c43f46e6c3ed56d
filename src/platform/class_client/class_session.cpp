#include "platform/class_client/class_session.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/scenario.h"
#include "display/surface.h"
#include "platform/class_client/class_api.h"
#include "platform/class_client/drop_sender.h"
#include "platform/class_client/join_screen.h"
#include "platform/class_client/pupil_file.h"
#include "platform/files.h"
#include "platform/message_quote.h"
#include "platform/stream_text.h"
#include "texts/messages.h"

namespace bombdrop {
namespace {

// How often a pupil waiting for the teacher's leave asks again: 2 s in counts of 10 µs.
constexpr std::int64_t kAskAgainCounts = 200000;
// Long enough for the window to show a note before the request that may take seconds.
constexpr std::int64_t kShowNoteCounts = 2000;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Show(JoinForm& form, JoinNote note) {
  form.note = note;
  DrawJoinScreen(form);
  CountDelay(kShowNoteCounts);
}

// The server's answer of a joined pupil, into the kept state.
void Joined(PupilState& state, const ClassReply& reply) {
  if (!reply.token.empty()) state.token = reply.token;
  state.waiting = false;
  state.name = reply.name;
  state.class_name = reply.class_name;
  state.variant = reply.variant;
  state.next_drop = std::max(state.next_drop, reply.next_drop);
}

class Joining {
 public:
  Joining(ClassApi& api, PupilFile& file, Language language)
      : api_(api), file_(file), language_(language), state_(file.State()) {}

  // The lesson's state at the server's last answer: the program starts held when the teacher
  // has paused the lesson already.
  bool Paused() const { return paused_; }
  bool Ended() const { return ended_; }

  // The pupil's state once he is in the lesson (or goes on offline as the pupil he was).
  PupilState Join() {
    if (!state_.token.empty()) {
      Show(form_, JoinNote::kConnecting);
      const ClassReply me = api_.Me(state_.token);
      if (me.status == 200) return Keep(me);
      if (me.status == 202) return Wait();
      if (me.status == 401 || me.status == 403) {
        Forget(me.status == 403 ? JoinNote::kRefused : JoinNote::kNone);
      } else if (!state_.waiting) {
        return state_;  // the server is away: on as the pupil he was, the drops kept
      } else {
        return Wait();
      }
    }
    return Form();
  }

 private:
  PupilState Keep(const ClassReply& reply) {
    paused_ = reply.paused;
    ended_ = reply.ended;
    Joined(state_, reply);
    file_.Replace(state_);
    return state_;
  }

  // The token is of no use any more; the drops kept stay, to go under the new one.
  void Forget(JoinNote note) {
    state_.token.clear();
    state_.waiting = false;
    file_.Replace(state_);
    form_.note = note;
  }

  void AskLesson() {
    const ClassReply lesson = api_.Lesson();
    lesson_known_ = lesson.status == 200;
    if (lesson_known_) form_.asks_class = lesson.asks_class;
  }

  PupilState Form() {
    const JoinNote kept = form_.note;
    Show(form_, JoinNote::kConnecting);
    AskLesson();
    form_.note = lesson_known_ ? kept : JoinNote::kUnreachable;
    for (;;) {
      DrawJoinScreen(form_);
      EditJoinForm(form_);
      const std::string name = FormText(form_.name);
      if (name.empty()) {
        form_.note = JoinNote::kBadName;
        form_.on_class = false;
        continue;
      }
      if (!lesson_known_) {
        Show(form_, JoinNote::kConnecting);
        AskLesson();
        if (!lesson_known_) {
          form_.note = JoinNote::kUnreachable;
          continue;
        }
      }
      if (form_.asks_class && FormText(form_.class_name).empty()) {
        form_.on_class = true;
        form_.note = JoinNote::kNone;
        continue;
      }
      Show(form_, JoinNote::kConnecting);
      const ClassReply reply = api_.Join(name, form_.asks_class ? FormText(form_.class_name) : "",
                                         std::string(LanguageCode(language_)));
      if (reply.status == 200 && !reply.token.empty()) return Keep(reply);
      if (reply.status == 202 && !reply.token.empty()) {
        state_.token = reply.token;
        state_.waiting = true;
        file_.Replace(state_);
        return Wait();
      }
      if (reply.status == 400 && reply.error == "bad-name") {
        form_.note = JoinNote::kBadName;
      } else if (reply.status == 400 && reply.error == "not-on-list") {
        form_.note = JoinNote::kNotOnList;
      } else if (reply.status == 403) {
        form_.note = JoinNote::kRefused;
      } else {
        form_.note = JoinNote::kUnreachable;
      }
    }
  }

  // The name joined from another device: asks the server again every 2 s until the teacher
  // decides. Esc leaves; the token is kept, so the next start asks again.
  PupilState Wait() {
    for (;;) {
      form_.note = JoinNote::kWaiting;
      DrawJoinScreen(form_);
      JoinForm still = form_;
      EditJoinForm(still, kAskAgainCounts);  // only Esc counts here
      const ClassReply me = api_.Me(state_.token);
      if (me.status == 200) return Keep(me);
      if (me.status == 401 || me.status == 403) {
        Forget(me.status == 403 ? JoinNote::kRefused : JoinNote::kNone);
        return Form();
      }
    }
  }

  ClassApi& api_;
  PupilFile& file_;
  Language language_;
  PupilState state_;
  bool paused_ = false, ended_ = false;
  JoinForm form_;
  bool lesson_known_ = false;
};

// The back end of the program in a lesson: every call goes on to the real back end unchanged,
// so that the pictures and the pace are the plain window's; the pupil's drops are kept and
// handed to the sender on the way, and the window's title says what still waits to be sent.
class ClassBackend : public Backend {
 public:
  ClassBackend(Backend& inner, PupilFile& file, const ProgramOptions& options, int variant)
      : inner_(inner), file_(file), language_(options.language), variant_(variant) {
    title_.language = options.language;
    title_.variant = variant;
    caption_due_ = true;
  }
  void Start(DropSender& sender) { sender_ = &sender; }
  // The number of drops waiting has changed (any thread): the title follows at the next call.
  void CaptionDue() { caption_due_ = true; }
  // The lesson's state as the server gave it (the sender's thread).
  void LessonState(bool paused, bool ended) {
    if (paused_.exchange(paused) != paused) caption_due_ = true;
    if (ended_.exchange(ended) != ended) caption_due_ = true;
  }

  void Wait(std::int64_t counts, const Surface& surface) override {
    UpdateCaption();
    inner_.Wait(counts, surface);
  }
  std::string TakeKey(const Surface& surface) override {
    UpdateCaption();
    if (paused_) {
      // The teacher's pause: the poll finds no key, as an empty one does, and the program waits
      // at it; the keys pressed meanwhile stay in the window's buffer for the polls after it. A
      // delay of no counts keeps the window drawn and answering, and the program's time (a
      // replay's too) stands still while the pause lasts on the wall clock.
      inner_.Wait(0, surface);
      std::this_thread::sleep_for(kPausedPoll);
      return "";
    }
    return inner_.TakeKey(surface);
  }
  void AwaitStopKey(const Surface& surface) override { inner_.AwaitStopKey(surface); }
  [[noreturn]] void End(int status, const Surface& surface) override {
    inner_.End(status, surface);
    throw ProgramEnd{status};  // never reached: the back end has ended the program
  }
  void SetCaption(const std::string& caption) override { inner_.SetCaption(caption); }

  void EntryOpened() override {
    began_ms_ = NowMs();
    inner_.EntryOpened();
  }
  void DistanceConfirmed() override {
    confirmed_ms_ = NowMs();
    inner_.DistanceConfirmed();
  }
  void BombReleased() override { inner_.BombReleased(); }
  void DropJudged(const DropRecord& record) override {
    inner_.DropJudged(record);
    ClassDrop drop;
    drop.height = static_cast<int>(std::lround(record.height));
    drop.distance = static_cast<int>(std::lround(record.distance));
    drop.right_distance = record.right_distance;
    drop.hit = record.hit;
    drop.began = began_ms_;
    drop.latency_ms = std::max<std::int64_t>(0, confirmed_ms_ - began_ms_);
    drop.variant = variant_;
    drop.language = std::string(LanguageCode(language_));
    file_.Add(drop);
    sent_any_ = true;
    if (sender_) sender_->Wake();
    caption_due_ = true;
  }

 private:
  void UpdateCaption() {
    if (!caption_due_.exchange(false)) return;
    const std::size_t waiting = file_.Waiting();
    std::string caption = WindowTitle(title_);
    if (paused_) {
      caption += " — " + std::string(WordsIn(language_, Words::kClassPaused));
    } else if (ended_) {
      caption += " — " + std::string(WordsIn(language_, Words::kClassEnded));
    } else if (waiting > 0) {
      std::string words(WordsIn(language_, Words::kClassPending));
      if (const std::size_t at = words.find("{N}"); at != std::string::npos)
        words.replace(at, 3, std::to_string(waiting));
      caption += " — " + words;
      sent_any_ = true;
    } else if (sent_any_) {
      caption += " — " + std::string(WordsIn(language_, Words::kClassSent));
    }
    inner_.SetCaption(caption);
  }

  Backend& inner_;
  PupilFile& file_;
  const Language language_;
  const int variant_;
  ProgramOptions title_;
  DropSender* sender_ = nullptr;
  std::atomic<bool> caption_due_{false};
  std::atomic<bool> paused_{false}, ended_{false};
  // How often a held poll looks again whether the teacher has gone on.
  static constexpr std::chrono::milliseconds kPausedPoll{50};
  bool sent_any_ = false;
  std::int64_t began_ms_ = 0, confirmed_ms_ = 0;
};

// Stops the sender as the program ends, however it ends, after the wait asked for.
struct SenderStop {
  std::unique_ptr<DropSender>& sender;
  int wait_ms;
  ~SenderStop() {
    if (sender && wait_ms > 0) sender->WaitUntilSent(wait_ms);
    sender.reset();
  }
};

}  // namespace

void RunProgramInClass(Backend& backend, const ProgramOptions& options, int send_wait_ms) {
  const ClassAddress& server = *options.class_server;
  const std::string folder = ProgramDataFolder();
  PupilFile file(PupilFilePath(folder.empty() ? "." : folder, server));
  std::string moved;
  if (folder.empty() || !file.Load(moved)) {
    WriteToStream(stderr,
                  WithFileFailureReason(
                      Say(Message::kClassCannotKeep,
                          {{"path", QuotedPathForMessage(folder.empty() ? "bombdrop" : folder)}})) +
                      "\n");
    backend.End(1, Display().surface);
  }
  if (!moved.empty())
    WriteToStream(stderr, Say(Message::kClassDamaged,
                              {{"path", QuotedPathForMessage(PupilFilePath(folder, server))},
                               {"moved", QuotedPathForMessage(moved)}}) +
                              "\n");
  PupilState state;
  bool paused = false, ended = false;
  {
    ClassApi api(server);
    Joining joining(api, file, options.language);
    state = joining.Join();
    paused = joining.Paused();
    ended = joining.Ended();
  }
  ClassBackend lesson(backend, file, options, state.variant);
  lesson.LessonState(paused, ended);
  std::unique_ptr<DropSender> sender;
  const SenderStop stop{sender, send_wait_ms};
  sender = std::make_unique<DropSender>(
      server, file, [&lesson] { lesson.CaptionDue(); },
      [&lesson](bool paused, bool ended) { lesson.LessonState(paused, ended); });
  lesson.Start(*sender);
  // The program as it always starts, on a display it finds as a new process does.
  StartDisplay(lesson);
  RunProgram(state.variant);
}

}  // namespace bombdrop
