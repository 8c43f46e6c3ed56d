// The farewell screen: a thank-you line and the date of the work on black, then the end of the
// program. There is no key wait: ending the program restores the display at once.
#include "display/surface.h"
#include "screens/screens.h"
#include "texts/texts.h"

namespace bombdrop {

void ShowFarewell() {
  ShowingScreen(ScreenId::kFarewell);
  ClearScreen();
  SetColor(14, 0);
  PrintAt(Text::kFarewellThanks);
  PrintAt(Text::kFarewellDate);
  EndProgram();
}

}  // namespace bombdrop
