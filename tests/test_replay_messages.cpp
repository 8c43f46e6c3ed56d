// The replay runner's refusals of its tokens in the messages' language: the one --language names
// (Russian for ru, English for the others), else the locale's, whatever language the locale has.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace bombdrop {
namespace {

struct Said {
  int status = -1;
  std::string error;  // standard error
};

// bombdrop-replay run with `arguments` (shell words) under the environment `locale` (assignments
// for env(1), after LC_ALL, LC_MESSAGES and LANG are unset), its snapshots, were there any, in
// the temporary folder.
Said RunTool(const std::string& locale, const std::string& arguments) {
  const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG " + locale + " '" +
                              std::string(BOMBDROP_REPLAY) + "' " + arguments + " --out '" +
                              std::filesystem::temp_directory_path().string() + "' 2>&1 >/dev/null";
  Said said;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return said;
  std::array<char, 512> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    said.error.append(buffer.data(), n);
  const int status = pclose(pipe);
  said.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return said;
}

TEST(ReplayMessages, RefusalsOfTheTokensFollowTheChosenLanguageElseTheLocale) {
  const auto script = std::filesystem::temp_directory_path() / "bombdrop-messages-cp1251.keys";
  {
    // "# пробел" in code page 1251, as Notepad's "ANSI" saves it on a Russian system.
    std::ofstream out(script, std::ios::binary);
    out << "space\n# \xEF\xF0\xEE\xE1\xE5\xEB\nspace\n";
  }
  struct Case {
    std::string arguments;
    std::string english, russian;
  };
  const Case cases[] = {
      {"--keys 'space jump'", "unknown token 'jump'", "неизвестное слово 'jump'"},
      {"--keys 'wait:5s'", "malformed number in token 'wait:5s'",
       "неверное число в слове 'wait:5s'"},
      {"--keys 'wait:86400000 wait:1'",
       "token 'wait:1' takes the waits past the program time limit of 86400000 ms (24 hours)",
       "со словом 'wait:1' паузы превышают предел программного времени в 86400000 мс (24 часа)"},
      {"--keys 'snap:con.png'",
       "bad snapshot name in token 'snap:con.png': the name names a device",
       "неверное имя снимка в слове 'snap:con.png': имя совпадает с именем устройства"},
      {"--keys 'text:a/b'",
       "bad snapshot name in token 'text:a/b': the name holds a folder separator",
       "неверное имя снимка в слове 'text:a/b': имя содержит разделитель папок"},
      {"--keys 'type:€'",
       "bad token 'type:€': code page 866 has no character '€' (U+20AC), at position 1",
       "неверное слово 'type:€': в кодовой странице 866 нет символа '€' (U+20AC), позиция 1"},
      {"--script '" + script.string() + "'",
       "the script is not UTF-8 text (line 2): save it as UTF-8 (in Notepad: Save as, Encoding "
       "UTF-8)",
       "сценарий не в кодировке UTF-8 (строка 2): сохраните его в UTF-8 (в Блокноте: «Сохранить "
       "как», кодировка UTF-8)"},
  };
  // The locale, the language option and the language of the message.
  struct Choice {
    const char* locale;
    const char* option;
    bool russian;
  };
  constexpr Choice kChoices[] = {
      {"LC_ALL=C.UTF-8", "--language ru", true},
      {"LANG=ru_RU.UTF-8", "", true},
      {"LC_MESSAGES=ru_RU.UTF-8 LANG=en_US.UTF-8", "", true},
      {"LC_ALL=ru_RU.UTF-8", "--language en", false},
      {"LANG=ru_RU.UTF-8", "--language uk", false},
      {"LANG=ru_RU.UTF-8 LC_ALL=C.UTF-8", "", false},
  };
  for (const Case& c : cases) {
    for (const Choice& choice : kChoices) {
      const Said said = RunTool(choice.locale, std::string(choice.option) + " " + c.arguments);
      EXPECT_EQ(said.status, 2) << c.arguments;
      EXPECT_EQ(said.error, "bombdrop-replay: " + (choice.russian ? c.russian : c.english) + "\n")
          << choice.locale << " " << choice.option << " " << c.arguments;
    }
  }
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace bombdrop
