#include "humdrome/green_scroll.h"

void GreenScrollScene() {}
