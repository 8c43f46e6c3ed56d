// The English texts: not written yet, so the program speaks Russian in their place. To write
// them, fill both lists as ru.cpp does, every name in its order.
#include "texts/texts.h"

namespace bombdrop {

const TextTable kEnglishTexts = {};

}  // namespace bombdrop
