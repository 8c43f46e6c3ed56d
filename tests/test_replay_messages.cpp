// The replay runner's refusals of its tokens in the messages' language: the one --language names,
// else the locale's where it is one of the program's, else English.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace bombdrop {
namespace {

// Runs the replay tool as a child process with token lists it must refuse, and checks its exit
// status and its whole standard error in four languages. RunTool builds one shell command, drains
// its pipe and returns a Said. The test crosses each bad input with each pairing of locale and
// option, and a pointer to member picks the expected text. The status starts at -1, so a run that
// never started cannot pass for a refusal, which is 2.
struct Said {
  int status = -1;
  std::string error;  // standard error
};

// bombdrop-replay run with `arguments` (shell words) under the environment `locale` (assignments
// for env(1), after LC_ALL, LC_MESSAGES and LANG are unset), its snapshots, were there any, in
// the temporary folder.
Said RunTool(const std::string& locale, const std::string& arguments) {
  // The order of the redirections matters: standard error is first pointed at the pipe, then
  // standard output alone is discarded. Swapped, both would go to /dev/null and the error would
  // read as empty.
  const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG " + locale + " '" +
                              std::string(BOMBDROP_REPLAY) + "' " + arguments + " --out '" +
                              std::filesystem::temp_directory_path().string() + "' 2>&1 >/dev/null";
  Said said;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return said;
  std::array<char, 512> buffer;
  // The buffer has no terminating zero, so exactly the n bytes read are appended. Reading goes on
  // to the end of the stream before pclose waits for the child.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    said.error.append(buffer.data(), n);
  const int status = pclose(pipe);
  // The exit code is meaningful only after a normal exit; a child ended by a signal gives -1.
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
    std::string ru, uk, be, en;
  };
  // The single quotes keep several tokens one shell word. In the third case 86400000 ms, that is
  // 24 × 60 × 60 × 1000, is still accepted; the one millisecond more is refused, so the message
  // names 'wait:1'.
  const Case cases[] = {
      {"--keys 'space jump'", "неизвестное слово 'jump'", "невідоме слово 'jump'",
       "невядомае слова 'jump'", "unknown token 'jump'"},
      {"--keys 'wait:5s'", "неверное число в слове 'wait:5s'",
       "неправильне число в слові 'wait:5s'", "няправільны лік у слове 'wait:5s'",
       "malformed number in token 'wait:5s'"},
      {"--keys 'wait:86400000 wait:1'",
       "со словом 'wait:1' паузы превышают предел программного времени в 86400000 мс (24 часа)",
       "зі словом 'wait:1' паузи перевищують межу програмного часу в 86400000 мс (24 години)",
       "са словам 'wait:1' паўзы перавышаюць мяжу праграмнага часу ў 86400000 мс (24 гадзіны)",
       "token 'wait:1' takes the waits past the program time limit of 86400000 ms (24 hours)"},
      {"--keys 'snap:con.png'",
       "неверное имя снимка в слове 'snap:con.png': имя совпадает с именем устройства",
       "неправильна назва знімка в слові 'snap:con.png': назва збігається з назвою пристрою",
       "няправільная назва здымка ў слове 'snap:con.png': назва супадае з назвай прылады",
       "bad snapshot name in token 'snap:con.png': the name names a device"},
      {"--keys 'text:a/b'",
       "неверное имя снимка в слове 'text:a/b': имя содержит разделитель папок",
       "неправильна назва знімка в слові 'text:a/b': назва містить роздільник тек",
       "няправільная назва здымка ў слове 'text:a/b': назва змяшчае раздзяляльнік папак",
       "bad snapshot name in token 'text:a/b': the name holds a folder separator"},
      {"--keys 'type:€'",
       "неверное слово 'type:€': в кодовой странице 866 нет символа '€' (U+20AC), позиция 1",
       "неправильне слово 'type:€': у кодовій сторінці 866 немає символу '€' (U+20AC), позиція 1",
       "няправільнае слова 'type:€': у кодавай старонцы 866 няма сімвала '€' (U+20AC), пазіцыя 1",
       "bad token 'type:€': code page 866 has no character '€' (U+20AC), at position 1"},
      {"--script '" + script.string() + "'",
       "сценарий не в кодировке UTF-8 (строка 2): сохраните его в UTF-8 (в Блокноте: «Сохранить "
       "как», кодировка UTF-8)",
       "сценарій не в кодуванні UTF-8 (рядок 2): збережіть його в UTF-8 (у Блокноті: «Зберегти "
       "як», кодування UTF-8)",
       "сцэнарый не ў кадоўцы UTF-8 (радок 2): захавайце яго ў UTF-8 (у Нататніку: «Захаваць "
       "як», кадоўка UTF-8)",
       "the script is not UTF-8 text (line 2): save it as UTF-8 (in Notepad: Save as, Encoding "
       "UTF-8)"},
  };
  // The locale, the language option and the language of the message.
  struct Choice {
    const char* locale;
    const char* option;
    // Selects which of a Case's four texts is expected, so a choice of language is written once
    // for all inputs.
    std::string Case::*said;
  };
  // LC_ALL outranks LC_MESSAGES, which outranks LANG, and the option outranks them all. The rows
  // also cover both spellings of the option, capital letters, and a locale without a translation,
  // which falls to English.
  const Choice choices[] = {
      {"LC_ALL=C.UTF-8", "--language ru", &Case::ru},
      {"LANG=ru_RU.UTF-8", "", &Case::ru},
      {"LC_MESSAGES=ru_RU.UTF-8 LANG=en_US.UTF-8", "", &Case::ru},
      {"LC_ALL=ru_RU.UTF-8", "--language en", &Case::en},
      {"LANG=ru_RU.UTF-8", "--language uk", &Case::uk},
      {"LANG=ru_RU.UTF-8 LC_ALL=C.UTF-8", "", &Case::en},
      {"LANG=uk_UA.UTF-8", "", &Case::uk},
      {"LC_ALL=be_BY.UTF-8", "", &Case::be},
      {"LC_ALL=uk_UA.UTF-8", "--language=BE", &Case::be},
      {"LANG=be_BY.UTF-8", "--language EN", &Case::en},
      {"LANG=de_DE.UTF-8", "", &Case::en},
  };
  for (const Case& c : cases) {
    for (const Choice& choice : choices) {
      const Said said = RunTool(choice.locale, std::string(choice.option) + " " + c.arguments);
      EXPECT_EQ(said.status, 2) << c.arguments;
      // The comparison is exact, so any further output on standard error fails too. The .*
      // operator binds tighter than +, so the member is picked before the strings are joined.
      EXPECT_EQ(said.error, "bombdrop-replay: " + c.*choice.said + "\n")
          << choice.locale << " " << choice.option << " " << c.arguments;
    }
  }
  // The script must outlive the loops, as its case reads it once per choice. The checks are
  // EXPECT, not ASSERT, so a mismatch still reaches this removal.
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace bombdrop
