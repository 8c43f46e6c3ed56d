/*
 * Shows a form of one or two fields on the text grid and edits it from the keyboard. EditJoinForm
 * polls for keys and passes them to Takes; when that reports a change, the note is cleared and
 * DrawJoinScreen paints everything again. It draws nothing before the first change, so the caller
 * draws the form beforehand. The JoinForm is the caller's and holds the whole state between calls.
 * Its text stays in code page 866, one byte to a cell, which the widths and limits here rely on:
 * ScreenWords converts the UTF-8 words on their way in, FormText the typed text on its way out.
 */
#include "platform/class_client/join_screen.h"

#include "display/codepage.h"
#include "display/keys.h"
#include "display/shapes.h"
#include "display/surface.h"

namespace bombdrop {
namespace {

// The grid's places: heading, the labels with their fields below them, the keys' line and the
// note, two rows for the longest.
constexpr int kHeadingRow = 5;
// Label rows: PrintField puts the field itself one row lower, so rows 10 and 14 are taken too.
constexpr int kNameRow = 9, kClassRow = 13;
constexpr int kFieldColumn = 11, kMarkerColumn = 9;
constexpr int kJoinRow = 17, kNoteRow = 20;
constexpr int kNoteWidth = 70;
constexpr int kBlankField = '_';
constexpr int kRightPointingTriangle = 16;

// The colours of the menu: green on blue, the heading yellow, a refusal light red.
constexpr int kTextColour = 10, kBackground = 1, kHeadingColour = 14, kFieldColour = 15;
constexpr int kBlankColour = 7, kTroubleColour = 12, kNewsColour = 11;

// Counts bytes as cells, so the text must already be in code page 866. 20 characters start at
// column 41 - 10 = 31 and end at 50, leaving 30 cells on both sides.
void PrintCentred(int row, const std::string& text) {
  SetTextCursor(row, std::max(1, 41 - static_cast<int>(text.size()) / 2));
  PrintText(text, LineEnd::kNone);
}

// `typed` must not be longer than `width`: the count of blanks left to print is an unsigned
// difference and would wrap to a huge number.
void PrintField(int row, bool active, Words label, const std::string& typed, std::size_t width) {
  SetColor(kTextColour);
  SetTextCursor(row, kMarkerColumn);
  PrintText(active ? CharFromCode(kRightPointingTriangle) : " ", LineEnd::kNone);
  SetTextCursor(row, kFieldColumn);
  PrintText(ScreenWords(WordsOf(label)) + ":", LineEnd::kNone);
  SetColor(kFieldColour);
  SetTextCursor(row + 1, kFieldColumn);
  PrintText(typed, LineEnd::kNone);
  SetColor(kBlankColour);
  PrintText(std::string(width - typed.size(), static_cast<char>(kBlankField)), LineEnd::kNone);
}

// The note, broken at blanks into rows of kNoteWidth cells at most.
void PrintNote(JoinNote note) {
  Words words{};
  switch (note) {
    case JoinNote::kNone:
      return;
    case JoinNote::kConnecting:
      words = Words::kClassConnecting;
      break;
    case JoinNote::kWaiting:
      words = Words::kClassWaiting;
      break;
    case JoinNote::kRefused:
      words = Words::kClassRefused;
      break;
    case JoinNote::kUnreachable:
      words = Words::kClassUnreachable;
      break;
    case JoinNote::kBadName:
      words = Words::kClassBadName;
      break;
    case JoinNote::kNotOnList:
      words = Words::kClassNotOnList;
      break;
  }
  const bool trouble = note != JoinNote::kConnecting && note != JoinNote::kWaiting;
  SetColor(trouble ? kTroubleColour : kNewsColour);
  std::string text = ScreenWords(WordsOf(words));
  for (int row = kNoteRow; !text.empty() && row < kNoteRow + 3; ++row) {
    std::size_t cut = text.size();
    if (cut > kNoteWidth) {
      // A blank at index 70 still counts, as the row before it is then exactly 70 characters long.
      // The search goes backwards, so the row takes as many whole words as fit.
      cut = text.rfind(' ', kNoteWidth);
      if (cut == std::string::npos || cut == 0) cut = kNoteWidth;
    }
    PrintCentred(row, text.substr(0, cut));
    text.erase(0, std::min(text.size(), cut + 1));
  }
}

// True only when the form has changed, which is what makes the caller redraw. Backspace removes
// one byte, a whole character in code page 866.
bool Takes(JoinForm& form, const std::string& key) {
  std::string& field = form.on_class ? form.class_name : form.name;
  const std::size_t longest = form.on_class ? kLongestClass : kLongestName;
  if (IsKey(key, Key::kBackspace)) {
    if (field.empty()) return false;
    field.pop_back();
    return true;
  }
  if (form.asks_class &&
      (IsKey(key, Key::kTab) || IsKey(key, Key::kUp) || IsKey(key, Key::kDown))) {
    // With just two fields, Tab, Up and Down all come to the same switch.
    form.on_class = !form.on_class;
    return true;
  }
  if (!IsNameCharacter(key) || field.size() >= longest) return false;
  // A blank never begins a field: the server trims it anyway.
  if (field.empty() && key == " ") return false;
  field += key;
  return true;
}

}  // namespace

// Gives one byte for each code point, so the result's size is its width on the screen. Text that
// cannot be decoded ends the result there, keeping what came before.
std::string ScreenWords(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (!cp) break;
    if (*cp == 0x0456 || *cp == 0x0406) {
      out += *cp == 0x0456 ? 'i' : 'I';
    } else if (*cp == 0x2019 || *cp == 0x02BC) {
      out += '\'';
    } else if (const std::optional<unsigned char> byte = Cp866FromCodePoint(*cp)) {
      out += static_cast<char>(*byte);
    } else {
      // A character the code page lacks still takes its cell.
      out += '?';
    }
  }
  return out;
}

bool IsNameCharacter(std::string_view key) {
  if (key.size() != 1) return false;
  // Plain char may be signed; without the cast the Cyrillic codes from 0x80 up could be negative
  // and fail the ranges below.
  const unsigned char c = static_cast<unsigned char>(key[0]);
  const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // А..п, р..я, Ё ё Є є Ї ї Ў ў
  const bool cyrillic = (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF7);
  return latin || cyrillic || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '\'';
}

// Blanks inside the name stay: two blanks, "Ann Lee" and one more blank give first 2, last 8 and
// so the 7 characters between. Nothing but blanks gives an empty string.
std::string FormText(const std::string& typed) {
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = typed.find_last_not_of(' ');
  return Cp866ToUtf8(typed.substr(first, last - first + 1));
}

void DrawJoinScreen(const JoinForm& form) {
  SetGraphicsMode(9);
  SetColor(kTextColour, kBackground);
  ClearScreen();
  // A red box around the form, as the menu's boxes.
  SetWorldWindow(0, 0, 640, -350);
  // A text cell measures 8 by 14 units here (640/80, 350/25), so the box's edges fall after rows 3
  // and 23 and columns 5 and 75, around all the rows used.
  DrawLine(40, -42, 600, -322, 4, LineMode::kBox, kSolid);
  SetColor(kHeadingColour);
  PrintCentred(kHeadingRow, ScreenWords(WordsOf(Words::kClassHeading)));
  PrintField(kNameRow, !form.on_class, Words::kClassName, form.name, kLongestName);
  if (form.asks_class)
    PrintField(kClassRow, form.on_class, Words::kClassClass, form.class_name, kLongestClass);
  SetColor(kTextColour);
  SetTextCursor(kJoinRow, kFieldColumn);
  PrintText("<Enter> " + ScreenWords(WordsOf(Words::kClassJoin)), LineEnd::kNone);
  PrintNote(form.note);
}

// Enter returns true whatever the fields hold, even nothing; judging the name is left to the
// caller.
bool EditJoinForm(JoinForm& form, std::int64_t poll_counts) {
  // Time passes in steps of this many counts while no key comes: 10 ms.
  constexpr std::int64_t kStep = 1000;
  std::int64_t waited = 0;
  for (;;) {
    const std::string key = PollKey();
    if (key.empty()) {
      if (poll_counts > 0) {
        CountDelay(kStep);
        // Adds up the empty polls of the whole call; a key does not set it back. A limit of 2500
        // is reached on the third empty poll, at 3000.
        waited += kStep;
        if (waited >= poll_counts) return false;
      }
      continue;
    }
    if (IsKey(key, Key::kEsc)) EndProgram();
    if (IsKey(key, Key::kEnter)) return true;
    if (Takes(form, key)) {
      form.note = JoinNote::kNone;
      DrawJoinScreen(form);
    }
  }
}

}  // namespace bombdrop
