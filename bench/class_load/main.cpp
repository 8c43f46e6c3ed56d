// bombdrop-class-load: a classroom of pupils and teachers against a running class server, and
// what it lost, doubled or kept waiting. See bench/class.sh for the full run.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "class_load/load.h"

namespace {

// The defaults in brackets repeat the initial values in LoadOptions and must be changed along with
// them.
constexpr const char* kUsage =
    "usage: bombdrop-class-load --url http://127.0.0.1:PORT --key-from FILE [options]\n"
    "  --key-from FILE      the server's printed start-up text, holding the teacher's key\n"
    "  --server-pid PID     read the server's peak memory from /proc/PID/status at the end\n"
    "  --pupils N           pupils (300), each from an address of his own\n"
    "  --drops N            drops per pupil (10)\n"
    "  --seconds S          the joins and drops fall at random moments within S seconds (60)\n"
    "  --teachers N         teachers' live connections (3)\n"
    "  --seed N             the random moments' and records' seed (1)\n"
    "  --first-address IP   the first pupil's source address (127.0.1.1)\n"
    "  --keep-alive         each pupil keeps his connection open, as a browser does\n"
    "  --grace S            how long the pupils go on resending after the last moment (60)\n"
    "  --json FILE          the figures as JSON too\n"
    "Exit status: 0 when nothing is lost, doubled, refused or unseen; 1 when something is; 2 when\n"
    "the run could not be made.\n";

// Leaves with 2, the status for a run that could not be made, so a script does not take a mistyped
// option for lost drops.
[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "bombdrop-class-load: " << why << "\n" << kUsage;
  std::exit(2);
}

// The whole text must be a number within the bounds, both included: "12x" and "" are refused. The
// negated test also refuses "nan", for which every comparison is false.
double Number(const std::string& option, const char* text, double low, double high) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= low && value <= high))
    Usage(option + " takes a number from " + std::to_string(low) + " to " + std::to_string(high));
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bombdrop::classload;
  LoadOptions options;
  std::string key_file, json_file;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Acts as soon as it is reached, before the later options are read and without the two
    // required ones.
    if (option == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (option == "--keep-alive") {
      options.keep_alive = true;
      continue;
    }
    // The options from here on take a value; it is consumed with the option, whatever it looks
    // like.
    if (i + 1 >= argc) Usage(option + " needs a value");
    const char* value = argv[++i];
    // The bounds keep the casts in range: a seed of up to 4e9 fits in 32 bits, whose largest value
    // is 4294967295. Whole-number options lose a fraction, so "--pupils 2.7" means 2.
    if (option == "--url")
      options.url = value;
    else if (option == "--key-from")
      key_file = value;
    else if (option == "--server-pid")
      options.server_pid = static_cast<long>(Number(option, value, 1, 1e9));
    else if (option == "--pupils")
      options.pupils = static_cast<int>(Number(option, value, 1, 5000));
    else if (option == "--drops")
      options.drops = static_cast<int>(Number(option, value, 0, 1000));
    else if (option == "--seconds")
      options.seconds = Number(option, value, 0.1, 3600);
    else if (option == "--teachers")
      options.teachers = static_cast<int>(Number(option, value, 0, 100));
    else if (option == "--seed")
      options.seed = static_cast<std::uint32_t>(Number(option, value, 0, 4e9));
    else if (option == "--first-address")
      options.first_address = value;
    else if (option == "--grace")
      options.grace_seconds = Number(option, value, 0, 3600);
    else if (option == "--json")
      json_file = value;
    else
      Usage("unknown option " + option);
  }
  // Checked after the whole command line is read, so the options may come in any order.
  if (options.url.empty()) Usage("--url is missing");
  if (key_file.empty()) Usage("--key-from is missing");
  std::ifstream in(key_file);
  std::stringstream text;
  // A file that cannot be opened gives an empty text, and so ends in the same message as a file
  // without a key.
  text << in.rdbuf();
  options.teacher_key = TeacherKeyFromOutput(text.str());
  if (options.teacher_key.empty()) {
    std::cerr << "bombdrop-class-load: no teacher's key (#key=...) in " << key_file << "\n";
    return 2;
  }

  const LoadReport r = RunLoad(options);
  // The figures may be incomplete when there is an error, so none are printed.
  if (!r.error.empty()) {
    std::cerr << "bombdrop-class-load: " << r.error << "\n";
    return 2;
  }
  // Summed over the teachers: one drop missed by two of them counts as 2.
  int unseen = 0;
  for (int n : r.unseen) unseen += n;
  std::printf("pupils %d, drops %d within %g s, teachers' live connections %d, %s\n",
              options.pupils, r.expected, options.seconds, options.teachers,
              options.keep_alive ? "connections kept open" : "a connection a request");
  // The 429s are part of the resends, not added to them; they include answers to joins as well as
  // to posts.
  std::printf("acknowledged posts: %d of %d (resends %d, of them 429 %d; joins again %d)\n",
              r.acknowledged, r.expected, r.resends, r.too_many, r.rejoins);
  std::printf("acknowledged post's time: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", r.p50_ms,
              r.p99_ms, r.max_ms);
  // Left out when the peak is 0, which means that no process was named or its status could not be
  // read. The figure is in kB, so 20480 prints as 20.0 MB.
  if (r.peak_memory_kb > 0)
    std::printf("server's peak memory (VmHWM): %.1f MB\n", r.peak_memory_kb / 1024.0);
  std::printf(
      "in the database: %d; lost %d, doubled %d; unseen by a live connection %d "
      "(connections made again %d)\n",
      r.stored, r.lost, r.doubled, unseen, r.feed_reconnects);
  // Printed in full, one to a line, whereas the JSON gives only their number.
  for (const std::string& refusal : r.refusals) std::printf("refused: %s\n", refusal.c_str());

  if (!json_file.empty()) {
    // "unseen" is the list with one count per teacher here, not the sum printed above, so a single
    // feed that fell behind can be told from all of them. "drops" is the number made, not the
    // option's number per pupil.
    const nlohmann::json figures = {{"pupils", options.pupils},
                                    {"drops", r.expected},
                                    {"acknowledged", r.acknowledged},
                                    {"resends", r.resends},
                                    {"too_many", r.too_many},
                                    {"p50_ms", r.p50_ms},
                                    {"p99_ms", r.p99_ms},
                                    {"max_ms", r.max_ms},
                                    {"peak_memory_kb", r.peak_memory_kb},
                                    {"stored", r.stored},
                                    {"lost", r.lost},
                                    {"doubled", r.doubled},
                                    {"unseen", r.unseen},
                                    {"refused", r.refusals.size()}};
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement.
    std::ofstream(json_file) << figures.dump(2) << "\n";
  }
  // Resends and slow answers alone still give 0; the status speaks of what was lost, doubled,
  // refused, unacknowledged or unseen.
  return r.Clean() ? 0 : 1;
}
