// The farewell screen: a thank-you line and the date of the work on black, then the end of the
// program. There is no key wait: ending the program restores the display at once.
#include "display/codepage.h"
#include "display/surface.h"
#include "screens/screens.h"

namespace bombdrop {

void ShowFarewell() {
  ClearScreen();
  SetColor(14, 0);
  SetTextCursor(12, 28);
  PrintText("СПАСИБО  ЗА  ПОСЕЩЕНИЕ!"_cp866);
  SetTextCursor(23, 30);
  PrintText("15 апреля 2000 года"_cp866);
  EndProgram();
}

}  // namespace bombdrop
