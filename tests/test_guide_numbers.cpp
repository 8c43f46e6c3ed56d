// The guides state the task as kTask sets it: the speeds, the heights, g and the right answers
// they print in their prose. A task set differently fails here until the guides say so too; the
// guide's tables are held to the program's runs elsewhere (the variant and the hit tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/task_facts.h"

namespace bombdrop {
namespace {

const std::filesystem::path kSourceRoot = std::filesystem::path(BOMBDROP_GUIDE).parent_path();

// The file's text with every run of blanks, line ends and no-break spaces (UTF-8's and the
// manual pages' "\\ ") as one blank, as a reader sees it.
std::string Prose(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream read;
  read << file.rdbuf();
  const std::string text = read.str();
  std::string prose;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool no_break = text.compare(at, 2, "\u00A0") == 0 || text.compare(at, 2, "\\ ") == 0;
    if (no_break) ++at;
    if (no_break || text[at] == ' ' || text[at] == '\n' || text[at] == '\t') {
      if (!prose.empty() && prose.back() != ' ') prose += ' ';
    } else {
      prose += text[at];
    }
  }
  return prose;
}

std::string N(int value) {
  return std::to_string(value);
}

// "500, 450, 400, 350 or 300", with the language's `last` word.
std::string Listed(const std::array<int, 5>& values, const std::string& last) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) text += k + 1 == values.size() ? " " + last + " " : ", ";
    text += N(values[k]);
  }
  return text;
}

TEST(Guides, StateTheTaskAsItIsSet) {
  std::array<int, 5> answers{};
  for (std::size_t k = 0; k < answers.size(); ++k) {
    answers[k] = RightAnswer(kTask, kTask.heights_m[k]);
  }
  std::array<int, 5> ascending = kTask.heights_m;
  std::sort(ascending.begin(), ascending.end());
  const std::string plane = N(kTask.plane_speed_kmh), tank = N(kTask.tank_speed_kmh);
  struct Case {
    const char* file;
    std::vector<std::string> phrases;
  };
  const Case cases[] = {
      {"README.ru.md",
       {"со скоростью " + plane + " км/ч на одной из пяти высот (" +
            Listed(kTask.heights_m, "или") + " м)",
        "со скоростью " + tank + " км/ч.", "v<sub>с</sub> = " + plane + " км/ч",
        "v<sub>т</sub> = " + tank + " км/ч", "g = " + N(kTask.g) + " м/с²",
        "≈ " + N(answers[0]) + " м.", "(" + Listed(answers, "или") + " м)"}},
      {"README.md",
       {"at " + plane + " km/h at one of five heights (" + Listed(kTask.heights_m, "or") + " m)",
        "at " + tank + " km/h", "v<sub>с</sub> = " + plane + " km/h",
        "v<sub>т</sub> = " + tank + " km/h", "g = " + N(kTask.g) + " m/s²"}},
      {"docs/learning-platform.md", {"(" + Listed(answers, "or") + ")"}},
      {"docs/class.md", {"| `height` | " + Listed(ascending, "or") + " (m) |"}},
      {"packaging/man/bombdrop.1.in",
       {"at " + plane + " km/h at one of five heights (" + Listed(kTask.heights_m, "or") + " m)",
        "the same way at " + tank + " km/h"}},
      {"packaging/man/ru/bombdrop.1.in",
       {"со скоростью " + plane + " км/ч на одной из пяти высот (" +
        Listed(kTask.heights_m, "или") + " м), танк едет в ту же сторону со скоростью " + tank +
        " км/ч."}},
      {"packaging/org.bombdrop.bombdrop.metainfo.xml",
       {"flies level at " + plane + " km/h", "the same way at " + tank + " km/h",
        "зі швидкістю " + plane + " км/год", "з хуткасцю " + plane + " км/гадз"}},
  };
  for (const Case& c : cases) {
    const std::string prose = Prose(kSourceRoot / c.file);
    ASSERT_FALSE(prose.empty()) << c.file;
    for (const std::string& phrase : c.phrases) {
      EXPECT_NE(prose.find(phrase), std::string::npos) << c.file << " does not say: " << phrase;
    }
  }
}

}  // namespace
}  // namespace bombdrop
