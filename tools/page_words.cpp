// bombdrop-page-words OUT.json: writes the page's words in every language (platform/page_words.h)
// for the web build to put into the page.
#include "platform/page_words.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bombdrop-page-words OUT.json\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  const std::string json = bombdrop::PageWordsJson();
  if (!out || std::fwrite(json.data(), 1, json.size(), out) != json.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "bombdrop-page-words: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
