#include "class/store.h"
